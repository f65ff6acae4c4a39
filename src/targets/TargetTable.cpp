// The target table: one row per received AIS message in grdTargetData, the stations
// heard in cmbTargetTarget, and the reporting interval each station's class and speed
// call for (ITU-R M.1371, table of reporting intervals).
#include "targets/TargetTable.h"

#include "targets/TargetColumns.h"
#include "targets/TargetRows.h"
#include "targets/TargetStations.h"

#include "core/Format.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

using platform::FlexGrid;
using namespace targets;

namespace {

// Data rows kept: before a row is added to a table of more than 255 rows (header
// included), the rows of messages older than the latest 255 go.
constexpr qint32 kTargetKeep = 255;

// Specified reporting interval in seconds for a speed over ground in knots, 0 for none.
int ReportInterval(bool bClassB, double dSog)
{
    if (bClassB) {
        if (dSog > 23)
            return 5;
        if (dSog > 14)
            return 15;
        if (dSog > 2)
            return 30;
        if (dSog > 0)
            return 180;
        return 0; // at rest: no interval is checked for class B
    }
    if (dSog > 23)
        return 2;
    if (dSog > 14)
        return 6;
    if (dSog > 0)
        return 10;
    if (dSog == 0)
        return 180;
    return 0;
}

} // namespace

TargetTable::TargetTable(const TargetControls& controls, platform::CheckBox& chkRxNasaPower,
                         platform::StatusBar& StatusBar, TargetHooks hooks)
    : cmbTargetSort(controls.cmbTargetSort), cmbTargetTarget(controls.cmbTargetTarget),
      chkTargetTrack(controls.chkTargetTrack), cmbTargetDetail(controls.cmbTargetDetail),
      grdTargetData(controls.grdTargetData), chkRxNasaPower(chkRxNasaPower), StatusBar(StatusBar),
      m_hooks(std::move(hooks))
{
    auto stations = std::make_unique<TargetStations>();
    m_targetStations = stations.get();
    cmbTargetTarget.SetItems(std::move(stations));
}

TargetTable::~TargetTable() = default;

// Reads the row index from the grid's cells; the order of no row is known then.
void TargetTable::TargetRowsRebuild()
{
    const FlexGrid& grid = grdTargetData;
    std::vector<TargetRows::Row> rows(static_cast<size_t>(std::max(grid.Rows(), 0L)));
    for (long r = 1; r < grid.Rows(); ++r)
        rows[static_cast<size_t>(r)] = TargetRows::FromCells(grid.TextMatrix(r, ColMessage),
                                                             grid.TextMatrix(r, ColMmsi), grid.TextMatrix(r, ColTime));
    m_targetRows.Assign(rows);
}

// The row index as the grid stands: read again after it was invalidated, or when the
// grid's row count shows a change it was not told of.
void TargetTable::TargetRowsMirror()
{
    if (!m_targetRows.Valid() || m_targetRows.Count() != grdTargetData.Rows())
        TargetRowsRebuild();
}

// A cell of a sort key changed: the rows from that one on are no longer known to be in order.
void TargetTable::TargetCellWritten(qint32 lRow, qint32 lCol)
{
    if (lRow > m_targetRows.Sorted())
        return;
    for (qint32 k = 1; k <= m_lSortCount && k <= 2; ++k)
        if (m_lSortCol[static_cast<size_t>(k)] == lCol)
            m_targetRows.Unsort(lRow);
}

void TargetTable::TargetUpdate(const QDateTime& dTime, qint32 lMmsi, const QString& sChannel, const QString& sMessage)
{
    FlexGrid& grid = grdTargetData;

    // The station: the list is ascending, so its index is found by value, and a new
    // station goes before the first item of a greater MMSI.
    // The date and time are read once: each read converts the stored instant.
    // Seconds on the reception clock, across midnight: the date counts as well as the time
    // of day that the Time column shows. A reception date's Julian day is well within 32 bits.
    const QTime time = dTime.time();
    const int iTime = core::SecondsOfDay(time);
    const qint32 lDay = static_cast<qint32>(dTime.date().toJulianDay());
    const qint64 lNow = qint64(lDay) * 86400 + iTime;
    TargetStations& stations = *m_targetStations;
    const TargetStations::Place place = stations.Find(lMmsi);
    if (cmbTargetTarget.Text().isEmpty())
        cmbTargetTarget.SetText(stations.MmsiText(lMmsi));
    qint64 lPrevious = lNow;
    if (place.bKnown) {
        // A station the list took from elsewhere has its time of day only: on this date.
        lPrevious = place.station.Seconds(lDay);
        stations.Heard(place.k, lDay, iTime);
    } else {
        // The station store's bound is the list's: a station the store drops to make room
        // leaves the list too (TargetStationLeft), and TargetSort trims what is left over.
        stations.Add(place.k, TargetStations::Station{lMmsi, iTime, lDay}); // k == Size() appends
        cmbTargetTarget.ItemInserted(static_cast<int>(place.k));
        m_bStationAdded = true;
        m_iStationBound = std::max(1, m_hooks.maxStations());
    }

    const QString sTime = core::FormatTime(time); // made once a second and shared

    TargetTrim(); // a message entered without its TargetSort
    TargetRowsMirror();
    if (grid.Rows() > kTargetKeep) {
        const qint32 lOldest = m_lTargetMessage - kTargetKeep;
        auto remove = [&](qint32 r) {
            grid.RemoveItem(r);
            m_targetRows.Remove(r);
        };
        // While the rows hold consecutive numbers, those to go are the rows of messages
        // Lowest()..lOldest (usually one), each found by its number; otherwise every row
        // is looked at.
        bool bFound = true;
        while (bFound && m_targetRows.Consecutive() && m_targetRows.Count() > 1 && m_targetRows.Lowest() <= lOldest) {
            const qint32 r = m_targetRows.Find(m_targetRows.Lowest());
            bFound = r >= 1;
            if (bFound && m_targetRows.Lowest() == lOldest) {
                m_lTrimRow = r; // the last to go: TargetSort takes it out
                break;
            }
            if (bFound)
                remove(r);
        }
        if (!bFound || !m_targetRows.Consecutive()) {
            for (qint32 r = m_targetRows.Count() - 1; r >= 1; --r)
                if (m_targetRows.Message(r) <= lOldest)
                    remove(r);
        }
    }

    ++m_lTargetMessage;
    const long lRow = grid.Rows();
    grid.SetRows(lRow + 1);
    // A valid time's text is "hh:mm:ss": its key hhmmss comes from the seconds without reading it.
    const qint32 iTimeKey =
        time.isValid() ? iTime / 3600 * 10000 + iTime / 60 % 60 * 100 + iTime % 60 : TargetRows::TimeKey(sTime);
    m_targetRows.Append(TargetRows::Row{m_lTargetMessage, lMmsi, iTimeKey});
    grid.SetTextMatrixInteger(lRow, ColMessage, m_lTargetMessage); // a number never seen before
    // Written into the storage the recycled row's cell kept: with many stations an MMSI's
    // text is seldom one made before.
    grid.SetTextMatrixInteger(lRow, ColMmsi, lMmsi);
    grid.SetTextMatrix(lRow, ColChannel, sChannel);
    grid.SetTextMatrix(lRow, ColTime, sTime);
    grid.SetRow(lRow);
    grid.SetCol(ColMessageId);
    grid.SetCellAlignment(FlexGrid::AlignLeftCenter);
    grid.SetText(sMessage);
    if (lNow != lPrevious)
        grid.SetTextMatrix(lRow, ColLast, core::IntegerText(lNow - lPrevious));

    TargetCountsShow();
}

void TargetTable::TargetTrim()
{
    if (m_lTrimRow == 0)
        return;
    const qint32 lRow = m_lTrimRow;
    m_lTrimRow = 0;
    grdTargetData.RemoveItem(lRow);
    m_targetRows.Remove(lRow);
    if (m_lTargetRow > lRow)
        --m_lTargetRow;
}

void TargetTable::TargetCountsShow()
{
    const long lRows = grdTargetData.Rows() - (m_lTrimRow != 0 ? 1 : 0); // the row going is not counted
    const long lMessages = lRows - 1;
    // While a message's new station may be one over the bound (the store drops its oldest,
    // or TargetSort trims the list, after the message), the count is the bounded one: the
    // panel shows no count that no reader would see the list hold.
    int iTargets = cmbTargetTarget.ListCount();
    if (m_bStationAdded)
        iTargets = std::min(iTargets, m_iStationBound);
    // Once the table is full the counts change only with a new station: the text is
    // made again only when they or the fault beside them changed, or the panel was set
    // to something else since.
    const QString& sRunFault = m_hooks.runFault();
    if (iTargets == m_iStatusTargets && lMessages == m_lStatusMessages && sRunFault == m_sStatusFault) {
        // The panel's text is usually the very string put there: one pointer compare.
        const QString sPanel = StatusBar.PanelText(2);
        if (sPanel.constData() == m_sStatusText.constData() || sPanel == m_sStatusText)
            return;
    }
    QString sCounts;
    sCounts.reserve(48);
    core::AppendInteger(sCounts, iTargets);
    sCounts += QLatin1String(" Targets, ");
    if (lRows >= 255)
        sCounts += QLatin1Char('>'); // 254 data rows on
    core::AppendInteger(sCounts, lMessages);
    sCounts += QLatin1String(" Messages");
    // A fault that stopped recording or output stays in view beside the counts.
    m_sStatusText = sRunFault.isEmpty() ? sCounts : sRunFault + QStringLiteral("; ") + sCounts;
    m_iStatusTargets = iTargets;
    m_lStatusMessages = lMessages;
    m_sStatusFault = sRunFault;
    StatusBar.SetPanelText(2, m_sStatusText);
}

void TargetTable::TargetStationLeft(std::uint32_t mmsi)
{
    if (mmsi > std::uint32_t(std::numeric_limits<qint32>::max()))
        return;
    const TargetStations::Place place = m_targetStations->Find(static_cast<qint32>(mmsi));
    if (!place.bKnown)
        return;
    cmbTargetTarget.RemoveItem(static_cast<int>(place.k));
    // During a message TargetSort shows the counts once the list is bounded.
    if (m_lStatusMessages >= 0 && !m_bStationAdded)
        TargetCountsShow();
}

// Stations the store never took (messages that name no station of its own) are bounded by
// the list itself: beyond the store's bound the one heard longest ago goes.
void TargetTable::TargetStationsBound()
{
    if (!m_bStationAdded)
        return;
    TargetStations& stations = *m_targetStations;
    while (stations.Size() > static_cast<size_t>(m_iStationBound))
        cmbTargetTarget.RemoveItem(static_cast<int>(stations.Oldest()));
    m_bStationAdded = false;
    // Shown while the message was entered unless a station left the list since.
    if (m_lStatusMessages >= 0 && cmbTargetTarget.ListCount() != m_iStatusTargets)
        TargetCountsShow();
}

// Writes one cell of the last row, right-centred.
void TargetTable::TargetSetLastRow(qint32 lCol, const QString& sText)
{
    FlexGrid& grid = grdTargetData;
    const qint32 lRow = static_cast<qint32>(grid.Rows()) - 1;
    if (lRow < 1)
        return; // no message row: the header is not a place for values
    grid.SetRow(lRow);
    grid.SetCol(lCol);
    grid.SetCellAlignment(FlexGrid::AlignRightCenter);
    grid.SetText(sText);
    TargetCellWritten(lRow, lCol);
}

void TargetTable::TargetSetLatLon(const QString& sLatitude, const QString& sLongitude)
{
    TargetSetLastRow(ColLatitude, sLatitude);
    TargetSetLastRow(ColLongitude, sLongitude);
}

void TargetTable::TargetSetRangeBearing(const QString& sRange, const QString& sBearing)
{
    TargetSetLastRow(ColRange, sRange);
    TargetSetLastRow(ColBearing, sBearing);
}

void TargetTable::TargetSetRotSog(const QString& sRot, const QString& sSog)
{
    if (!sRot.isEmpty())
        TargetSetLastRow(ColRot, sRot);
    if (!sSog.isEmpty())
        TargetSetLastRow(ColSog, sSog);
}

void TargetTable::TargetSetInterval(qint32 lMessageId, const QString& sSog)
{
    if (sSog == QLatin1String("n/a"))
        return;
    const bool bClassB = lMessageId == 18 || lMessageId == 19 || lMessageId == 24;
    const int iInterval = ReportInterval(bClassB, core::LeadingNumber(sSog));
    if (iInterval == 0)
        return;
    FlexGrid& grid = grdTargetData;
    const long lRow = grid.Rows() - 1;
    if (lRow < 1)
        return;
    grid.SetRow(lRow);
    const QString sLast = grid.TextMatrix(lRow, ColLast);
    if (sLast.isEmpty())
        return;
    const double dLast = std::trunc(core::LeadingNumber(sLast));
    if (dLast > iInterval + 2) {
        TargetSetLastRow(ColSpec, QString::number(iInterval));
        TargetSetLastRow(ColMiss, QString::number(std::floor(dLast / iInterval), 'f', 0));
    }
}

void TargetTable::TargetSetSignal(const QString& sSignal, const QString& sThreshold)
{
    TargetTrim();
    if (m_lTargetRow == -1)
        return;
    FlexGrid& grid = grdTargetData;
    grid.SetRedraw(false);
    grid.SetRow(m_lTargetRow);
    grid.SetCol(ColSignal);
    grid.SetText(sSignal);
    grid.SetCol(ColThreshold);
    grid.SetText(sThreshold);
    grid.SetCol(ColSnr);
    grid.SetText(core::FormatNumber(core::LeadingNumber(sSignal) - core::LeadingNumber(sThreshold), "0"));
    for (qint32 lCol = ColSignal; lCol <= ColSnr; ++lCol)
        TargetCellWritten(m_lTargetRow, lCol);
    if (cmbTargetSort.ListIndex() == 2)
        TargetSortRows();
    grid.SetRedraw(true);
}

void TargetTable::GridSetCell(FlexGrid& Grid, qint32 lRow, qint32 lCol, const QString& sText, short iAlignment,
                              bool bBold)
{
    Grid.SetRow(lRow);
    Grid.SetCol(lCol);
    Grid.SetCellAlignment(iAlignment);
    Grid.SetCellFontBold(bBold);
    Grid.SetText(sText);
}
