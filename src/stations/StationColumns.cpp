/*
 * Turns one station and one column into a table cell, in three forms: a typed value, the text
 * shown, and a text with its own decimals for machine reading. columnValue picks the member and
 * marks an unknown one by an invalid QVariant. Both text functions format that value with the
 * decimals from kColumns, except that the shown Size is put together from length and beam. Nothing
 * is kept between calls: the caller passes the time, which only Age uses.
 */
#include "stations/StationColumns.h"

#include <cmath>

namespace stations {

namespace {

// A row is found by the column's position in the enum, so a new column needs its row at the same
// place here. A negative count sends the value through QVariant::toString instead of Number.
struct ColumnInfo {
    const char* header;
    int decimals;    // shown; -1: not a number
    int rawDecimals; // columnRawText
};

// In Column order.
const ColumnInfo kColumns[kColumnCount] = {
    // clang-format off
    {"Name", -1, -1},
    {"MMSI", 0, 0},
    {"Flag", -1, -1},
    {"Class", -1, -1},
    {"Type", -1, -1},
    {"Status", -1, -1},
    {"Range (nm)", 1, 3},
    {"Bearing (°)", 0, 1},
    {"SOG (kn)", 1, 1},
    {"COG (°)", 1, 1},
    {"Heading (°)", 0, 0},
    {"CPA (nm)", 2, 3},
    {"TCPA (min)", 1, 2},
    {"Size (m)", 0, 0},
    {"Draught (m)", 1, 1},
    {"Destination", -1, -1},
    {"ETA", -1, -1},
    {"Call sign", -1, -1},
    {"IMO", 0, 0},
    {"Messages", 0, 0},
    {"Signal (dBm)", 1, 1},
    {"Age (s)", 0, 0},
    // clang-format on
};

// Column::Count, or a number cast from outside the enum, gets the empty header and the text
// format, so no index goes past the table.
const ColumnInfo& Info(Column c)
{
    static const ColumnInfo none{"", -1, -1};
    return int(c) >= 0 && int(c) < kColumnCount ? kColumns[int(c)] : none;
}

template <typename T>
QVariant Opt(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// An empty text becomes an invalid value, so callers test for unknown in one way for texts and
// numbers alike.
QVariant Text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Only doubles are rounded here; the qint64 values (MMSI, heading, IMO, messages, age) go out as
// plain digits. With one decimal, -0.04 is scaled to -0.4, rounds to -0.0 and is written "0.0",
// without the minus sign.
QString Number(const QVariant& v, int decimals)
{
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // -0.0 shows as 0.
        const double rounded = std::round(d * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
        return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    }
    return v.toString();
}

} // namespace

bool columnIsNumber(Column column) { return Info(column).decimals >= 0; }

// The degree sign takes two bytes in UTF-8; read as Latin-1 it would show an extra character.
QString columnHeader(Column column) { return QString::fromUtf8(Info(column).header); }

QString stationClassText(StationClass stationClass)
{
    switch (stationClass) {
    case StationClass::A: return QStringLiteral("A");
    case StationClass::B: return QStringLiteral("B");
    case StationClass::BaseStation: return QStringLiteral("Base station");
    case StationClass::AidToNavigation: return QStringLiteral("Aid to navigation");
    case StationClass::SarAircraft: return QStringLiteral("SAR aircraft");
    case StationClass::AisSart: return QStringLiteral("AIS-SART");
    case StationClass::Mob: return QStringLiteral("MOB");
    case StationClass::Epirb: return QStringLiteral("EPIRB");
    case StationClass::Other: break;
    }
    return QStringLiteral("Other");
}

QVariant columnValue(const Station& s, Column column, qint64 nowMs)
{
    switch (column) {
    case Column::Name: return Text(s.name);
    case Column::Mmsi: return QVariant::fromValue(qint64(s.mmsi));
    case Column::Flag: return Text(s.flag);
    // The own vessel's row says what it is, in the tab, the export and every listing alike.
    case Column::Class: return s.ownShip ? QStringLiteral("Own ship") : stationClassText(s.stationClass);
    case Column::Type: return Text(s.shipType);
    case Column::Status: return Text(s.navStatus);
    case Column::Range: return Opt(s.rangeNm);
    case Column::Bearing: return Opt(s.bearingDeg);
    case Column::Sog: return Opt(s.sog);
    case Column::Cog: return Opt(s.cog);
    case Column::Heading: return s.heading ? QVariant::fromValue(qint64(*s.heading)) : QVariant();
    case Column::Cpa: return Opt(s.cpaNm);
    case Column::Tcpa: return Opt(s.tcpaMin);
    case Column::Size: return Opt(s.length);
    case Column::Draught: return Opt(s.draught);
    case Column::Destination: return Text(s.destination);
    case Column::Eta: return Text(s.eta);
    case Column::CallSign: return Text(s.callSign);
    case Column::Imo: return s.imo ? QVariant::fromValue(qint64(*s.imo)) : QVariant();
    case Column::Messages: return QVariant::fromValue(qint64(s.messages));
    case Column::Signal: return Opt(s.signalDbm);
    case Column::Age:
        // A station with neither a time nor a message has no age; without this test its age would
        // be counted from the epoch. Otherwise, with nowMs 10500 and a position at 8000, the 2.5
        // seconds are floored to 2.
        if (s.lastHeardMs == 0 && s.messages == 0)
            return QVariant();
        // A report without a position (static data) does not make the position younger.
        return QVariant::fromValue(
            qint64(std::floor(double(nowMs - (s.positionTimeMs ? s.positionTimeMs : s.lastHeardMs)) / 1000.0)));
    case Column::Count: break;
    }
    return QVariant();
}

QString columnText(const Station& s, Column column, qint64 nowMs)
{
    // The beam is not part of the column's value, so this text can't come from columnValue;
    // columnRawText gives the length alone.
    if (column == Column::Size) {
        const QString length = s.length ? QString::number(*s.length, 'f', 0) : QString();
        if (!s.beam)
            return length;
        const QString beam = QString::number(*s.beam, 'f', 0);
        if (length.isEmpty())
            return QStringLiteral("x ") + beam;
        return length + QStringLiteral(" x ") + beam;
    }
    const ColumnInfo& info = Info(column);
    const QVariant v = columnValue(s, column, nowMs);
    return info.decimals < 0 ? v.toString() : Number(v, info.decimals);
}

QString columnRawText(const Station& s, Column column, qint64 nowMs)
{
    const ColumnInfo& info = Info(column);
    const QVariant v = columnValue(s, column, nowMs);
    return info.rawDecimals < 0 ? v.toString() : Number(v, info.rawDecimals);
}

} // namespace stations
