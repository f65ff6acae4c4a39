#pragma once
// The fields of AIS messages that the AIS log and the target table show, and their texts.
//
// The fields are the rows of kAisFieldTable marked `shown`: position reports of class A
// (types 1, 2, 3), the base station report (type 4) and the class B position reports
// (types 18, 19). Each conversion takes the message type (normally AisMessageId of the
// buffer) and answers "Err" (positions: -999 and an empty text) for a type without a shown
// row of its field; "n/a" is the row's not-available value.

#include "core/AisDataFields.h"
#include "core/AisFieldTable.h"
#include "core/AisPayload.h"

#include <QString>

#include <cstdint>

namespace core {

// The row of a field shown for a message type, nullptr when the type is not served.
const AisFieldRow* AisFieldFind(AisData field, int iMessageType);

// The field lines the AIS log writes for a message type, in this order, from the shown
// rows of its layout.
enum AisLogLine : unsigned {
    kAisLogPosition = 1, // "Lat=", "Lon=" (and range and bearing): a latitude is shown
    kAisLogRotSog = 2,   // "Rot=", "Sog=": a rate of turn is shown
    kAisLogSog = 4,      // "Sog=" alone: a speed is shown without a rate of turn
    kAisLogCourse = 8,   // "Cog=", "Heading=": a course is shown
};
unsigned AisLogLines(int iMessageType);

// The raw (unsigned) bits of a row.
inline std::uint32_t AisFieldRaw(const AisBuffer& buffer, const AisFieldRow& row)
{
    return AisBits(buffer, row.start, row.width);
}

// The value of raw bits of a row: sign-extended when the row is signed.
inline std::int64_t AisFieldValue(const AisFieldRow& row, std::uint32_t uRaw)
{
    return row.isSigned ? AisSignExtend(uRaw, row.width) : std::int64_t(uRaw);
}

// Bits 8 to 37 of any message, below 2^30.
std::int32_t AisGetMmsi(const AisBuffer& buffer);

// Rate of turn, types 1-3: "n/a" (-128), "L>720" (-127), "R>720" (127); otherwise
// r = (v / 4.733)^2 degrees per minute as "0" when r >= 10 or v = 0, else "0.0",
// with "+" or "-" by the sign of v when r > 0: 0 -> "0", 1 -> "+0.0", 14 -> "+8.7",
// 15 -> "+10", -1 -> "-0.0", 126 -> "+709".
QString AisGetRot(const AisBuffer& buffer, int iMessageType);

// Speed over ground, knots "0.0": 1023 -> "n/a", 123 -> "12.3".
QString AisGetSog(const AisBuffer& buffer, int iMessageType);

// Course over ground, degrees "0.0": 3600 -> "n/a", above the valid range (3601..) -> "err",
// 3599 -> "359.9".
QString AisGetCog(const AisBuffer& buffer, int iMessageType);

// True heading, degrees "0": 511 -> "n/a"; 360..510 are shown as they are.
QString AisGetHeading(const AisBuffer& buffer, int iMessageType);

struct AisCoordinate {
    double dDegrees = -999.0; // -999 when not available or not served
    QString sText;            // LatitudeToString / LongitudeToString, "n/a", or empty when not served
};

// Latitude and longitude in degrees (raw / 600000). The not-available test is made
// on the raw field before the sign; no range check otherwise.
AisCoordinate AisGetLatitude(const AisBuffer& buffer, int iMessageType);
AisCoordinate AisGetLongitude(const AisBuffer& buffer, int iMessageType);

// The same texts of a message decoded once, for its own type.
QString AisGetRot(const AisDecoded& m);
QString AisGetSog(const AisDecoded& m);
QString AisGetCog(const AisDecoded& m);
QString AisGetHeading(const AisDecoded& m);
AisCoordinate AisGetLatitude(const AisDecoded& m);
AisCoordinate AisGetLongitude(const AisDecoded& m);

// The course and heading of a decoded message as raw bits, to be made into the texts of
// AisGetCog and AisGetHeading later (AisCourseTexts): the course in the low 16 bits, the
// heading in the high 16 (both fields are narrower), 0 for a field the type does not show.
std::uint32_t AisCourseRaw(const AisDecoded& m);
// "   Cog=" AisGetCog ", Heading=" AisGetHeading, from the message type and AisCourseRaw.
QString AisCourseLine(int iMessageType, std::uint32_t uCourseRaw);

} // namespace core
