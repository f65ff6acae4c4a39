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

// Distress devices (AIS-SART, MOB, EPIRB) and stations in distress, which win over the
// dangerous and stale colours: an active alert white on red (contrast 5.9:1), a test black
// on orange, an idle device on a light red tint. The Plot draws every device's symbol in
// the alert red.
inline constexpr StationColour kDistressColour{204, 0, 0};
inline constexpr StationColour kDistressText{255, 255, 255};
inline constexpr StationColour kDistressTestColour{255, 165, 0};
inline constexpr StationColour kDistressDeviceColour{255, 222, 222};

} // namespace stations
