#pragma once
// Arithmetic of the channel timing diagram: which of a station's messages a
// receiver hears when the station alternates AIS channels A and B (first message on
// A, one message every Tx seconds) and the receiver is fixed on one channel or
// switches channels every Rc seconds (first period on A).
//
// The functions return what to draw, in twips (1/1440 inch) of the picture, origin
// top left; the window only paints it:
// - each row is a filled rectangle with a black outline, then black vertical tick
//   lines from (x, y0) to (x, y1), one per message heard;
// - a time t (0 <= t <= Span seconds) lies at x(t) = t / Span * (x1 - x0) + x0.
// Every coordinate is rounded to a whole twip, an exact half to the even neighbour.
//
// Times are counted by step number (t = i * Tx) rather than summed, and a time that
// is a whole multiple of a rate in decimal but not in binary (rates of 0.1 s) counts
// as that multiple, so decimal rates give the same ticks as whole ones would.
//
// Example: Tx 30, Rc 36, Span 360 gives channel A ticks at 0, 60, ..., 300 ("50%"),
// channel B at 30, 90, ..., 330 ("50%"), the alternating row heard at 0, 210, 240,
// 270, 300 and 330 ("50%"), gaps of at least 30 s and at most 210 s.

#include <QString>
#include <QStringView>

#include <vector>

namespace core {

struct TimingColour {
    int iRed = 0;
    int iGreen = 0;
    int iBlue = 0;
    friend bool operator==(const TimingColour& a, const TimingColour& b)
    {
        return a.iRed == b.iRed && a.iGreen == b.iGreen && a.iBlue == b.iBlue;
    }
};
constexpr TimingColour kTimingChannelA{128, 255, 128}; // light green
constexpr TimingColour kTimingChannelB{255, 128, 128}; // light red

// Where a row lies, from its labels at drawing time (twips): the row runs from the
// right edge of the name label to the left edge of the percentage label, over the
// name label's height.
struct TimingRowPlace {
    double dNameLeft = 0;
    double dNameTop = 0;
    double dNameWidth = 0;
    double dNameHeight = 0;
    double dPercentLeft = 0;
};

// A filled rectangle from corner (iX0, iY0) to corner (iX1, iY1), black outline.
struct TimingRect {
    int iX0 = 0;
    int iY0 = 0;
    int iX1 = 0;
    int iY1 = 0;
    TimingColour colour;
};

struct TimingRow {
    int iX0 = 0, iX1 = 0, iY0 = 0, iY1 = 0; // the row's extent
    std::vector<TimingRect> rects;          // painted in this order
    std::vector<int> ticks;                 // x of each black line from y0 to y1
    int iHeard = 0;                         // messages heard (= ticks.size())
    int iExpected = 0;                      // Span / Tx rounded, half to even
    QString sPercent;                       // iHeard * 100 / iExpected, "00" form, "%": "50%", "08%", "100%"
};

struct TimingAlternateRow : TimingRow {
    double dMinGap = 0; // shortest time between messages heard; Span when only one
    double dMaxGap = 0; // longest; 0 when only one
    // Three lines joined by "\n", numbers rounded to whole seconds:
    // "Dual Channel, Time Between Messages 30 sec"
    // "Single Ch Fixed, Time Between Messages 60 sec"
    // "Single Ch Alterating, Time Between Messages, Min 30 sec, Max 210 sec"
    QString sExplanation;
};

struct TimingInputs {
    double dTx = 0;   // transmitter's time between messages, seconds
    double dRc = 0;   // receiver's time on each channel, seconds
    double dSpan = 0; // length of the time line, seconds
};

// Bound on any drawing loop: more steps would freeze the window and draw a solid bar.
constexpr double kTimingMaxSteps = 100000;

// Reads and checks the three box texts (plain decimal numbers, see ParseDecimal).
// On failure returns false with sError "Invalid timing input: <reason>", the reason
// one of "Tx Rate is not a number", "Rc Rate is not a number", "Time Span is not a
// number", "Tx Rate must be above 0", "Rc Rate must be above 0", "Time Span must be
// more than half the Tx Rate", "Time Span / Tx Rate gives more than 100000 steps",
// "Time Span / Rc Rate gives more than 100000 steps".
bool TimingReadInputs(QStringView sTx, QStringView sRc, QStringView sSpan, TimingInputs& inputs, QString& sError);

// Same checks on numbers; returns the empty text when the inputs are valid.
QString TimingCheckInputs(const TimingInputs& inputs);

// A fixed-channel row: the station's messages on one channel, every second message
// from dOffset (channel A: 0, channel B: Tx). Inputs must pass TimingCheckInputs;
// otherwise the row has its extent only, no rectangles, no ticks, no percentage.
TimingRow TimingChannel(const TimingRowPlace& place, double dTx, double dOffset, double dSpan, TimingColour colour);

// The alternating row: one rectangle per whole receiver period, colour A for the
// first, B for the second and so on (a stretch after the last whole period is not
// painted), then a tick per message heard on the receiver's channel at that time.
TimingAlternateRow TimingAlternate(const TimingRowPlace& place, double dTx, double dRc, double dSpan,
                                   TimingColour colourA, TimingColour colourB);

// The whole diagram for the three box texts.
struct TimingDiagram {
    bool bValid = false;
    QString sError;     // "Invalid timing input: ..." when not valid; nothing to draw then
    TimingRow channelA; // light green, offset 0
    TimingRow channelB; // light red, offset Tx
    TimingAlternateRow alternate;
};
TimingDiagram TimingCompute(QStringView sTx, QStringView sRc, QStringView sSpan, const TimingRowPlace& placeA,
                            const TimingRowPlace& placeB, const TimingRowPlace& placeAlternate);

} // namespace core
