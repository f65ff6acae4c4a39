// Arrowheads of the data-flow picture on the Diagram tab.
#include "reference/ReferenceViews.h"

#include "platform/PictureBox.h"

namespace reference {

void ReferenceViews::DiagramArrowsDraw()
{
    for (const platform::LineShape* line : LnArrow)
        if (line)
            DiagramLayout(pctDiagram, *line);
}

// The connector's end is the tip: with an end at (500, 300), a "Right" tag draws strokes to it
// from (440, 330) and (440, 270), a "Bottom" tag from (470, 240) and (530, 240). A tag holding
// both words gets both heads.
void ReferenceViews::DiagramLayout(platform::PictureBox& picture, const platform::LineShape& line)
{
    const double x2 = line.X2();
    const double y2 = line.Y2();
    if (line.Tag().contains(QLatin1String("Right"))) {
        picture.Line(x2 - 60, y2 + 30, x2, y2, Qt::black);
        picture.Line(x2 - 60, y2 - 30, x2, y2, Qt::black);
    }
    if (line.Tag().contains(QLatin1String("Bottom"))) {
        picture.Line(x2 - 30, y2 - 60, x2, y2, Qt::black);
        picture.Line(x2 + 30, y2 - 60, x2, y2, Qt::black);
    }
}

} // namespace reference
