#pragma once
// The colours of a station's state, one table for every view of the stations: the text of
// its row on the Stations tab and its symbol and name on the Plot. Both draw on white, so
// each colour is dark enough to read as text there (contrast with white: dangerous 6.1:1,
// stale 4.0:1) and apart from the plot's ordinary blue and its light grey range rings.
// Plain RGB, so that the store's library stays free of Qt Gui; the views make QColors.

namespace stations {

struct StationColour {
    int iRed;
    int iGreen;
    int iBlue;
};

// A station that may collide with the own ship (see StationStore::isDangerous).
inline constexpr StationColour kDangerousColour{200, 0, 0};
// A station not heard from for a while (see StationStore::isStale).
inline constexpr StationColour kStaleColour{128, 128, 128};

} // namespace stations
