/*
 * Reads single fields out of a payload buffer and makes their display texts. A getter finds the
 * row for its field and message type through AisFieldFind, takes the raw bits, tests them for the
 * not-available value and only then scales and formats. The row lookup is an index built at
 * compile time from kAisFieldTable. Coordinate and turn-rate texts are kept per thread, so
 * repeated values are not formatted again and no locking is needed.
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

// Compares the raw bits before any sign extension, so the turn rate's -128 is matched as 0x80. The
// flag matters for the MMSI row, whose 0 is only a placeholder.
bool IsNotAvailable(const AisFieldRow& row, std::uint32_t uRaw)
{
    return row.bHasNotAvailable && uRaw == row.uNotAvailable;
}

// The texts of the coordinates last made, by raw field value: a station that lies
// still repeats its position, and most stations heard at a time lie still. Direct
// mapped, one table per axis and thread; a slot holds the raw value its text was made of.
struct CoordinateSlot {
    std::uint32_t uRaw = 0;
    // Needed because raw 0 is a real coordinate: an untouched slot also holds 0 and would
    // otherwise pass as a hit with an empty text.
    bool bUsed = false;
    QString sText;
};
// Must stay 2^12, as the slot index is made of the top 12 bits of a 32-bit product.
constexpr std::uint32_t kCoordinateSlots = 4096;
// The parameter only makes a separate type for each axis. In one common table a latitude could
// pick up the text of a longitude with the same raw value.
template <AisField>
struct CoordinateTable {
    CoordinateSlot entries[kCoordinateSlots];
};

AisCoordinate Coordinate(const AisBuffer& buffer, AisField field, int iMessageType, QString (*toString)(double),
                         CoordinateSlot* table)
{
    AisCoordinate c;
    const AisFieldRow* row = AisFieldFind(field, iMessageType);
    if (!row)
        return c;
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    if (IsNotAvailable(*row, uRaw)) {
        c.sText = NotAvailable();
        return c;
    }
    // A southern or western position arrives as a large raw number: latitude 133617728 less 2^27
    // is -600000, which gives -1.0 degrees.
    c.dDegrees = AisFieldValue(*row, uRaw) / 600000.0;
    // The product wraps at 32 bits and its top 12 bits give 0..4095. Two values that meet in one
    // slot replace each other, which costs only a new formatting.
    CoordinateSlot& slot = table[(uRaw * 2654435761u) >> 20];
    if (!slot.bUsed || slot.uRaw != uRaw) {
        slot.uRaw = uRaw;
        slot.bUsed = true;
        slot.sText = toString(c.dDegrees);
    }
    c.sText = slot.sText;
    return c;
}

// Every row of kAisFieldTable a field and a message id find; index 64 stands for the
// ids outside 0..63.
constexpr int kAisFields = int(AisField::TrueHeading) + 1;
constexpr int kIdsIndexed = 65;

// The first matching row wins. An id outside 0..63 can match only a row for any type, and testing
// that first keeps the shift below 64. For speed and id 18 the class A row fails and the class B
// row matches.
constexpr const AisFieldRow* FindRow(AisField field, int iMessageType)
{
    const bool bInSet = iMessageType >= 0 && iMessageType < 64;
    for (const AisFieldRow& row : kAisFieldTable) {
        if (row.field != field)
            continue;
        if (row.bAnyType || (bInSet && ((row.types >> iMessageType) & 1u)))
            return &row;
    }
    return nullptr;
}

struct RowIndex {
    const AisFieldRow* rows[kAisFields][kIdsIndexed] = {};
};

constexpr RowIndex MakeRowIndex()
{
    RowIndex index;
    for (int f = 0; f < kAisFields; ++f)
        for (int id = 0; id < kIdsIndexed; ++id)
            index.rows[f][id] = FindRow(AisField(f), id < 64 ? id : -1);
    return index;
}
constexpr RowIndex kRowIndex = MakeRowIndex();

} // namespace

// Ids outside 0..63 do occur, since a character outside the alphabet gives such a value. They
// share column 64, where the MMSI is still found. TrueHeading must stay the last enumerator, as it
// sets the size of the index; later ones would go through the slower search.
const AisFieldRow* AisFieldFind(AisField field, int iMessageType)
{
    const int f = int(field);
    if (f < 0 || f >= kAisFields)
        return FindRow(field, iMessageType);
    return kRowIndex.rows[f][iMessageType >= 0 && iMessageType < 64 ? iMessageType : 64];
}

std::int32_t AisGetMmsi(const AisBuffer& buffer)
{
    // The one row of the MMSI, for every type, read with its place as constants.
    constexpr const AisFieldRow& row = kAisFieldTable[0];
    // Stops the build if the table's first row is moved or changed, as the row is taken by
    // position and not searched.
    static_assert(row.field == AisField::Mmsi && row.bAnyType && row.iStart == 8 && row.iWidth == 30);
    return static_cast<std::int32_t>(AisBits(buffer, row.iStart, row.iWidth));
}

QString AisGetRot(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisField::RateOfTurn, iMessageType);
    if (!row)
        return NotServed();
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    const int v = static_cast<int>(AisFieldValue(*row, uRaw));
    if (v == -127)
        return QStringLiteral("L>720");
    if (v == 127)
        return QStringLiteral("R>720");
    // v is -126..126 here: each text is made once.
    thread_local QString texts[253];
    QString& s = texts[v + 126];
    if (s.isNull()) {
        const double dRoot = v / 4.733;
        const double r = dRoot * dRoot;
        s = FormatNumber(r, (r >= 10 || v == 0) ? "0" : "0.0");
        // Squaring loses the sign, so it is taken from v: -15 gives 10.04, then "10", then "-10".
        if (r > 0)
            s.prepend(v > 0 ? u'+' : u'-');
    }
    return s;
}

QString AisGetSog(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisField::SpeedOverGround, iMessageType);
    if (!row)
        return NotServed();
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    return UnitsText(uRaw, 1);
}

QString AisGetCog(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisField::CourseOverGround, iMessageType);
    if (!row)
        return NotServed();
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    // The not-available value 3600 also serves as the upper limit here; 12 bits can carry up to
    // 4095.
    if (uRaw > row->uNotAvailable)
        return QStringLiteral("err");
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    return UnitsText(uRaw, 1);
}

QString AisGetHeading(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisField::TrueHeading, iMessageType);
    if (!row)
        return NotServed();
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    return UnitsText(uRaw, 0);
}

AisCoordinate AisGetLatitude(const AisBuffer& buffer, int iMessageType)
{
    return Coordinate(buffer, AisField::Latitude, iMessageType, &LatitudeToString,
                      ThreadTable<CoordinateTable<AisField::Latitude>>().entries);
}

AisCoordinate AisGetLongitude(const AisBuffer& buffer, int iMessageType)
{
    return Coordinate(buffer, AisField::Longitude, iMessageType, &LongitudeToString,
                      ThreadTable<CoordinateTable<AisField::Longitude>>().entries);
}

} // namespace core
