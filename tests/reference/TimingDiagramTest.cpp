// The Timing tab's calculator, as drawn on its picture.
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"
#include "reference/ReferenceViews.h"
#include "shell/WindowGeometry.h"
#include "shell/frmMain.h"
#include "support/frmMainTest.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

namespace {

using TimingDiagram = frmMainTest;

// Takes twips, the unit of the design's positions, and reads the colour from the picture's own
// image, not from the screen.
QColor PixelAt(const platform::PictureBox& pic, double xTwips, double yTwips)
{
    return pic.Image().pixelColor(platform::TwipsToPixels(xTwips), platform::TwipsToPixels(yTwips));
}

TEST_F(TimingDiagram, TimingDrawnAtStartWithTheDesignValues)
{
    EXPECT_EQ(lblTimingChA()[2]->Caption(), "50%");
    EXPECT_EQ(lblTimingChB()[2]->Caption(), "50%");
    EXPECT_EQ(lblTimingChAlternate()[2]->Caption(), "50%");
    EXPECT_EQ(lblTimingChAlternate()[3]->Caption(),
              "Dual Channel, Time Between Messages 30 sec\rSingle Ch Fixed, Time Between Messages 60 sec\r"
              "Single Ch Alterating, Time Between Messages, Min 30 sec, Max 210 sec");
    // Row A is light green between the name label and the percentage label.
    EXPECT_EQ(PixelAt(*pctTiming(), 2000 + 300, 120), QColor(128, 255, 128));
    EXPECT_EQ(PixelAt(*pctTiming(), 2000 + 300, 480 + 120), QColor(255, 128, 128));
}

// The first pixel of a row's drawing along the middle of its name label, -1 when none.
int RowStart(const platform::PictureBox& pic, const platform::Label& name)
{
    const QImage img = pic.Image();
    const int y = platform::TwipsToPixels(name.Top() + name.Height() / 2);
    const QColor back = img.pixelColor(img.width() - 1, y);
    for (int x = platform::TwipsToPixels(name.Left() + name.Width()); x < img.width(); ++x)
        if (img.pixelColor(x, y) != back)
            return x;
    return -1;
}

// The alternating row's segments line up with those of the two channels, whatever the
// names' widths in the font in use, also after a resize.
TEST_F(TimingDiagram, TheThreeRowsStartTogether)
{
    SSTab()->SetTab(9);
    w->show();
    for (int iWider : {0, 200}) {
        SCOPED_TRACE(iWider);
        w->resize(w->width() + iWider, w->height());
        QCoreApplication::processEvents();
        const int iA = RowStart(*pctTiming(), *lblTimingChA()[1]);
        ASSERT_GT(iA, 0);
        EXPECT_EQ(RowStart(*pctTiming(), *lblTimingChB()[1]), iA);
        EXPECT_EQ(RowStart(*pctTiming(), *lblTimingChAlternate()[1]), iA);
        // After the texts of the names.
        EXPECT_GT(iA, platform::TwipsToPixels(TextWidth(lblTimingChAlternate()[1]->Caption())));
    }
}

TEST_F(TimingDiagram, ApplyRedrawsAndInvalidInputKeepsTheDrawing)
{
    struct Case {
        const char* tx;
        const char* rc;
        const char* span;
        const char* a;
        const char* b;
        const char* alternate;
    };
    for (const Case& c : {Case{"30", "30", "360", "50%", "50%", "100%"}, Case{"30", "50", "360", "50%", "50%", "58%"},
                          Case{"30", "36", "30", "100%", "00%", "100%"}}) {
        txtTimingRateTx()->SetText(c.tx);
        txtTimingRateRc()->SetText(c.rc);
        txtTimingTimeSpan()->SetText(c.span);
        cmdTimingApply()->View()->click();
        EXPECT_EQ(lblTimingChA()[2]->Caption(), c.a) << c.rc << " " << c.span;
        EXPECT_EQ(lblTimingChB()[2]->Caption(), c.b) << c.rc << " " << c.span;
        EXPECT_EQ(lblTimingChAlternate()[2]->Caption(), c.alternate) << c.rc << " " << c.span;
    }
    const QImage before = pctTiming()->Image();
    txtTimingRateTx()->SetText("0");
    TimingCalc();
    EXPECT_TRUE(lblTimingChAlternate()[3]->Caption().startsWith("Invalid timing input: "));
    EXPECT_EQ(lblTimingChAlternate()[2]->Caption(), "100%");
    EXPECT_EQ(pctTiming()->Image(), before);
}

} // namespace
