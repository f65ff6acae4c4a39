#pragma once
// Latitude and longitude texts: whole degrees, degree sign (U+00B0), minutes with
// two decimals, "'" and the hemisphere letter.
//
//   latitude   45.5   -> "45°30.00'N"     -8.25 -> "08°15.00'S"
//   longitude -122.4  -> "122°24.00'W"     5.0  -> "005°00.00'E"
//
// Values are doubles in decimal degrees, north and east positive; -999 stands for
// "no position" throughout the system.

#include <QString>
#include <QStringView>

namespace core {

inline constexpr double kNoPosition = -999.0;

// Degrees of |value| (at least two digits, longitude three), the degree sign, the
// minutes of |value| rounded on their own to "00.00" (no carry into the degrees:
// 45.99999 gives "45°60.00'N"), "'" and "S" (longitude "W") when the value is below
// zero, else "N" ("E"); negative zero gives "N" ("E"). -999 gives "999°00.00'S".
QString LatitudeToString(double dLatitude);
QString LongitudeToString(double dLongitude);

struct CoordinateRead {
    bool bOk = false;
    double dValue = kNoPosition; // kNoPosition when the text was not read
    QString sError;              // when not read: the text for the warning box
};

// Reads a text in the form above or blank separated ("45 30.00 S", the boxes'
// start texts "00 00.00 N" and "000 00.00 W"):
// - the degrees end at the first degree sign, or without one at the first blank;
// - the minutes end at the first "'" after that, or without one at the first blank;
// - value = degrees + minutes / 60, negated only when everything after the minutes'
//   end is exactly "S" (longitude "W"): "N", "", "s", "S " leave it positive.
// Degrees and minutes are decimal numbers: optional blanks, optional sign, digits
// with at most one full stop, optional blanks. No range is checked ("45°75.00'N"
// reads 46.25; "-45°30.00'N" reads -44.5).
// Failure (a separator missing, a part empty or not a number): bOk false, dValue
// kNoPosition and sError "Unable for decode Latitude " (longitude "Unable for
// decode Longitude ") followed by the whole text.
CoordinateRead LatitudeFromString(QStringView sLatitude);
CoordinateRead LongitudeFromString(QStringView sLongitude);

} // namespace core
