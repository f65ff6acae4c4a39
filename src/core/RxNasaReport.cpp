/*
 * Cuts a receiver status sentence into three texts and builds the receiver-log and AIS-log lines
 * from them. The separators are searched in order, and the first missing or empty field ends the
 * work with an error line. Levels are converted before the lines are built, so both lines and the
 * stored fields show the same figures.
 */
#include "core/RxNasaReport.h"

#include "core/Format.h"

namespace core {

double RxNasaDbm(QStringView sLevel) { return RxNasaDbmOfLevel(LeadingNumber(sLevel)); }

double RxNasaDbmOfLevel(double dLevel)
{
    // Level 29 gives x = 10: -0.8658 + 20.8658 - 107 = -87.
    const double x = dLevel - 19.0;
    return -0.008658 * x * x + 2.08658 * x - 107.0;
}

RxNasaReport RxNasaDecode(QStringView s, bool bConvertToDbm, bool bAfterAis, const QDateTime& dtLastAis,
                          QStringView sLastAisChannel, const QDateTime& dtLine)
{
    RxNasaReport r;
    auto fail = [&](const char* sWhat) {
        // Runs before the fields are stored, so only the error line is set and bOk stays false.
        r.sRxLine = QLatin1String(sWhat) + s.toString();
        return r;
    };
    // 0-based indices: the signal starts at index 7, the eighth character.
    const qsizetype p1 = s.size() > 7 ? s.indexOf(u',', 7) : -1;
    // -1 means no comma was found, 7 an empty signal. In "$PNMLS,35,22,3*hh" p1 is 9, p2 12 and p3
    // 14.
    if (p1 < 8)
        return fail("Error - Signal, ");
    const qsizetype p2 = s.indexOf(u',', p1 + 1);
    if (p2 < 0 || p2 == p1 + 1)
        return fail("Error - Threshold, ");
    const qsizetype p3 = s.indexOf(u'*', p2 + 1);
    if (p3 < 0 || p3 == p2 + 1)
        return fail("Error - Interval, ");

    r.sSignal = s.mid(7, p1 - 7).toString();
    r.sThreshold = s.mid(p1 + 1, p2 - p1 - 1).toString();
    r.sInterval = s.mid(p2 + 1, p3 - p2 - 1).toString();
    if (bConvertToDbm) {
        r.sSignal = FormatNumber(RxNasaDbm(r.sSignal), "0");
        r.sThreshold = FormatNumber(RxNasaDbm(r.sThreshold), "0");
    }
    // The receiver log's line ends in the summary that the AIS log's line repeats.
    QString& sRx = r.sRxLine;
    sRx.reserve(48 + r.sSignal.size() + r.sThreshold.size() + r.sInterval.size() + sLastAisChannel.size());
    sRx += QLatin1String("Time=");
    AppendTime(sRx, (bAfterAis ? dtLastAis : dtLine).time());
    if (bAfterAis) {
        sRx += QLatin1String(", Ch= ");
        sRx += sLastAisChannel;
    }
    sRx += QLatin1String(", ");
    // Kept as an index because later appends may move the string's storage.
    const qsizetype iSummary = sRx.size();
    sRx += QLatin1String("Sig=");
    sRx += r.sSignal;
    sRx += QLatin1String(", Thr=");
    sRx += r.sThreshold;
    sRx += QLatin1String(", Int=");
    sRx += r.sInterval;
    r.sAisLine = QLatin1String("   ") + QStringView(sRx).mid(iSummary);
    r.bOk = true;
    r.bSetTarget = bAfterAis;
    return r;
}

} // namespace core
