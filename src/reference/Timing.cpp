// The channel timing diagram on the Timing tab: computed by core/Timing, painted here.
#include "shell/frmMain.h"

#include "core/Timing.h"
#include "platform/BasicControls.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"

namespace {
QColor ToColor(const core::TimingColour& c) { return QColor(c.iRed, c.iGreen, c.iBlue); }

core::TimingRowPlace PlaceOf(const platform::Label& name, const platform::Label& percent)
{
    return {name.Left(), name.Top(), name.Width(), name.Height(), percent.Left()};
}
} // namespace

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
    const core::TimingRow row = core::TimingChannel(PlaceOf(lblName, lblPercent), dTx, dOffset, dSpan, colour);
    TimingPaintRow(row);
    lblPercent.SetCaption(row.sPercent);
}

void frmMain::TimingDrawAlternate(platform::Label& lblName, platform::Label& lblPercent, double dTx, double dRc,
                                  double dSpan, const core::TimingColour& colourA, const core::TimingColour& colourB)
{
    const core::TimingAlternateRow row =
        core::TimingAlternate(PlaceOf(lblName, lblPercent), dTx, dRc, dSpan, colourA, colourB);
    TimingPaintRow(row);
    lblPercent.SetCaption(row.sPercent);
    QString sText = row.sExplanation;
    sText.replace(QChar('\n'), QChar('\r')); // a label caption breaks lines at carriage returns
    lblTimingChAlternate[3]->SetCaption(sText);
}
