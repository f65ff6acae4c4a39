#pragma once
// Range and bearing on a sphere, from the own position to a target, and the
// inverse trigonometric functions they are built from.
//
// Angles in and out of RangeBearingCalc are degrees (north and east positive);
// ArcSin, ArcCos and Atan2 answer radians. Range is in nautical miles (one minute
// of arc of a great circle is one nautical mile), bearing in degrees true.

#include <QString>

namespace core {

// The constants of these computations, as literals.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717959;

// arctan(x / sqrt(1 - x*x)), -pi/2 to pi/2. At and beyond +1 / -1, where the
// quotient has no value, the limits: +pi/2 / -pi/2.
double ArcSin(double x);

// arctan(-x / sqrt(1 - x*x)) + 2 arctan(1), 0 to pi. At and beyond +1 / -1 the
// limits 0 and pi; rounding puts the cosine of a zero angle there.
double ArcCos(double x);

// The angle of the point (x, y), x first: x = 0 gives 0 (y = 0), pi/2 (y > 0) or
// -pi/2 (y < 0); x > 0 gives arctan(y/x); x < 0 gives arctan(y/x) + pi when y > 0,
// arctan(y/x) - pi otherwise (y = 0 gives -pi). pi is kPi.
double Atan2(double x, double y);

struct RangeBearing {
    double dRange = 0;   // nautical miles
    double dBearing = 0; // degrees true, 0 to 360
};

// Great-circle range and initial bearing from point 1 to point 2 (degrees):
// c = sin p1 sin p2 + cos p1 cos p2 cos(l1 - l2), d = ArcCos(c), range = d * 60 * 180 / pi;
// b = ArcCos((sin p2 - sin p1 c) / (sin d cos p1)) in degrees, and the bearing is
// 360 - b when the longitude difference, taken the short way round, is west.
// Points that coincide (a pole with any longitude) give range 0 and bearing 0; from the
// north pole every bearing is 180, from the south pole 0. A point due north gives 0, due
// south 180; no position on the globe gives a NaN.
RangeBearing RangeBearingCalc(double dLatitude1, double dLongitude1, double dLatitude2, double dLongitude2);

struct RangeBearingText {
    QString sRange;   // "0.0", nautical miles
    QString sBearing; // "0", degrees; 359.7 shows "360", not wrapped
};

// The texts of the range and bearing from the own position to a target.
// 50°N 1°W to 50°30'N 1°30'W gives "35.6" and "328".
RangeBearingText RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                                      double dTargetLongitude);

} // namespace core
