#pragma once
// The one layout of every AIS field the system reads (ITU-R M.1371): the header of every
// message, position reports of class A (1, 2, 3), base station and UTC reports (4, 11),
// static and voyage data (5), SAR aircraft (9), class B reports (18, 19), aids to
// navigation (21), class B static data (24 parts A and B) and long-range positions (27).
//
// A row gives a field of one layout: first bit (0-based, numbered as in AisPayload.h),
// width, two's complement or not, scale, the raw value meaning "not available" and the
// valid range of the scaled value. The AIS log and the target table show the rows marked
// `shown` (their "n/a", "err" and "Err" texts come from these rows); a completed message
// is decoded once by these rows (AisDecodeFields), and the station store keeps a value only
// within its row's range.

#include <cstdint>
#include <limits>

namespace core {

enum class AisData {
    NavStatus,  // 0..15, 15 not defined
    RateOfTurn, // coded: signed 4.733 * sqrt(degrees per minute)
    Sog,        // knots
    Accuracy,   // 1: better than 10 m
    Longitude,  // degrees, east positive
    Latitude,   // degrees, north positive
    Cog,        // degrees true
    Heading,    // degrees true
    TimeStamp,  // UTC second of the report, 0..59
    Year,       // types 4, 11
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Epfd,       // type of position fixing device, 0 undefined
    AisVersion, // type 5
    Imo,
    CallSign, // six-bit text
    Name,     // six-bit text
    ShipType, // 0..99, 0 not available
    ToBow,    // metres
    ToStern,
    ToPort,
    ToStarboard,
    EtaMonth,
    EtaDay,
    EtaHour,
    EtaMinute,
    Draught,       // metres
    Destination,   // six-bit text
    Altitude,      // metres, type 9
    AidType,       // type 21, 0..31
    OffPosition,   // type 21
    Virtual,       // type 21
    NameExtension, // type 21, six-bit text after bit 272 to the end of the message
    PartNumber,    // type 24: 0 part A, 1 part B
    VendorId,      // type 24B, six-bit text
    MotherShip,    // type 24B, MMSI of the mother ship (auxiliary craft)
    Mmsi,          // every message, bits 8..37
    Count
};

// Part B of type 24 has a layout of its own; a type 24 of an undefined part number
// (2, 3) has no fields. kAisAnyLayout: the row serves every message.
inline constexpr int kAisLayout24B = 56;
inline constexpr int kAisLayoutNone = 57;
inline constexpr int kAisAnyLayout = -1;

struct AisFieldRow {
    AisData field;
    int layout;                 // message type, kAisLayout24B or kAisAnyLayout
    int start;                  // first bit, 0-based
    int width;                  // bits; six-bit text: 6 per character
    bool isSigned;              // two's complement
    bool isText;                // six-bit ASCII, width / 6 characters
    bool hasNotAvailable;       // whether notAvailable applies
    std::uint32_t notAvailable; // raw (unsigned) value meaning "not available"
    double scale;               // value = raw (signed when isSigned) * scale
    double lo;                  // valid range of the scaled value, both ends included
    double hi;
    bool shown; // shown in the AIS log and the target table
};

namespace fieldtable {

using F = AisData;

constexpr double kDegrees = 1.0 / 600000.0; // 1/10000 minute of arc
constexpr double kLongRange = 1.0 / 600.0;  // 1/10 minute of arc
constexpr std::uint32_t kLonNa = 108600000; // 181 degrees
constexpr std::uint32_t kLatNa = 54600000;  // 91 degrees

struct Range {
    double lo;
    double hi;
};

// The valid range of a field's scaled value, the same in every layout; unbounded where
// every raw value is a value (flags, codes read as they are, texts).
constexpr Range ValidRange(F f)
{
    constexpr double kAll = std::numeric_limits<double>::infinity();
    switch (f) {
    case F::Latitude: return {-90.0, 90.0};
    case F::Longitude: return {-180.0, 180.0};
    case F::Sog: return {0.0, 1022.0}; // type 9 in whole knots: 1023 is not available
    case F::Cog: return {0.0, 359.99};
    case F::Heading: return {0.0, 359.0};
    case F::TimeStamp: return {0.0, 59.0}; // 60..63: not available, manual, dead reckoning, inoperative
    case F::Epfd: return {1.0, 15.0};
    case F::NavStatus: return {0.0, 14.0};
    case F::AisVersion: return {0.0, 3.0};
    case F::Imo: return {1.0, 1073741823.0};
    case F::Draught: return {0.1, 25.5};
    case F::Altitude: return {0.0, 4094.0};
    case F::ShipType: return {1.0, 99.0};
    case F::Month:
    case F::EtaMonth: return {1.0, 12.0};
    case F::Day:
    case F::EtaDay: return {1.0, 31.0};
    case F::Hour:
    case F::EtaHour: return {0.0, 23.0};
    case F::Minute:
    case F::EtaMinute:
    case F::Second: return {0.0, 59.0};
    default: return {-kAll, kAll};
    }
}

constexpr AisFieldRow Row(F f, int layout, int start, int width, bool isSigned, bool isText, bool hasNa,
                          std::uint32_t na, double scale, bool shown)
{
    const Range r = ValidRange(f);
    return {f, layout, start, width, isSigned, isText, hasNa, na, scale, r.lo, r.hi, shown};
}
constexpr AisFieldRow Num(F f, int layout, int start, int width, std::uint32_t na, double scale = 1.0,
                          bool shown = false)
{
    return Row(f, layout, start, width, false, false, true, na, scale, shown);
}
constexpr AisFieldRow Plain(F f, int layout, int start, int width, bool shown = false)
{
    return Row(f, layout, start, width, false, false, false, 0, 1.0, shown);
}
constexpr AisFieldRow Signed(F f, int layout, int start, int width, std::uint32_t na, double scale, bool shown = false)
{
    return Row(f, layout, start, width, true, false, true, na, scale, shown);
}
constexpr AisFieldRow Text(F f, int layout, int start, int chars)
{
    return Row(f, layout, start, 6 * chars, false, true, false, 0, 1.0, false);
}

// The class A position report, shared by types 1, 2 and 3; shown: the log and the target
// table show rate of turn, speed, position, course and heading.
#define MARVOLT_CLASS_A_ROWS(t)                                                                           \
    Num(F::NavStatus, t, 38, 4, 15), Signed(F::RateOfTurn, t, 42, 8, 0x80, 1.0, true),                    \
        Num(F::Sog, t, 50, 10, 1023, 0.1, true), Plain(F::Accuracy, t, 60, 1),                            \
        Signed(F::Longitude, t, 61, 28, kLonNa, kDegrees, true),                                          \
        Signed(F::Latitude, t, 89, 27, kLatNa, kDegrees, true), Num(F::Cog, t, 116, 12, 3600, 0.1, true), \
        Num(F::Heading, t, 128, 9, 511, 1.0, true), Num(F::TimeStamp, t, 137, 6, 60)

// Base station report (4) and UTC response (11) share one layout; the log shows the
// position of a base station only.
#define MARVOLT_UTC_ROWS(t, shown)                                                                                \
    Num(F::Year, t, 38, 14, 0), Num(F::Month, t, 52, 4, 0), Num(F::Day, t, 56, 5, 0), Num(F::Hour, t, 61, 5, 24), \
        Num(F::Minute, t, 66, 6, 60), Num(F::Second, t, 72, 6, 60), Plain(F::Accuracy, t, 78, 1),                 \
        Signed(F::Longitude, t, 79, 28, kLonNa, kDegrees, shown),                                                 \
        Signed(F::Latitude, t, 107, 27, kLatNa, kDegrees, shown), Num(F::Epfd, t, 134, 4, 0)

// Types 18 and 19 share the position part; shown: speed, position, course and heading.
#define MARVOLT_CLASS_B_ROWS(t)                                                                           \
    Num(F::Sog, t, 46, 10, 1023, 0.1, true), Plain(F::Accuracy, t, 56, 1),                                \
        Signed(F::Longitude, t, 57, 28, kLonNa, kDegrees, true),                                          \
        Signed(F::Latitude, t, 85, 27, kLatNa, kDegrees, true), Num(F::Cog, t, 112, 12, 3600, 0.1, true), \
        Num(F::Heading, t, 124, 9, 511, 1.0, true), Num(F::TimeStamp, t, 133, 6, 60)

// Dimensions are "not available" at 0; all ones means "this many metres or more". The
// mother ship of a type 24B shares the bits of the dimensions: an auxiliary craft sends
// one in place of the other.
inline constexpr AisFieldRow kTable[] = {
    Plain(F::Mmsi, kAisAnyLayout, 8, 30, true),

    MARVOLT_CLASS_A_ROWS(1),
    MARVOLT_CLASS_A_ROWS(2),
    MARVOLT_CLASS_A_ROWS(3),
    MARVOLT_UTC_ROWS(4, true),
    MARVOLT_UTC_ROWS(11, false),

    Plain(F::AisVersion, 5, 38, 2),
    Num(F::Imo, 5, 40, 30, 0),
    Text(F::CallSign, 5, 70, 7),
    Text(F::Name, 5, 112, 20),
    Num(F::ShipType, 5, 232, 8, 0),
    Num(F::ToBow, 5, 240, 9, 0),
    Num(F::ToStern, 5, 249, 9, 0),
    Num(F::ToPort, 5, 258, 6, 0),
    Num(F::ToStarboard, 5, 264, 6, 0),
    Num(F::Epfd, 5, 270, 4, 0),
    Num(F::EtaMonth, 5, 274, 4, 0),
    Num(F::EtaDay, 5, 278, 5, 0),
    Num(F::EtaHour, 5, 283, 5, 24),
    Num(F::EtaMinute, 5, 288, 6, 60),
    Num(F::Draught, 5, 294, 8, 0, 0.1),
    Text(F::Destination, 5, 302, 20),

    Num(F::Altitude, 9, 38, 12, 4095),
    Num(F::Sog, 9, 50, 10, 1023),
    Plain(F::Accuracy, 9, 60, 1),
    Signed(F::Longitude, 9, 61, 28, kLonNa, kDegrees),
    Signed(F::Latitude, 9, 89, 27, kLatNa, kDegrees),
    Num(F::Cog, 9, 116, 12, 3600, 0.1),
    Num(F::TimeStamp, 9, 128, 6, 60),

    MARVOLT_CLASS_B_ROWS(18),
    MARVOLT_CLASS_B_ROWS(19),
    Text(F::Name, 19, 143, 20),
    Num(F::ShipType, 19, 263, 8, 0),
    Num(F::ToBow, 19, 271, 9, 0),
    Num(F::ToStern, 19, 280, 9, 0),
    Num(F::ToPort, 19, 289, 6, 0),
    Num(F::ToStarboard, 19, 295, 6, 0),
    Num(F::Epfd, 19, 301, 4, 0),

    Plain(F::AidType, 21, 38, 5),
    Text(F::Name, 21, 43, 20),
    Plain(F::Accuracy, 21, 163, 1),
    Signed(F::Longitude, 21, 164, 28, kLonNa, kDegrees),
    Signed(F::Latitude, 21, 192, 27, kLatNa, kDegrees),
    Num(F::ToBow, 21, 219, 9, 0),
    Num(F::ToStern, 21, 228, 9, 0),
    Num(F::ToPort, 21, 237, 6, 0),
    Num(F::ToStarboard, 21, 243, 6, 0),
    Num(F::Epfd, 21, 249, 4, 0),
    Num(F::TimeStamp, 21, 253, 6, 60),
    Plain(F::OffPosition, 21, 259, 1),
    Plain(F::Virtual, 21, 269, 1),
    Text(F::NameExtension, 21, 272, 14),

    Plain(F::PartNumber, 24, 38, 2),
    Text(F::Name, 24, 40, 20),
    Plain(F::PartNumber, kAisLayout24B, 38, 2),
    Num(F::ShipType, kAisLayout24B, 40, 8, 0),
    Text(F::VendorId, kAisLayout24B, 48, 3),
    Text(F::CallSign, kAisLayout24B, 90, 7),
    Num(F::ToBow, kAisLayout24B, 132, 9, 0),
    Num(F::ToStern, kAisLayout24B, 141, 9, 0),
    Num(F::ToPort, kAisLayout24B, 150, 6, 0),
    Num(F::ToStarboard, kAisLayout24B, 156, 6, 0),
    Plain(F::MotherShip, kAisLayout24B, 132, 30),
    Num(F::Epfd, kAisLayout24B, 162, 4, 0),

    Plain(F::Accuracy, 27, 38, 1),
    Num(F::NavStatus, 27, 40, 4, 15),
    Signed(F::Longitude, 27, 44, 18, 108600, kLongRange),
    Signed(F::Latitude, 27, 62, 17, 54600, kLongRange),
    Num(F::Sog, 27, 79, 6, 63),
    Num(F::Cog, 27, 85, 9, 511),
};

#undef MARVOLT_CLASS_A_ROWS
#undef MARVOLT_UTC_ROWS
#undef MARVOLT_CLASS_B_ROWS

} // namespace fieldtable

inline constexpr const auto& kAisFieldTable = fieldtable::kTable;

// The row of a field in a layout (kAisAnyLayout rows serve every layout), nullptr when
// the layout has none.
constexpr const AisFieldRow* AisFieldRowOf(AisData field, int layout)
{
    for (const AisFieldRow& row : kAisFieldTable)
        if (row.field == field && (row.layout == layout || row.layout == kAisAnyLayout))
            return &row;
    return nullptr;
}

// The MMSI of every message, read with its place as constants.
inline constexpr const AisFieldRow& kAisMmsiRow = *AisFieldRowOf(AisData::Mmsi, kAisAnyLayout);

} // namespace core
