#pragma once
// The fields of a station kept between runs, in one list: each with its column in the station
// memory's table (name, declared SQL type, schema version that added it), the Station member
// it maps to, what it is (and so how a later save and a restore merge it) and the values a
// read back accepts. The station memory makes its schema, upsert, select, save and read from
// this list; the store makes its restore and its recall into a new station from it. A field
// added here is kept, merged and checked everywhere at once.
//
// The order is the table's column order in existing files: new columns go at the end, with
// the version that adds them. Times are milliseconds since the epoch.

#include "stations/StationStore.h"

#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>

namespace stations {

// What a kept field is.
enum class Kept {
    Key,        // the MMSI: a row whose key is out of range is no station
    Class,      // replaced by each save; a restore takes it into a station of class Other
    Identity,   // a known value is never replaced by an unknown one; a restore fills a gap
    TypeCode,   // an identity field: the ship (or aid) type code
    TypeText,   // the text of the type code: read back as the code's text, restored with it
    OfMmsi,     // saved as an identity text; read back and restored as the MMSI gives it
    Voyage,     // one message's voyage data: saved (all of it) with its time, read back as remembered
    VoyageTime, // when that voyage data was heard; a row without one takes its last heard
    FirstHeard, // the earliest known (0: unknown)
    LastHeard,  // the latest
    Messages,   // added up: each save gives those heard since the last
};

// The values a field read back accepts; anything else is unknown.
enum class Check {
    Range, // a number in [lo, hi]
    Chars, // at most hi characters of the AIS set (space to underscore)
    Eta,   // "MM-DD" or "MM-DD hh:mm", as the store writes an ETA
    None,  // not read (TypeText and OfMmsi are derived)
};

// One field; T is the type of its Station member. A voyage field maps to two members: the
// station's own (saved) and the remembered one (read back into).
template <typename T>
struct IdentityField {
    Kept kept;
    const char* column;
    const char* sqlType;
    T Station::*member;
    Check check;
    double lo;
    double hi;
    T RememberedVoyage::*remembered; // Voyage and VoyageTime only
    int since;                       // schema version of the station memory that added the column
};

template <Kept K, typename T>
constexpr IdentityField<T> Field(const char* column, const char* sqlType, T Station::*member, Check check = Check::None,
                                 double lo = 0, double hi = 0)
{
    return IdentityField<T>{K, column, sqlType, member, check, lo, hi, nullptr, 1};
}

template <Kept K, typename T>
constexpr IdentityField<T> VoyageField(const char* column, const char* sqlType, T Station::*member,
                                       T RememberedVoyage::*remembered, Check check, double lo, double hi,
                                       int since = 1)
{
    return IdentityField<T>{K, column, sqlType, member, check, lo, hi, remembered, since};
}

// Highest aid-to-navigation type code (the ship type codes go to hi).
constexpr int kMaxAidType = 31;
// A time past the year 3000 is no time.
constexpr double kMaxTimeMs = 32503680000000.0;

// Lengths a message can give: bow + stern of 9 bits each, port + starboard of 6 bits each; a
// name of 20 characters, 34 with an aid to navigation's name extension; IMO and mother ship
// of 30 bits; draught in tenths of 8 bits.
inline constexpr auto kIdentityFields = std::make_tuple(
    // clang-format off
    Field<Kept::Key>("mmsi", "INTEGER PRIMARY KEY", &Station::mmsi, Check::Range, 0, 999999999),
    Field<Kept::Class>("class", "INTEGER NOT NULL", &Station::stationClass, Check::Range, 0, int(StationClass::Epirb)),
    Field<Kept::Identity>("name", "TEXT", &Station::name, Check::Chars, 0, 34),
    Field<Kept::Identity>("call_sign", "TEXT", &Station::callSign, Check::Chars, 0, 7),
    Field<Kept::Identity>("imo", "INTEGER", &Station::imo, Check::Range, 1, 1073741823),
    Field<Kept::TypeCode>("ship_type", "INTEGER", &Station::shipTypeCode, Check::Range, 1, 99),
    Field<Kept::TypeText>("ship_type_text", "TEXT", &Station::shipType),
    Field<Kept::Identity>("length", "REAL", &Station::length, Check::Range, 1, 511 + 511),
    Field<Kept::Identity>("beam", "REAL", &Station::beam, Check::Range, 1, 63 + 63),
    VoyageField<Kept::Voyage>("draught", "REAL", &Station::draught, &RememberedVoyage::draught, Check::Range, 0.1, 25.5),
    VoyageField<Kept::Voyage>("destination", "TEXT", &Station::destination, &RememberedVoyage::destination,
                              Check::Chars, 0, 20),
    VoyageField<Kept::Voyage>("eta", "TEXT", &Station::eta, &RememberedVoyage::eta, Check::Eta, 0, 0),
    Field<Kept::OfMmsi>("flag", "TEXT", &Station::flag),
    Field<Kept::Identity>("vendor_id", "TEXT", &Station::vendorId, Check::Chars, 0, 7),
    Field<Kept::Identity>("mother_ship", "INTEGER", &Station::motherShip, Check::Range, 1, 1073741823),
    Field<Kept::FirstHeard>("first_heard", "INTEGER NOT NULL", &Station::firstHeardMs, Check::Range, 0, kMaxTimeMs),
    Field<Kept::LastHeard>("last_heard", "INTEGER NOT NULL", &Station::lastHeardMs, Check::Range, 0, kMaxTimeMs),
    Field<Kept::Messages>("messages", "INTEGER NOT NULL", &Station::messages, Check::Range, 0, 4294967295.0),
    VoyageField<Kept::VoyageTime>("voyage_heard", "INTEGER", &Station::voyageTimeMs, &RememberedVoyage::heardMs,
                                  Check::Range, 1, kMaxTimeMs, 2)
    // clang-format on
);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether a member holds a value: a text not empty, an optional set, a number not 0 (a
// class always has one).
template <typename T>
bool Known(const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return !v.isEmpty();
    else if constexpr (IsOptional<T>::value)
        return v.has_value();
    else if constexpr (std::is_enum_v<T>)
        return true;
    else
        return v != T();
}

// Calls f(field) for each field, in the list's order.
template <typename F>
constexpr void ForEachIdentityField(F&& f)
{
    std::apply([&](const auto&... field) { (f(field), ...); }, kIdentityFields);
}

namespace identity_detail {
constexpr int IndexOf(Kept kept)
{
    int i = 0, at = -1;
    ForEachIdentityField([&](const auto& f) {
        if (at < 0 && f.kept == kept)
            at = i;
        ++i;
    });
    return at;
}
constexpr bool VoyageFieldsHaveTheirRemembered()
{
    bool bOk = true;
    ForEachIdentityField([&](const auto& f) {
        bOk = bOk && (f.kept == Kept::Voyage || f.kept == Kept::VoyageTime) == (f.remembered != nullptr);
    });
    return bOk;
}
} // namespace identity_detail

// Readers take the list in order: what a field's reading depends on comes before it.
static_assert(identity_detail::IndexOf(Kept::Key) == 0, "the MMSI first: the flag and the row depend on it");
static_assert(identity_detail::IndexOf(Kept::Class) < identity_detail::IndexOf(Kept::TypeCode),
              "an aid's type code has its own range");
static_assert(identity_detail::IndexOf(Kept::TypeCode) >= 0
                  && identity_detail::IndexOf(Kept::TypeCode) + 1 == identity_detail::IndexOf(Kept::TypeText),
              "the type text follows its code");
static_assert(identity_detail::IndexOf(Kept::LastHeard) < identity_detail::IndexOf(Kept::VoyageTime),
              "a voyage without a time takes the last heard");
static_assert(identity_detail::VoyageFieldsHaveTheirRemembered(), "a voyage field maps to a remembered member");

// The voyage data of a station as another run or a later return sees it: its own when it
// sent some (voyage time set), else what it remembered.
inline RememberedVoyage VoyageOf(const Station& s)
{
    if (s.voyageTimeMs <= 0)
        return s.remembered;
    RememberedVoyage v;
    ForEachIdentityField([&](const auto& f) {
        if (f.remembered)
            v.*f.remembered = s.*f.member;
    });
    return v;
}

} // namespace stations
