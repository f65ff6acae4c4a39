// Selecting a station by its MMSI cell, tracking it, and the column tips.
#include "pictures/PictureTabs.h"
#include "pictures/StorePlotSource.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "shell/frmMain.h"
#include "sim/AisEncode.h"
#include "stations/StationStore.h"
#include "stationsview/StationFilter.h"
#include "stationsview/StationModel.h"
#include "stationsview/StationsTab.h"
#include "stationsview/StationsView.h"
#include "support/frmMainTest.h"
#include "targets/TargetTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Fills the grid directly, without any messages, so the tests depend only on how the window treats
// cells, clicks and column widths.
class TargetSelection : public frmMainTest {
public:
    // A target table of 17 columns with one row per MMSI given.
    void Fill(const QStringList& mmsis)
    {
        auto& g = *grdTargetData();
        g.SetRedraw(false);
        g.SetCols(17);
        g.SetRows(1 + mmsis.size());
        for (int c = 1; c < 17; ++c)
            g.SetColWidth(c, 600);
        // Column 0 gets no width, so it starts at the same position as column 1. The position test
        // relies on this.
        g.SetColWidth(0, 0);
        for (int r = 0; r < mmsis.size(); ++r)
            g.SetTextMatrix(r + 1, 1, mmsis[r]);
        g.SetRedraw(true);
    }
    std::vector<bool> Shown()
    {
        // Tracking hides a row by giving it height 0, so the height tells whether the row is
        // shown. The header is left out.
        std::vector<bool> out;
        for (int r = 1; r < grdTargetData()->Rows(); ++r)
            out.push_back(grdTargetData()->RowHeight(r) > 0);
        return out;
    }
    // Centre of a cell in the grid's twips.
    QPointF Centre(int r, int c)
    {
        auto& g = *grdTargetData();
        return {g.ColPos(c) + g.ColWidth(c) / 2, g.RowPos(r) + g.RowHeight(r) / 2};
    }
    void ClickCell(int r, int c, bool bDouble = false)
    {
        const QPointF p = Centre(r, c);
        // Grid twips start inside the view's frame, header included.
        QTableView* view = grdTargetData()->View();
        // A click goes through three systems: twips to pixels, then past the view's frame, then
        // into the viewport's own coordinates, which QTest expects.
        const QPoint px =
            QPoint(platform::TwipsToPixels(p.x()), platform::TwipsToPixels(p.y())) + view->contentsRect().topLeft();
        QWidget* viewport = view->viewport();
        const QPoint at = viewport->mapFrom(view, px);
        if (bDouble)
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    }
};

TEST_F(TargetSelection, TrackingShowsOnlyTheSelectedStation)
{
    // The last MMSI begins with the selected one, so it shows that the whole text is compared, not
    // just its start.
    Fill({"366000001", "211000002", "366000001", "3660000010"});
    cmbTargetTarget()->SetText("366000001");
    chkTargetTrack()->SetValue(1);
    EXPECT_EQ(Shown(), std::vector<bool>({true, false, true, false}));
    cmbTargetTarget()->SetText("999");
    chkTargetTrack()->SetValue(0);
    EXPECT_EQ(Shown(), std::vector<bool>({true, true, true, true}));
    // No row has 999, so tracking hides every station instead of falling back to showing all of
    // them. The header keeps its height.
    chkTargetTrack()->SetValue(1);
    EXPECT_EQ(Shown(), std::vector<bool>({false, false, false, false}));
    EXPECT_GT(grdTargetData()->RowHeight(0), 0);
}

TEST_F(TargetSelection, ClickSelectsAndDoubleClickTracks)
{
    w->show();
    Fill({"366000001", "211000002"});
    // Lets the shown window finish its layout, since the clicks are computed from the view's real
    // geometry.
    QCoreApplication::processEvents();
    // Selects the station of row 1 first, so that a wrongly accepted click on row 2 would change
    // the text.
    cmbTargetTarget()->SetText("366000001");
    ClickCell(2, 3);
    EXPECT_EQ(cmbTargetTarget()->Text(), "366000001"); // other columns select nothing
    ClickCell(0, 1);
    EXPECT_EQ(cmbTargetTarget()->Text(), "366000001"); // nor does the header
    ClickCell(2, 1);                                   // a double-click starts with a click
    ClickCell(2, 1, true);
    EXPECT_EQ(cmbTargetTarget()->Text(), "211000002");
    EXPECT_EQ(chkTargetTrack()->Value(), 1);
    EXPECT_EQ(Shown(), std::vector<bool>({false, true}));
}

// A station heard on input port #1: a position report as a receiver sends it.
void Heard(frmMainTest& t, std::uint32_t mmsi, double dLatitude)
{
    core::AisPositionA p;
    p.lMmsi = mmsi;
    p.lLatitude = core::AisCoordinateRaw(dLatitude);
    p.lLongitude = core::AisCoordinateRaw(-123.2);
    for (const QString& s : core::AisVdmSentences(core::AisEncodePositionA(p), u'A', 1))
        t.Feed(0, s + "\r");
}

// The MMSI of the Stations tab's current row (0: none), and the row of an MMSI there.
std::uint32_t StationsCurrent(stations::StationsView& view)
{
    const QModelIndex current = view.table()->selectionModel()->currentIndex();
    return current.isValid() ? view.model().station(view.filter().mapToSource(current).row()).mmsi : 0;
}
int StationsRow(stations::StationsView& view, std::uint32_t mmsi)
{
    for (int r = 0; r < view.filter().rowCount(); ++r)
        if (view.model().station(view.filter().mapToSource(view.filter().index(r, 0)).row()).mmsi == mmsi)
            return r;
    return -1;
}

TEST_F(TargetSelection, OneSelectionWithTheStationsTabAndThePlot)
{
    constexpr std::uint32_t kFirst = 366000001, kSecond = 211000002;
    TargetGridInit(true);
    w->show();
    Heard(*this, kFirst, 49.3);
    Heard(*this, kSecond, 49.2);
    ASSERT_EQ(m_stationStore().size(), 2);
    // The first station heard fills the empty box, which is no one's choice.
    EXPECT_EQ(cmbTargetTarget()->Text(), QString::number(kFirst));
    EXPECT_EQ(m_stationStore().selected(), 0u);

    // A click on an MMSI in the Targets tab.
    SSTab()->SetTab(4);
    QCoreApplication::processEvents();
    int iRow = 1;
    while (iRow < grdTargetData()->Rows() && grdTargetData()->TextMatrix(iRow, 1) != QString::number(kSecond))
        ++iRow;
    ASSERT_LT(iRow, grdTargetData()->Rows());
    ClickCell(iRow, 1);
    EXPECT_EQ(cmbTargetTarget()->Text(), QString::number(kSecond));
    EXPECT_EQ(m_stationStore().selected(), kSecond);
    EXPECT_EQ(m_plotSource()->Scene().selected, kSecond);
    stations::StationsView& view = *m_stationsView();
    SSTab()->SetTab(11);
    view.refresh();
    EXPECT_EQ(StationsCurrent(view), kSecond);

    // A row chosen in the Stations tab, then a station picked on the Plot.
    view.table()->selectRow(StationsRow(view, kFirst));
    EXPECT_EQ(cmbTargetTarget()->Text(), QString::number(kFirst));
    m_plotSource()->Select(kSecond);
    EXPECT_EQ(cmbTargetTarget()->Text(), QString::number(kSecond));
    // Nothing selected there leaves the target as it is.
    m_plotSource()->Select(0);
    EXPECT_EQ(cmbTargetTarget()->Text(), QString::number(kSecond));

    // The user picks a station from the box's list.
    SSTab()->SetTab(4);
    QComboBox* box = cmbTargetTarget()->View();
    const int iItem = box->findText(QString::number(kFirst));
    ASSERT_GE(iItem, 0);
    emit box->activated(iItem);
    EXPECT_EQ(m_stationStore().selected(), kFirst);
    m_plotSource()->Select(kSecond);
    // The user types an MMSI into the box, then a text that names none.
    QLineEdit* edit = cmbTargetTarget()->View()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(kFirst));
    EXPECT_EQ(m_stationStore().selected(), kFirst);
    SSTab()->SetTab(11);
    view.refresh();
    EXPECT_EQ(StationsCurrent(view), kFirst);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(m_stationStore().selected(), 0u);
}

// Beyond the station store's bound the station list holds the store's stations: the one the
// store drops to make room (heard longest ago: the first of three heard within one second,
// not the lowest MMSI) leaves the list, and the counts in panel 2 follow.
TEST_F(TargetSelection, StationListFollowsTheStoreBeyondItsBound)
{
    stations::StationLimits limits = m_stationStore().limits();
    limits.maxStations = 2;
    m_stationStore().setLimits(limits);
    TargetGridInit(true);
    Heard(*this, 366000001, 49.3);
    Heard(*this, 211000002, 49.2);
    Heard(*this, 503000003, 49.1);
    Heard(*this, 211000002, 49.2);
    QStringList list;
    for (int i = 0; i < cmbTargetTarget()->ListCount(); ++i)
        list << cmbTargetTarget()->List(i);
    EXPECT_EQ(list, (QStringList{"211000002", "503000003"}));
    EXPECT_EQ(m_stationStore().find(366000001), nullptr);
    EXPECT_EQ(StatusBar()->PanelText(2), "2 Targets, 4 Messages");
    EXPECT_EQ(cmbTargetTarget()->Text(), "366000001") << "the selected target is text: it stays";
}

TEST_F(TargetSelection, TipsNameTheColumnUnderTheMouse)
{
    Fill({"366000001"});
    struct Case {
        int col;
        int dbm;
        const char* tip;
    };
    const Case cases[] = {
        {1, 1, "Martime Mobile Service Identifier"},
        {3, 1, "Signal Level (dBm)"},
        {3, 0, "Signal Level"},
        {4, 1, "Threshold Level (dBm), default=-107"},
        {5, 1, "Signal to Noise Ratio (dB), bigger is better"},
        {5, 0, "Signal to Noise Ratio, bigger is better"},
        {13, 1, "Speed Over Ground (kts)"},
        {16, 0, "Missing Messages"},
    };
    for (const Case& c : cases) {
        // The check box decides whether a tip names the unit, so it is set before the mouse moves:
        // column 3 gives "Signal Level (dBm)" with 1 and "Signal Level" with 0.
        chkRxNasaPower()->SetValue(c.dbm);
        for (int r : {0, 1}) {
            const QPointF p = Centre(r, c.col);
            grdTargetData_MouseMove(0, 0, static_cast<float>(p.x()), static_cast<float>(p.y()));
            EXPECT_EQ(grdTargetData()->ToolTipText(), c.tip) << c.col << " row " << r;
        }
    }
    // A point 100 twips below the last row is over no cell. The tip of the last case is still set
    // at this time, so it has to be cleared, not just left alone.
    const double below = grdTargetData()->RowPos(1) + grdTargetData()->RowHeight(1) + 100;
    grdTargetData_MouseMove(0, 0, 100, static_cast<float>(below));
    EXPECT_EQ(grdTargetData()->ToolTipText(), "");
}

TEST_F(TargetSelection, RowAndColumnUnderAPosition)
{
    Fill({"366000001", "211000002"});
    auto& g = *grdTargetData();
    qint32 r = 0, c = 0;
    // Shared border: the lower-numbered column wins; a zero-width column only at its position.
    GridGetRowCol(g, static_cast<float>(g.ColPos(2)), static_cast<float>(g.RowPos(1) + 1), r, c);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    GridGetRowCol(g, static_cast<float>(g.ColPos(0)), 1, r, c);
    EXPECT_EQ(c, 0);
    GridGetRowCol(g, static_cast<float>(g.ColPos(16) + 700), static_cast<float>(g.RowPos(2) + 1), r, c);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, 2);
}

} // namespace
