/*
 * Checks how the target table is laid out, sorted and filtered, from single modes up to a long
 * random run compared with a model. Pick gives a combo box the focus before changing it, which
 * makes the change count as the user's; a plain SetText leaves the table alone. A picked sort mode
 * ends up in m_lSortCol, m_lSortDirection and m_lSortCount, which SortCompare reads. Rows move as
 * messages or levels arrive, so the tests follow the newest one through m_lTargetRow.
 */
#include "TargetsFixture.h"

#include "core/Format.h"

#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <random>

using platform::FlexGrid;

namespace {

const char* const kHeaders[17] = {"",    "MMSI", "Ch",  "Signal", "Thres", "Snr",  "Time", "Message Id", "Rng",
                                  "Brg", "Lat",  "Lon", "Rot",    "Sog",   "Last", "Spec", "Miss"};

TEST_F(TargetsTest, DetailModesShowTheirColumnsWithHeaders)
{
    struct Case {
        const char* name;
        std::vector<long> shownBeyond9;
    };
    // The modes are picked in turn on the same grid, so each also has to undo the one before:
    // Speed must hide columns 10 and 11 again after Lat/Lon.
    const Case cases[] = {
        {"None", {}},
        {"Lat/Lon", {10, 11}},
        {"Speed", {12, 13}},
        {"Missing", {12, 13, 14, 15, 16}},
        {"All", {10, 11, 12, 13, 14, 15, 16}},
    };
    const FlexGrid& grid = *grdTargetData();
    for (const Case& c : cases) {
        Pick(*cmbTargetDetail(), c.name);
        EXPECT_EQ(grid.ColWidth(0), 0) << c.name;
        for (long col = 1; col < 17; ++col) {
            const bool bShown =
                col <= 9 || std::find(c.shownBeyond9.begin(), c.shownBeyond9.end(), col) != c.shownBeyond9.end();
            EXPECT_EQ(grid.TextMatrix(0, col), bShown ? kHeaders[col] : "") << c.name << " column " << col;
            EXPECT_EQ(grid.ColWidth(col) > 0, bShown) << c.name << " column " << col;
        }
    }
}

TEST_F(TargetsTest, CellsShowTheirTemplatesAndWidestValuesWhole)
{
    // With "All" no column but 0 is hidden, so the other widths can be measured. The flush and the
    // event loop let pending grid and layout changes reach the view before its sizes are read.
    Pick(*cmbTargetDetail(), "All");
    SSTab()->SetTab(4);
    w->show();
    QTableView* view = grdTargetData()->View();
    grdTargetData()->Flush();
    QCoreApplication::processEvents();
    // Per column: its template and the widest texts its cells take.
    const std::vector<std::vector<const char*>> texts = {
        {},
        {"------MMSI-----", "211000002"},
        {"-Ch-", "B"},
        {"-Signal-", "-107"},
        {"-Thres-", "-107"},
        {"-Snr-", "99"},
        {"-hh:mm:ss-", "23:59:59"},
        {"000000000000000000000000", "18=Class B Standard Position"},
        {"--Rng--", "5400.0", "1234.5"},
        {"--Brg--", "359"},
        {"-00-00.00-N-", "49°09.45'N", "00°00.00'S"},
        {"-000-00.00-W-", "123°11.12'W", "000°00.00'E"},
        {"--Rot--", "-720"},
        {"--Sog--", "102.3"},
        {"-Last-", "360"},
        {"-Spec-", "360"},
        {"-Miss-", "99"},
    };
    for (int c = 1; c < 17; ++c) {
        // The text rect the view's style gives a cell of this column, the grid line off.
        QStyleOptionViewItem option;
        // The style works out the text rectangle from the option, margins taken off, so comparing
        // the text with the bare column width would pass texts that are cut. HasDisplay tells the
        // style that there is text to place.
        option.initFrom(view);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.rect = QRect(0, 0, view->columnWidth(c) - (view->showGrid() ? 1 : 0), view->rowHeight(0));
        for (const char* text : texts[static_cast<size_t>(c)]) {
            option.text = QString::fromUtf8(text);
            option.font = view->font();
            const QRect r = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
            EXPECT_GE(r.width(), QFontMetrics(option.font).horizontalAdvance(option.text))
                << kHeaders[c] << ": " << text;
        }
    }
}

TEST_F(TargetsTest, HiddenColumnsKeepTheirCells)
{
    Enter({"10:00:00", 366000001});
    TargetSetLatLon(QStringLiteral("49-10.00N"), QStringLiteral("123-05.50W"));
    Pick(*cmbTargetDetail(), "Lat/Lon");
    Pick(*cmbTargetDetail(), "None");
    EXPECT_EQ(grdTargetData()->ColWidth(10), 0);
    EXPECT_EQ(grdTargetData()->TextMatrix(0, 10), "");
    EXPECT_EQ(grdTargetData()->TextMatrix(1, 10), "49-10.00N");
    EXPECT_EQ(Column(0), QStringList{"1"}) << "a layout without clearing keeps the rows";
    EXPECT_EQ(cmbTargetTarget()->ListCount(), 1);
}

TEST_F(TargetsTest, ListChangesMadeByTheLogicAreIgnored)
{
    Enter({"10:00:00", 211000002, "3.2"});
    Enter({"10:00:01", 366000001, "12.5"});
    // The combo has no focus here, so neither change may act. Sorting by range would put 366000001
    // at 12.5 above 211000002 at 3.2; the unchanged order and key column 1 show that it did not
    // happen.
    cmbTargetDetail()->SetText(QStringLiteral("All")); // as restoring the settings does
    EXPECT_EQ(grdTargetData()->ColWidth(10), 0);
    cmbTargetSort()->SetText(QStringLiteral("Range"));
    EXPECT_EQ(Column(1), (QStringList{"211000002", "366000001"}));
    EXPECT_EQ(m_lSortCol()[1], 1);
}

// No start yet: the grid has its design shape.
class TargetsBeforeStartTest : public frmMainTest {};

TEST_F(TargetsBeforeStartTest, DetailModeBeforeTheFirstStartLaysOutTheTable)
{
    FlexGrid& grid = *grdTargetData();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 2);
    TargetsTest::Pick(*cmbTargetDetail(), "All");
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Cols(), 17);
    EXPECT_EQ(grid.TextMatrix(0, 16), "Miss");
    EXPECT_EQ(m_lTargetRow(), -1);
}

TEST_F(TargetsTest, MmsiModeGroupsStationsOldestFirstInOneMergedCell)
{
    Enter({"10:00:05", 211000002});
    Enter({"10:00:03", 209000001});
    Enter({"10:00:01", 211000002});
    // Message 3 is the newest but carries the earliest time of 211000002, so it goes above message
    // 1 of the same station and m_lTargetRow becomes 2. Column 0 shows the resulting order by
    // message number: 2, 3, 1.
    EXPECT_EQ(Column(1), (QStringList{"209000001", "211000002", "211000002"}));
    EXPECT_EQ(Column(6), (QStringList{"10:00:03", "10:00:01", "10:00:05"}));
    EXPECT_EQ(Column(0), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(m_lTargetRow(), 2);
    // View rows are the data rows (the header row is the view's header).
    grdTargetData()->Flush();
    EXPECT_EQ(grdTargetData()->View()->rowSpan(0, 1), 1);
    EXPECT_EQ(grdTargetData()->View()->rowSpan(1, 1), 2);
}

TEST_F(TargetsTest, RangeModePutsTheFarthestFirstAndNoRangeLast)
{
    Pick(*cmbTargetSort(), "Range");
    Enter({"10:00:00", 211000002});
    Enter({"10:00:01", 366000001, "3.2"});
    Enter({"10:00:02", 503000003, "12.5"});
    // A missing range counts as 0, so in descending order it comes last. The sort keys sit at
    // indexes 1 and 2: column 8 with direction 4, numeric descending, then column 6 with direction
    // 7, text ascending, which puts older messages first among equal ranges.
    EXPECT_EQ(Column(8), (QStringList{"12.5", "3.2", ""}));
    EXPECT_EQ(m_lTargetRow(), 1);
    EXPECT_EQ(m_lSortCol()[1], 8);
    EXPECT_EQ(m_lSortDirection()[1], 4);
    EXPECT_EQ(m_lSortCol()[2], 6);
    EXPECT_EQ(m_lSortDirection()[2], 7);
    EXPECT_EQ(m_lSortCount(), 2);
}

TEST_F(TargetsTest, SignalModeSortsWhenTheLevelArrives)
{
    // A level arrives after its message, so in this mode TargetSetSignal has to sort as well. The
    // order is ascending and an empty level counts as 0, above the negative levels. Row 4
    // therefore stays last until -90 moves it between -101 and -72.
    Pick(*cmbTargetSort(), "Signal");
    Enter({"10:00:00", 211000002});
    TargetSetSignal(QStringLiteral("-72"), QStringLiteral("-107"));
    Enter({"10:00:01", 366000001});
    TargetSetSignal(QStringLiteral("-101"), QStringLiteral("-107"));
    Enter({"10:00:02", 503000003});
    EXPECT_EQ(Column(3), (QStringList{"-101", "-72", ""}));
    Enter({"10:00:03", 209000001});
    EXPECT_EQ(Column(1).last(), "209000001") << "a new row waits for its level at the end";
    EXPECT_EQ(m_lTargetRow(), 4);
    TargetSetSignal(QStringLiteral("-90"), QStringLiteral("-107"));
    EXPECT_EQ(Column(3), (QStringList{"-101", "-90", "-72", ""}));
    EXPECT_EQ(Column(1), (QStringList{"366000001", "209000001", "211000002", "503000003"}));
}

TEST_F(TargetsTest, PickingASortModeBeforeAnyMessageDoesNothing)
{
    Pick(*cmbTargetSort(), "Range");
    EXPECT_EQ(m_lSortCount(), 0);
    EXPECT_TRUE(platform::MessageBoxLog::Take().isEmpty());
    EXPECT_EQ(grdTargetData()->Rows(), 1);
    EXPECT_TRUE(grdTargetData()->Redraw());
}

TEST_F(TargetsTest, PickingASortModeResortsAndTheSignalRowFollows)
{
    // The ranges fall as the MMSIs fall, so the two modes give opposite orders. The newest
    // message, 211000002, moves from row 1 to row 3, and m_lTargetRow must move with it or the
    // level would go to another station.
    Enter({"10:00:00", 503000003, "9.0"});
    Enter({"10:00:01", 366000001, "5.0"});
    Enter({"10:00:02", 211000002, "1.0"});
    EXPECT_EQ(Column(1), (QStringList{"211000002", "366000001", "503000003"}));
    EXPECT_EQ(m_lTargetRow(), 1);
    Pick(*cmbTargetSort(), "Range");
    EXPECT_EQ(Column(8), (QStringList{"9.0", "5.0", "1.0"}));
    EXPECT_EQ(m_lTargetRow(), 3);
    TargetSetSignal(QStringLiteral("-80"), QStringLiteral("-107"));
    EXPECT_EQ(Column(3), (QStringList{"", "", "-80"})) << "the level goes to the latest message's row";
    Pick(*cmbTargetSort(), "MMSI");
    EXPECT_EQ(Column(1), (QStringList{"211000002", "366000001", "503000003"}));
}

TEST_F(TargetsTest, SortCompareByDirectionCode)
{
    struct Case {
        const char* name;
        qint32 lDirection1;
        const char* s1a; // key 1: row 1, row 2
        const char* s1b;
        const char* s2a; // key 2 (text ascending): row 1, row 2
        const char* s2b;
        short iCmp;
    };
    // The result is 1 when row 1 belongs after row 2, -1 when it belongs before, and 0 for a tie
    // in both keys. As numbers 9 is below 10, though as text it is above. "0.0" and an empty cell
    // are both 0, so the times decide: 10:00:05 is later, giving 1. By character code 'a' is 97
    // and 'B' is 66, so 'a' comes after.
    const Case cases[] = {
        {"numeric ascending", 3, "12.5", "3.2", "", "", 1},
        {"numeric, not text, order", 3, "9", "10", "", "", -1},
        {"numeric descending", 4, "12.5", "3.2", "", "", -1},
        {"no number counts as 0", 4, "", "-1", "", "", -1},
        {"equal numbers: key 2 decides", 3, "0.0", "", "10:00:05", "10:00:01", 1},
        {"text ascending by character code", 7, "a", "B", "", "", 1},
        {"text descending", 8, "10:00:01", "10:00:05", "", "", 1},
        {"all keys equal", 3, "5", "5", "10:00:00", "10:00:00", 0},
    };
    QWidget host;
    FlexGrid grid(&host);
    grid.SetRows(3);
    grid.SetCols(3);
    m_lSortCount() = 2;
    m_lSortCol()[1] = 1;
    m_lSortCol()[2] = 2;
    m_lSortDirection()[2] = 7;
    for (const Case& c : cases) {
        m_lSortDirection()[1] = c.lDirection1;
        grid.SetTextMatrix(1, 1, QString::fromLatin1(c.s1a));
        grid.SetTextMatrix(2, 1, QString::fromLatin1(c.s1b));
        grid.SetTextMatrix(1, 2, QString::fromLatin1(c.s2a));
        grid.SetTextMatrix(2, 2, QString::fromLatin1(c.s2b));
        // 99 is not a possible result, so a call that leaves iCmp unset is noticed.
        short iCmp = 99;
        SortCompare(grid, 1, 2, iCmp);
        EXPECT_EQ(iCmp, c.iCmp) << c.name;
    }
    EXPECT_TRUE(platform::MessageBoxLog::Take().isEmpty());

    // An unsupported direction is reported in one message box and the rows count as equal. The log
    // was emptied just above, so the box can only come from this call.
    m_lSortDirection()[1] = 5;
    short iCmp = 99;
    SortCompare(grid, 1, 2, iCmp);
    EXPECT_EQ(iCmp, 0);
    EXPECT_EQ(platform::MessageBoxLog::Take(), QStringList{"SortCompare, Sort Direction Not Supported"});
}

TEST_F(TargetsTest, TrackingShowsOnlyTheSelectedTargetsRows)
{
    cmbTargetTarget()->SetText(QStringLiteral("366000001"));
    Enter({"10:00:00", 366000001});
    Enter({"10:00:01", 211000002});
    chkTargetTrack()->SetValue(1);
    Enter({"10:00:02", 503000003});
    Enter({"10:00:03", 366000001});
    const FlexGrid& grid = *grdTargetData();
    // The loop covers rows entered before tracking was switched on too: the earlier 211000002 row
    // must be hidden as well. A hidden row keeps its cells and has height 0, while a shown one is
    // as high as the header.
    for (long r = 1; r < grid.Rows(); ++r) {
        const bool bTarget = grid.TextMatrix(r, 1) == "366000001";
        EXPECT_EQ(grid.RowHeight(r), bTarget ? grid.RowHeight(0) : 0) << "row " << r;
    }
    cmbTargetTarget()->SetText(QStringLiteral("999"));
    Enter({"10:00:04", 211000002});
    for (long r = 1; r < grid.Rows(); ++r)
        EXPECT_EQ(grid.RowHeight(r), 0) << "row " << r;
    EXPECT_GT(grid.RowHeight(0), 0);
}

// The table against a plain model of it: the oldest rows beyond 256 go, then a stable sort of
// all rows by the two keys after every message (MMSI, Range) or level (Signal). The
// table sorts only what a message changed, so it must come out the same every time.
TEST_F(TargetsTest, TableMatchesAFullStableSortThroughout)
{
    struct Row {
        int iNumber;
        QString sMmsi, sTime, sRange, sSignal;
    };
    std::vector<Row> model;
    int iMode = 0;
    auto key = [&](const Row& r) -> const QString& {
        return iMode == 0 ? r.sMmsi : (iMode == 1 ? r.sRange : r.sSignal);
    };
    auto before = [&](const Row& a, const Row& b) {
        // LeadingNumber lets an empty range or level take part in the order as a number. Times
        // have fixed width and the run stays within one day, so comparing them as text gives their
        // order in time.
        const double d1 = core::LeadingNumber(key(a)), d2 = core::LeadingNumber(key(b));
        if (d1 != d2)
            return iMode == 1 ? d1 > d2 : d1 < d2;
        return a.sTime < b.sTime;
    };
    // Rows equal in both keys keep their previous order, so the result depends on earlier sorts.
    // The model must therefore sort at the same moments as the table.
    auto resort = [&] { std::stable_sort(model.begin(), model.end(), before); };

    // The fixed seed repeats the same run every time, and taking the remainder in draw avoids the
    // standard distributions, whose results differ between libraries.
    std::mt19937 random(20240501);
    auto draw = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const modes[] = {"MMSI", "Range", "Signal"};
    int iSeconds = 8 * 3600;
    for (int m = 1; m <= 1500; ++m) {
        if (draw(150) == 0) {
            iMode = draw(3);
            Pick(*cmbTargetSort(), modes[iMode]);
            resort();
        }
        iSeconds += draw(3);
        const QString sTime = core::FormatTime(QTime(0, 0).addSecs(iSeconds));
        const qint32 lMmsi = 200000000 + 1000 * draw(40);
        const int iRange = draw(8); // 0: none, 1: "0.0", else a few values so ties occur
        const QString sRange = iRange == 0 ? QString() : core::FormatNumber((iRange - 1) * 2.5, "0.0");

        // Old rows go before the new one is added: at message 257 number 1 is removed, 255 rows
        // remain and the new row makes 256.
        if (model.size() >= 255)
            model.erase(std::remove_if(model.begin(), model.end(), [&](const Row& r) { return r.iNumber <= m - 256; }),
                        model.end());
        model.push_back(Row{m, QString::number(lMmsi), sTime, sRange, QString()});
        // In Signal mode the new row stays at the end until its level arrives, as in the table.
        if (iMode != 2)
            resort();
        // Msg holds bare pointers, so these byte arrays must live until Enter returns.
        const QByteArray time = sTime.toLatin1();
        const QByteArray range = sRange.toLatin1();
        Enter({time.constData(), lMmsi, range.isEmpty() ? nullptr : range.constData()});

        // Levels for most messages; now and then a second one (the other port's
        // receiver), for a row that the first may have sorted already.
        for (int iReports = draw(3) != 0 ? 1 + (draw(6) == 0) : 0; iReports > 0; --iReports) {
            const QString sLevel = QString::number(-60 - 5 * draw(6));
            TargetSetSignal(sLevel, QStringLiteral("-107"));
            for (Row& r : model)
                if (r.iNumber == m)
                    r.sSignal = sLevel;
            if (iMode == 2)
                resort();
        }

        QStringList expected;
        for (const Row& r : model)
            expected << QString::number(r.iNumber);
        // The message numbers alone fix the whole row order. The run stops at the first
        // difference, since later sorts would build on it and hide where it began.
        ASSERT_EQ(Column(0), expected) << "after message " << m << " in mode " << modes[iMode];
        ASSERT_EQ(grdTargetData()->TextMatrix(m_lTargetRow(), 0), QString::number(m)) << "message " << m;
    }
}

} // namespace
