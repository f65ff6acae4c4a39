/*
 * Turns three typed numbers and the label positions into the rectangles, ticks and percentages of
 * a timing diagram. The texts are parsed and checked first, and the row functions check their
 * numbers again for callers that come to them directly. Each row function fixes its frame, lays
 * down its rectangles and walks the message steps to collect ticks. The percentage is derived from
 * the tick count, so it has to follow that walk.
 */
#include "core/ChannelTiming.h"

#include "core/Decimal.h"
#include "core/Format.h"

#include <cmath>

namespace core {

namespace {

const QString kInvalid = QStringLiteral("Invalid timing input: ");

// Nearest whole number, an exact half to the even neighbour.
double RoundHalfEven(double d)
{
    const double f = std::floor(d);
    const double diff = d - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    // 2.5 has the even floor 2 and stays 2; 3.5 has floor 3 and becomes 4. The floor of -2.5 is
    // -3, which is odd, so the result is -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

int Twip(double d) { return static_cast<int>(RoundHalfEven(d)); }

// The whole number of times q holds one, taking a hair below a whole number as it.
long long WholePart(double q) { return static_cast<long long>(std::floor(q + 1e-9 * std::fmax(1.0, std::fabs(q)))); }

struct Frame {
    int x0, x1, y0, y1;
    double dSpan;
    int X(double t) const { return Twip(t / dSpan * (x1 - x0) + x0); }
};

Frame FrameOf(const TimingRowPlace& p, double dSpan)
{
    Frame f;
    f.x0 = Twip(p.dNameLeft + p.dNameWidth);
    f.x1 = Twip(p.dPercentLeft);
    f.y0 = Twip(p.dNameTop);
    // Top and height are rounded separately, so the bottom can differ from the rounded sum: 10.5
    // and 10.5 give 10 + 10 = 20, not 21.
    f.y1 = f.y0 + Twip(p.dNameHeight);
    f.dSpan = dSpan;
    return f;
}

void SetExtent(TimingRow& row, const Frame& f)
{
    row.iX0 = f.x0;
    row.iX1 = f.x1;
    row.iY0 = f.y0;
    row.iY1 = f.y1;
}

void SetPercent(TimingRow& row, double dTx, double dSpan)
{
    row.iHeard = static_cast<int>(row.ticks.size());
    // At least 1, because callers get here only after the input check, so the division below is
    // never by zero. Tx 30 and Span 360 expect 12 messages; 6 heard give "50%".
    row.iExpected = static_cast<int>(RoundHalfEven(dSpan / dTx));
    row.sPercent = FormatNumber(row.iHeard * 100.0 / row.iExpected, "00") + QLatin1Char('%');
}

bool Valid(double dTx, double dRc, double dSpan) { return TimingCheckInputs(TimingInputs{dTx, dRc, dSpan}).isEmpty(); }

} // namespace

QString TimingCheckInputs(const TimingInputs& in)
{
    // The first failing test wins, and both rates are known to be positive before anything is
    // divided by them. The negated comparisons also reject NaN, which a plain "<= 0" would let
    // through.
    QString sReason;
    if (!(in.dTx > 0))
        sReason = QStringLiteral("Tx Rate must be above 0");
    else if (!(in.dRc > 0))
        sReason = QStringLiteral("Rc Rate must be above 0");
    else if (!(RoundHalfEven(in.dSpan / in.dTx) >= 1))
        // Span / Tx of exactly one half rounds to the even 0 as well.
        sReason = QStringLiteral("Time Span must be more than half the Tx Rate");
    else if (in.dSpan / in.dTx > kTimingMaxSteps)
        sReason = QStringLiteral("Time Span / Tx Rate gives more than 100000 steps");
    else if (in.dSpan / in.dRc > kTimingMaxSteps)
        sReason = QStringLiteral("Time Span / Rc Rate gives more than 100000 steps");
    return sReason.isEmpty() ? sReason : kInvalid + sReason;
}

bool TimingReadInputs(QStringView sTx, QStringView sRc, QStringView sSpan, TimingInputs& inputs, QString& sError)
{
    TimingInputs in;
    const char* sNotNumber = nullptr;
    if (!ParseDecimal(sTx, in.dTx))
        sNotNumber = "Tx Rate is not a number";
    else if (!ParseDecimal(sRc, in.dRc))
        sNotNumber = "Rc Rate is not a number";
    else if (!ParseDecimal(sSpan, in.dSpan))
        sNotNumber = "Time Span is not a number";
    if (sNotNumber) {
        sError = kInvalid + QLatin1String(sNotNumber);
        return false;
    }
    // This text already carries the prefix, so none is added here; on success it clears sError.
    // The caller's inputs are written only after every check has passed.
    sError = TimingCheckInputs(in);
    if (!sError.isEmpty())
        return false;
    inputs = in;
    return true;
}

TimingRow TimingChannel(const TimingRowPlace& place, double dTx, double dOffset, double dSpan, TimingColour colour)
{
    TimingRow row;
    const Frame f = FrameOf(place, dSpan);
    SetExtent(row, f);
    // A fixed channel has no receiver period, so Tx stands in for Rc to satisfy the shared check.
    if (!Valid(dTx, dTx, dSpan) || !(dOffset >= 0))
        return row;
    row.rects.push_back(TimingRect{f.x0, f.y0, f.x1, f.y1, colour});
    // Message i of this channel at t = offset + 2 i Tx, while t < Span.
    const double dEps = 1e-9 * dSpan;
    // The loop has no bound of its own; the input check limits its steps. The margin makes a time
    // that rounding left a hair below Span count as Span, where no tick belongs.
    for (long long i = 0;; ++i) {
        const double t = dOffset + 2.0 * dTx * static_cast<double>(i);
        if (!(t < dSpan - dEps))
            break;
        row.ticks.push_back(f.X(t));
    }
    SetPercent(row, dTx, dSpan);
    return row;
}

TimingAlternateRow TimingAlternate(const TimingRowPlace& place, double dTx, double dRc, double dSpan,
                                   TimingColour colourA, TimingColour colourB)
{
    TimingAlternateRow row;
    const Frame f = FrameOf(place, dSpan);
    SetExtent(row, f);
    if (!Valid(dTx, dRc, dSpan))
        return row;
    const double dEps = 1e-9 * dSpan;

    // Receiver period k (1, 2, ...) ends at k Rc: odd periods on A, even ones on B.
    int xPrev = f.x0;
    for (long long k = 1;; ++k) {
        const double t = dRc * static_cast<double>(k);
        // Here the margin is added, so that a last period ending exactly at Span is kept even when
        // k * Rc lands a hair above it.
        if (!(t <= dSpan + dEps))
            break;
        const int x = f.X(t);
        row.rects.push_back(TimingRect{xPrev, f.y0, x, f.y1, (k % 2) ? colourA : colourB});
        xPrev = x;
    }

    // Message i at t = i Tx goes out on channel i mod 2; the receiver listens on
    // channel (whole part of t / Rc) mod 2 at that time.
    double dMin = dSpan, dMax = 0, dLast = 0;
    for (long long i = 0;; ++i) {
        const double t = dTx * static_cast<double>(i);
        if (!(t < dSpan - dEps))
            break;
        // With Tx 30 and Rc 36, message 1 at 30 s is sent on B while the receiver is still in
        // period 0 on A, so it is missed. Message 7 at 210 s falls in period 5, also odd, and is
        // heard.
        if (WholePart(t / dRc) % 2 != i % 2)
            continue;
        row.ticks.push_back(f.X(t));
        // Message 0 is always heard, so dLast is set before the first gap is taken. If nothing
        // else is heard, dMin stays at Span and dMax at 0.
        if (i != 0) {
            const double dGap = t - dLast;
            if (dGap < dMin)
                dMin = dGap;
            if (dGap > dMax)
                dMax = dGap;
        }
        dLast = t;
    }
    SetPercent(row, dTx, dSpan);
    row.dMinGap = dMin;
    row.dMaxGap = dMax;
    row.sExplanation = QStringLiteral("Dual Channel, Time Between Messages ") + FormatNumber(dTx, "0")
                       + QStringLiteral(" sec\nSingle Ch Fixed, Time Between Messages ") + FormatNumber(2.0 * dTx, "0")
                       + QStringLiteral(" sec\nSingle Ch Alterating, Time Between Messages, Min ")
                       + FormatNumber(dMin, "0") + QStringLiteral(" sec, Max ") + FormatNumber(dMax, "0")
                       + QStringLiteral(" sec");
    return row;
}

TimingDiagram TimingCompute(QStringView sTx, QStringView sRc, QStringView sSpan, const TimingRowPlace& placeA,
                            const TimingRowPlace& placeB, const TimingRowPlace& placeAlternate)
{
    TimingDiagram d;
    TimingInputs in;
    // On failure the rows keep their defaults, without even an extent.
    if (!TimingReadInputs(sTx, sRc, sSpan, in, d.sError))
        return d;
    d.bValid = true;
    d.channelA = TimingChannel(placeA, in.dTx, 0.0, in.dSpan, kTimingChannelA);
    d.channelB = TimingChannel(placeB, in.dTx, in.dTx, in.dSpan, kTimingChannelB);
    d.alternate = TimingAlternate(placeAlternate, in.dTx, in.dRc, in.dSpan, kTimingChannelA, kTimingChannelB);
    return d;
}

} // namespace core
