// The Stations tab and the station memory through the real window: messages fed to input
// port #1 as a receiver sends them, the tab shown offscreen.
#include "support/frmMainTest.h"

#include "sim/AisEncode.h"
#include "stations/StationColumns.h"
#include "stations/view/StationFilter.h"
#include "stations/view/StationModel.h"
#include "stations/view/StationsView.h"
#include "storage/StationMemory.h"
#include "support/Pty.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using stations::Column;

// Tab numbers count from 0, so 11 is the twelfth tab.
constexpr int kStationsTab = 11;
constexpr std::uint32_t kRunner = 316001234;  // 2 nm north, closing: dangerous
constexpr std::uint32_t kTrawler = 227006000; // 9.5 nm east, class A, no static data
constexpr std::uint32_t kYacht = 235009000;   // class B, "SEA WIND", no position
constexpr std::uint32_t kFar = 244820000;     // 10 nm south, standing still

// Degrees and minutes to decimal degrees: Lat(49, 16.45) = 49 + 0.27417 = 49.27417. It serves
// longitudes too, with the sign put in front of the call: -Lat(123, 11.12) = -123.18533, whereas
// Lat(-123, 11.12) would add the minutes in the wrong direction.
double Lat(double dDegrees, double dMinutes) { return dDegrees + dMinutes / 60; }

// Drives the tab the way a receiver and a user do. The helpers encode AIS messages and feed them
// as sentences, the window fills its station store from them, and the view copies the store into
// its table at a refresh. A test that reads the table after new traffic must therefore call
// refresh() or wait for the paced update.
class StationsTab : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        // A fixed time lets the tests name ages as exact numbers, such as 660 s after an advance
        // of eleven minutes.
        platform::Clock::Set(QDateTime(QDate(2026, 5, 1), QTime(10, 15, 2)));
        w->show();
    }
    stations::StationsView& View() { return *m_stationsView(); }
    QTableView& Table() { return *View().table(); }
    // The model the table itself shows, so its rows are already sorted and filtered. A row number
    // taken from it holds until the next sort, filter or update; look it up again with RowOf()
    // after that.
    QAbstractItemModel& Shown() { return *Table().model(); }

    // Index 0 is input port #1. The carriage return ends the sentence.
    void Line(const QString& sSentence) { Feed(0, sSentence + "\r"); }
    void Message(const core::AisBitWriter& bits, QChar cChannel = u'A')
    {
        // A long message is split over several sentences, as the static data of type 5 with its
        // 424 bits is. They have to go in one after the other for the message to be put together
        // again.
        for (const QString& s : core::AisVdmSentences(bits, cChannel, 1))
            Line(s);
    }
    // Sends a class A position report. Speed and course are in the raw units of AIS, tenths of a
    // knot and tenths of a degree: 100 and 1800 mean 10.0 kn on course 180.0°.
    void Position(std::uint32_t mmsi, double dLatitude, double dLongitude, int iSog, int iCog)
    {
        core::AisPositionA p;
        p.lMmsi = mmsi;
        p.lLatitude = core::AisCoordinateRaw(dLatitude);
        p.lLongitude = core::AisCoordinateRaw(dLongitude);
        p.iSog = iSog;
        p.iCog = iCog;
        Message(core::AisEncodePositionA(p));
    }
    // Sends the class A static and voyage data, which carries the name and call sign but no
    // position. A station known from this alone has no range.
    void Static(std::uint32_t mmsi, const QString& sName, const QString& sCallSign)
    {
        core::AisStaticVoyage v;
        v.lMmsi = mmsi;
        v.sName = sName;
        v.sCallSign = sCallSign;
        // Shown as "70 Cargo" in the details.
        v.iShipType = 70;
        Message(core::AisEncodeStaticVoyage(v));
    }
    // Own ship at 49°16.45'N 123°11.12'W, still; four stations around it.
    void Traffic()
    {
        // The own position comes in on the second port. Ranges are measured from it, so it goes in
        // before the stations.
        Feed(1, WithChecksum("$GPRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,191194,020.3,E") + "\r");
        const double dOwnLon = -Lat(123, 11.12);
        // With the position below, this makes two messages from the runner, a count that the
        // details and the station memory tests rely on.
        Static(kRunner, QStringLiteral("COAST RUNNER"), QStringLiteral("CFA1234"));
        // Two minutes of latitude north are 2 nm. At 10 kn due south it heads straight for the own
        // ship, which lies still, and would be there in 12 minutes; that makes it the dangerous
        // one.
        Position(kRunner, Lat(49, 18.45), dOwnLon, 100, 1800);
        // A minute of longitude is shorter than a mile by the cosine of the latitude. For 9.5 nm
        // the offset is 9.5 / 60 / 0.6524 = 0.2427 degrees.
        Position(kTrawler, Lat(49, 16.45), dOwnLon + 9.5 / 60 / std::cos(Lat(49, 16.45) * M_PI / 180), 0, 0);
        core::AisStaticB b; // part A: the name
        b.lMmsi = kYacht;
        b.sName = QStringLiteral("SEA WIND");
        Message(core::AisEncodeStaticBPartA(b));
        // Latitude 16.45' less 6.45' is ten minutes, so 10 nm.
        Position(kFar, Lat(49, 6.45), dOwnLon, 0, 0);
    }
    void ShowStations()
    {
        SSTab()->SetTab(kStationsTab);
        // Brings the table up to date at once, so that the tests need not wait for the paced
        // update.
        View().refresh();
    }
    // The MMSIs of the shown rows, top to bottom.
    std::vector<std::uint32_t> Order()
    {
        std::vector<std::uint32_t> out;
        // Reads the MMSI back from the cell's text, so the result is the order a user sees,
        // whatever order the store has.
        for (int r = 0; r < Shown().rowCount(); ++r)
            out.push_back(Shown().index(r, int(Column::Mmsi)).data().toString().toUInt());
        return out;
    }
    // Gives -1 when no shown row has the MMSI, which includes a station that the filter hides.
    int RowOf(std::uint32_t mmsi)
    {
        for (int r = 0; r < Shown().rowCount(); ++r)
            if (Shown().index(r, int(Column::Mmsi)).data().toString().toUInt() == mmsi)
                return r;
        return -1;
    }
    QColor Foreground(std::uint32_t mmsi)
    {
        // The colour is read from the first column. A row in the normal colour has no foreground
        // value at all, and the brush read here would then be a default one; tests for normal rows
        // ask isValid() instead.
        return Shown().index(RowOf(mmsi), 0).data(Qt::ForegroundRole).value<QBrush>().color();
    }
};

TEST_F(StationsTab, IsATwelfthTabAfterTheDesignedOnes)
{
    // Stops the test here if the tab does not exist, before its caption is read.
    ASSERT_GT(SSTab()->Tabs(), kStationsTab);
    EXPECT_EQ(SSTab()->TabCaption(10), QStringLiteral("Output"));
    EXPECT_EQ(SSTab()->TabCaption(kStationsTab), QStringLiteral("Stations"));
    EXPECT_EQ(View().exportButton()->text(), QStringLiteral("Export..."));
    for (int c = 0; c < stations::kColumnCount; ++c)
        EXPECT_EQ(Shown().headerData(c, Qt::Horizontal).toString(), stations::columnHeader(Column(c)));
    // The loop compares with columnHeader() itself, so one header is also checked against its
    // literal text.
    EXPECT_EQ(Shown().headerData(int(Column::Range), Qt::Horizontal).toString(), QStringLiteral("Range (nm)"));
}

TEST_F(StationsTab, FollowsTheStoreOnlyWhileShown)
{
    SSTab()->SetTab(0);
    Traffic();
    // Twice the pacer's interval, long enough for an update to show up if the hidden tab made one.
    QTest::qWait(2 * platform::ViewPacer::kIntervalMs);
    EXPECT_EQ(Shown().rowCount(), 0) << "a hidden tab reads nothing";
    SSTab()->SetTab(kStationsTab); // shown: brought up to date at once
    EXPECT_EQ(Shown().rowCount(), 4);
    Position(911000001, Lat(49, 16.45), -123, 0, 0);
    // Checked before the test waits for anything, so the paced update has not had its turn yet.
    EXPECT_EQ(Shown().rowCount(), 4) << "at the next paced update, not at the message";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown().rowCount() == 5; }, 5000));
    // Until the next update, the rows of stations that left read empty (a new run here).
    DisplayClear();
    // The store is empty now but the table still has its five rows. Reading them must give empty
    // cells and must not reach for stations that are gone.
    ASSERT_EQ(Shown().rowCount(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(Shown().index(r, int(Column::Name)).data().toString().isEmpty());
    View().refresh();
    EXPECT_EQ(Shown().rowCount(), 0);
}

TEST_F(StationsTab, ShowsCountsDangerAndStaleness)
{
    Traffic();
    ShowStations();
    ASSERT_EQ(Shown().rowCount(), 4);
    const int r = RowOf(kRunner);
    EXPECT_EQ(Shown().index(r, int(Column::Name)).data().toString(), QStringLiteral("COAST RUNNER"));
    EXPECT_EQ(Shown().index(r, int(Column::CallSign)).data().toString(), QStringLiteral("CFA1234"));
    // The flag follows from the first three digits of the MMSI, 316 for Canada.
    EXPECT_EQ(Shown().index(r, int(Column::Flag)).data().toString(), QStringLiteral("Canada"));
    EXPECT_EQ(Shown().index(r, int(Column::Range)).data().toString(), QStringLiteral("2.0"));
    EXPECT_EQ(Foreground(kRunner), QColor(200, 0, 0));
    // Ten miles off and standing still, it is neither dangerous nor stale, so it has no colour of
    // its own.
    EXPECT_FALSE(Shown().index(RowOf(kFar), 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(View().countLabel()->text(), QStringLiteral("4 shown of 4 heard, 1 dangerous"));

    // Eleven minutes later only the trawler has been heard again.
    platform::Clock::Advance(11 * 60 * 1000);
    // This message renews the trawler's age. The other stations keep the time of their last
    // message and are now 660 s old, which is past the limit for stale.
    Position(kTrawler, Lat(49, 16.45), -123, 0, 0);
    View().refresh();
    EXPECT_EQ(Foreground(kFar), QColor(128, 128, 128));
    EXPECT_EQ(Foreground(kYacht), QColor(128, 128, 128));
    EXPECT_FALSE(Shown().index(RowOf(kTrawler), 0).data(Qt::ForegroundRole).isValid());
    // 11 * 60 = 660 seconds.
    EXPECT_EQ(Shown().index(RowOf(kFar), int(Column::Age)).data().toString(), QStringLiteral("660"));
}

// A recording of long ago ages its stations by its own lines, during a burst and after it.
TEST_F(StationsTab, APlaybackAgesItsStationsByItsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    {
        core::AisPositionA p;
        p.lMmsi = kTrawler;
        p.lLatitude = core::AisCoordinateRaw(49.5);
        p.lLongitude = core::AisCoordinateRaw(-123.0);
        // The file is a local of this inner block, so it is closed and fully written before the
        // playback opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& s : core::AisVdmSentences(core::AisEncodePositionA(p), u'A', 1))
            f.write("05/01/2016 10:00:00 " + s.toLatin1() + "\r\n");
        // A line without a station: it does nothing but move the time of the recording on by 30 s.
        f.write("05/01/2016 10:00:30 " + WithChecksum("$GPTXT,01,01,02,end").toLatin1() + "\r\n");
    }
    // Both ways of playing must end with the same table. The second pass also shows that the
    // station of the first is not counted twice.
    for (bool bBurst : {true, false}) {
        // The answer has to be queued before the click, because the click opens the file dialog.
        platform::FileDialog::QueueAnswer(path);
        Toolbar()->Click(bBurst ? "Playback Burst" : "Playback");
        // A burst runs by itself as events are handled. The normal playback moves with the clock,
        // so the loop below steps the clock by a second and calls the timer's handler; 40 steps
        // cover the 30 s of the recording with some to spare.
        if (bBurst)
            ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bPlaybackBurst(); }));
        else
            for (int i = 0; i < 40 && m_bPlayback(); ++i) {
                platform::Clock::Advance(1000);
                tmrTime_Timer();
            }
        ShowStations();
        ASSERT_EQ(Shown().rowCount(), 1) << bBurst;
        // From 10:00:00 to the last line at 10:00:30. Measured against the clock, set to 2026, the
        // age would be ten years and the row stale.
        EXPECT_EQ(Shown().index(0, int(Column::Age)).data().toString(), QStringLiteral("30")) << bBurst;
        EXPECT_FALSE(Shown().index(0, 0).data(Qt::ForegroundRole).isValid()) << bBurst; // not stale
    }
}

TEST_F(StationsTab, SortsNumbersAsNumbersWithEmptyCellsLastAndKeepsTheSort)
{
    Traffic();
    ShowStations();
    // A click on a header sorts by it; a second click turns the order.
    const int x = Table().horizontalHeader()->sectionViewportPosition(int(Column::Range)) + 5;
    // The mouse events of a header go to its viewport. The point lies 5 pixels inside the section,
    // clear of the text and at its left end.
    QTest::mouseClick(Table().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(Table().horizontalHeader()->sortIndicatorSection(), int(Column::Range));
    // The first click may sort either way. A second one, if needed, makes sure that the checks
    // start from ascending order.
    if (Table().horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        QTest::mouseClick(Table().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    // Compared as text, "10.0" would come before "2.0" and "9.5".
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kRunner, kTrawler, kFar, kYacht})) << "2, 9.5, 10, empty";
    QTest::mouseClick(Table().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    // The yacht has no position and so no range. Simply reversing the ascending order would put it
    // on top.
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kFar, kTrawler, kRunner, kYacht})) << "empty last also downwards";

    // The trawler comes to 1 nm: the sort follows at the next update.
    Position(kTrawler, Lat(49, 16.45), -Lat(123, 11.12) + 1.0 / 60 / std::cos(Lat(49, 16.45) * M_PI / 180), 0, 0);
    View().refresh();
    // Still descending: 10, 2 and now 1 nm, then the empty cell.
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kFar, kRunner, kTrawler, kYacht}));

    // Texts without regard to case, empty names last.
    Table().sortByColumn(int(Column::Name), Qt::AscendingOrder);
    // The trawler and the far station have no names and both go to the end.
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kRunner, kYacht, kTrawler, kFar}));
}

TEST_F(StationsTab, FilterMatchesNameMmsiOrCallSignAsYouType)
{
    Traffic();
    ShowStations();
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::uint32_t> shown; // by MMSI
    };
    // The text may match anywhere in a field. "23" is found in 235009000 and at the end of
    // 316001234, but neither in 227006000 nor in 244820000.
    const Case cases[] = {
        {"name, any case", "runner", {kRunner}},
        {"part of an MMSI", "2350", {kYacht}},
        {"call sign", "cfa1", {kRunner}},
        {"digits of two", "23", {kYacht, kRunner}},
        {"nothing", "NO SUCH", {}},
        {"cleared", "", {kTrawler, kYacht, kRunner, kFar}},
    };
    // A fixed order by MMSI, so that the expected rows can simply be sorted as numbers.
    Table().sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    for (const Case& c : cases) {
        // Without this the keys would be added to the text of the case before. The last case types
        // nothing and so tests the clearing itself.
        View().filterBox()->clear();
        QTest::keyClicks(View().filterBox(), QString::fromLatin1(c.text));
        std::vector<std::uint32_t> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Order(), expected) << c.name;
        // The second number stays at 4, since it counts the stations heard and not the ones that
        // pass the filter. The number of dangerous ones follows, hence the check of the start
        // alone.
        EXPECT_TRUE(View().countLabel()->text().startsWith(QStringLiteral("%1 shown of 4 heard").arg(expected.size())))
            << c.name << ": " << View().countLabel()->text().toStdString();
    }
}

TEST_F(StationsTab, SelectionIsSharedAndTheDetailsShowEverything)
{
    Traffic();
    ShowStations();
    // Selecting a row writes the MMSI to the store, where other views can read it.
    Table().selectRow(RowOf(kRunner));
    EXPECT_EQ(w->stationStore().selected(), kRunner);
    const QString sDetails = View().details()->toPlainText();
    // The two messages are one of type 5 and one of type 1. The range has two decimals here, one
    // in the table.
    for (const char* line :
         {"MMSI: 316001234", "Name: COAST RUNNER", "Call sign: CFA1234", "Flag: Canada", "Type: 70 Cargo",
          "Range: 2.00 nm", "Messages: 2", "Message types: 1=Position Scheduled, 5=Ship Static and Voyage",
          "Channel: A", "Dangerous"})
        EXPECT_TRUE(sDetails.contains(QString::fromUtf8(line))) << line << "\n" << sDetails.toStdString();

    // Another view selects a station: the table follows at its next update.
    w->stationStore().setSelected(kFar);
    // Setting the selection in the store does not move the table by itself; the refresh carries it
    // over.
    View().refresh();
    EXPECT_EQ(Table().selectionModel()->currentIndex().row(), RowOf(kFar));
    EXPECT_TRUE(View().details()->toPlainText().startsWith(QStringLiteral("MMSI: 244820000")));
    // Sorting moves the row, not the selection.
    Table().sortByColumn(int(Column::Range), Qt::DescendingOrder);
    View().refresh();
    EXPECT_EQ(w->stationStore().selected(), kFar);
    // The selection goes by MMSI, so the current row has to be looked up again after the sort.
    EXPECT_EQ(Table().selectionModel()->currentIndex().row(), RowOf(kFar));
}

TEST_F(StationsTab, DoubleClickPutsTheMmsiIntoTheTargetsStationBox)
{
    Traffic();
    ShowStations();
    cmbTargetTarget()->SetText(QString());
    // Set up after the box is emptied, so that a change event from the emptying is not counted.
    QSignalSpy changes(cmbTargetTarget().get(), &platform::ComboBox::Change);
    const QRect cell = Table().visualRect(Shown().index(RowOf(kYacht), int(Column::Name)));
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(Table().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(cmbTargetTarget()->Text(), QStringLiteral("235009000"));
    EXPECT_GE(changes.count(), 1) << "as typing it raises the change event";
    // The double click fills the box on the other tab without switching to it.
    EXPECT_EQ(SSTab()->Tab(), kStationsTab);
}

TEST_F(StationsTab, ExportWritesTheTableAsSortedAndFiltered)
{
    Traffic();
    ShowStations();
    Table().sortByColumn(int(Column::Range), Qt::AscendingOrder);
    // The digit 2 occurs in the MMSIs of all four stations of Traffic() but not in 911000001,
    // which is sent next and must stay out of the export.
    QTest::keyClicks(View().filterBox(), QStringLiteral("2")); // all but one of five
    Position(911000001, Lat(49, 16.45), -123, 0, 0);
    View().refresh();
    ASSERT_EQ(Shown().rowCount(), 4);
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("stations.csv"));
    platform::FileDialog::QueueAnswer(sPath);
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    EXPECT_EQ(platform::FileDialog::ShownTitles(), QStringList{QStringLiteral("Export Stations")});
    QFile f(sPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Splitting five lines that each end in CR LF at the LF gives six parts, the last one empty.
    // The CR stays at the end of the others.
    ASSERT_EQ(lines.size(), 6) << "header, four rows, and the end after the last CR LF";
    // The two escaped bytes are the degree sign in UTF-8.
    EXPECT_TRUE(lines[0].startsWith("Name,MMSI,Flag,Class,Type,Status,Range (nm),Bearing (\xC2\xB0),SOG (kn),"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(",Age (s)\r"));
    EXPECT_TRUE(lines[1].startsWith("COAST RUNNER,316001234,Canada,A,")) << lines[1].toStdString();
    // A station without a name still has its cell, so the line starts with the comma.
    EXPECT_TRUE(lines[2].startsWith(",227006000,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(",244820000,")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("SEA WIND,235009000,")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].isEmpty());

    // A cancel writes nothing; a file that cannot be written says why.
    platform::FileDialog::QueueAnswer(std::nullopt);
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    // The folder "missing" was never made, so the file cannot be created.
    platform::FileDialog::QueueAnswer(dir.filePath(QStringLiteral("missing/stations.csv")));
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    const QStringList boxes = platform::MessageBoxLog::Take();
    // One message box after two clicks: the cancelled export said nothing.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("Export failed - ") + dir.filePath(QStringLiteral("missing/stations.csv"))))
        << boxes[0].toStdString();
}

// ---- station memory

class StationMemoryWindow : public StationsTab {
protected:
    // Turns the station memory on for the window, with a file in this fixture's own temporary
    // folder. DbPath() is the one place that names it.
    QString StationMemoryFile() const override { return DbPath(); }
    // A new window, as at the next start of the program.
    void Restart()
    {
        // The order matters. Closing writes what is left, and the old window must be gone before
        // the new one is made, because the file admits one user at a time. The path is set before
        // the window is built, which is when the memory is opened.
        CloseWindow();
        w.reset();
        SetStationMemoryFile(DbPath());
        w = std::make_unique<frmMain>();
        w->show();
    }
    QString DbPath() const { return m_dir.filePath(QStringLiteral("marvolt.db")); }
    // Counts the saved stations through a connection of its own, while the window may have the
    // file open. The result is -1 when the file or the table cannot be read, so that a failure
    // does not pass for an empty table.
    int RowsOnDisk()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(DbPath());
        int n = -1;
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM stations")) && q.next())
                n = q.value(0).toInt();
        }
        // The query is already gone with its block. Letting go of this last handle too lets Qt
        // remove the connection without a warning that it is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        return n;
    }
    QTemporaryDir m_dir;
};

TEST_F(StationMemoryWindow, AStationHeardAgainShowsItsNameAtOnce)
{
    ASSERT_TRUE(m_stationMemory()) << StatusBar()->PanelText(2).toStdString();
    Traffic();
    EXPECT_EQ(RowsOnDisk(), 0) << "no write per message";
    // Raises the timer's signal directly in place of waiting out its interval.
    QMetaObject::invokeMethod(m_stationMemoryTimer(), "timeout"); // the timer ticks
    EXPECT_EQ(RowsOnDisk(), 4);
    // Sent after the tick, so this third message reaches the disk through the exit alone.
    Position(kRunner, Lat(49, 18.45), -Lat(123, 11.12), 100, 1800);

    Restart(); // the exit writes what is left
    ASSERT_TRUE(m_stationMemory()) << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(w->stationStore().size(), 0) << "remembered, not heard";
    // A position report has no name in it; the name and call sign checked below can only come from
    // the memory.
    Position(kRunner, Lat(49, 18.45), -Lat(123, 11.12), 100, 1800);
    ASSERT_EQ(w->stationStore().size(), 1);
    EXPECT_EQ(w->stationStore().at(0).name, QStringLiteral("COAST RUNNER"));
    EXPECT_EQ(w->stationStore().at(0).callSign, QStringLiteral("CFA1234"));

    // The window has to let go of the file before the test can open it.
    CloseWindow();
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(DbPath()));
    const std::vector<stations::Station> kept = memory.load();
    const auto runner =
        std::find_if(kept.begin(), kept.end(), [](const stations::Station& s) { return s.mmsi == kRunner; });
    ASSERT_NE(runner, kept.end());
    // 2 + 1 + 1 = 4. A save adds to the count on disk, so the second run must save its own one
    // message and not the three it found there; with those it would come to 7.
    EXPECT_EQ(runner->messages, 4u) << "two, one more, and one in the second run";
}

TEST_F(StationMemoryWindow, AMemoryThatCannotBeUsedIsOneLineAndTheRunGoesOn)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* says;
    };
    storage::StationMemory holder; // another copy
    // In each case spoil() prepares the file before the window starts, and the status bar must
    // then contain the text in says.
    const Case cases[] = {
        {"locked by another copy", [&](const QString& p) { ASSERT_TRUE(holder.open(p)); }, "in use by another copy"},
        {"damaged",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("this is no database, not even close to one\n");
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        // The window and the holder of the previous pass both let go first, so that each case
        // starts without a file and without a lock.
        w.reset();
        holder.close();
        QFile::remove(DbPath());
        c.spoil(DbPath());
        // Stays empty if the file cannot be read or has nothing in it; the comparison at the end
        // is then left out.
        QByteArray before;
        if (QFile f(DbPath()); f.open(QIODevice::ReadOnly))
            before = f.readAll();
        SetStationMemoryFile(DbPath());
        w = std::make_unique<frmMain>();
        EXPECT_FALSE(m_stationMemory()) << c.name;
        const QString sPanel = StatusBar()->PanelText(2);
        EXPECT_TRUE(sPanel.startsWith(QStringLiteral("Station memory off - ") + DbPath()))
            << c.name << ": " << sPanel.toStdString();
        EXPECT_TRUE(sPanel.contains(QString::fromLatin1(c.says))) << c.name << ": " << sPanel.toStdString();
        // Stations are heard and stored as usual, with or without the memory.
        Traffic();
        EXPECT_EQ(w->stationStore().size(), 4) << c.name;
        CloseWindow();
        QFile f(DbPath());
        if (f.open(QIODevice::ReadOnly) && !before.isEmpty()) {
            // Neither the start, the traffic nor the exit may write to a file that was refused.
            EXPECT_EQ(f.readAll(), before) << c.name << ": the file was changed";
        }
    }
}

} // namespace
