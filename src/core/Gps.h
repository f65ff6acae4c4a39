#pragma once
// Own position from the NMEA 0183 sentences GLL and RMC of any talker:
//   $--GLL,ddmm.mm,N/S,dddmm.mm,E/W,hhmmss.ss,A,...*hh
//   $--RMC,hhmmss.ss,A,ddmm.mm,N/S,dddmm.mm,E/W,...*hh
// The first field always starts at the eighth character, right after the address
// and its comma. Letter fields are compared exactly (",n," is no hemisphere), and no
// range is checked: degrees above 90 or 180 and minutes of 60 or more pass through.
// A coordinate field is two (latitude) or three (longitude) characters of degrees
// and then the minutes, each a plain decimal number (see ParseDecimal).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace core {

struct GpsFix {
    bool bOk = false;
    // The line for the GPS log. On failure the error text followed by the whole
    // sentence: "Error - Time, ", "Error - Time Valid, ", "Error - Latitude, ",
    // "Error - Latitude Sign, ", "Error - Longitude, ", "Error - Longitude Sign, ".
    // On success "Time=10:15:02, Utc=22:54:44, Lat=49°16.45'N, Lon=123°11.12'W"
    // (reception time, then the sentence's UTC time without fractions).
    QString sLogLine;
    // For the position boxes on success, in the coordinate text form: 49°16.45'N,
    // 123°11.12'W. Empty on failure.
    QString sLatitude;
    QString sLongitude;
    // The position as decoded, decimal degrees, north and east positive (not yet
    // rounded to the hundredth of a minute the boxes show). Valid when bOk.
    double dLatitude = 0;
    double dLongitude = 0;
};

// GLL also keeps its raw fields for the RMC sentence made from it. They are filled
// as the decode passes the checks, so a sentence that failed may leave some filled:
// the latitude "4916.45,N" once the latitude hemisphere passed, the longitude
// "12311.12,W" once the longitude hemisphere passed, the time "225444" (first six
// characters of the time field) only when the status is "A".
struct GpsGllFix : GpsFix {
    QString sGllLatitude;
    QString sGllLongitude;
    QString sGllTime;
};

// dtReceived is the time the line came in (or its recorded time stamp).
// A GLL sentence of the older form without time and status ("...,12311.12,W*hh")
// fails the longitude hemisphere check.
GpsGllFix GpsDecodeGll(QStringView sSentence, const QDateTime& dtReceived);
GpsFix GpsDecodeRmc(QStringView sSentence, const QDateTime& dtReceived);

// The RMC sentence made from the last GLL fields, with zero speed, course and
// variation and the local date "ddmmyy", checksum appended, no line end:
// ("225444", "4916.45,N", "12311.12,W", 17 Dec 2006) gives
// "$ECRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,171206,0.0,E*7F".
// Empty when any of the three GLL texts is empty.
QString OutputRmcSentence(QStringView sGllTime, QStringView sGllLatitude, QStringView sGllLongitude,
                          const QDate& dateLocal);

} // namespace core
