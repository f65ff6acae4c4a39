// The columns of the target table grdTargetData: their numbers, and each one's header,
// width template, alignment, detail mode and tip, in one table read by the table, its
// view and the tips.
#pragma once

#include "platform/FlexGrid.h"

#include <QtGlobal>

namespace targets {

// Column numbers of grdTargetData; column 0 is the hidden message number.
enum Column : qint32 {
    ColMessage = 0,
    ColMmsi,
    ColChannel,
    ColSignal,
    ColThreshold,
    ColSnr,
    ColTime,
    ColMessageId,
    ColRange,
    ColBearing,
    ColLatitude,
    ColLongitude,
    ColRot,
    ColSog,
    ColLast,
    ColSpec,
    ColMiss,
    ColCount
};

// The detail modes of cmbTargetDetail that show a column: "All" shows every one.
enum class Detail { Always, LatLon, Speed, Missing };

// Header text and width template of each column; a null template is 24 widths of "0".
// Where a value's own form can be wider than the template in a font with wide digits,
// that form widens the column too (sWidest). The cell's margins come on top. The tip is
// sTip, then sTipDbm when levels are shown in dBm, then sTipEnd.
struct ColumnInfo {
    const char* sHeader;
    const char* sTemplate;
    short iAlignment; // default alignment of the cells written without one
    Detail detail;
    const char* sTip; // null: no tip
    const char* sTipDbm = "";
    const char* sTipEnd = "";
    const char* sWidest = nullptr; // UTF-8
};

inline constexpr ColumnInfo kColumns[ColCount] = {
    {"", "", platform::FlexGrid::AlignGeneral, Detail::Always, nullptr},
    {"MMSI", "------MMSI-----", platform::FlexGrid::AlignLeftCenter, Detail::Always,
     "Martime Mobile Service Identifier"},
    {"Ch", "-Ch-", platform::FlexGrid::AlignCenterCenter, Detail::Always, "Channel Id"},
    {"Signal", "-Signal-", platform::FlexGrid::AlignRightCenter, Detail::Always, "Signal Level", " (dBm)"},
    {"Thres", "-Thres-", platform::FlexGrid::AlignRightCenter, Detail::Always, "Threshold Level",
     " (dBm), default=-107"},
    {"Snr", "-Snr-", platform::FlexGrid::AlignRightCenter, Detail::Always, "Signal to Noise Ratio", " (dB)",
     ", bigger is better"},
    {"Time", "-hh:mm:ss-", platform::FlexGrid::AlignCenterCenter, Detail::Always, "Time (hh:mm:ss)"},
    {"Message Id", nullptr, platform::FlexGrid::AlignLeftCenter, Detail::Always, "Message Id"},
    {"Rng", "--Rng--", platform::FlexGrid::AlignRightCenter, Detail::Always, "Range (nm)", "", "", "0000.0"},
    {"Brg", "--Brg--", platform::FlexGrid::AlignRightCenter, Detail::Always, "Bearing (T)"},
    {"Lat", "-00-00.00-N-", platform::FlexGrid::AlignRightCenter, Detail::LatLon, "Latitude", "", "",
     "00\u00B000.00'N"},
    {"Lon", "-000-00.00-W-", platform::FlexGrid::AlignRightCenter, Detail::LatLon, "Longitude", "", "",
     "000\u00B000.00'W"},
    {"Rot", "--Rot--", platform::FlexGrid::AlignRightCenter, Detail::Speed, "Rate of Turn (deg/min)"},
    {"Sog", "--Sog--", platform::FlexGrid::AlignRightCenter, Detail::Speed, "Speed Over Ground (kts)"},
    {"Last", "-Last-", platform::FlexGrid::AlignRightCenter, Detail::Missing, "Time Since Last Message (sec)"},
    {"Spec", "-Spec-", platform::FlexGrid::AlignRightCenter, Detail::Missing, "Specified Message Interval (sec)"},
    {"Miss", "-Miss-", platform::FlexGrid::AlignRightCenter, Detail::Missing, "Missing Messages"},
};

// One entry for each column: a column added to the enum alone leaves the last entry empty.
static_assert(kColumns[ColCount - 1].sHeader != nullptr, "kColumns has an entry for each Column");

} // namespace targets
