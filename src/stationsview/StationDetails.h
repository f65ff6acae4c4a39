#pragma once
// Everything the store knows of one station, as lines of "Field: value" for the details
// pane: identity, latest state, reception, range and CPA, and the message types heard.
// Unknown fields are left out. Voyage data remembered from an earlier run is marked so, with
// the time it was heard. Last come the UTC, clock offset and other messages the station sent
// besides its reports (stations::keptMessageLines).

#include "stations/StationStore.h"

#include <QString>

namespace stations {

QString stationDetails(const StationStore& store, const Station& station, qint64 nowMs);

// "1=Position Scheduled, 5=Ship Static and Voyage, 24=..." for the types heard.
QString messageTypesText(std::uint64_t messageTypes);

} // namespace stations
