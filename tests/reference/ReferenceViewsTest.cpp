// The reference views on their own, over controls of their own and a text metric of the
// test's choosing: where the timing rows lie follows that metric exactly, which the window's
// tests, on whatever font the machine has, can only bound.
#include "reference/ReferenceViews.h"

#include "platform/BasicControls.h"
#include "platform/Control.h"
#include "platform/FlexGrid.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The Timing tab as the window composes it (twips), and the views over it.
struct TimingTab {
    explicit TimingTab(float fTwipsPerChar)
    {
        txtTx.SetText(QStringLiteral("30"));
        txtRc.SetText(QStringLiteral("36"));
        txtSpan.SetText(QStringLiteral("360"));
        pctTiming.Move(120, 1200, 6855, 2295);
        QWidget* pic = pctTiming.Container();
        const char* names[] = {"Ch A", "Ch B", "Ch Alternating"};
        for (int i = 0; i < 3; ++i) {
            name[i] = std::make_unique<platform::Label>(pic, QString::fromLatin1(names[i]));
            name[i]->Move(0, 480 * i, 1035, 255);
            percent[i] = std::make_unique<platform::Label>(pic, QStringLiteral("100%"));
            percent[i]->Move(6360, 480 * i, 375, 255);
        }
        explanation.Move(960, 1440, 5295, 735);
        views = std::make_unique<reference::ReferenceViews>(
            grdSpecData, pctDiagram, std::array<platform::LineShape*, 18>{},
            reference::TimingControls{txtTx,
                                      txtRc,
                                      txtSpan,
                                      cmdApply,
                                      pctTiming,
                                      {nullptr, name[0].get(), percent[0].get()},
                                      {nullptr, name[1].get(), percent[1].get()},
                                      {nullptr, name[2].get(), percent[2].get(), &explanation}},
            [fTwipsPerChar](const QString& sText) { return fTwipsPerChar * static_cast<float>(sText.size()); });
    }

    // The colour of the picture at (x, the middle of row iRow), twips.
    QColor At(double xTwips, int iRow) const
    {
        return pctTiming.Image().pixelColor(platform::TwipsToPixels(xTwips),
                                            platform::TwipsToPixels(480 * iRow + 255 / 2.0));
    }

    QWidget page;
    platform::FlexGrid grdSpecData{&page};
    platform::PictureBox pctDiagram{&page};
    platform::TextBox txtTx{&page};
    platform::TextBox txtRc{&page};
    platform::TextBox txtSpan{&page};
    platform::CommandButton cmdApply{&page, QStringLiteral("Apply")};
    platform::PictureBox pctTiming{&page};
    std::array<std::unique_ptr<platform::Label>, 3> name;
    std::array<std::unique_ptr<platform::Label>, 3> percent;
    platform::Label explanation{pctTiming.Container()};
    std::unique_ptr<reference::ReferenceViews> views;
};

// Every row starts after the widest name as the metric measures it plus a 45-twip gap, or
// at the names' designed right edge (1035) when the texts fit there, and ends before the
// widest percentage ("100%") with the same gap, or at the percentages' left edge (6360).
TEST(ReferenceViews, TimingRowsLieWhereTheTextMetricPutsThem)
{
    struct Case {
        const char* name;
        float fTwipsPerChar;
        double dRowStart;
        double dRowEnd;
    };
    for (const Case& c : {Case{"texts fit the labels", 10, 1035, 6360},
                          Case{"texts wider than the labels", 100, 14 * 100 + 45, 6360 + 375 - 4 * 100 - 45}}) {
        SCOPED_TRACE(c.name);
        TimingTab tab(c.fTwipsPerChar);
        tab.views->TimingCalc();
        const QColor background = tab.At(6855 - 30, 0);
        ASSERT_EQ(tab.percent[2]->Caption(), "50%");
        const QColor colours[] = {QColor(128, 255, 128), QColor(255, 128, 128), QColor(128, 255, 128)};
        for (int iRow = 0; iRow < 3; ++iRow) {
            SCOPED_TRACE(iRow);
            EXPECT_EQ(tab.At(c.dRowStart - 30, iRow), background);
            EXPECT_EQ(tab.At(c.dRowStart + 30, iRow), colours[iRow]);
            EXPECT_EQ(tab.At(c.dRowEnd + 30, iRow), background);
        }
        // The end of the channel rows is between messages: their colour shows up to it.
        EXPECT_EQ(tab.At(c.dRowEnd - 30, 0), colours[0]);
        EXPECT_EQ(tab.At(c.dRowEnd - 30, 1), colours[1]);
    }
}

} // namespace
