// The layout pass: the tab control follows the window and the shown tab follows the tab control.
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "shell/WindowGeometry.h"
#include "shell/frmMain.h"
#include "support/frmMainTest.h"

#include <QLabel>
#include <QTest>

#include <array>
#include <string>

namespace {

// Shared steps for the layout tests. Each test picks a tab, sizes the window and compares control
// positions, in twips, with sums worked out from the window's or the tab control's size.
class Layout : public frmMainTest {
public:
    void ShowAt(int iWidth, int iHeight)
    {
        w->show();
        w->resize(iWidth, iHeight);
        QCoreApplication::processEvents();
        // Runs after the resize events have been handled, so the pass works from the new client
        // size and not the one before it.
        LayoutPass();
    }
    double ClientWidth() { return platform::PixelsToTwips(m_client()->width()); }
};

TEST_F(Layout, TabControlAndShownListFollowTheWindow)
{
    SSTab()->SetTab(2);
    ShowAt(900, 600);
    // Read only after ShowAt, since it depends on the current client width. The tab control leaves
    // 240 twips of it free, and the list gives up another 120 on each side.
    const double W = ClientWidth() - 240;
    EXPECT_DOUBLE_EQ(SSTab()->Width(), W);
    EXPECT_DOUBLE_EQ(SSTab()->Height(), StatusBar()->Top() - 480 - 90);
    EXPECT_DOUBLE_EQ(lstAisData()->Width(), W - 2 * 120);
    EXPECT_DOUBLE_EQ(lstAisData()->Height(), SSTab()->Height() - 600 - 60);
    // Other tabs keep their sizes until shown.
    EXPECT_DOUBLE_EQ(lstGpsData()->Width(), 5415);
    // No LayoutPass follows here: changing the tab must itself lay out the page it shows, or the
    // list would still have its old 5415.
    SSTab()->SetTab(3);
    EXPECT_DOUBLE_EQ(lstGpsData()->Width(), W - 2 * 120);
    SSTab()->SetTab(4);
    EXPECT_DOUBLE_EQ(grdTargetData()->Height(), SSTab()->Height() - 1080 - 90);
}

TEST_F(Layout, InputLogsFollowTheEnabledPorts)
{
    SSTab()->SetTab(0);
    ShowAt(900, 600);
    struct Case {
        int p0, p1;
        bool show0, show1;
    };
    // The cases share one window, so each starts from what the last one left, and lists and panels
    // must be hidden again as well as shown.
    for (const Case& c :
         {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{1, 1, true, true}, Case{0, 0, false, false}}) {
        chkCommEnabled()[0]->SetValue(c.p0);
        chkCommEnabled()[1]->SetValue(c.p1);
        LayoutPass();
        EXPECT_EQ(lstCommData()[0]->Visible(), c.show0) << c.p0 << c.p1;
        EXPECT_EQ(lstCommData()[1]->Visible(), c.show1) << c.p0 << c.p1;
        EXPECT_EQ(StatusBar()->PanelVisible(3), c.p0 == 1);
        EXPECT_EQ(StatusBar()->PanelVisible(4), c.p1 == 1);
        if (c.p0 && c.p1) {
            // Two logs halve the space between 1080 and 60 above the bottom. With a tab control
            // 7140 high each gets 3000; the second starts at 4080 and ends at 7080.
            EXPECT_DOUBLE_EQ(lstCommData()[0]->Height(), (SSTab()->Height() - 1080 - 60) / 2);
            EXPECT_DOUBLE_EQ(lstCommData()[1]->Top(), 1080 + lstCommData()[0]->Height());
            EXPECT_DOUBLE_EQ(lstCommData()[1]->Height(), lstCommData()[0]->Height());
        } else if (c.p1) {
            EXPECT_DOUBLE_EQ(lstCommData()[1]->Height(), SSTab()->Height() - lstCommData()[1]->Top() - 60);
        }
    }
}

TEST_F(Layout, TimingRowsFollowTheLabelsAtEveryResize)
{
    SSTab()->SetTab(9);
    const std::array<platform::Label*, 3> names = {lblTimingChA()[1].get(), lblTimingChB()[1].get(),
                                                   lblTimingChAlternate()[1].get()};
    const std::array<platform::Label*, 3> percents = {lblTimingChA()[2].get(), lblTimingChB()[2].get(),
                                                      lblTimingChAlternate()[2].get()};
    // The width shrinks and then grows, so the drawing must be redone in both directions.
    for (QSize size : {QSize(1000, 600), QSize(700, 400), QSize(1200, 500)}) {
        ShowAt(size.width(), size.height());
        EXPECT_DOUBLE_EQ(pctTiming()->Width(), SSTab()->Width() - 240);
        EXPECT_DOUBLE_EQ(lblTimingChA()[2]->Left(), pctTiming()->Width() - 375 - 90);
        EXPECT_DOUBLE_EQ(lblTimingChB()[2]->Left(), lblTimingChA()[2]->Left());
        EXPECT_DOUBLE_EQ(lblTimingChAlternate()[3]->Width(), lblTimingChA()[2]->Left() - 0 - 1035);
        const QImage image = pctTiming()->Image();
        // The bottom left pixel stands for the background, so nothing may be drawn there; the scan
        // below counts any other colour as drawing.
        const QRgb background = image.pixel(0, platform::TwipsToPixels(pctTiming()->Height()) - 1);
        const int iPictureWidth = platform::TwipsToPixels(pctTiming()->Width());
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]->Caption().toStdString() + " at " + std::to_string(size.width()));
            const int y = platform::TwipsToPixels(names[i]->Top() + names[i]->Height() / 2);
            // If the row is blank both stay -1, and the checks below fail.
            int iFirst = -1, iLast = -1;
            for (int x = 0; x < iPictureWidth; ++x)
                if (image.pixel(x, y) != background) {
                    iFirst = iFirst < 0 ? x : iFirst;
                    iLast = x;
                }
            const QRect name = names[i]->View()->geometry();
            // Where the widest percentage, right-aligned in its label, begins.
            const QRect percent = percents[i]->View()->geometry();
            // QRect::right() is the last pixel inside, hence the + 1. For a label at 400, 25 wide,
            // and a text of 30, the text begins at 395, so the drawing must end between 388 and
            // 394.
            const int iPercentText = percent.right() + 1 - percents[i]->View()->fontMetrics().horizontalAdvance("100%");
            // Clear of both texts, and reaching close to the percentage: nothing stale beyond.
            EXPECT_GT(iFirst, name.right());
            EXPECT_LT(iLast, std::min(percent.left(), iPercentText));
            EXPECT_GT(iLast, std::min(percent.left(), iPercentText) - 8);
            EXPECT_EQ(percents[i]->Caption(), "50%");
        }
    }
}

TEST_F(Layout, MinimizedChangesNothingAndTheWindowHasAFloor)
{
    SSTab()->SetTab(2);
    ShowAt(900, 600);
    // Kept to show that a pass run while minimized leaves the sizes alone.
    const double dWidth = lstAisData()->Width();
    w->showMinimized();
    QCoreApplication::processEvents();
    LayoutPass();
    EXPECT_DOUBLE_EQ(lstAisData()->Width(), dWidth);
    w->showNormal();
    // Far below the floor of 8220 twips, which keeps the list's width from going negative once the
    // margins are taken off.
    w->resize(50, 50);
    QCoreApplication::processEvents();
    EXPECT_GE(w->width(), platform::TwipsToPixels(8220));
    EXPECT_GE(lstAisData()->Width(), 0);
}

} // namespace
