// The Diagram tab's arrowheads, as drawn on its picture.
#include "platform/Bars.h"
#include "platform/PictureBox.h"
#include "support/frmMainTest.h"

#include <QImage>

namespace {

using DataFlowDiagram = frmMainTest;

// True when a black pixel lies within one pixel of the point (drawn lines are one pixel wide).
bool BlackNear(const platform::PictureBox& pic, double xTwips, double yTwips)
{
    const QImage img = pic.Image();
    const int x = platform::TwipsToPixels(xTwips), y = platform::TwipsToPixels(yTwips);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (img.valid(x + dx, y + dy) && img.pixelColor(x + dx, y + dy) == QColor(Qt::black))
                return true;
    return false;
}

TEST_F(DataFlowDiagram, DiagramArrowHeadsAtEveryTaggedLine)
{
    int right = 0, bottom = 0;
    for (const platform::LineShape* line : LnArrow()) {
        ASSERT_NE(line, nullptr);
        right += line->Tag() == "Right";
        bottom += line->Tag() == "Bottom";
    }
    EXPECT_EQ(right, 12);
    EXPECT_EQ(bottom, 1);
    for (const platform::LineShape* line : LnArrow()) {
        if (!line->Tag().isEmpty()) {
            EXPECT_FALSE(BlackNear(*pctDiagram(), line->X2() - 45, line->Y2() - 22.5)) << line->X2();
        }
    }
    SSTab()->SetTab(0);
    SSTab()->SetTab(6); // the tab click lays the diagram out and draws the heads
    for (const platform::LineShape* line : LnArrow()) {
        if (line->Tag() == "Right") {
            EXPECT_TRUE(BlackNear(*pctDiagram(), line->X2() - 45, line->Y2() - 22.5)) << line->X2();
            EXPECT_TRUE(BlackNear(*pctDiagram(), line->X2() - 45, line->Y2() + 22.5)) << line->X2();
        }
        if (line->Tag() == "Bottom") {
            EXPECT_TRUE(BlackNear(*pctDiagram(), line->X2() - 22.5, line->Y2() - 45));
            EXPECT_TRUE(BlackNear(*pctDiagram(), line->X2() + 22.5, line->Y2() - 45));
        }
    }
}

} // namespace
