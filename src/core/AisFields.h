#pragma once
// The fields of AIS messages that the system shows, and their display texts.
//
// Positions and widths follow ITU-R M.1371: position reports of class A (types 1,
// 2, 3), the base station report (type 4) and the class B position reports (types
// 18, 19). Bits are numbered as in AisPayload.h. Each conversion takes the message
// type (normally AisMessageId of the buffer) and answers "Err" (positions: -999 and
// an empty text) for a type it does not serve.

#include "core/AisPayload.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

namespace core {

enum class AisField {
    Mmsi,
    RateOfTurn,       // coded value: signed square root of degrees per minute times 4.733
    SpeedOverGround,  // 0.1 knot
    Longitude,        // 1/10000 minute of arc, east positive
    Latitude,         // 1/10000 minute of arc, north positive
    CourseOverGround, // 0.1 degree
    TrueHeading,      // degree
};

// Message types as a set of ids 0..63, one bit per id.
constexpr std::uint64_t AisTypeSet(std::initializer_list<int> ids)
{
    std::uint64_t set = 0;
    for (int id : ids)
        set |= std::uint64_t(1) << id;
    return set;
}
inline constexpr std::uint64_t kAisClassA = AisTypeSet({1, 2, 3});
inline constexpr std::uint64_t kAisBaseStation = AisTypeSet({4});
inline constexpr std::uint64_t kAisClassB = AisTypeSet({18, 19});

struct AisFieldRow {
    AisField field;
    std::uint64_t types;         // ids served by this row
    bool bAnyType;               // served for every message id, whatever `types` says
    int iStart;                  // first bit, 0-based
    int iWidth;                  // bits
    bool bSigned;                // two's complement
    bool bHasNotAvailable;       // whether uNotAvailable applies
    std::uint32_t uNotAvailable; // the raw (unsigned) field value meaning "not available"
};

inline constexpr AisFieldRow kAisFieldTable[] = {
    {AisField::Mmsi, 0, true, 8, 30, false, false, 0},
    {AisField::RateOfTurn, kAisClassA, false, 42, 8, true, true, 0x80}, // -128
    {AisField::SpeedOverGround, kAisClassA, false, 50, 10, false, true, 1023},
    {AisField::SpeedOverGround, kAisClassB, false, 46, 10, false, true, 1023},
    {AisField::Longitude, kAisClassA, false, 61, 28, true, true, 108600000}, // 181 degrees
    {AisField::Longitude, kAisBaseStation, false, 79, 28, true, true, 108600000},
    {AisField::Longitude, kAisClassB, false, 57, 28, true, true, 108600000},
    {AisField::Latitude, kAisClassA, false, 89, 27, true, true, 54600000}, // 91 degrees
    {AisField::Latitude, kAisBaseStation, false, 107, 27, true, true, 54600000},
    {AisField::Latitude, kAisClassB, false, 85, 27, true, true, 54600000},
    {AisField::CourseOverGround, kAisClassA, false, 116, 12, false, true, 3600},
    {AisField::CourseOverGround, kAisClassB, false, 112, 12, false, true, 3600},
    {AisField::TrueHeading, kAisClassA, false, 128, 9, false, true, 511},
    {AisField::TrueHeading, kAisClassB, false, 124, 9, false, true, 511},
};

// The row of a field for a message type, nullptr when the type is not served.
const AisFieldRow* AisFieldFind(AisField field, int iMessageType);

// The raw (unsigned) bits of a row.
inline std::uint32_t AisFieldRaw(const AisBuffer& buffer, const AisFieldRow& row)
{
    return AisBits(buffer, row.iStart, row.iWidth);
}

// The value of raw bits of a row: sign-extended when the row is signed.
inline std::int64_t AisFieldValue(const AisFieldRow& row, std::uint32_t uRaw)
{
    return row.bSigned ? AisSignExtend(uRaw, row.iWidth) : std::int64_t(uRaw);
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

// Course over ground, degrees "0.0": above 3600 -> "err", 3600 -> "n/a", 3599 -> "359.9".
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

} // namespace core
