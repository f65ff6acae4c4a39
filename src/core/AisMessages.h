#pragma once
// AIS message names, the AIS log header line, and the fixed contents of the message
// statistics grid and of the reporting-rate reference grid.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace core {

// The name text of a message id: "1=Position Scheduled", "18=Class B Standard
// Position", ...; an id without a name gives the id as decimal text ("6", "-3").
QString MessageName(int iMessageId);

// The header line of a decoded message in the AIS log:
// "Time=hh:nn:ss, Ch=<channel>, Id=<id>, MMSI=<mmsi>", followed for types 1 to 5,
// 18 and 19 by ", " and the name without its leading number and "=":
// "Time=09:05:03, Ch=B, Id=1, MMSI=477553000, Position Scheduled".
QString AisHeaderLine(const QDateTime& dtTime, QStringView sChannel, int iMessageId, std::int32_t lMmsi);
// The same from the time of day alone, the one part of the time the line shows.
QString AisHeaderLine(QTime tTime, QStringView sChannel, int iMessageId, std::int32_t lMmsi);

// Alignment codes of a grid cell, all vertically centred.
enum class CellAlign : std::int16_t { LeftCentre = 1, Centre = 4, RightCentre = 7 };

// A column width measured in the window's font:
// iRepeat * width(sRepeated) + width(sMeasured). The texts are never shown.
struct ColumnWidthText {
    int iRepeat;
    const char* sRepeated;
    const char* sMeasured;
};

// --- Message statistics grid: one row per message id 1..32, a blank row, the total.
inline constexpr int kMessageGridRows = 35;
inline constexpr int kMessageGridCols = 2;
inline constexpr int kMessageGridFirstIdRow = 1;
inline constexpr int kMessageGridLastIdRow = 32;
inline constexpr int kMessageGridBlankRow = 33;
inline constexpr int kMessageGridTotalRow = 34;
inline constexpr const char* kMessageGridHeader[kMessageGridCols] = {"Message Id", "Count"};
inline constexpr const char* kMessageGridTotal = "Total";
inline constexpr ColumnWidthText kMessageGridWidths[kMessageGridCols] = {
    {14, "0", "---Message Id---"},
    {0, "", "---Count---"},
};
// Header and "Total" cells are centred; id names left, counts right.

// The grid row that counts a message id: the id for 1..32, -1 for an id without a
// row of its own (0 and 33..63, or anything else); such messages count in the total only.
constexpr int MessageGridRow(int iMessageId)
{
    return iMessageId >= kMessageGridFirstIdRow && iMessageId <= kMessageGridLastIdRow ? iMessageId : -1;
}

// --- Reporting-rate reference grid (ITU-R M.1371 reporting intervals).
inline constexpr int kReportingRateGridRows = 14;
inline constexpr int kReportingRateGridCols = 3;

struct ReportingRateRow {
    int iRow;
    const char* sText[3];
    CellAlign align[3];
};

// The rows that are written; rows 2, 9 and 12 stay empty as separators.
inline constexpr ReportingRateRow kReportingRateRows[] = {
    // clang-format off
    {0, {"Type of Ship", "Class A Rates", "Class B Rates"},
     {CellAlign::Centre, CellAlign::Centre, CellAlign::Centre}},
    {1, {"Ship at Anchor", "180 sec", "180 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {3, {"Ship 0-14 knots", "10 sec", "30 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {4, {"Ship 0-14 knots and Changing Course", "3 sec", "30 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {5, {"Ship 14-23 knots", "6 sec", "15 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {6, {"Ship 14-23 knots and Changing Course", "2 sec", "15 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {7, {"Ship >23 knots", "2 sec", "5 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {8, {"Ship >23 knots and Changing Course", "2 sec", "5 sec"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {10, {"Static Information", "360 sec", ""},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {11, {"Voyage Related Information", "360 sec", ""},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    {13, {"Mssage Type", "1,2,3,4,5,11,21", "18,19,24"},
     {CellAlign::LeftCentre, CellAlign::Centre, CellAlign::Centre}},
    // clang-format on
};

inline constexpr ColumnWidthText kReportingRateGridWidths[kReportingRateGridCols] = {
    {60, "-", "--Type of Ship--"},
    {0, "", "---Class A Rates---"},
    {0, "", "---Class B Rates---"},
};

} // namespace core
