#pragma once
// The columns of the station table, shared by the Stations tab and the replay tool:
// header with its unit, raw value and display text of a station's cell.
//
// Size is the length over all (bow + stern) as its value and "length x beam" in
// metres as its text ("180 x 32"; "180" without a beam, "x 32" without a length).

#include "stations/StationStore.h"

#include <QString>
#include <QVariant>

namespace stations {

enum class Column {
    Name,
    Mmsi,
    Flag,
    Class,
    Type,
    Status,
    Range,
    Bearing,
    Sog,
    Cog,
    Heading,
    Cpa,
    Tcpa,
    Size,
    Draught,
    Destination,
    Eta,
    CallSign,
    Imo,
    Messages,
    Signal,
    Age,
    Count
};

inline constexpr int kColumnCount = int(Column::Count);

// A column of numbers (the MMSI, range, TCPA, age, ...), as opposed to one of texts.
bool columnIsNumber(Column column);

// "Name", "MMSI", ..., "Range (nm)", "Bearing (°)", "SOG (kn)", ..., "Age (s)".
QString columnHeader(Column column);

// The raw value: a number (double, or an integer for MMSI, heading, IMO, messages and
// age) or a text; invalid when unknown. Age is whole seconds from the station's latest
// position to nowMs, or from the last time it was heard when it has none.
QVariant columnValue(const Station& station, Column column, qint64 nowMs);

// The display text: numbers with the decimals of their column, empty when unknown.
QString columnText(const Station& station, Column column, qint64 nowMs);

// The raw value as machine-readable text: numbers with a dot as the decimal sign and
// more decimals than shown (a sorted export or a headless record), empty when unknown.
QString columnRawText(const Station& station, Column column, qint64 nowMs);

// "A", "B", "Base station", "Aid to navigation", "SAR aircraft", "Other".
QString stationClassText(StationClass stationClass);

} // namespace stations
