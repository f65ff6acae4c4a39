// Selecting one station in the target table, tracking it, and the column tips.
#include "shell/frmMain.h"

#include "targets/TargetColumns.h"

#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <utility>

using namespace targets;

namespace {
// Tells the window of each change of the store's selection while it lives.
class SelectionFollower : public stations::StationListener {
public:
    SelectionFollower(stations::StationStore& store, std::function<void(std::uint32_t)> follow)
        : m_store(store), m_follow(std::move(follow))
    {
        m_store.addListener(this);
    }
    ~SelectionFollower() override { m_store.removeListener(this); }
    void selectionChanged(std::uint32_t mmsi) override { m_follow(mmsi); }

private:
    stations::StationStore& m_store;
    std::function<void(std::uint32_t)> m_follow;
};
} // namespace

void frmMain::GridGetRowCol(platform::FlexGrid& Grid, float X, float Y, qint32& iRow, qint32& iCol)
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

void frmMain::chkTargetTrack_Click()
{
    platform::FlexGrid& grid = *grdTargetData;
    const bool bRedraw = grid.Redraw();
    grid.SetRedraw(false);
    const bool bTrack = chkTargetTrack->Value() == 1;
    const QString sTarget = cmbTargetTarget->Text();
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

void frmMain::grdTargetData_Click()
{
    platform::FlexGrid& grid = *grdTargetData;
    // The header cell names the column, not a station: a click on it selects nothing.
    if (grid.MouseCol() != ColMmsi || grid.MouseRow() < grid.FixedRows())
        return;
    grid.SetRow(grid.MouseRow());
    grid.SetCol(ColMmsi);
    cmbTargetTarget->SetText(grid.Text());
    TargetSelectEverywhere();
}

void frmMain::ConnectTargetSelection()
{
    m_targetSelectionFollower = std::make_unique<SelectionFollower>(
        m_stationStore, [this](std::uint32_t mmsi) { TargetFollowSelection(mmsi); });
    // A station picked from the list or typed by the user (the box's view says so, after the
    // box has taken the text); the first station heard, which fills an empty box, and the
    // stored target are no choice of the user's.
    QComboBox* box = cmbTargetTarget->View();
    connect(box, qOverload<int>(&QComboBox::activated), this, &frmMain::TargetSelectEverywhere);
    if (box->lineEdit())
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &frmMain::TargetSelectEverywhere);
}

// The selected target's text as the store's selection: the station of that MMSI, or none
// for a text that names no MMSI.
void frmMain::TargetSelectEverywhere()
{
    bool bOk = false;
    const uint uMmsi = cmbTargetTarget->Text().trimmed().toUInt(&bOk);
    m_bTargetSelecting = true;
    m_stationStore.setSelected(bOk && uMmsi <= 999999999u ? uMmsi : 0);
    m_bTargetSelecting = false;
}

// A station selected in the Stations tab or on the Plot becomes the selected target. A view
// that leaves nothing selected leaves the target as it is.
void frmMain::TargetFollowSelection(std::uint32_t mmsi)
{
    if (m_bTargetSelecting || mmsi == 0)
        return;
    bool bOk = false;
    if (cmbTargetTarget->Text().trimmed().toUInt(&bOk) == mmsi && bOk)
        return;
    cmbTargetTarget->SetText(QString::number(mmsi));
}

void frmMain::grdTargetData_DblClick()
{
    if (chkTargetTrack->Value() != 1)
        chkTargetTrack->SetValue(1);
}

void frmMain::grdTargetData_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y)
{
    if (X == m_sngTipX && Y == m_sngTipY)
        return;
    m_sngTipX = X;
    m_sngTipY = Y;
    qint32 iRow = -1, iCol = -1;
    GridGetRowCol(*grdTargetData, X, Y, iRow, iCol);
    const bool bDbm = chkRxNasaPower->Value() == 1;
    QString sTip;
    if (iRow != -1 && iCol >= ColMmsi && iCol < ColCount) {
        const ColumnInfo& column = kColumns[iCol];
        sTip = QString::fromLatin1(column.sTip);
        if (bDbm)
            sTip += QLatin1String(column.sTipDbm);
        sTip += QLatin1String(column.sTipEnd);
    }
    grdTargetData->SetToolTipText(QString());
    grdTargetData->SetToolTipText(sTip);
}
