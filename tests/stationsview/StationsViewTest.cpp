// The Stations tab and the station memory through the real window: messages fed to input
// port #1 as a receiver sends them, the tab shown offscreen.
#include "platform/TextBox.h"
#include "stations/StationFeed.h"
#include "support/frmMainTest.h"

#include "core/AisDataFields.h"
#include "core/RunFlags.h"
#include "input/Intake.h"
#include "pictures/PlotPainter.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"
#include "sim/AisEncode.h"
#include "stations/StationColumns.h"
#include "stationsview/StationDetails.h"
#include "stationsview/StationFilter.h"
#include "stationsview/StationModel.h"
#include "stationsview/StationsTab.h"
#include "stationsview/StationsView.h"
#include "storage/StationMemory.h"
#include "support/Pty.h"

#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

using stations::Column;

// The index counts from zero: tab 10 is "Output", so the twelfth tab is 11.
constexpr int kStationsTab = 11;
constexpr std::uint32_t kRunner = 316001234;  // 2 nm north, closing: dangerous
constexpr std::uint32_t kTrawler = 227006000; // 9.5 nm east, class A, no static data
constexpr std::uint32_t kYacht = 235009000;   // class B, "SEA WIND", no position
constexpr std::uint32_t kFar = 244820000;     // 10 nm south, standing still

// Turns degrees and minutes into decimal degrees; longitudes go through it too. For west or south
// negate the result, not the degrees: -Lat(123, 11.12) is -123.185, while Lat(-123, 11.12) would
// add the minutes the wrong way and give -122.815.
double Lat(double dDegrees, double dMinutes) { return dDegrees + dMinutes / 60; }

class StationsTab : public frmMainTest {
protected:
    void SetUp() override
    {
        // The base's SetUp goes first, as w is used below. The clock then stands at a fixed
        // instant before any message arrives, and tests move it only with Advance, so that ages
        // come out as exact texts such as "660" or "45".
        frmMainTest::SetUp();
        platform::Clock::Set(QDateTime(QDate(2026, 5, 1), QTime(10, 15, 2)));
        w->show();
    }
    stations::StationsView& View() { return *m_stationsView(); }
    QTableView& Table() { return *View().table(); }
    // The model the table itself shows, so its rows are already sorted and filtered. Columns are
    // still addressed by their logical number, whatever place the user has dragged them to.
    QAbstractItemModel& Shown() { return *Table().model(); }

    void Line(const QString& sSentence) { Feed(0, sSentence + "\r"); }
    void Message(const core::AisBitWriter& bits, QChar cChannel = u'A')
    {
        // A message too long for one sentence comes back as several, which are fed in order on the
        // same port so that they can be put together again.
        for (const QString& s : core::AisVdmSentences(bits, cChannel, 1))
            Line(s);
    }
    // Latitude and longitude are in degrees and are converted here, but speed and course go in as
    // raw tenths: iSog 100 is 10.0 kn, iCog 1800 is 180.0°. The Sog cell shows a raw 123 as
    // "12.3".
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
    void Static(std::uint32_t mmsi, const QString& sName, const QString& sCallSign)
    {
        core::AisStaticVoyage v;
        v.lMmsi = mmsi;
        v.sName = sName;
        v.sCallSign = sCallSign;
        // A fixed ship type, which the details pane shows as "70 Cargo".
        v.iShipType = 70;
        Message(core::AisEncodeStaticVoyage(v));
    }
    // Own ship at 49°16.45'N 123°11.12'W, still; four stations around it.
    void Traffic()
    {
        // The own position arrives on the second port while the AIS messages use the first.
        // Ranges, bearings and CPA of the stations below are all relative to this fix, and its
        // speed of 0.0 leaves any closing to the other ship.
        Feed(1, WithChecksum("$GPRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,191194,020.3,E") + "\r");
        const double dOwnLon = -Lat(123, 11.12);
        Static(kRunner, QStringLiteral("COAST RUNNER"), QStringLiteral("CFA1234"));
        // Two minutes of latitude north of the own ship is 2 nm. At 10 kn due south it would reach
        // the own position in 12 minutes, which makes it the one dangerous station of the four.
        Position(kRunner, Lat(49, 18.45), dOwnLon, 100, 1800);
        // A minute of longitude is shorter than a nautical mile by the cosine of the latitude. At
        // 49°16.45' the cosine is about 0.652, so 9.5 nm east takes some 14.6 minutes of
        // longitude.
        Position(kTrawler, Lat(49, 16.45), dOwnLon + 9.5 / 60 / std::cos(Lat(49, 16.45) * M_PI / 180), 0, 0);
        // Only the name part is sent and never a position, so the yacht's Range cell stays empty.
        // The sorting tests need one such row to see where empty cells go.
        core::AisStaticB b; // part A: the name
        b.lMmsi = kYacht;
        b.sName = QStringLiteral("SEA WIND");
        Message(core::AisEncodeStaticBPartA(b));
        Position(kFar, Lat(49, 6.45), dOwnLon, 0, 0);
    }
    void ShowStations()
    {
        // Showing the tab starts its paced updates; the explicit refresh() brings the rows up to
        // date at once, so that a test can check them without waiting.
        SSTab()->SetTab(kStationsTab);
        View().refresh();
    }
    // The MMSIs of the shown rows, top to bottom.
    std::vector<std::uint32_t> Order()
    {
        std::vector<std::uint32_t> out;
        for (int r = 0; r < Shown().rowCount(); ++r)
            out.push_back(Shown().index(r, int(Column::Mmsi)).data().toString().toUInt());
        return out;
    }
    // Gives -1 for a station that is filtered out or not yet laid out. A row number holds only
    // until the next refresh, sort or filter change, so tests look it up again after each of
    // these.
    int RowOf(std::uint32_t mmsi)
    {
        for (int r = 0; r < Shown().rowCount(); ++r)
            if (Shown().index(r, int(Column::Mmsi)).data().toString().toUInt() == mmsi)
                return r;
        return -1;
    }
    QColor Foreground(std::uint32_t mmsi)
    {
        // A row without a colour of its own returns an invalid variant, and the default brush made
        // from it reads as black. Tests that expect no colour therefore check isValid() on the
        // role instead of calling this.
        return Shown().index(RowOf(mmsi), 0).data(Qt::ForegroundRole).value<QBrush>().color();
    }
};

TEST_F(StationsTab, IsATwelfthTabAfterTheDesignedOnes)
{
    // Greater-than, not an exact count: tabs may follow this one, but its index and the caption
    // before it are fixed.
    ASSERT_GT(SSTab()->Tabs(), kStationsTab);
    EXPECT_EQ(SSTab()->TabCaption(10), QStringLiteral("Output"));
    EXPECT_EQ(SSTab()->TabCaption(kStationsTab), QStringLiteral("Stations"));
    EXPECT_EQ(View().exportButton()->text(), QStringLiteral("Export..."));
    for (int c = 0; c < stations::kColumnCount; ++c)
        EXPECT_EQ(Shown().headerData(c, Qt::Horizontal).toString(), stations::columnHeader(Column(c)));
    EXPECT_EQ(Shown().headerData(int(Column::Range), Qt::Horizontal).toString(), QStringLiteral("Range (nm)"));
}

TEST_F(StationsTab, FollowsTheStoreOnlyWhileShown)
{
    SSTab()->SetTab(0);
    Traffic();
    // Real time, two whole update intervals, so that a tab that wrongly kept updating while hidden
    // would have had its chance to fill rows.
    QTest::qWait(2 * platform::ViewPacer::kIntervalMs);
    EXPECT_EQ(Shown().rowCount(), 0) << "a hidden tab reads nothing";
    SSTab()->SetTab(kStationsTab); // shown: brought up to date at once
    EXPECT_EQ(Shown().rowCount(), 4);
    Position(911000001, Lat(49, 16.45), -123, 0, 0);
    EXPECT_EQ(Shown().rowCount(), 4) << "at the next paced update, not at the message";
    // Waits for the pacer itself rather than calling refresh(). The limit is generous because a
    // new row may also have to wait for the next permitted layout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown().rowCount() == 5; }, 5000));
    // Until the next update, the rows of stations that left read empty (a new run here).
    DisplayClear();
    // The store is already empty but the model still has its five rows. Each must answer with
    // empty text instead of reaching for a station that is gone; the rows go at the next refresh.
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
    EXPECT_EQ(Shown().index(r, int(Column::Flag)).data().toString(), QStringLiteral("Canada"));
    EXPECT_EQ(Shown().index(r, int(Column::Range)).data().toString(), QStringLiteral("2.0"));
    // Rows take the colours the Plot paints the same stations in.
    EXPECT_EQ(Foreground(kRunner), pictures::PlotColours::Dangerous());
    // Neither dangerous nor stale, so the model gives no foreground at all and the table's default
    // text colour applies.
    EXPECT_FALSE(Shown().index(RowOf(kFar), 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(View().countLabel()->text(), QStringLiteral("4 shown of 4 heard, 1 dangerous"));

    // Eleven minutes later only the trawler has been heard again.
    platform::Clock::Advance(11 * 60 * 1000);
    // Only this report carries the new time. The others were last heard 11 * 60 = 660 s ago, past
    // the stale limit, so the trawler alone is expected to keep the default colour.
    Position(kTrawler, Lat(49, 16.45), -123, 0, 0);
    View().refresh();
    EXPECT_EQ(Foreground(kFar), pictures::PlotColours::Stale());
    EXPECT_EQ(Foreground(kYacht), pictures::PlotColours::Stale());
    EXPECT_FALSE(Shown().index(RowOf(kTrawler), 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(Shown().index(RowOf(kFar), int(Column::Age)).data().toString(), QStringLiteral("660"));
}

// The own vessel's reports make a row of their own look, shown but not heard, never
// dangerous: here it sits at the GPS position going 20 kn, which would be a collision
// course for any station heard.
TEST_F(StationsTab, TheOwnShipRowIsMarkedAndNotCounted)
{
    constexpr std::uint32_t kOwn = 244660000;
    Traffic();
    core::AisPositionA p;
    p.lMmsi = kOwn;
    // A tenth of a minute south of the GPS fix and heading north at 20 kn (raw 200): it covers
    // that 0.1 nm in 18 s. The row must stay uncoloured all the same.
    p.lLatitude = core::AisCoordinateRaw(Lat(49, 16.35));
    p.lLongitude = core::AisCoordinateRaw(-Lat(123, 11.12));
    p.iSog = 200;
    p.iCog = 0;
    p.iHeading = 2;
    core::AisStaticVoyage v;
    v.lMmsi = kOwn;
    v.sName = QStringLiteral("OWN VESSEL");
    for (const core::AisBitWriter& bits : {core::AisEncodePositionA(p), core::AisEncodeStaticVoyage(v)}) {
        const core::AisBuffer buffer = core::AisEncodeBuffer(bits);
        core::AisDecoded m;
        core::AisDecodeFields(buffer, m);
        // Own messages enter the feed by their own call, already decoded, not as sentences on a
        // receiver port. That path is what marks the station as the own ship.
        m_stationFeed()->stationsAddOwnMessage(0, platform::Clock::Now(), QStringLiteral("A"), m);
    }
    ShowStations();
    ASSERT_EQ(Shown().rowCount(), 5);
    const int r = RowOf(kOwn);
    ASSERT_GE(r, 0);
    // The table's Class cell says only "Own ship"; the details pane below adds the transponder
    // class, "Own ship, A".
    EXPECT_EQ(Shown().index(r, int(Column::Class)).data().toString(), QStringLiteral("Own ship"));
    EXPECT_EQ(Shown().index(r, int(Column::Name)).data().toString(), QStringLiteral("OWN VESSEL"));
    EXPECT_TRUE(Shown().index(r, int(Column::Range)).data().toString().isEmpty());
    EXPECT_TRUE(Shown().index(r, int(Column::Name)).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(Shown().index(r, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(Shown().index(r, 0).data(Qt::ForegroundRole).isValid()) << "not dangerous";
    EXPECT_FALSE(Shown().index(RowOf(kFar), 0).data(Qt::BackgroundRole).isValid());
    // Five rows are in the table, yet both numbers say four: the own ship's row is left out of
    // shown as well as of heard.
    EXPECT_EQ(View().countLabel()->text(), QStringLiteral("4 shown of 4 heard, 1 dangerous"));
    Table().selectRow(r);
    EXPECT_TRUE(View().details()->toPlainText().contains(QStringLiteral("Class: Own ship, A")))
        << View().details()->toPlainText().toStdString();
    QTest::keyClicks(View().filterBox(), QStringLiteral("COAST"));
    View().refresh();
    // The filter lowers the first number only; heard still counts the stations the filter hides.
    EXPECT_EQ(View().countLabel()->text(), QStringLiteral("1 shown of 4 heard, 1 dangerous"));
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
        // The file lives in this inner block so that it is closed, and its lines written out,
        // before a playback opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& s : core::AisVdmSentences(core::AisEncodePositionA(p), u'A', 1))
            f.write("05/01/2016 10:00:00 " + s.toLatin1() + "\r\n");
        // This sentence reports no station; it only moves the recording's time on by 30 s. The
        // expected age is therefore 30, where an age taken from the program's clock, set in 2026,
        // would be about ten years.
        f.write("05/01/2016 10:00:30 " + WithChecksum("$GPTXT,01,01,02,end").toLatin1() + "\r\n");
    }
    for (bool bBurst : {true, false}) {
        platform::FileDialog::QueueAnswer(path);
        Toolbar()->Click(bBurst ? "Playback Burst" : "Playback");
        // A burst runs by itself in the event loop, so the test only turns the loop until the flag
        // drops. The ordinary playback follows the clock and needs the stepping below.
        if (bBurst)
            ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bPlaybackBurst(); }));
        else
            for (int i = 0; i < 40 && m_bPlayback(); ++i) {
                // One second and one timer tick at a time. The two lines are 30 s apart, so 40
                // turns are enough, and the loop stops early once the playback has ended.
                platform::Clock::Advance(1000);
                tmrTime_Timer();
            }
        ShowStations();
        ASSERT_EQ(Shown().rowCount(), 1) << bBurst;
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
    QTest::mouseClick(Table().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(Table().horizontalHeader()->sortIndicatorSection(), int(Column::Range));
    // Which way the first click sorts is left open here; a second click is made only if it came
    // out descending.
    if (Table().horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        QTest::mouseClick(Table().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    // Compared as text, "10.0" would come before "2.0"; this order shows that the values are
    // compared as numbers.
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kRunner, kTrawler, kFar, kYacht})) << "2, 9.5, 10, empty";
    QTest::mouseClick(Table().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    // Plain reversal of the ascending order would put the yacht on top. Its empty cell has to stay
    // at the bottom in both directions.
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kFar, kTrawler, kRunner, kYacht})) << "empty last also downwards";

    // The trawler comes to 1 nm: the sort follows at the next update.
    Position(kTrawler, Lat(49, 16.45), -Lat(123, 11.12) + 1.0 / 60 / std::cos(Lat(49, 16.45) * M_PI / 180), 0, 0);
    View().refresh();
    // At 1 nm the trawler drops below the runner at 2 nm, the order still being descending. No new
    // click is needed: refresh() sorts again by the column chosen before.
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kFar, kRunner, kTrawler, kYacht}));

    // Texts without regard to case, empty names last.
    Table().sortByColumn(int(Column::Name), Qt::AscendingOrder);
    // COAST RUNNER, then SEA WIND, then the two nameless stations. Those two come out with the
    // trawler first, though the previous sort had the far one above it.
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
    // "23" finds two stations: the yacht's 235009000 starts with it and the runner's 316001234 has
    // it inside, so a match may begin anywhere in the number. "2350" narrows it to the yacht.
    const Case cases[] = {
        {"name, any case", "runner", {kRunner}},
        {"part of an MMSI", "2350", {kYacht}},
        {"call sign", "cfa1", {kRunner}},
        {"digits of two", "23", {kYacht, kRunner}},
        {"nothing", "NO SUCH", {}},
        {"cleared", "", {kTrawler, kYacht, kRunner, kFar}},
    };
    // A fixed sort by MMSI lets each case list its stations in any order; the expected list is
    // sorted the same way before it is compared.
    Table().sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    for (const Case& c : cases) {
        View().filterBox()->clear();
        // Typed key by key, with no refresh() before the checks: the filter has to act on the edit
        // itself. The empty text of the last case types nothing and so tests the cleared box.
        QTest::keyClicks(View().filterBox(), QString::fromLatin1(c.text));
        std::vector<std::uint32_t> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Order(), expected) << c.name;
        EXPECT_TRUE(View().countLabel()->text().startsWith(QStringLiteral("%1 shown of 4 heard").arg(expected.size())))
            << c.name << ": " << View().countLabel()->text().toStdString();
    }
}

// A refresh repaints the cells whose text changed, not the table; what it does not
// repaint still follows: the filter, and the widths of the columns in view.
TEST_F(StationsTab, AnUpdateRepaintsOnlyTheCellsThatChanged)
{
    Traffic();
    ShowStations();
    Table().sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    // Settles what the new sort left to do, so that no leftover layout, which would repaint the
    // whole table, falls into the measured part.
    View().refresh();
    QRegion painted;
    // Adds up the regions of the paint events that reach the table's viewport. It returns false
    // for each event, so the table still paints as usual.
    struct PaintSpy : QObject {
        QRegion* region;
        explicit PaintSpy(QRegion* r) : region(r) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } spy(&painted);
    // Paints still pending from the set-up are delivered before the spy is installed, and the
    // region is emptied again after. Otherwise they would count as caused by the update under
    // test.
    QCoreApplication::processEvents();
    Table().viewport()->installEventFilter(&spy);
    painted = QRegion();

    // The far one gets under way: its speed, course and count change, nothing else does.
    Position(kFar, Lat(49, 6.45), -Lat(123, 11.12), 50, 900);
    View().refresh();
    QCoreApplication::processEvents();
    const int row = RowOf(kFar);
    const QRect band(0, Table().rowViewportPosition(row), Table().viewport()->width(), Table().rowHeight(row));
    EXPECT_FALSE(painted.isEmpty());
    // Taking the row's full-width band away must leave nothing. The check after it is stricter:
    // within that row, the Name cell must not have been touched either.
    EXPECT_EQ(painted.subtracted(QRegion(band)), QRegion()) << "only the far one's row";
    EXPECT_FALSE(painted.intersects(Table().visualRect(Shown().index(row, int(Column::Name)))))
        << "only the cells that changed";

    // A text that puts the station in distress changes no cell's text, only its row's look:
    // the whole row is repainted.
    painted = QRegion();
    Message(core::AisEncodeSafetyBroadcast(kFar, u"SART ACTIVE"));
    View().refresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.contains(Table().visualRect(Shown().index(RowOf(kFar), int(Column::Name))).center()));

    // A station named while filtered out comes in; a longer name widens its column.
    View().filterBox()->setText(QStringLiteral("north"));
    // No name, MMSI or call sign contains "north" yet. The static message that follows arrives for
    // a hidden row, so the filter has to look at changed stations it does not show, not just at
    // the visible ones.
    EXPECT_EQ(Order(), std::vector<std::uint32_t>{});
    const int iNameWidth = Table().horizontalHeader()->sectionSize(int(Column::Name));
    Static(kTrawler, QStringLiteral("NORTHERN LIGHTS"), QStringLiteral("CGX9"));
    View().refresh();
    EXPECT_EQ(Order(), std::vector<std::uint32_t>{kTrawler});
    View().filterBox()->clear();
    View().refresh();
    Static(kFar, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), QStringLiteral("CGX8")); // the widest name there is
    View().refresh();
    EXPECT_GT(Table().horizontalHeader()->sectionSize(int(Column::Name)), iNameWidth);
    EXPECT_GE(Table().horizontalHeader()->sectionSize(int(Column::Name)),
              Table().fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWWWWWWW")));
    Table().viewport()->removeEventFilter(&spy);
}

// A paced update lays new stations out at most once a second (each layout repaints the
// whole table); until then the rows keep their stations, their cells and the selection
// follow.
TEST_F(StationsTab, APacedUpdateLaysNewStationsOutOnceASecond)
{
    Traffic();
    ShowStations();
    Table().sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    View().refresh();
    // The selection is set in the store, not in the table; the refresh after it moves the table's
    // current row to the far station.
    m_stationStore().setSelected(kFar);
    View().refresh();
    Position(211000001, Lat(49, 16.45), -123, 0, 0); // sorts first
    Position(kRunner, Lat(49, 18.45), -Lat(123, 11.12), 123, 1800);
    // Less than a second has passed since the last layout, so the newcomer waits, but the runner's
    // new speed must show in its cell at once.
    View().refreshPaced();
    EXPECT_EQ(Shown().rowCount(), 4) << "laid out less than a second ago";
    EXPECT_EQ(Shown().index(RowOf(kRunner), int(Column::Sog)).data().toString(), QStringLiteral("12.3"));
    ASSERT_TRUE(Table().selectionModel()->currentIndex().isValid());
    EXPECT_EQ(Table().selectionModel()->currentIndex().row(), RowOf(kFar));
    // refresh() is not held to the one-second limit. The newcomer's 211000001 sorts before all
    // others, so the far station goes from row 2 to row 3 and the selection has to move with it.
    View().refresh();
    EXPECT_EQ(Shown().rowCount(), 5);
    EXPECT_EQ(Order().front(), 211000001u);
    EXPECT_EQ(Table().selectionModel()->currentIndex().row(), RowOf(kFar));
}

TEST_F(StationsTab, SelectionIsSharedAndTheDetailsShowEverything)
{
    Traffic();
    ShowStations();
    Table().selectRow(RowOf(kRunner));
    EXPECT_EQ(w->stationStore().selected(), kRunner);
    const QString sDetails = View().details()->toPlainText();
    // The count is of messages, not of sentences: one static and one position report. The types
    // are listed by number, 1 before 5, though the static one was sent first. The pane gives the
    // range with two decimals where the cell has one.
    for (const char* line :
         {"MMSI: 316001234", "Name: COAST RUNNER", "Call sign: CFA1234", "Flag: Canada", "Type: 70 Cargo",
          "Range: 2.00 nm", "Messages: 2", "Message types: 1=Position Scheduled, 5=Ship Static and Voyage",
          "Channel: A", "Dangerous"})
        EXPECT_TRUE(sDetails.contains(QString::fromUtf8(line))) << line << "\n" << sDetails.toStdString();

    // Another view selects a station: the table follows at its next update.
    w->stationStore().setSelected(kFar);
    View().refresh();
    EXPECT_EQ(Table().selectionModel()->currentIndex().row(), RowOf(kFar));
    EXPECT_TRUE(View().details()->toPlainText().startsWith(QStringLiteral("MMSI: 244820000")));
    // Sorting moves the row, not the selection.
    Table().sortByColumn(int(Column::Range), Qt::DescendingOrder);
    View().refresh();
    EXPECT_EQ(w->stationStore().selected(), kFar);
    EXPECT_EQ(Table().selectionModel()->currentIndex().row(), RowOf(kFar));
}

TEST_F(StationsTab, DoubleClickPutsTheMmsiIntoTheTargetsStationBox)
{
    Traffic();
    ShowStations();
    // Emptied first, so that the text found later can only have come from the double-click.
    cmbTargetTarget()->SetText(QString());
    QSignalSpy changes(cmbTargetTarget().get(), &platform::ComboBox::Change);
    const QRect cell = Table().visualRect(Shown().index(RowOf(kYacht), int(Column::Name)));
    // A double-click by hand begins with a single click, and the view takes the station from that
    // first press, so the click is sent before the double-click.
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(Table().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(cmbTargetTarget()->Text(), QStringLiteral("235009000"));
    EXPECT_GE(changes.count(), 1) << "as typing it raises the change event";
    EXPECT_EQ(SSTab()->Tab(), kStationsTab);
}

// Rows that moved between the presses of a double-click: the station is the one under
// the pointer when the button first went down.
TEST_F(StationsTab, ADoubleClickActsOnTheStationFirstPressed)
{
    Traffic();
    ShowStations();
    Table().sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    const QPoint at = Table().visualRect(Shown().index(RowOf(kYacht), int(Column::Name))).center();
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->stationStore().selected(), kYacht);
    Table().sortByColumn(int(Column::Mmsi), Qt::DescendingOrder); // another station under the pointer
    // Ascending, the yacht is in row 1 (227, 235, 244, 316); descending, it is in row 2 and the
    // far station has taken its place under the pointer. Without that change the rest of the test
    // would prove nothing.
    ASSERT_NE(RowOf(kYacht), Table().indexAt(at).row());
    cmbTargetTarget()->SetText(QString());
    QTest::mouseDClick(Table().viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(cmbTargetTarget()->Text(), QStringLiteral("235009000"));
    EXPECT_EQ(w->stationStore().selected(), kYacht);
}

// Sorted by a live column, the rows keep their places while the pointer is over the table,
// and take the sort's order when it leaves or rests without a click.
TEST_F(StationsTab, RowsHoldStillUnderThePointer)
{
    Traffic();
    ShowStations();
    Table().sortByColumn(int(Column::Range), Qt::AscendingOrder);
    const std::vector<std::uint32_t> before{kRunner, kTrawler, kFar, kYacht}; // 2, 9.5, 10 nm, none
    ASSERT_EQ(Order(), before);
    const QPoint over = Table().visualRect(Shown().index(0, int(Column::Name))).center();
    // Moving the pointer over the viewport is what starts the hold; the assertion makes sure of it
    // before the stations move.
    QTest::mouseMove(Table().viewport(), over);
    ASSERT_TRUE(View().filter().isHeld());

    // The trawler comes to 1 nm and a new station appears at 0.5 nm.
    const double dOwnLon = -Lat(123, 11.12);
    // One nautical mile in degrees of longitude at this latitude, about 0.0256. Added to the own
    // longitude it lies east, subtracted west.
    const double dNm = 1.0 / 60 / std::cos(Lat(49, 16.45) * M_PI / 180);
    Position(kTrawler, Lat(49, 16.45), dOwnLon + dNm, 0, 0);
    Position(911000001, Lat(49, 16.45), dOwnLon - dNm / 2, 0, 0);
    View().refresh();
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kRunner, kTrawler, kFar, kYacht, 911000001}))
        << "the rows stay; the newcomer goes below them";
    EXPECT_EQ(Shown().index(1, int(Column::Range)).data().toString(), QStringLiteral("1.0")) << "values go on";

    // What the sort gives once the hold lets go: 0.5, 1, 2 and 10 nm, then the yacht without a
    // range.
    const std::vector<std::uint32_t> sorted{911000001, kTrawler, kRunner, kFar, kYacht};
    QTimer* rest = View().findChild<QTimer*>(QStringLiteral("holdTimer"));
    ASSERT_TRUE(rest);
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, {}, over);
    ASSERT_TRUE(rest->isActive()) << "a click starts the rest time again";
    // Fires the timer's signal directly instead of waiting out the rest time.
    QMetaObject::invokeMethod(rest, "timeout"); // the pointer rested without a click
    EXPECT_EQ(Order(), sorted);
    EXPECT_TRUE(View().filter().isHeld()) << "and holds that order again";
    // The click was on row 0, where the runner then stood. The new order puts the runner in row 2,
    // and the selection has to go there rather than stay with the row.
    EXPECT_EQ(w->stationStore().selected(), kRunner) << "the selection stays with its station";

    // A quarter of a mile west puts the far station nearest of all, yet the order must not change
    // while the new hold lasts.
    Position(kFar, Lat(49, 16.45), dOwnLon - dNm / 4, 0, 0); // now the nearest
    View().refresh();
    EXPECT_EQ(Order(), sorted);
    QTest::mouseMove(View().filterBox()); // the pointer leaves the table; seen at the next update at the latest
    View().refresh();
    EXPECT_FALSE(View().filter().isHeld());
    EXPECT_EQ(Order(), (std::vector<std::uint32_t>{kFar, 911000001, kTrawler, kRunner, kYacht}));
}

// The watch columns first; columns move and hide (the header's menu), and the layout comes
// back from the profile in the next window.
TEST_F(StationsTab, ColumnsMoveHideAndAreKeptInTheProfile)
{
    Traffic();
    ShowStations();
    QHeaderView& header = *Table().horizontalHeader();
    QStringList shown;
    // logicalIndex(v) gives the column at visual place v, so this reads the headings from left to
    // right as the user sees them.
    for (int v = 0; v < 10; ++v)
        shown << Shown().headerData(header.logicalIndex(v), Qt::Horizontal).toString();
    EXPECT_EQ(shown.join(u'|'), QStringLiteral("Name|MMSI|Range (nm)|Bearing (°)|CPA (nm)|TCPA (min)|SOG (kn)|COG "
                                               "(°)|Age (s)|Flag"));
    EXPECT_TRUE(header.sectionsMovable());

    // The menu hides a column and shows it again; the last shown column cannot go.
    std::unique_ptr<QMenu> menu(View().columnMenu(nullptr));
    // Holds menu by reference, so after the reset() below it searches the new menu.
    auto action = [&](const QString& sText) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == sText)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(action(QStringLiteral("Flag")));
    EXPECT_TRUE(action(QStringLiteral("Flag"))->isChecked());
    action(QStringLiteral("Flag"))->trigger();
    EXPECT_TRUE(header.isSectionHidden(int(Column::Flag)));
    action(QStringLiteral("Flag"))->trigger();
    EXPECT_FALSE(header.isSectionHidden(int(Column::Flag)));
    // Every column is shown at this point, so triggering each checkable entry but Age hides all
    // the others.
    for (QAction* a : menu->actions())
        if (a->isCheckable() && a->text() != QStringLiteral("Age (s)"))
            a->trigger();
    EXPECT_EQ(header.hiddenSectionCount(), stations::kColumnCount - 1);
    // Made anew so that its entries reflect the header with one column left: the entry for that
    // column must now be disabled.
    menu.reset(View().columnMenu(nullptr));
    EXPECT_FALSE(action(QStringLiteral("Age (s)"))->isEnabled()) << "one column stays";
    action(QStringLiteral("Default Columns"))->trigger();
    EXPECT_EQ(header.hiddenSectionCount(), 0);

    // A layout of the user's: Age first, Flag hidden, Name narrowed, sorted by CPA
    // downwards, the details pane wider.
    header.moveSection(header.visualIndex(int(Column::Age)), 0);
    header.hideSection(int(Column::Flag));
    header.resizeSection(int(Column::Name), 31);
    Table().sortByColumn(int(Column::Cpa), Qt::DescendingOrder);
    View().splitter()->setSizes({300, 200});
    // The splitter shares out the room it really has, so the sizes are read back rather than
    // assumed to be 300 and 200.
    const QList<int> panes = View().splitter()->sizes();
    View().refresh();
    EXPECT_EQ(header.sectionSize(int(Column::Name)), 31) << "a width the user gave is not fitted again";

    QTemporaryDir dir;
    const QString sProfile = dir.filePath(QStringLiteral("marvolt.Ini"));
    m_sProfileFile() = sProfile;
    ProfileSave();
    // The old window goes before the new one is made. The header reference above points into the
    // old window, so from here on only fresh may be used.
    w.reset();
    w = std::make_unique<frmMain>();
    QHeaderView& fresh = *Table().horizontalHeader();
    // Proves that nothing of the layout has carried over yet: Age is back in its default ninth
    // place. What is found after ProfileLoad() therefore comes from the profile.
    EXPECT_EQ(fresh.visualIndex(int(Column::Age)), 8) << "a new window has the default layout";
    m_sProfileFile() = sProfile;
    ProfileLoad(); // as at start, before the window shows
    w->show();
    Traffic();
    ShowStations();
    EXPECT_EQ(fresh.logicalIndex(0), int(Column::Age));
    EXPECT_EQ(fresh.logicalIndex(1), int(Column::Name));
    EXPECT_TRUE(fresh.isSectionHidden(int(Column::Flag)));
    EXPECT_EQ(fresh.hiddenSectionCount(), 1);
    EXPECT_EQ(fresh.sectionSize(int(Column::Name)), 31);
    EXPECT_EQ(fresh.sortIndicatorSection(), int(Column::Cpa));
    EXPECT_EQ(fresh.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(View().splitter()->sizes(), panes);

    // Damaged values leave the layout as it is.
    {
        QFile f(sProfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each value is bad in its own way: a column that does not exist, a number listed twice, a
        // word for a number, a negative width, and panes with no size. Each must be refused by
        // itself, leaving the layout loaded before.
        f.write("[Stations Tab]\nSort Column=99\nColumn Order=1,1,2\nHidden Columns=x\nColumn Widths=0:-5\n"
                "Splitter=0,0\n");
    }
    ProfileLoad();
    EXPECT_EQ(fresh.logicalIndex(0), int(Column::Age));
    EXPECT_EQ(fresh.hiddenSectionCount(), 1);
    EXPECT_EQ(fresh.sortIndicatorSection(), int(Column::Cpa));
    EXPECT_EQ(View().splitter()->sizes(), panes);
}

// A cell too narrow for its text shows the whole text as its tip; one that fits shows none.
// The details pane wraps its lines at its width.
TEST_F(StationsTab, CutOffTextIsShownWhole)
{
    Traffic();
    ShowStations();
    QHeaderView& header = *Table().horizontalHeader();
    header.resizeSection(int(Column::Name), 24);
    const int r = RowOf(kRunner);
    auto tipAt = [&](Column c) {
        // Any earlier tip is taken down first, so that its text cannot be mistaken for this one.
        // The event is sent straight to the viewport, and its accepted flag tells whether the cell
        // had a tip to show.
        QToolTip::hideText();
        const QRect rect = Table().visualRect(Shown().index(r, int(c)));
        QHelpEvent help(QEvent::ToolTip, rect.center(), Table().viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(Table().viewport(), &help);
        return help.isAccepted() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(Column::Name), QStringLiteral("COAST RUNNER"));
    EXPECT_EQ(tipAt(Column::Mmsi), QString()) << "it fits";

    Table().selectRow(r);
    View().splitter()->setSizes({600, 120});
    View().details()->resize(120, 300);
    QApplication::processEvents();
    // A maximum of 0 means that there is nothing to scroll to sideways: no line reaches beyond the
    // pane.
    EXPECT_EQ(View().details()->horizontalScrollBar()->maximum(), 0);
    const QTextDocument& doc = *View().details()->document();
    // findBlock() takes a character position and gives the paragraph around it. One paragraph is
    // one line of the details, and its layout tells how many lines it takes on screen.
    const QTextBlock types = doc.findBlock(int(doc.toPlainText().indexOf(QStringLiteral("Message types:"))));
    ASSERT_TRUE(types.isValid());
    EXPECT_GT(types.layout()->lineCount(), 1) << "the long line wraps";
}

// The runner, silent for 45 s, is shown where it has got to by then (2 nm north at 10 kn
// south: 0.125 nm on), its cells worked from the position in italics with a tip; its
// static data since leave the position's age as it was.
TEST_F(StationsTab, DeadReckonedCellsAreMarked)
{
    Traffic();
    platform::Clock::Advance(45 * 1000);
    // Comes after the clock has moved, so the runner was heard 0 s ago while its position is 45 s
    // old. The Age cell and the reckoning must go by the position.
    Static(kRunner, QStringLiteral("COAST RUNNER"), QStringLiteral("CFA1234"));
    ShowStations();
    const int r = RowOf(kRunner);
    // 10 kn for 45 s is 0.125 nm, so the runner is at 1.875 nm, shown as 1.9.
    EXPECT_EQ(Shown().index(r, int(Column::Range)).data().toString(), QStringLiteral("1.9"));
    EXPECT_EQ(Shown().index(r, int(Column::Age)).data().toString(), QStringLiteral("45"));
    EXPECT_EQ(Shown().index(RowOf(kYacht), int(Column::Age)).data().toString(), QStringLiteral("45"))
        << "no position: since last heard";
    auto italic = [&](int row, Column c) {
        return Shown().index(row, int(c)).data(Qt::FontRole).value<QFont>().italic();
    };
    for (Column c : {Column::Range, Column::Bearing, Column::Cpa, Column::Tcpa})
        EXPECT_TRUE(italic(r, c)) << int(c);
    EXPECT_FALSE(italic(r, Column::Name));
    EXPECT_FALSE(italic(r, Column::Sog));
    EXPECT_FALSE(italic(RowOf(kTrawler), Column::Range)) << "at rest: not dead-reckoned";

    QToolTip::hideText();
    const QRect rect = Table().visualRect(Shown().index(r, int(Column::Range)));
    QHelpEvent help(QEvent::ToolTip, rect.center(), Table().viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(Table().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Dead-reckoned 45 s from the last report"));

    Table().selectRow(r);
    const QString sDetails = View().details()->toPlainText();
    // From 49°18.45' the runner has gone 0.125' south to about 49°18.33'. The expected text stops
    // after "18." and so does not depend on how the fraction is rounded.
    for (const char* line : {"Position: dead-reckoned 45 s to 49°18.", "Position age: 45 s", ", 0 s ago"})
        EXPECT_TRUE(sDetails.contains(QString::fromUtf8(line))) << line << "\n" << sDetails.toStdString();
}

TEST_F(StationsTab, ExportWritesTheTableAsSortedAndFiltered)
{
    Traffic();
    ShowStations();
    Table().sortByColumn(int(Column::Range), Qt::AscendingOrder);
    // All four MMSIs of the set-up contain a 2, while 911000001 does not. The fifth station is
    // heard only after the filter is set, and must be left out of the file as well.
    QTest::keyClicks(View().filterBox(), QStringLiteral("2")); // all but one of five
    Position(911000001, Lat(49, 16.45), -123, 0, 0);
    View().refresh();
    ASSERT_EQ(Shown().rowCount(), 4);
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("stations.csv"));
    // The answer is queued before the click, so the file dialog does not wait for a user.
    platform::FileDialog::QueueAnswer(sPath);
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    EXPECT_EQ(platform::FileDialog::ShownTitles(), QStringList{QStringLiteral("Export Stations")});
    QFile f(sPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6) << "header, four rows, and the end after the last CR LF";
    // The bytes C2 B0 are the degree sign in UTF-8. The header starts at the very first byte of
    // the file, with no byte order mark before it.
    EXPECT_TRUE(lines[0].startsWith("Name,MMSI,Range (nm),Bearing (\xC2\xB0),CPA (nm),TCPA (min),SOG (kn),COG "
                                    "(\xC2\xB0),Age (s),Flag,Class,Type,Status,Heading (\xC2\xB0),"))
        << "the columns as shown: " << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(",Signal (dBm)\r"));
    EXPECT_TRUE(lines[1].startsWith("COAST RUNNER,316001234,2.0,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(",227006000,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(",244820000,")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("SEA WIND,235009000,")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].isEmpty());

    // A cancel writes nothing; a file that cannot be written says why.
    platform::FileDialog::QueueAnswer(std::nullopt);
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    platform::FileDialog::QueueAnswer(dir.filePath(QStringLiteral("missing/stations.csv")));
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    // Both exports have run by now. A single box therefore means that the cancelled one said
    // nothing.
    const QStringList boxes = platform::MessageBoxLog::Take();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("Export failed - ") + dir.filePath(QStringLiteral("missing/stations.csv"))))
        << boxes[0].toStdString();
}

// A disk that fills up during the export (here a file-size limit, which holds root too):
// the earlier file stays as it was and the box says why.
TEST_F(StationsTab, AnExportThatCannotBeWrittenWholeLeavesTheOldFile)
{
    Traffic();
    ShowStations();
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("stations.csv"));
    {
        QFile f(sPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export\r\n");
    }
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as read, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 300; // the header and a row
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error instead, the "File too large" expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    platform::FileDialog::QueueAnswer(sPath);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    // The limit holds for the whole process, the test's own output included. It is set just before
    // the click and lifted right after it, ahead of any check that may write a message.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    const QStringList boxes = platform::MessageBoxLog::Take();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Export failed - ") + sPath + QStringLiteral(": File too large"));
    QFile f(sPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier export\r\n"));
    // Hidden files are listed too, so a partly written temporary file left beside the old export
    // would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stations.csv")});
}

// Names from the air that a spreadsheet would run are written as text; numbers, negative
// ones too, stay numbers.
TEST_F(StationsTab, ExportedTextCannotRunAsAFormula)
{
    Feed(1, WithChecksum("$GPRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,191194,020.3,E") + "\r");
    struct Case {
        std::uint32_t mmsi;
        const char* name;
        const char* cell;
    };
    // A leading =, + or - gets an apostrophe in front. The last case has its dash inside the name
    // and must be written unchanged.
    const Case cases[] = {
        {911000001, "=1+2", "'=1+2"},
        {911000002, "+CMD", "'+CMD"},
        {911000003, "-LINE", "'-LINE"},
        {911000004, "NORMAL-1", "NORMAL-1"},
    };
    for (const Case& c : cases) {
        Static(c.mmsi, QString::fromLatin1(c.name), QString());
        // 3 nm north, going away north: a negative TCPA.
        Position(c.mmsi, Lat(49, 19.45), -Lat(123, 11.12), 100, 0);
    }
    ShowStations();
    // Sorted by MMSI, the rows come in the order of cases, so line i + 1, after the header,
    // belongs to cases[i].
    Table().sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("stations.csv"));
    platform::FileDialog::QueueAnswer(sPath);
    QTest::mouseClick(View().exportButton(), Qt::LeftButton);
    QFile f(sPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2 + int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QList<QByteArray> cells = lines[int(i) + 1].split(',');
        ASSERT_GT(cells.size(), 6);
        EXPECT_EQ(cells[0], QByteArray(cases[i].cell)) << cases[i].name;
        // TCPA is the sixth column of the default layout. It begins with the same dash as "-LINE"
        // but is a number, so no apostrophe may stand before it.
        EXPECT_TRUE(cells[5].startsWith('-')) << "TCPA " << cells[5].toStdString();
    }
}

// The cap on stations is a profile key, and the count says how many it dropped.
TEST_F(StationsTab, TheStationLimitIsAProfileKeyAndTheCountTellsWhatItDropped)
{
    struct Case {
        const char* name;
        const char* key;
        int limit;
    };
    // A million is the highest limit accepted. One more, or a word, does not count as the nearest
    // valid value but falls back to 10,000, as does a missing key.
    const Case cases[] = {
        {"design value", "", 10000},
        {"a thousand", "Max Stations=1000\n", 1000},
        {"beyond a million", "Max Stations=1000001\n", 10000},
        {"not a number", "Max Stations=many\n", 10000},
        {"a million", "Max Stations=1000000\n", 1000000},
    };
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("marvolt.Ini"));
    for (const Case& c : cases) {
        QFile f(sPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Station Data]\n") + c.key);
        f.close();
        // Back to the default limits before each load, so that no case passes on the value left by
        // the one before.
        w->stationStore().setLimits({});
        m_sProfileFile() = sPath;
        ProfileLoad();
        EXPECT_EQ(w->stationStore().limits().maxStations, c.limit) << c.name;
    }
    // The last case has left the limit at a million and the profile path at this file, so saving
    // must write that same value back.
    ProfileSave();
    QFile saved(sPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("Max Stations=1000000\n")) << text.toStdString();

    {
        QFile f(sPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Station Data]\nMax Stations=1000\n");
    }
    ProfileLoad();
    ShowStations();
    // 1,205 different MMSIs against a limit of 1,000 leave 205 dropped, which the count line
    // reports.
    for (std::uint32_t i = 0; i < 1205; ++i)
        Position(911000000 + i, Lat(49, 16.45), -123, 0, 0);
    View().refresh();
    EXPECT_EQ(View().countLabel()->text(),
              QStringLiteral("1,000 shown of 1,000 heard, 205 dropped for the limit of 1,000"));
    DisplayClear(); // a new run
    View().refresh();
    // A new run clears the number dropped as well; with none, that part of the line is missing
    // altogether.
    EXPECT_EQ(View().countLabel()->text(), QStringLiteral("0 shown of 0 heard"));
}

// ---- station memory

class StationMemoryWindow : public StationsTab {
protected:
    // Gives each test a database of its own in a temporary directory that goes away with the
    // fixture.
    QString StationMemoryFile() const override { return DbPath(); }
    // A new window, as at the next start of the program.
    void Restart()
    {
        // The order matters: closing writes out what is left, reset() ends the old window, and the
        // path is set before the new window is made, because the memory is opened while the window
        // is being built.
        CloseWindow();
        w.reset();
        SetStationMemoryFile(DbPath());
        w = std::make_unique<frmMain>();
        w->show();
    }
    QString DbPath() const { return m_dir.filePath(QStringLiteral("marvolt.db")); }
    int RowsOnDisk()
    {
        // A second connection under its own name, apart from the window's. The result is -1 if the
        // file or the table cannot be read, so that this is not taken for an empty table's 0.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(DbPath());
        int n = -1;
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM stations")) && q.next())
                n = q.value(0).toInt();
        }
        // The query has gone with its block, and this assignment lets go of the last handle. Qt
        // warns if a connection is removed while still in use.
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
    // The signal is fired by hand, so the test need not wait for the timer's interval.
    QMetaObject::invokeMethod(m_stationMemoryTimer(), "timeout"); // the timer ticks
    EXPECT_EQ(RowsOnDisk(), 4);
    // Arrives after the timed write, so it reaches the disk only if closing the window writes too.
    // The message count at the end depends on it.
    Position(kRunner, Lat(49, 18.45), -Lat(123, 11.12), 100, 1800);

    Restart(); // the exit writes what is left
    ASSERT_TRUE(m_stationMemory()) << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(w->stationStore().size(), 0) << "remembered, not heard";
    // A position report carries neither name nor call sign; both must come from the memory when
    // the station is heard again.
    Position(kRunner, Lat(49, 18.45), -Lat(123, 11.12), 100, 1800);
    ASSERT_EQ(w->stationStore().size(), 1);
    EXPECT_EQ(w->stationStore().at(0).name, QStringLiteral("COAST RUNNER"));
    EXPECT_EQ(w->stationStore().at(0).callSign, QStringLiteral("CFA1234"));

    CloseWindow();
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(DbPath()));
    const std::vector<stations::Station> kept = memory.load();
    const auto runner =
        std::find_if(kept.begin(), kept.end(), [](const stations::Station& s) { return s.mmsi == kRunner; });
    ASSERT_NE(runner, kept.end());
    // One static and one position report from Traffic(), one position before the restart and one
    // after it make 4: the count goes on from the remembered one instead of starting again.
    EXPECT_EQ(runner->messages, 4u) << "two, one more, and one in the second run";
}

TEST_F(StationMemoryWindow, AMemoryThatCannotBeUsedIsOneLineAndTheRunGoesOn)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* says;
    };
    // Declared outside the loop so that it still has the database open, and so locked, while the
    // window of the first case starts.
    storage::StationMemory holder; // another copy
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
        // The previous window and the holder both let go of the file before it is removed, so each
        // case starts from nothing but what its spoil() leaves.
        w.reset();
        holder.close();
        QFile::remove(DbPath());
        c.spoil(DbPath());
        // The bytes as they are before the window starts. They are compared again once it has
        // closed, because a database that cannot be used must not be repaired or overwritten.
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
        // With the memory off, the stations are still taken in and kept for this run.
        Traffic();
        EXPECT_EQ(w->stationStore().size(), 4) << c.name;
        CloseWindow();
        QFile f(DbPath());
        if (f.open(QIODevice::ReadOnly) && !before.isEmpty()) {
            EXPECT_EQ(f.readAll(), before) << c.name << ": the file was changed";
        }
    }
}

} // namespace

// The details pane ends with what a station sent besides its reports: its UTC and clock
// offset, then one group per message type in the order of the types.
TEST(StationDetailsText, KeptMessagesComeLastInAGroupPerType)
{
    const qint64 utcMs = QDateTime(QDate(2026, 12, 18), QTime(12, 0, 0), Qt::UTC).toMSecsSinceEpoch();
    // The details show local time. With the zone set to UTC the expected texts hold on any
    // machine; tzset() makes the C library read the changed variable, and both steps are repeated
    // at the end to undo it.
    qputenv("TZ", "UTC0");
    tzset();
    stations::StationStore store;
    core::AisBaseStation b;
    b.lMmsi = 2320001;
    // Three seconds after the time of receipt, utcMs, which is noon exactly. That difference is
    // the clock offset of +3.0 s expected below.
    b.iYear = 2026, b.iMonth = 12, b.iDay = 18, b.iHour = 12, b.iMinute = 0, b.iSecond = 3;
    auto add = [&](const core::AisBitWriter& bits) { store.addMessage(core::AisEncodeBuffer(bits), utcMs, 0, 'A'); };
    // Built field by field, each call giving start bit, width and value: the type in bits 0 to 5,
    // the MMSI from bit 8, then offset, slots, timeout and increment from bit 40 on.
    core::AisBitWriter dataLink(72);
    dataLink.PutUnsigned(0, 6, 20);
    dataLink.PutUnsigned(8, 30, 2320001);
    dataLink.PutUnsigned(40, 12, 1234);
    dataLink.PutUnsigned(52, 4, 2);
    dataLink.PutUnsigned(56, 3, 7);
    dataLink.PutUnsigned(59, 11, 225);
    add(dataLink);
    core::AisBitWriter binary(168);
    binary.PutUnsigned(0, 6, 8);
    binary.PutUnsigned(8, 30, 2320001);
    // The ten bits of the DAC and the six of the FI follow the MMSI. The 168 bits in the expected
    // text are the whole message, header included.
    binary.PutUnsigned(40, 10, 235);
    binary.PutUnsigned(50, 6, 10);
    add(binary);
    // Sent last, after types 20 and 8. The expected text has the reported time first and then 8
    // before 20, so the order follows the types and not the arrival.
    add(core::AisEncodeBaseStation(b));

    const QString details = stations::stationDetails(store, *store.find(2320001), utcMs);
    EXPECT_TRUE(details.endsWith("\nUTC reported: 2026-12-18 12:00:03\nClock offset: +3.0 s\n"
                                 "Message 8: DAC 235, FI 10, 168 bits\n"
                                 "Message 20: offset 1234, 2 slots, timeout 7 min, increment 225"))
        << details.toStdString();
    EXPECT_EQ(details.count("UTC"), 1) << "the reported UTC is shown once";
    qunsetenv("TZ");
    tzset();
}
