/*
 * Converts decimal degrees to texts of degrees and minutes, and back. The public functions only
 * supply what differs between latitude and longitude, so both follow the same rules in one shared
 * routine per direction. When writing, the sign goes into the letter alone; when reading, the
 * letter negates the finished sum.
 */
#include "core/Coordinates.h"

#include "core/Decimal.h"

#include "core/Format.h"

#include <cmath>

namespace core {

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';

QString CoordinateToString(double dValue, const char* sDegreesPicture, QChar cNegative, QChar cPositive)
{
    const double dAbs = std::fabs(dValue);
    const double dDegrees = std::floor(dAbs);
    const double dMinutes = (dAbs - dDegrees) * 60.0;
    QString s;
    s.reserve(16);
    AppendNumber(s, dDegrees, sDegreesPicture);
    s += QChar(kDegreeSign);
    AppendNumber(s, dMinutes, "00.00");
    const QChar tail[2] = {QChar(u'\''), dValue < 0 ? cNegative : cPositive};
    s.append(tail, 2);
    return s;
}

CoordinateRead CoordinateFromString(QStringView s, QChar cNegative, const char* sName)
{
    CoordinateRead r;
    qsizetype p = s.indexOf(QChar(kDegreeSign));
    if (p < 0)
        p = s.indexOf(u' ');
    qsizetype q = -1;
    double dDegrees = 0, dMinutes = 0;
    bool bOk = p >= 0;
    if (bOk) {
        q = s.indexOf(u'\'', p + 1);
        if (q < 0)
            q = s.indexOf(u' ', p + 1);
        // The order of the tests matters: q must be known to be found before it sets the length of
        // the minutes. In "45 30.00 S", p is 2 and q is 8, so the minutes are the 5 characters
        // from index 3, and the "S" after q makes the value -45.5.
        bOk = q >= 0 && ParseDecimal(s.first(p), dDegrees) && ParseDecimal(s.mid(p + 1, q - p - 1), dMinutes);
    }
    if (!bOk) {
        r.sError = QStringLiteral("Unable for decode %1 ").arg(QLatin1String(sName));
        r.sError.append(s);
        return r;
    }
    r.bOk = true;
    r.dValue = dDegrees + dMinutes / 60.0;
    const QStringView rest = s.mid(q + 1);
    if (rest.size() == 1 && rest[0] == cNegative)
        r.dValue = -r.dValue;
    return r;
}

} // namespace

QString LatitudeToString(double dLatitude) { return CoordinateToString(dLatitude, "00", u'S', u'N'); }

QString LongitudeToString(double dLongitude) { return CoordinateToString(dLongitude, "000", u'W', u'E'); }

CoordinateRead LatitudeFromString(QStringView sLatitude) { return CoordinateFromString(sLatitude, u'S', "Latitude"); }

CoordinateRead LongitudeFromString(QStringView sLongitude)
{
    return CoordinateFromString(sLongitude, u'W', "Longitude");
}

} // namespace core
