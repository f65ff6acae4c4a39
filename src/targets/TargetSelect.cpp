// Selecting one station in the target table, tracking it, and the column tips.
#include "targets/TargetTable.h"

#include "targets/TargetColumns.h"

#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"

using namespace targets;

void TargetTable::GridGetRowCol(platform::FlexGrid& Grid, float X, float Y, qint32& iRow, qint32& iCol)
{
    // The lower-numbered column or row wins on a shared border; one of width or height 0
    // is found only at exactly its position.
    iCol = -1;
    for (qint32 c = 0; c < Grid.Cols(); ++c) {
        const double L = Grid.ColPos(c);
        if (L <= X && X <= L + Grid.ColWidth(c)) {
            iCol = c;
            break;
        }
    }
    iRow = -1;
    for (qint32 r = 0; r < Grid.Rows(); ++r) {
        const double T = Grid.RowPos(r);
        if (T <= Y && Y <= T + Grid.RowHeight(r)) {
            iRow = r;
            break;
        }
    }
}

void TargetTable::chkTargetTrack_Click()
{
    TargetTrim();
    platform::FlexGrid& grid = grdTargetData;
    const bool bRedraw = grid.Redraw();
    grid.SetRedraw(false);
    const bool bTrack = chkTargetTrack.Value() == 1;
    const QString sTarget = cmbTargetTarget.Text();
    const double dHeader = grid.RowHeight(0);
    for (qint32 r = 1; r < grid.Rows(); ++r) {
        if (bTrack) {
            if (grid.TextMatrix(r, ColMmsi) != sTarget)
                grid.SetRowHeight(r, 0);
        } else {
            grid.SetRowHeight(r, dHeader);
        }
    }
    grid.SetRedraw(bRedraw);
}

void TargetTable::grdTargetData_Click()
{
    TargetTrim();
    platform::FlexGrid& grid = grdTargetData;
    // The header cell names the column, not a station: a click on it selects nothing.
    if (grid.MouseCol() != ColMmsi || grid.MouseRow() < grid.FixedRows())
        return;
    grid.SetRow(grid.MouseRow());
    grid.SetCol(ColMmsi);
    cmbTargetTarget.SetText(grid.Text());
    TargetSelectEverywhere();
}

// The selected target's text as the store's selection: the station of that MMSI, or none
// for a text that names no MMSI.
void TargetTable::TargetSelectEverywhere()
{
    bool bOk = false;
    const uint uMmsi = cmbTargetTarget.Text().trimmed().toUInt(&bOk);
    m_bTargetSelecting = true;
    m_hooks.selectStation(bOk && uMmsi <= 999999999u ? uMmsi : 0);
    m_bTargetSelecting = false;
}

// A station selected in the Stations tab or on the Plot becomes the selected target. A view
// that leaves nothing selected leaves the target as it is.
void TargetTable::TargetFollowSelection(std::uint32_t mmsi)
{
    if (m_bTargetSelecting || mmsi == 0)
        return;
    bool bOk = false;
    if (cmbTargetTarget.Text().trimmed().toUInt(&bOk) == mmsi && bOk)
        return;
    cmbTargetTarget.SetText(QString::number(mmsi));
}

void TargetTable::grdTargetData_DblClick()
{
    if (chkTargetTrack.Value() != 1)
        chkTargetTrack.SetValue(1);
}

void TargetTable::grdTargetData_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y)
{
    TargetTrim();
    if (X == m_sngTipX && Y == m_sngTipY)
        return;
    m_sngTipX = X;
    m_sngTipY = Y;
    qint32 iRow = -1, iCol = -1;
    GridGetRowCol(grdTargetData, X, Y, iRow, iCol);
    const bool bDbm = chkRxNasaPower.Value() == 1;
    QString sTip;
    if (iRow != -1 && iCol >= ColMmsi && iCol < ColCount) {
        const ColumnInfo& column = kColumns[iCol];
        sTip = QString::fromLatin1(column.sTip);
        if (bDbm)
            sTip += QLatin1String(column.sTipDbm);
        sTip += QLatin1String(column.sTipEnd);
    }
    grdTargetData.SetToolTipText(QString());
    grdTargetData.SetToolTipText(sTip);
}
