// Selecting a station by its MMSI cell, tracking it, and the column tips.
#include "support/frmMainTest.h"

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
    w->GridGetRowCol(g, static_cast<float>(g.ColPos(2)), static_cast<float>(g.RowPos(1) + 1), r, c);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    // Columns 0 and 1 both start here, as column 0 has no width, and the lower number wins. The
    // height of 1 falls in the header row.
    w->GridGetRowCol(g, static_cast<float>(g.ColPos(0)), 1, r, c);
    EXPECT_EQ(c, 0);
    // Column 16 is 600 wide, so 700 is 100 past its right edge and gives -1. The row is still
    // found: each direction is looked up on its own.
    w->GridGetRowCol(g, static_cast<float>(g.ColPos(16) + 700), static_cast<float>(g.RowPos(2) + 1), r, c);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, 2);
}

} // namespace
