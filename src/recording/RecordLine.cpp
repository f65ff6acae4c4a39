/*
 * Builds and parses the fixed 19-character stamp that opens a record line, with the sentence after
 * it. Both directions rely on the same positions: what RecordLine puts at 1-19, ParseRecordStamp
 * checks by separator, then by digit, then by calendar.
 */
#include "recording/RecordLine.h"

#include "core/Format.h"

namespace recording {

QString RecordLine(const QDateTime& dtReceived, QStringView sSentence)
{
    QString s = core::FormatDate(dtReceived);
    s.reserve(20 + sSentence.size());
    s += QChar(' ');
    s += core::FormatTime(dtReceived);
    s += QChar(' ');
    s += sSentence;
    return s;
}

namespace {
// The decimal value of the digits at [i, i + n), or -1 when one is not a digit.
int Digits(QStringView s, int i, int n)
{
    // Digits never give a negative value, so -1 is free to mean failure; "2006" runs 2, 20, 200,
    // 2006.
    int v = 0;
    for (int k = i; k < i + n; ++k) {
        const char16_t c = s[k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
} // namespace

bool ParseRecordStamp(QStringView sLine, QDateTime& dt)
{
    // The length test comes first so that the indexing after it, here and in Digits, stays in
    // bounds; text past position 19 is not looked at.
    if (sLine.size() < 19 || sLine[2] != QChar('/') || sLine[5] != QChar('/') || sLine[10] != QChar(' ')
        || sLine[13] != QChar(':') || sLine[16] != QChar(':'))
        return false;
    const int iMonth = Digits(sLine, 0, 2);
    const int iDay = Digits(sLine, 3, 2);
    const int iYear = Digits(sLine, 6, 4);
    const int iHour = Digits(sLine, 11, 2);
    const int iMinute = Digits(sLine, 14, 2);
    const int iSecond = Digits(sLine, 17, 2);
    if (iMonth < 0 || iDay < 0 || iYear < 0 || iHour < 0 || iMinute < 0 || iSecond < 0)
        return false;
    const QDate date(iYear, iMonth, iDay);
    const QTime time(iHour, iMinute, iSecond);
    if (!date.isValid() || !time.isValid())
        return false;
    QDateTime local(date, time);
    if (!local.isValid()) // in a daylight-saving gap
        local = QDateTime(date, QTime(12, 0)).addSecs(time.msecsSinceStartOfDay() / 1000 - 12 * 3600);
    if (!local.isValid())
        return false;
    dt = local;
    return true;
}

} // namespace recording
