/*
 * Drives the target table through the window fixture, one received message at a time, and reads
 * the results back from the grid, the station list and the status panel. TargetUpdate starts a
 * message, the setters add its details and TargetSort finishes it; most tests leave these steps to
 * Enter. Sorting by MMSI can put the latest message anywhere in the grid, so checks on it go
 * through m_lTargetRow. Tests that loop over cases call TargetGridInit(true) first in each round,
 * which clears rows, stations and counts left by the round before.
 */
#include "TargetsFixture.h"

#include "core/Format.h"

#include <set>

using platform::FlexGrid;

namespace {

TEST_F(TargetsTest, FirstMessageStartsTheStationListAndRowOne)
{
    // The steps are called one by one here so that the position and speed setters run between the
    // update and the sort.
    TargetUpdate(At("10:00:05"), 366000001, QStringLiteral("B"), QStringLiteral("1=Position Scheduled"));
    TargetSetLatLon(QStringLiteral("49-10.00N"), QStringLiteral("123-05.50W"));
    TargetSetRotSog(QString(), QStringLiteral("12.3"));
    TargetSort();

    FlexGrid& grid = *grdTargetData();
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "1");
    EXPECT_EQ(grid.TextMatrix(1, 1), "366000001");
    EXPECT_EQ(grid.TextMatrix(1, 2), "B");
    EXPECT_EQ(grid.TextMatrix(1, 6), "10:00:05");
    EXPECT_EQ(grid.TextMatrix(1, 7), "1=Position Scheduled");
    EXPECT_EQ(grid.TextMatrix(1, 10), "49-10.00N");
    EXPECT_EQ(grid.TextMatrix(1, 11), "123-05.50W");
    EXPECT_EQ(grid.TextMatrix(1, 12), "") << "an empty rate of turn is left out";
    EXPECT_EQ(grid.TextMatrix(1, 13), "12.3");
    EXPECT_EQ(grid.TextMatrix(1, 14), "") << "a station's first message has no Last";
    struct Aligned {
        long lCol;
        short iAlignment;
    };
    // Column 12 keeps the general alignment because its empty value was never written; the other
    // columns listed got theirs along with their text.
    for (const Aligned a : {Aligned{7, FlexGrid::AlignLeftCenter}, Aligned{10, FlexGrid::AlignRightCenter},
                            Aligned{11, FlexGrid::AlignRightCenter}, Aligned{13, FlexGrid::AlignRightCenter},
                            Aligned{12, FlexGrid::AlignGeneral}}) {
        grid.SetRow(1);
        grid.SetCol(a.lCol);
        EXPECT_EQ(grid.CellAlignment(), a.iAlignment) << "column " << a.lCol;
    }

    EXPECT_EQ(cmbTargetTarget()->ListCount(), 1);
    EXPECT_EQ(cmbTargetTarget()->List(0), "366000001");
    // Each list item carries the second of the day its station was last heard: 10 * 3600 + 5 =
    // 36005.
    EXPECT_EQ(cmbTargetTarget()->ItemData(0), 36005);
    EXPECT_EQ(cmbTargetTarget()->Text(), "366000001") << "an empty selection takes the first MMSI heard";
    EXPECT_EQ(m_lTargetMessage(), 1);
    EXPECT_EQ(m_lTargetRow(), 1);
    EXPECT_EQ(Status(), "1 Targets, 1 Messages");
}

TEST_F(TargetsTest, ClearingEmptiesTheTableButKeepsTheSelectedTarget)
{
    // Set before any message arrives, so the box is not empty when the first MMSI comes in.
    cmbTargetTarget()->SetText(QStringLiteral("503000003"));
    Enter({"10:00:00", 366000001});
    Enter({"10:00:01", 211000002});
    EXPECT_EQ(cmbTargetTarget()->Text(), "503000003") << "a selection is not replaced";

    // After clearing, the one row left is the header, and -1 says there is no latest message to
    // point at.
    TargetGridInit(true);
    EXPECT_EQ(grdTargetData()->Rows(), 1);
    EXPECT_EQ(grdTargetData()->Cols(), 17);
    EXPECT_EQ(cmbTargetTarget()->ListCount(), 0);
    EXPECT_EQ(cmbTargetTarget()->Text(), "503000003");
    EXPECT_EQ(m_lTargetMessage(), 0);
    EXPECT_EQ(m_lTargetRow(), -1);

    Enter({"11:00:00", 366000001});
    EXPECT_EQ(Column(0), QStringList{"1"}) << "numbering starts again";
    EXPECT_EQ(Column(14), QStringList{""}) << "a station heard before the clearing is new again";
}

TEST_F(TargetsTest, StationsAreListedInAscendingOrderOnce)
{
    // 2570 tells the two orders apart: as text it would come after 211000002. The repeated
    // 366000001 adds a message but no list item.
    for (const qint32 lMmsi : {366000001, 211000002, 503000003, 366000001, 2570, 999999999})
        Enter({"10:00:00", lMmsi});
    QStringList items;
    for (int i = 0; i < cmbTargetTarget()->ListCount(); ++i)
        items << cmbTargetTarget()->List(i);
    EXPECT_EQ(items, (QStringList{"2570", "211000002", "366000001", "503000003", "999999999"}))
        << "numeric order, not text order";
    EXPECT_EQ(Status(), "5 Targets, 6 Messages");
}

// The list holds at most as many stations as the station store; beyond that the station
// heard longest ago leaves it, a station that comes back is new again, and the selection,
// only text, stays.
TEST_F(TargetsTest, StationListDropsTheLongestUnheardBeyondTheStoresLimit)
{
    // Changing a copy of the current limits leaves the other limits as they were.
    stations::StationLimits limits = w->stationStore().limits();
    limits.maxStations = 3;
    w->stationStore().setLimits(limits);
    // Joins each MMSI with its last-heard second, so one comparison covers the order, the members
    // and the times.
    const auto items = [this] {
        QStringList texts;
        for (int i = 0; i < cmbTargetTarget()->ListCount(); ++i)
            texts << cmbTargetTarget()->List(i) + QChar('@') + QString::number(cmbTargetTarget()->ItemData(i));
        return texts;
    };
    Enter({"10:00:00", 366000001});
    Enter({"10:00:05", 211000002});
    Enter({"10:00:10", 503000003});
    // Hearing 366000001 again moves its time to 36015, which leaves 211000002 at 36005 as the
    // oldest when the fourth station arrives. That same station is also the selected target, so
    // its removal shows whether the selection survives.
    Enter({"10:00:15", 366000001});
    cmbTargetTarget()->SetText(QStringLiteral("211000002"));
    Enter({"10:00:20", 400000004});
    EXPECT_EQ(items(), (QStringList{"366000001@36015", "400000004@36020", "503000003@36010"}));
    EXPECT_EQ(cmbTargetTarget()->Text(), "211000002");
    EXPECT_EQ(Status(), "3 Targets, 5 Messages");

    // The returning station needs room too, so 503000003, last heard at 36010, makes way for it.
    Enter({"10:00:30", 211000002});
    EXPECT_EQ(items(), (QStringList{"211000002@36030", "366000001@36015", "400000004@36020"}));
    EXPECT_EQ(grdTargetData()->TextMatrix(m_lTargetRow(), 14), "") << "new again: no Last";
    // 366000001 stayed in the list through both removals, so its gap is still known: 36040 - 36015
    // = 25.
    Enter({"10:00:40", 366000001});
    EXPECT_EQ(grdTargetData()->TextMatrix(m_lTargetRow(), 14), "25");
    EXPECT_EQ(Status(), "3 Targets, 7 Messages");

    TargetGridInit(true);
    EXPECT_EQ(cmbTargetTarget()->ListCount(), 0);
}

// The gap is taken from full dates and times, not from the second of the day: 23:59:50 to 00:00:10
// on the next day gives 20, and exactly one day gives 86400. A gap of 0 is left blank, while a
// clock set back shows as a negative number.
TEST_F(TargetsTest, LastIsTheGapToTheStationsPreviousMessage)
{
    struct Case {
        const char* name;
        const char* sFirst;
        int iFirstDay;
        const char* sSecond;
        int iSecondDay;
        const char* sLast;
    };
    const Case cases[] = {
        {"25 seconds", "10:00:00", 1, "10:00:25", 1, "25"},
        {"same second", "10:00:00", 1, "10:00:00", 1, ""},
        {"across midnight", "23:59:50", 1, "00:00:10", 2, "20"},
        {"a day later at the same time", "10:00:00", 1, "10:00:00", 2, "86400"},
        {"clock set back", "10:00:30", 1, "10:00:00", 1, "-30"},
    };
    for (const Case& c : cases) {
        TargetGridInit(true);
        Enter({c.sFirst, 366000001, nullptr, nullptr, 1, c.iFirstDay});
        Enter({"10:00:00", 211000002}); // another station in between changes nothing
        Enter({c.sSecond, 366000001, nullptr, nullptr, 1, c.iSecondDay});
        const long lRow = m_lTargetRow();
        EXPECT_EQ(grdTargetData()->TextMatrix(lRow, 14), c.sLast) << c.name;
        // Index 1 is 366000001, since 211000002 sorts before it. The item holds the time of day
        // without the date, so after midnight it is 10 in the third case.
        EXPECT_EQ(cmbTargetTarget()->ItemData(1), core::SecondsOfDay(At(c.sSecond))) << c.name;
    }
}

TEST_F(TargetsTest, TableKeeps256RowsOfTheLatestMessages)
{
    // Seven stations, so in MMSI order message 1 is not the last row when it goes.
    auto station = [](int i) { return 200000000 + i % 7; };
    for (int i = 1; i <= 253; ++i)
        Enter({"10:00:00", station(i)});
    EXPECT_EQ(Status(), "7 Targets, 253 Messages");
    Enter({"10:00:00", station(254)});
    EXPECT_EQ(Status(), "7 Targets, >254 Messages") << "'>' once the grid holds 255 rows";
    Enter({"10:00:00", station(255)});
    Enter({"10:00:00", station(256)});
    EXPECT_EQ(Status(), "7 Targets, >256 Messages");
    // The set drops duplicates and sorts, so its size shows that the message numbers are distinct
    // and its ends give the oldest and newest kept.
    std::set<int> numbers;
    for (const QString& s : Column(0))
        numbers.insert(s.toInt());
    EXPECT_EQ(numbers.size(), 256u);
    EXPECT_EQ(*numbers.begin(), 1);

    // Message 257 pushes out message 1, and the grid stays at 257 rows: the header and 256
    // messages. Its station is 257 % 7 = 5, last heard with message 250 at 10:00:00, hence a Last
    // of 40.
    Enter({"10:00:40", station(257)});
    EXPECT_EQ(grdTargetData()->Rows(), 257);
    EXPECT_EQ(Status(), "7 Targets, >256 Messages");
    numbers.clear();
    for (const QString& s : Column(0))
        numbers.insert(s.toInt());
    EXPECT_EQ(numbers.size(), 256u);
    EXPECT_EQ(*numbers.begin(), 2);
    EXPECT_EQ(*numbers.rbegin(), 257);
    EXPECT_EQ(grdTargetData()->TextMatrix(m_lTargetRow(), 0), "257");
    EXPECT_EQ(grdTargetData()->TextMatrix(m_lTargetRow(), 14), "40") << "the station's time outlives its rows";

    // With 600 messages entered, the oldest one kept is 600 - 256 + 1 = 345.
    for (int i = 258; i <= 600; ++i)
        Enter({"10:00:50", station(i)});
    EXPECT_EQ(grdTargetData()->Rows(), 257);
    numbers.clear();
    for (const QString& s : Column(0))
        numbers.insert(s.toInt());
    EXPECT_EQ(*numbers.begin(), 345);
    EXPECT_EQ(*numbers.rbegin(), 600);
}

// Class and speed choose an expected interval. Once the gap exceeds that interval by more than 2
// seconds, column 15 shows the interval and column 16 the gap divided by it, rounded down: 25 s at
// an interval of 10 gives 2, and 100 s at 15 gives 6. Otherwise both columns stay blank.
TEST_F(TargetsTest, MissedReportsFollowTheClassAndSpeed)
{
    struct Case {
        const char* name;
        qint32 lId;
        const char* sSog;
        const char* sSecond; // the first message came at 10:00:00
        const char* sSpec;
        const char* sMiss;
    };
    // Ids 1 to 3 are class A; 18, 19 and 24 are class B. At 0 knots class A has an interval of 180
    // and class B has none, so the blank result for type 24 proves its class. A speed of n/a is
    // not taken as 0 either, or the 200 s gap would show one missed report.
    const Case cases[] = {
        {"A 12 kn, 25 s: two missed", 1, "12.0", "10:00:25", "10", "2"},
        {"A 12 kn, 12 s: within the interval", 3, "12.0", "10:00:12", "", ""},
        {"A 12 kn, 13 s: above interval + 2", 2, "12.0", "10:00:13", "10", "1"},
        {"A 14.1 kn", 1, "14.1", "10:00:20", "6", "3"},
        {"A 23.1 kn", 1, "23.1", "10:00:10", "2", "5"},
        {"A 0 kn, 200 s", 1, "0.0", "10:03:20", "180", "1"},
        {"A 0 kn, 182 s: not above 180 + 2", 1, "0.0", "10:03:02", "", ""},
        {"A negative speed: no interval", 1, "-1", "10:03:20", "", ""},
        {"B 0 kn: no interval", 18, "0.0", "10:03:20", "", ""},
        {"B 2 kn", 19, "2.0", "10:03:20", "180", "1"},
        {"B 2.1 kn", 18, "2.1", "10:01:40", "30", "3"},
        {"B 14.1 kn", 18, "14.1", "10:01:40", "15", "6"},
        {"B 23.1 kn", 18, "23.1", "10:00:21", "5", "4"},
        {"type 24 counts as class B", 24, "0.0", "10:03:20", "", ""},
        {"n/a speed", 1, "n/a", "10:03:20", "", ""},
        {"same second: no Last", 1, "12.0", "10:00:00", "", ""},
    };
    for (const Case& c : cases) {
        TargetGridInit(true);
        Enter({"10:00:00", 366000001, nullptr, c.sSog, c.lId});
        Enter({c.sSecond, 366000001, nullptr, c.sSog, c.lId});
        FlexGrid& grid = *grdTargetData();
        const long lRow = m_lTargetRow();
        EXPECT_EQ(grid.TextMatrix(lRow, 15), c.sSpec) << c.name;
        EXPECT_EQ(grid.TextMatrix(lRow, 16), c.sMiss) << c.name;
        // The alignment is set along with the value, so it is checked just for the cases that
        // report a miss.
        if (*c.sSpec) {
            grid.SetRow(lRow);
            grid.SetCol(16);
            EXPECT_EQ(grid.CellAlignment(), FlexGrid::AlignRightCenter) << c.name;
        }
    }
}

TEST_F(TargetsTest, StatusReportFillsTheLatestMessagesRow)
{
    struct Case {
        const char* name;
        const char* sSignal;
        const char* sThreshold;
        const char* sSnr;
    };
    // The last value is signal minus threshold: -85 - (-107) = 22. The second case comes to 34.5,
    // which must give 35; rounding half to even would give 34. Signal and threshold themselves are
    // shown as received, units included.
    const Case cases[] = {
        {"levels", "-85", "-107", "22"},
        {"rounded half away from zero", "-72.5", "-107", "35"},
        {"units after the number", "-85dBm", "-107dBm", "22"},
        {"no number counts as 0", "", "-107", "107"},
        {"neither a number", "n/a", "n/a", "0"},
    };
    for (const Case& c : cases) {
        TargetGridInit(true);
        Enter({"10:00:00", 366000001});
        // The later message has the lower MMSI, so it sorts above the earlier one, and a report
        // written to the bottom row would land on the wrong station.
        Enter({"10:00:01", 211000002});
        TargetSetSignal(QString::fromLatin1(c.sSignal), QString::fromLatin1(c.sThreshold));
        const long lRow = m_lTargetRow();
        EXPECT_EQ(grdTargetData()->TextMatrix(lRow, 1), "211000002") << c.name;
        EXPECT_EQ(grdTargetData()->TextMatrix(lRow, 3), c.sSignal) << c.name;
        EXPECT_EQ(grdTargetData()->TextMatrix(lRow, 4), c.sThreshold) << c.name;
        EXPECT_EQ(grdTargetData()->TextMatrix(lRow, 5), c.sSnr) << c.name;
        // Exactly one of the two rows is still without a ratio, so the other station's row was
        // left alone.
        EXPECT_EQ(Column(5).count(QString()), 1) << c.name;
        EXPECT_TRUE(grdTargetData()->Redraw());
    }
}

// There are two ways to have no message row: nothing received yet, and a table cleared after a
// message. In both, the report must not overwrite the header texts in row 0.
TEST_F(TargetsTest, StatusReportWithoutAMessageRowChangesNothing)
{
    TargetSetSignal(QStringLiteral("-85"), QStringLiteral("-107"));
    EXPECT_EQ(grdTargetData()->Rows(), 1);
    EXPECT_EQ(grdTargetData()->TextMatrix(0, 3), "Signal");
    EXPECT_EQ(grdTargetData()->TextMatrix(0, 5), "Snr");

    Enter({"10:00:00", 366000001});
    // Clearing also has to forget the latest row, or the report that follows would be aimed at a
    // row that no longer exists.
    TargetGridInit(true);
    TargetSetSignal(QStringLiteral("-85"), QStringLiteral("-107"));
    EXPECT_EQ(grdTargetData()->Rows(), 1);
    EXPECT_EQ(grdTargetData()->TextMatrix(0, 3), "Signal");
    EXPECT_EQ(grdTargetData()->TextMatrix(0, 5), "Snr");
}

} // namespace
