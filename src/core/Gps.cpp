/*
 * Decodes GLL and RMC position sentences into fixes and builds an RMC sentence from the texts a
 * GLL fix keeps. Both decoders walk from comma to comma, each position found fixing where the next
 * field starts, and stop at the first field that does not read, leaving an error and the sentence
 * in sLogLine. Fields begin at position 8, after a seven-character prefix such as "$GPGLL,", which
 * the decoders do not test.
 */
#include "core/Gps.h"

#include "core/Coordinates.h"
#include "core/Decimal.h"
#include "core/Format.h"
#include "core/Nmea.h"

namespace core {

namespace {

// Character positions below are 1-based, as the sentence layouts count them.

// First occurrence of c at 1-based position from or later; 0 when there is none.
qsizetype Find(QStringView s, QChar c, qsizetype from)
{
    if (from < 1 || from > s.size())
        return 0;
    const qsizetype i = s.indexOf(c, from - 1);
    return i < 0 ? 0 : i + 1;
}

// Up to n characters from 1-based position start, fewer at the end of the text.
QStringView Mid(QStringView s, qsizetype start, qsizetype n)
{
    if (start < 1 || start > s.size() || n <= 0)
        return {};
    return s.mid(start - 1, qMin(n, s.size() - start + 1));
}

// Degrees are the first iDegreeChars characters, the minutes the rest.
bool ReadCoordinate(QStringView f, qsizetype iDegreeChars, double& dValue)
{
    // "4916.45" with two degree characters gives 49 + 16.45 / 60 = 49.27417. dValue is written
    // only when both parts read.
    double dDegrees = 0, dMinutes = 0;
    if (!ParseDecimal(f.left(iDegreeChars), dDegrees) || f.size() <= iDegreeChars
        || !ParseDecimal(f.mid(iDegreeChars), dMinutes))
        return false;
    dValue = dDegrees + dMinutes / 60.0;
    return true;
}

QString Failed(const char* sWhat, QStringView s) { return QLatin1String(sWhat) + s.toString(); }

// Sets bOk, so both decoders call it only after their last check. South and west arrive here
// already negative.
void CommonEnding(GpsFix& fix, double dLat, double dLon, const QString& sUtc, const QDateTime& dtReceived)
{
    fix.dLatitude = dLat;
    fix.dLongitude = dLon;
    fix.sLatitude = LatitudeToString(dLat);
    fix.sLongitude = LongitudeToString(dLon);
    fix.sLogLine = QStringLiteral("Time=") + FormatTime(dtReceived) + QStringLiteral(", Utc=") + sUtc
                   + QStringLiteral(", Lat=") + fix.sLatitude + QStringLiteral(", Lon=") + fix.sLongitude;
    fix.bOk = true;
}

QString UtcText(QStringView hhmmss)
{
    // Only the first six characters count: "225444.00" becomes "22:54:44". The callers make sure
    // that six are there.
    return hhmmss.mid(0, 2).toString() + QLatin1Char(':') + hhmmss.mid(2, 2).toString() + QLatin1Char(':')
           + hhmmss.mid(4, 2).toString();
}

} // namespace

GpsGllFix GpsDecodeGll(QStringView s, const QDateTime& dtReceived)
{
    GpsGllFix fix;
    auto fail = [&](const char* sWhat) {
        fix.sLogLine = Failed(sWhat, s);
        return fix;
    };

    const qsizetype c1 = Find(s, u',', 8);
    // Find answers 0 for a missing comma and 8 for an empty field, so one comparison rejects both.
    if (c1 <= 8)
        return fail("Error - Latitude, ");
    const QStringView f = Mid(s, 8, c1 - 8);
    double dLat = 0;
    if (!ReadCoordinate(f, 2, dLat))
        return fail("Error - Latitude, ");
    // Three characters take in the sign letter and the commas on both sides, so an empty or longer
    // sign field matches neither text. The next field therefore starts at c1 + 3.
    const QStringView latSign = Mid(s, c1, 3);
    if (latSign == u",S,")
        dLat = -dLat;
    else if (latSign != u",N,")
        return fail("Error - Latitude Sign, ");
    // Keeps the field as received with its letter, such as "4916.45,N", the form OutputRmcSentence
    // puts out. It stays set even when a later field fails.
    fix.sGllLatitude = f.toString() + Mid(s, c1, 2).toString();

    const qsizetype c2 = Find(s, u',', c1 + 3);
    if (c2 <= c1 + 3)
        return fail("Error - Longitude, ");
    const QStringView g = Mid(s, c1 + 3, c2 - c1 - 3);
    double dLon = 0;
    if (!ReadCoordinate(g, 3, dLon))
        return fail("Error - Longitude, ");
    const QStringView lonSign = Mid(s, c2, 3);
    if (lonSign == u",W,")
        dLon = -dLon;
    else if (lonSign != u",E,")
        return fail("Error - Longitude Sign, ");
    fix.sGllLongitude = g.toString() + Mid(s, c2, 2).toString();

    const qsizetype c3 = Find(s, u',', c2 + 3);
    // The time starts at c2 + 3, so a comma at c2 + 9 or later gives it at least six characters.
    if (c3 <= c2 + 8)
        return fail("Error - Time, ");
    const QStringView time = Mid(s, c2 + 3, c3 - c2 - 3);
    // Two characters only, so the status may be the last field, with no comma after it.
    if (Mid(s, c3, 2) != u",A")
        return fail("Error - Time Valid, ");
    fix.sGllTime = time.left(6).toString();

    CommonEnding(fix, dLat, dLon, UtcText(time), dtReceived);
    return fix;
}

GpsFix GpsDecodeRmc(QStringView s, const QDateTime& dtReceived)
{
    GpsFix fix;
    auto fail = [&](const char* sWhat) {
        fix.sLogLine = Failed(sWhat, s);
        return fix;
    };

    const qsizetype c1 = Find(s, u',', 8);
    // A comma at 14 or later leaves positions 8 to 13 for the six time digits.
    if (c1 <= 13)
        return fail("Error - Time, ");
    const QString sUtc = UtcText(Mid(s, 8, 6));
    if (Mid(s, c1, 3) != u",A,")
        return fail("Error - Time Valid, ");

    const qsizetype c2 = Find(s, u',', c1 + 3);
    double dLat = 0;
    if (c2 <= c1 + 3 || !ReadCoordinate(Mid(s, c1 + 3, c2 - c1 - 3), 2, dLat))
        return fail("Error - Latitude, ");
    const QStringView latSign = Mid(s, c2, 3);
    if (latSign == u",S,")
        dLat = -dLat;
    else if (latSign != u",N,")
        return fail("Error - Latitude Sign, ");

    const qsizetype c3 = Find(s, u',', c2 + 3);
    double dLon = 0;
    if (c3 <= c2 + 3 || !ReadCoordinate(Mid(s, c2 + 3, c3 - c2 - 3), 3, dLon))
        return fail("Error - Longitude, ");
    const QStringView lonSign = Mid(s, c3, 3);
    if (lonSign == u",W,")
        dLon = -dLon;
    else if (lonSign != u",E,")
        return fail("Error - Longitude Sign, ");

    CommonEnding(fix, dLat, dLon, sUtc, dtReceived);
    return fix;
}

QString OutputRmcSentence(QStringView sGllTime, QStringView sGllLatitude, QStringView sGllLongitude,
                          const QDate& dateLocal)
{
    if (sGllTime.isEmpty() || sGllLatitude.isEmpty() || sGllLongitude.isEmpty())
        return {};
    // Speed "0.0" knots, course "000.0" degrees, variation "0.0" degrees east.
    QString s = QStringLiteral("$ECRMC,") + sGllTime.toString() + QStringLiteral(",A,") + sGllLatitude.toString()
                + QLatin1Char(',') + sGllLongitude.toString() + QStringLiteral(",0.0,000.0,") + FormatDdMmYy(dateLocal)
                + QStringLiteral(",0.0,E");
    // The right side is evaluated before the append, so the checksum is taken over s without the
    // asterisk.
    s += QLatin1Char('*') + NmeaChecksum(s);
    return s;
}

} // namespace core
