// The channel timing diagram on the Timing tab: computed by core/Timing, painted here.
#include "shell/frmMain.h"

#include "core/Timing.h"
#include "platform/BasicControls.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"

#include <algorithm>

namespace {
QColor ToColor(const core::TimingColour& c) { return QColor(c.iRed, c.iGreen, c.iBlue); }

// Space between a row's bar and the texts beside it, twips.
constexpr double kTimingTextGap = 45;
} // namespace

// The row between its labels as they show: after the widest name's text, so that the three
// rows start together and their segments line up, and before the widest percentage
// ("100%"), whatever the font makes of the designed widths.
core::TimingRowPlace frmMain::TimingPlace(const platform::Label& name, const platform::Label& percent) const
{
    double dNamesRight = name.Left() + name.Width();
    for (const platform::Label* row : {lblTimingChA[1].get(), lblTimingChB[1].get(), lblTimingChAlternate[1].get()})
        dNamesRight =
            std::max(dNamesRight, row->Left() + std::max(row->Width(), TextWidth(row->Caption()) + kTimingTextGap));
    const double dPercentLeft =
        std::min(percent.Left(), percent.Left() + percent.Width() - TextWidth(QStringLiteral("100%")) - kTimingTextGap);
    return {name.Left(), name.Top(), dNamesRight - name.Left(), name.Height(), dPercentLeft};
}

void frmMain::TimingCalc()
{
    core::TimingInputs in;
    QString sError;
    if (!core::TimingReadInputs(txtTimingRateTx->Text(), txtTimingRateRc->Text(), txtTimingTimeSpan->Text(), in,
                                sError)) {
        // Nothing is drawn; the previous drawing stays.
        lblTimingChAlternate[3]->SetCaption(sError);
        return;
    }
    m_timingLast = {in.dTx, in.dRc, in.dSpan};
    TimingDraw(in);
}

void frmMain::TimingRedraw()
{
    if (m_timingLast)
        TimingDraw({(*m_timingLast)[0], (*m_timingLast)[1], (*m_timingLast)[2]});
}

void frmMain::TimingDraw(const core::TimingInputs& in)
{
    // A drawing at another width leaves nothing behind.
    pctTiming->Cls();
    TimingDrawChannel(*lblTimingChA[1], *lblTimingChA[2], in.dTx, 0, in.dSpan, core::kTimingChannelA);
    TimingDrawChannel(*lblTimingChB[1], *lblTimingChB[2], in.dTx, in.dTx, in.dSpan, core::kTimingChannelB);
    TimingDrawAlternate(*lblTimingChAlternate[1], *lblTimingChAlternate[2], in.dTx, in.dRc, in.dSpan,
                        core::kTimingChannelA, core::kTimingChannelB);
}

void frmMain::TimingPaintRow(const core::TimingRow& row)
{
    for (const core::TimingRect& r : row.rects) {
        pctTiming->SetFillColor(ToColor(r.colour));
        pctTiming->Box(r.iX0, r.iY0, r.iX1, r.iY1, Qt::black);
    }
    pctTiming->SetFillColor(Qt::black);
    for (int x : row.ticks)
        pctTiming->Line(x, row.iY0, x, row.iY1, Qt::black);
}

void frmMain::TimingDrawChannel(platform::Label& lblName, platform::Label& lblPercent, double dTx, double dOffset,
                                double dSpan, const core::TimingColour& colour)
{
    const core::TimingRow row = core::TimingChannel(TimingPlace(lblName, lblPercent), dTx, dOffset, dSpan, colour);
    TimingPaintRow(row);
    lblPercent.SetCaption(row.sPercent);
}

void frmMain::TimingDrawAlternate(platform::Label& lblName, platform::Label& lblPercent, double dTx, double dRc,
                                  double dSpan, const core::TimingColour& colourA, const core::TimingColour& colourB)
{
    const core::TimingAlternateRow row =
        core::TimingAlternate(TimingPlace(lblName, lblPercent), dTx, dRc, dSpan, colourA, colourB);
    TimingPaintRow(row);
    lblPercent.SetCaption(row.sPercent);
    QString sText = row.sExplanation;
    sText.replace(QChar('\n'), QChar('\r')); // a label caption breaks lines at carriage returns
    lblTimingChAlternate[3]->SetCaption(sText);
}
