#pragma once
// The target table: one row per received AIS message in grdTargetData (at most the latest
// 255), the stations heard in cmbTargetTarget (ascending MMSI; a station the station store
// drops for its bound leaves the list, which keeps no more than that bound), the reporting interval each station's class and speed call for, the sort modes of
// cmbTargetSort, the detail modes of cmbTargetDetail, tracking the selected target, the
// column tips, and the target counts in panel 2 of the status bar.
//
// Owns: the table's state (latest message number and row, sort keys, the row index
// m_targetRows beside the grid, the station list's store of items m_targetStations, which
// cmbTargetTarget holds), the last counts shown in panel 2 and the last tip position.
//
// Uses: the Targets tab's controls, the Receiver tab's "dBm" check box (for the tips), panel
// 2 of the status bar, and through TargetHooks what the window still holds: the run fault
// shown beside the counts, the station store's bound and its selection, and the window's
// text width. The AIS decoder enters each message: TargetUpdate, then the TargetSet* of
// its fields, then TargetSort, all on the grid's last row.

#include "targets/TargetRows.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>

class QDateTime;

namespace platform {
class CheckBox;
class ComboBox;
class FlexGrid;
class StatusBar;
} // namespace platform

namespace targets {

class TargetStations;

// The Targets tab's controls, under their designed names.
struct TargetControls {
    platform::ComboBox& cmbTargetSort;
    platform::ComboBox& cmbTargetTarget;
    platform::CheckBox& chkTargetTrack;
    platform::ComboBox& cmbTargetDetail;
    platform::FlexGrid& grdTargetData;
};

// What the table reads and calls that the window still holds; every hook is set.
struct TargetHooks {
    // The fault that stopped recording or output in this run (empty: none), shown in panel 2
    // before the counts.
    std::function<const QString&()> runFault;
    // The most stations the station store keeps; the station list keeps no more.
    std::function<int()> maxStations;
    // Makes the station of this MMSI the store's selection (0: none).
    std::function<void(std::uint32_t mmsi)> selectStation;
    // Width of a text in the window's font, twips.
    std::function<float(const QString& sText)> textWidth;
};

class TargetTable : public QObject {
    Q_OBJECT
public:
    // Installs the station list's store of items in cmbTargetTarget.
    TargetTable(const TargetControls& controls, platform::CheckBox& chkRxNasaPower, platform::StatusBar& StatusBar,
                TargetHooks hooks);
    ~TargetTable() override;
    TargetTable(const TargetTable&) = delete;
    TargetTable& operator=(const TargetTable&) = delete;

    // The tab's control events: tracking, the grid's clicks and tips, the detail and sort
    // modes, the grid's custom sort and the user's choice of target.
    void ConnectTargetEvents();

    // ---- the table (src/targets/TargetTable.cpp)
    void TargetUpdate(const QDateTime& dTime, qint32 lMmsi, const QString& sChannel, const QString& sMessage);
    void TargetSetLatLon(const QString& sLatitude, const QString& sLongitude);
    void TargetSetRangeBearing(const QString& sRange, const QString& sBearing);
    void TargetSetRotSog(const QString& sRot, const QString& sSog);
    void TargetSetInterval(qint32 lMessageId, const QString& sSog);
    // Signal and threshold, as shown, into the row of the latest message.
    void TargetSetSignal(const QString& sSignal, const QString& sThreshold);
    // The station store dropped this station to make room under its bound: it leaves the
    // station list too (the counts in panel 2 follow).
    void TargetStationLeft(std::uint32_t mmsi);
    static void GridSetCell(platform::FlexGrid& Grid, qint32 lRow, qint32 lCol, const QString& sText, short iAlignment,
                            bool bBold);

    // ---- the view (src/targets/TargetView.cpp)
    // bClear: a new display, no message and no station.
    void TargetGridInit(bool bClear);
    void TargetSortRows();
    void TargetSort();
    void SortCompare(platform::FlexGrid& Grid, qint32 lRow1, qint32 lRow2, short& iCmp);
    void cmbTargetDetail_Click();
    void cmbTargetSort_Click();
    void grdTargetData_Compare(qint32 Row1, qint32 Row2, short& Cmp);

    // ---- selection, tracking and tips (src/targets/TargetSelect.cpp)
    // The row and column of Grid under the position (X, Y) in the grid's twips, or -1.
    static void GridGetRowCol(platform::FlexGrid& Grid, float X, float Y, qint32& iRow, qint32& iCol);
    void chkTargetTrack_Click();
    void grdTargetData_Click();
    void grdTargetData_DblClick();
    void grdTargetData_MouseMove(int Button, int Shift, float X, float Y);
    // One selection with the Stations tab and the Plot (the store's): the user's choice of
    // target selects that station there, and a station selected there (the store tells
    // TargetFollowSelection) becomes the selected target.
    void TargetSelectEverywhere();
    void TargetFollowSelection(std::uint32_t mmsi);

    // Latest message number and row, sort keys (elements 1 and 2): TargetSort sets the keys
    // from cmbTargetSort and SortCompare reads them, so a test may set them to compare rows.
    qint32 m_lTargetMessage = 0;
    qint32 m_lTargetRow = -1;
    qint32 m_lSortCount = 0;
    std::array<qint32, 3> m_lSortCol{};
    std::array<qint32, 3> m_lSortDirection{};

private:
    void TargetSortLastRow();
    void TargetTrim();
    void TargetRowsRebuild();
    void TargetRowsMirror();
    void TargetCellWritten(qint32 lRow, qint32 lCol);
    void TargetSetLastRow(qint32 lCol, const QString& sText);
    void TargetCountsShow();
    void TargetStationsBound();

    platform::ComboBox& cmbTargetSort;
    platform::ComboBox& cmbTargetTarget;
    platform::CheckBox& chkTargetTrack;
    platform::ComboBox& cmbTargetDetail;
    platform::FlexGrid& grdTargetData;
    platform::CheckBox& chkRxNasaPower;
    platform::StatusBar& StatusBar;
    TargetHooks m_hooks;

    // So that a message costs the same however many stations were heard and wherever its
    // oldest row stands: m_targetStations is cmbTargetTarget's store of items (the combo
    // owns it), m_targetRows mirrors the grid's rows and knows how many are in order.
    TargetStations* m_targetStations = nullptr;
    TargetRows m_targetRows;
    // A full table's row that goes for the latest message's (0: none): it stays until
    // TargetSort, which takes it out while it places the latest row, in one move of rows.
    // Set between TargetUpdate and TargetSort only; the other entry points take it out first.
    qint32 m_lTrimRow = 0;

    // The target counts in panel 2: the text last put there and what it was made of.
    int m_iStatusTargets = -1;
    long m_lStatusMessages = -1;
    QString m_sStatusFault;
    QString m_sStatusText;

    // The last mouse position a tip was worked out for (grid twips).
    float m_sngTipX = 0;
    float m_sngTipY = 0;

    bool m_bTargetSelecting = false; // the store's selection is being set from the target
    bool m_bStationAdded = false;    // a station joined the list since TargetSort last bounded it
    int m_iStationBound = 1;         // the store's bound, read when that station joined
};

} // namespace targets
