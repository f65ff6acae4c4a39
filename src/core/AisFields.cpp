#include "core/AisFields.h"

#include "core/Coordinates.h"
#include "core/Format.h"

namespace core {

namespace {

const QString& NotAvailable()
{
    static const QString s = QStringLiteral("n/a");
    return s;
}

QString NotServed() { return QStringLiteral("Err"); }

bool IsNotAvailable(const AisFieldRow& row, std::uint32_t uRaw)
{
    return row.bHasNotAvailable && uRaw == row.uNotAvailable;
}

AisCoordinate Coordinate(const AisBuffer& buffer, AisField field, int iMessageType,
                         QString (*toString)(double))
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
    c.dDegrees = AisFieldValue(*row, uRaw) / 600000.0;
    c.sText = toString(c.dDegrees);
    return c;
}

} // namespace

const AisFieldRow* AisFieldFind(AisField field, int iMessageType)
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

std::int32_t AisGetMmsi(const AisBuffer& buffer)
{
    return static_cast<std::int32_t>(AisFieldRaw(buffer, *AisFieldFind(AisField::Mmsi, 0)));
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
    const double dRoot = v / 4.733;
    const double r = dRoot * dRoot;
    QString s = FormatNumber(r, (r >= 10 || v == 0) ? "0" : "0.0");
    if (r > 0)
        s.prepend(v > 0 ? u'+' : u'-');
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
    return FormatNumber(uRaw / 10.0, "0.0");
}

QString AisGetCog(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisField::CourseOverGround, iMessageType);
    if (!row)
        return NotServed();
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    if (uRaw > row->uNotAvailable)
        return QStringLiteral("err");
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    return FormatNumber(uRaw / 10.0, "0.0");
}

QString AisGetHeading(const AisBuffer& buffer, int iMessageType)
{
    const AisFieldRow* row = AisFieldFind(AisField::TrueHeading, iMessageType);
    if (!row)
        return NotServed();
    const std::uint32_t uRaw = AisFieldRaw(buffer, *row);
    if (IsNotAvailable(*row, uRaw))
        return NotAvailable();
    return FormatNumber(uRaw, "0");
}

AisCoordinate AisGetLatitude(const AisBuffer& buffer, int iMessageType)
{
    return Coordinate(buffer, AisField::Latitude, iMessageType, &LatitudeToString);
}

AisCoordinate AisGetLongitude(const AisBuffer& buffer, int iMessageType)
{
    return Coordinate(buffer, AisField::Longitude, iMessageType, &LongitudeToString);
}

} // namespace core
