// The channel timing diagram on the Timing tab: computed by core/ChannelTiming, painted here.
#include "reference/ReferenceViews.h"

#include "core/ChannelTiming.h"
#include "platform/BasicControls.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"

#include <algorithm>

namespace reference {

namespace {
QColor ToColor(const core::TimingColour& c) { return QColor(c.iRed, c.iGreen, c.iBlue); }

// Space between a row's bar and the texts beside it, twips.
constexpr double kTimingTextGap = 45;
} // namespace

// The row between its labels as they show: after the widest name's text, so that the three
// rows start together and their segments line up, and before the widest percentage
// ("100%"), whatever the font makes of the designed widths.
core::TimingRowPlace ReferenceViews::TimingPlace(const platform::Label& name, const platform::Label& percent) const
{
    double dNamesRight = name.Left() + name.Width();
    for (const platform::Label* row : {lblTimingChA[1], lblTimingChB[1], lblTimingChAlternate[1]})
        dNamesRight =
            std::max(dNamesRight, row->Left() + std::max(row->Width(), m_textWidth(row->Caption()) + kTimingTextGap));
    const double dPercentLeft = std::min(percent.Left(), percent.Left() + percent.Width()
                                                             - m_textWidth(QStringLiteral("100%")) - kTimingTextGap);
    return {name.Left(), name.Top(), dNamesRight - name.Left(), name.Height(), dPercentLeft};
}

void ReferenceViews::TimingCalc()
{
    core::TimingInputs in;
    QString sError;
    if (!core::TimingReadInputs(txtTimingRateTx.Text(), txtTimingRateRc.Text(), txtTimingTimeSpan.Text(), in, sError)) {
        // Nothing is drawn; the previous drawing stays.
        lblTimingChAlternate[3]->SetCaption(sError);
        return;
    }
    m_timingLast = {in.dTx, in.dRc, in.dSpan};
    TimingDraw(in);
}

void ReferenceViews::cmdTimingApply_Click() { TimingCalc(); }

void ReferenceViews::TimingLayout(double dTabWidth)
{
    pctTiming.SetWidth(std::max(0.0, dTabWidth - 2 * pctTiming.Left()));
    const double dLeft = pctTiming.Width() - lblTimingChA[2]->Width() - 90;
    lblTimingChA[2]->SetLeft(dLeft);
    lblTimingChB[2]->SetLeft(dLeft);
    lblTimingChAlternate[2]->SetLeft(dLeft);
    lblTimingChAlternate[3]->SetWidth(
        std::max(0.0, lblTimingChA[2]->Left() - lblTimingChA[1]->Left() - lblTimingChA[1]->Width()));
    TimingRedraw(); // the rows follow the labels
}

void ReferenceViews::TimingRedraw()
{
    if (m_timingLast)
        TimingDraw({(*m_timingLast)[0], (*m_timingLast)[1], (*m_timingLast)[2]});
}

void ReferenceViews::TimingDraw(const core::TimingInputs& in)
{
    // A drawing at another width leaves nothing behind.
    pctTiming.Cls();
    TimingDrawChannel(*lblTimingChA[1], *lblTimingChA[2], in.dTx, 0, in.dSpan, core::kTimingChannelA);
    TimingDrawChannel(*lblTimingChB[1], *lblTimingChB[2], in.dTx, in.dTx, in.dSpan, core::kTimingChannelB);
    TimingDrawAlternate(*lblTimingChAlternate[1], *lblTimingChAlternate[2], in.dTx, in.dRc, in.dSpan,
                        core::kTimingChannelA, core::kTimingChannelB);
}

void ReferenceViews::TimingPaintRow(const core::TimingRow& row)
{
    for (const core::TimingRect& r : row.rects) {
        pctTiming.SetFillColor(ToColor(r.colour));
        pctTiming.Box(r.iX0, r.iY0, r.iX1, r.iY1, Qt::black);
    }
    pctTiming.SetFillColor(Qt::black);
    for (int x : row.ticks)
        pctTiming.Line(x, row.iY0, x, row.iY1, Qt::black);
}

void ReferenceViews::TimingDrawChannel(platform::Label& lblName, platform::Label& lblPercent, double dTx,
                                       double dOffset, double dSpan, const core::TimingColour& colour)
{
    const core::TimingRow row = core::TimingChannel(TimingPlace(lblName, lblPercent), dTx, dOffset, dSpan, colour);
    TimingPaintRow(row);
    lblPercent.SetCaption(row.sPercent);
}

void ReferenceViews::TimingDrawAlternate(platform::Label& lblName, platform::Label& lblPercent, double dTx, double dRc,
                                         double dSpan, const core::TimingColour& colourA,
                                         const core::TimingColour& colourB)
{
    const core::TimingAlternateRow row =
        core::TimingAlternate(TimingPlace(lblName, lblPercent), dTx, dRc, dSpan, colourA, colourB);
    TimingPaintRow(row);
    lblPercent.SetCaption(row.sPercent);
    QString sText = row.sExplanation;
    sText.replace(QChar('\n'), QChar('\r')); // a label caption breaks lines at carriage returns
    lblTimingChAlternate[3]->SetCaption(sText);
}

} // namespace reference
