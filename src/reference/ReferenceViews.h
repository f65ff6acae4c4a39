#pragma once
// The reference views: the three tabs that show what the installation is expected to do,
// computed from nothing the ports receive.
//
// Owns the operations of the reporting-rate table (Spec tab, filled once at start-up),
// the channel timing diagram (Timing tab: Apply, the last valid inputs m_timingLast, the
// rows following their labels at a resize) and the arrowheads of the data-flow diagram
// (Diagram tab).
// Uses the controls of those tabs, which the window composes, owns and keeps for the
// views' lifetime, and the window's text metric (a text's width in the window's font,
// twips), through which the columns and the rows fit the texts beside them. The timing
// arithmetic is core/ChannelTiming.

#include <QMetaObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace platform {
class CommandButton;
class FlexGrid;
class Label;
class LineShape;
class PictureBox;
class TextBox;
} // namespace platform

namespace core {
struct TimingColour;
struct TimingInputs;
struct TimingRow;
struct TimingRowPlace;
} // namespace core

namespace reference {

// The Timing tab's controls. The label arrays are indexed from 1 as designed (index 0
// unused): [1] the row's name, [2] its percentage, and lblTimingChAlternate[3] the
// explanation (or the input error) under the rows.
struct TimingControls {
    platform::TextBox& txtTimingRateTx;
    platform::TextBox& txtTimingRateRc;
    platform::TextBox& txtTimingTimeSpan;
    platform::CommandButton& cmdTimingApply;
    platform::PictureBox& pctTiming;
    std::array<platform::Label*, 3> lblTimingChA;
    std::array<platform::Label*, 3> lblTimingChB;
    std::array<platform::Label*, 4> lblTimingChAlternate;
};

class ReferenceViews {
public:
    // Width of a text in the window's font, twips.
    using TextWidthFn = std::function<float(const QString& sText)>;

    // LnArrow: the diagram's connectors that may carry an arrowhead (their tags say which).
    ReferenceViews(platform::FlexGrid& grdSpecData, platform::PictureBox& pctDiagram,
                   const std::array<platform::LineShape*, 18>& LnArrow, const TimingControls& timing,
                   TextWidthFn textWidth);
    ~ReferenceViews();
    ReferenceViews(const ReferenceViews&) = delete;
    ReferenceViews& operator=(const ReferenceViews&) = delete;

    // ---- Spec tab (src/reference/SpecGrid.cpp)
    void SpecGridInit();

    // ---- Timing tab (src/reference/TimingDiagram.cpp)
    // Reads the three boxes and draws the diagram; on invalid input shows the reason under
    // the rows and leaves the drawing as it was.
    void TimingCalc();
    void cmdTimingApply_Click();
    // The picture as wide as the tab (twips), the percentages at its right edge, the
    // explanation between, and the last valid Apply drawn again at that width.
    void TimingLayout(double dTabWidth);

    // ---- Diagram tab (src/reference/DataFlowDiagram.cpp)
    // The arrowheads of every connector of LnArrow, over what the picture shows.
    void DiagramArrowsDraw();

private:
    void SpecGridSetRow(qint32 lRow, const QString& sText0, short iAlignment0, const QString& sText1, short iAlignment1,
                        const QString& sText2, short iAlignment2);
    void DiagramLayout(platform::PictureBox& picture, const platform::LineShape& line);
    // Draws the last valid Apply again, at the picture's width now; nothing before one.
    void TimingRedraw();
    void TimingDrawChannel(platform::Label& lblName, platform::Label& lblPercent, double dTx, double dOffset,
                           double dSpan, const core::TimingColour& colour);
    void TimingDrawAlternate(platform::Label& lblName, platform::Label& lblPercent, double dTx, double dRc,
                             double dSpan, const core::TimingColour& colourA, const core::TimingColour& colourB);
    void TimingPaintRow(const core::TimingRow& row);
    // The diagram for in, on a cleared picture.
    void TimingDraw(const core::TimingInputs& in);
    core::TimingRowPlace TimingPlace(const platform::Label& name, const platform::Label& percent) const;

    // Spec tab
    platform::FlexGrid& grdSpecData;
    // Diagram tab
    platform::PictureBox& pctDiagram;
    std::array<platform::LineShape*, 18> LnArrow;
    // Timing tab
    platform::TextBox& txtTimingRateTx;
    platform::TextBox& txtTimingRateRc;
    platform::TextBox& txtTimingTimeSpan;
    platform::CommandButton& cmdTimingApply;
    platform::PictureBox& pctTiming;
    std::array<platform::Label*, 3> lblTimingChA;
    std::array<platform::Label*, 3> lblTimingChB;
    std::array<platform::Label*, 4> lblTimingChAlternate;
    QMetaObject::Connection m_applyClick;

    TextWidthFn m_textWidth;
    std::optional<std::array<double, 3>> m_timingLast; // Tx, Rc, Span of the last valid Apply
};

} // namespace reference
