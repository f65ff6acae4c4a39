/*
 * Turns AIS payload bits into the texts and degrees shown for position, rate of turn, speed,
 * course and heading. A lookup by field and message type in a table built at compile time gives
 * the shown row or null, the raw bits come from a buffer or a decoded message, and one text
 * function per field serves both sources. A null row travels on with raw 0 and ends as "Err", or
 * as -999 and no text for a position. Coordinate and rate-of-turn texts are kept per thread, so
 * repeated values are not formatted again.
 */
#include "core/AisFields.h"

#include "core/Coordinates.h"
#include "core/Format.h"
#include "core/ThreadTable.h"

#include <memory>

namespace core {

namespace {

const QString& NotAvailable()
{
    static const QString s = QStringLiteral("n/a");
    return s;
}

QString NotServed() { return QStringLiteral("Err"); }

// Compares unsigned raw bits, before any sign extension: an 8-bit rate of turn of -128 arrives
// here as 128. The flag is tested first because notAvailable means nothing for a row without such
// a value.
bool IsNotAvailable(const AisFieldRow& row, std::uint32_t uRaw)
{
    return row.hasNotAvailable && uRaw == row.notAvailable;
}

// The raw bits of a shown row in a decoded message: its layout's row is the shown row for
// every shown type, read from the payload otherwise.
std::uint32_t DecodedRaw(const AisDecoded& m, const AisFieldRow* row)
{
    if (!row)
        return 0;
    // The message's layout may hold a row for this field that is not the shown one, so only the
    // same pointer allows its extracted value to be used. Otherwise the bits are read again, and
    // m.payload must still be alive.
    if (m.rows && m.rows[std::size_t(row->field)] == row)
        return m.raw[std::size_t(row->field)];
    return AisFieldRaw(*m.payload, *row);
}

// The texts of the coordinates last made, by raw field value: a station that lies
// still repeats its position, and most stations heard at a time lie still. Direct
// mapped, one table per axis and thread; a slot holds the raw value its text was made of.
struct CoordinateSlot {
    std::uint32_t uRaw = 0;
    // Raw 0 is a real coordinate and also the initial uRaw, so without this flag its first lookup
    // would match an unfilled slot and give an empty text.
    bool bUsed = false;
    QString sText;
};
constexpr std::uint32_t kCoordinateSlots = 4096;
template <AisData>
struct CoordinateTable {
    CoordinateSlot entries[kCoordinateSlots];
};

// The table is searched by raw bits alone. It must therefore stay with one toString, and the rows
// used with it must agree on width and sign, or equal bits could stand for different degrees.
AisCoordinate Coordinate(const AisFieldRow* row, std::uint32_t uRaw, QString (*toString)(double), CoordinateSlot* table)
{
    AisCoordinate c;
    if (!row)
        return c;
    if (IsNotAvailable(*row, uRaw)) {
        c.sText = NotAvailable();
        return c;
    }
    c.dDegrees = AisFieldValue(*row, uRaw) / 600000.0;
    // The product wraps at 32 bits and the shift keeps its top 12, which is 0..4095 and so fits
    // kCoordinateSlots; change the two together. Neighbouring values spread out: raw 1 goes to
    // slot 2531, raw 2 to slot 966.
    CoordinateSlot& slot = table[(uRaw * 2654435761u) >> 20];
    // A slot taken by another raw value is overwritten, so a collision costs a new formatting but
    // cannot give a wrong text.
    if (!slot.bUsed || slot.uRaw != uRaw) {
        slot.uRaw = uRaw;
        slot.bUsed = true;
        slot.sText = toString(c.dDegrees);
    }
    c.sText = slot.sText;
    return c;
}

// The shown row of every field and message id; index 64 stands for the ids outside 0..63.
constexpr int kAisFields = int(AisData::Count);
constexpr int kIdsIndexed = 65;

// The first matching row in table order wins. A negative type matches only rows marked
// kAisAnyLayout.
constexpr const AisFieldRow* FindRow(AisData field, int iMessageType)
{
    for (const AisFieldRow& row : kAisFieldTable) {
        if (row.field != field || !row.shown)
            continue;
        if (row.layout == kAisAnyLayout || (iMessageType >= 0 && row.layout == iMessageType))
            return &row;
    }
    return nullptr;
}

// FindRow as a flag: a constant expression compares no pointers (sanitized builds refuse it).
constexpr bool Shows(AisData field, int iMessageType)
{
    for (const AisFieldRow& row : kAisFieldTable)
        if (row.field == field && row.shown
            && (row.layout == kAisAnyLayout || (iMessageType >= 0 && row.layout == iMessageType)))
            return true;
    return false;
}

struct RowIndex {
    const AisFieldRow* rows[kAisFields][kIdsIndexed] = {};
    unsigned lines[kIdsIndexed] = {};
};

// Runs at compile time, so a lookup at run time is two array indexes instead of a walk through
// kAisFieldTable. Index 64 is searched as type -1 and so receives only the rows valid for any
// layout.
constexpr RowIndex MakeRowIndex()
{
    RowIndex index;
    for (int f = 0; f < kAisFields; ++f)
        for (int id = 0; id < kIdsIndexed; ++id)
            index.rows[f][id] = FindRow(AisData(f), id < 64 ? id : -1);
    for (int id = 0; id < kIdsIndexed; ++id) {
        const auto shown = [&](AisData f) { return Shows(f, id < 64 ? id : -1); };
        unsigned lines = 0;
        if (shown(AisData::Latitude))
            lines |= kAisLogPosition;
        // Rate of turn and speed share one line, so the two flags exclude each other. Latitude,
        // rate of turn and course give 1 + 2 + 8 = 11; latitude, speed and course without a rate
        // of turn give 1 + 4 + 8 = 13.
        if (shown(AisData::RateOfTurn))
            lines |= kAisLogRotSog;
        else if (shown(AisData::Sog))
            lines |= kAisLogSog;
        if (shown(AisData::Cog))
            lines |= kAisLogCourse;
        index.lines[id] = lines;
    }
    return index;
}
constexpr RowIndex kRowIndex = MakeRowIndex();

constexpr int IdIndex(int iMessageType) { return iMessageType >= 0 && iMessageType < 64 ? iMessageType : 64; }

} // namespace

const AisFieldRow* AisFieldFind(AisData field, int iMessageType)
{
    const int f = int(field);
    // Guards the array against AisData::Count and other values cast from outside the enumeration.
    if (f < 0 || f >= kAisFields)
        return nullptr;
    return kRowIndex.rows[f][IdIndex(iMessageType)];
}

unsigned AisLogLines(int iMessageType) { return kRowIndex.lines[IdIndex(iMessageType)]; }

std::int32_t AisGetMmsi(const AisBuffer& buffer)
{
    // The one row of the MMSI, for every type, read with its place as constants.
    constexpr const AisFieldRow& row = kAisMmsiRow;
    return static_cast<std::int32_t>(AisBits(buffer, row.start, row.width));
}

namespace {
QString RotText(const AisFieldRow* row, std::uint32_t uRaw)
{
    if (!row)
        return NotServed();
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    // The sign is applied only after the not-available test on the raw bits: raw 129 becomes -127,
    // raw 127 stays 127.
    const int v = static_cast<int>(AisFieldValue(*row, uRaw));
    if (v == -127)
        return QStringLiteral("L>720");
    if (v == 127)
        return QStringLiteral("R>720");
    // v is -126..126 here: each text is made once.
    thread_local QString texts[253];
    // Shifts -126..126 to 0..252, the 253 places of the array. The extremes must have returned
    // above, or the index would leave it.
    QString& s = texts[v + 126];
    if (s.isNull()) {
        const double dRoot = v / 4.733;
        const double r = dRoot * dRoot;
        s = FormatNumber(r, (r >= 10 || v == 0) ? "0" : "0.0");
        // Squaring loses the direction, so the sign comes from v: for -20, (20 / 4.733)^2 is about
        // 17.9, formatted as "18" and completed to "-18". Zero gets no sign.
        if (r > 0)
            s.prepend(v > 0 ? u'+' : u'-');
    }
    return s;
}
} // namespace

QString AisGetRot(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisData::RateOfTurn, iMessageType);
    // The row may be null and must not be dereferenced; the 0 is then ignored, as RotText tests
    // the row first.
    return RotText(row, row ? AisFieldRaw(buffer, *row) : 0);
}

QString AisGetRot(const AisDecoded& m)
{
    const AisFieldRow* row = AisFieldFind(AisData::RateOfTurn, m.type);
    return RotText(row, DecodedRaw(m, row));
}

namespace {
QString SogText(const AisFieldRow* row, std::uint32_t uRaw)
{
    if (!row)
        return NotServed();
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    // The raw value already counts tenths of a knot, so its digits are written with one decimal
    // place.
    return UnitsText(uRaw, 1);
}
} // namespace

QString AisGetSog(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisData::Sog, iMessageType);
    return SogText(row, row ? AisFieldRaw(buffer, *row) : 0);
}

QString AisGetSog(const AisDecoded& m)
{
    const AisFieldRow* row = AisFieldFind(AisData::Sog, m.type);
    return SogText(row, DecodedRaw(m, row));
}

namespace {
QString CogText(const AisFieldRow* row, std::uint32_t uRaw)
{
    if (!row)
        return NotServed();
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    const double dValue = double(AisFieldValue(*row, uRaw)) * row->scale;
    // The limits are in scaled units, so the raw value is multiplied by the scale before the test;
    // the text itself is made from the raw tenths.
    if (dValue < row->lo || dValue > row->hi)
        return QStringLiteral("err");
    return UnitsText(uRaw, 1);
}
} // namespace

QString AisGetCog(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisData::Cog, iMessageType);
    return CogText(row, row ? AisFieldRaw(buffer, *row) : 0);
}

QString AisGetCog(const AisDecoded& m)
{
    const AisFieldRow* row = AisFieldFind(AisData::Cog, m.type);
    return CogText(row, DecodedRaw(m, row));
}

namespace {
QString HeadingText(const AisFieldRow* row, std::uint32_t uRaw)
{
    if (!row)
        return NotServed();
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    return UnitsText(uRaw, 0);
}
} // namespace

QString AisGetHeading(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisData::Heading, iMessageType);
    return HeadingText(row, row ? AisFieldRaw(buffer, *row) : 0);
}

QString AisGetHeading(const AisDecoded& m)
{
    const AisFieldRow* row = AisFieldFind(AisData::Heading, m.type);
    return HeadingText(row, DecodedRaw(m, row));
}

std::uint32_t AisCourseRaw(const AisDecoded& m)
{
    const std::uint32_t uCog = DecodedRaw(m, AisFieldFind(AisData::Cog, m.type));
    const std::uint32_t uHeading = DecodedRaw(m, AisFieldFind(AisData::Heading, m.type));
    // The mask keeps the course out of the heading's half. Course 2405 and heading 240 pack to 240
    // * 65536 + 2405 = 15731045.
    return (uCog & 0xFFFFu) | (uHeading << 16);
}

// The type must be the one the raw value was packed for, since the rows, and with them the
// not-available values, are looked up again. Raw 15731045 of a type showing both fields gives "
// Cog=240.5, Heading=240".
QString AisCourseLine(int iMessageType, std::uint32_t uCourseRaw)
{
    const QString sCog = CogText(AisFieldFind(AisData::Cog, iMessageType), uCourseRaw & 0xFFFFu);
    const QString sHeading = HeadingText(AisFieldFind(AisData::Heading, iMessageType), uCourseRaw >> 16);
    QString s;
    // 7 and 10 are the lengths of the two labels, so the appends need no second allocation.
    s.reserve(7 + sCog.size() + 10 + sHeading.size());
    s += QLatin1String("   Cog=");
    s += sCog;
    s += QLatin1String(", Heading=");
    s += sHeading;
    return s;
}

AisCoordinate AisGetLatitude(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisData::Latitude, iMessageType);
    // The axis is part of the table's type, which keeps latitude and longitude texts of equal raw
    // bits apart.
    return Coordinate(row, row ? AisFieldRaw(buffer, *row) : 0, &LatitudeToString,
                      ThreadTable<CoordinateTable<AisData::Latitude>>().entries);
}

AisCoordinate AisGetLongitude(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisData::Longitude, iMessageType);
    return Coordinate(row, row ? AisFieldRaw(buffer, *row) : 0, &LongitudeToString,
                      ThreadTable<CoordinateTable<AisData::Longitude>>().entries);
}

AisCoordinate AisGetLatitude(const AisDecoded& m)
{
    const AisFieldRow* row = AisFieldFind(AisData::Latitude, m.type);
    // Uses the same table as the buffer overload, so a text made by either serves both on that
    // thread.
    return Coordinate(row, DecodedRaw(m, row), &LatitudeToString,
                      ThreadTable<CoordinateTable<AisData::Latitude>>().entries);
}

AisCoordinate AisGetLongitude(const AisDecoded& m)
{
    const AisFieldRow* row = AisFieldFind(AisData::Longitude, m.type);
    return Coordinate(row, DecodedRaw(m, row), &LongitudeToString,
                      ThreadTable<CoordinateTable<AisData::Longitude>>().entries);
}

} // namespace core
