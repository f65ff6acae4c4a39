/*
 * Binds the three tabs' controls and the text metric to the views, and ties the Apply button's
 * click to cmdTimingApply_Click for as long as the object lives.
 */
#include "reference/ReferenceViews.h"

#include "platform/BasicControls.h"

#include <QObject>

#include <utility>

namespace reference {

ReferenceViews::ReferenceViews(platform::FlexGrid& grdSpecData, platform::PictureBox& pctDiagram,
                               const std::array<platform::LineShape*, 18>& LnArrow, const TimingControls& timing,
                               TextWidthFn textWidth)
    : grdSpecData(grdSpecData), pctDiagram(pctDiagram), LnArrow(LnArrow), txtTimingRateTx(timing.txtTimingRateTx),
      txtTimingRateRc(timing.txtTimingRateRc), txtTimingTimeSpan(timing.txtTimingTimeSpan),
      cmdTimingApply(timing.cmdTimingApply), pctTiming(timing.pctTiming), lblTimingChA(timing.lblTimingChA),
      lblTimingChB(timing.lblTimingChB), lblTimingChAlternate(timing.lblTimingChAlternate),
      m_textWidth(std::move(textWidth))
{
    // The lambda holds a bare this and the connection has no receiver object to end it, so the
    // handle is kept for the destructor; without that, a later click would call into a destroyed
    // object.
    m_applyClick =
        QObject::connect(&cmdTimingApply, &platform::CommandButton::Click, [this] { cmdTimingApply_Click(); });
}

// The button is the window's and may outlive the views.
ReferenceViews::~ReferenceViews() { QObject::disconnect(m_applyClick); }

} // namespace reference
