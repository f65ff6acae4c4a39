#pragma once
// Status reports of the NASA AIS Engine receiver: the proprietary sentence
//   $PNMLS,<signal>,<threshold>,<interval>*hh
// with signal level and detection threshold in the receiver's own units and the
// threshold setting interval in seconds. Sent right after an "!AIVDM" sentence,
// it describes the signal of that AIS message.

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace core {

// A receiver level in dBm: the quadratic through the receiver's calibration points
// 19 = 1 uV = -107 dBm, 29 = 10 uV = -87 dBm, 40 = 100 uV = -67 dBm. With
// v = LeadingNumber(sLevel) (0 when the text has no leading number) and x = v - 19:
//   dBm = -0.008658 x^2 + 2.08658 x - 107
// "22" gives -100.818182, "35" -75.831168, "60" -36.004318.
double RxNasaDbm(QStringView sLevel);
// The same for a level already read as a number.
double RxNasaDbmOfLevel(double dLevel);

struct RxNasaReport {
    bool bOk = false;
    // The line for the receiver log: on failure the error text followed by the whole
    // sentence ("Error - Signal, ", "Error - Threshold, ", "Error - Interval, ");
    // otherwise "Time=12:04:09, Ch= B, Sig=35, Thr=22, Int=3" after an AIS sentence,
    // "Time=12:04:09, Sig=35, Thr=22, Int=3" when not.
    QString sRxLine;
    // The line for the AIS log, three blanks and the summary: "   Sig=35, Thr=22, Int=3".
    // Empty on failure.
    QString sAisLine;
    // Signal and threshold as shown (received texts, or whole dBm in the "0" form),
    // and the interval text as received; for the target row of the AIS message.
    QString sSignal;
    QString sThreshold;
    QString sInterval;
    // True when the report belongs to the last AIS message: bOk and after an AIS sentence.
    bool bSetTarget = false;
};

// Reads sSentence, a "$PNMLS" sentence whose identifier the dispatcher has matched.
// Fields: signal from the eighth character (the seventh, the separator, is not
// looked at) to the next ","; threshold to the next ","; interval to the next "*"
// (so a fourth field makes the interval "3,9"). An empty or missing field fails.
// bConvertToDbm turns signal and threshold into whole dBm ("35" gives "-76").
// bAfterAis: the sentence before this one on the same port was "!AIVDM"; the line
// then shows dtLastAis and sLastAisChannel, otherwise dtLine (the line's own time).
RxNasaReport RxNasaDecode(QStringView sSentence, bool bConvertToDbm, bool bAfterAis, const QDateTime& dtLastAis,
                          QStringView sLastAisChannel, const QDateTime& dtLine);

} // namespace core
