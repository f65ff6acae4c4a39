// The station memory on real SQLite files in a temporary folder.
#include "storage/StationMemory.h"

#include "StorageFiles.h"
#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using stations::Kept;
using stations::Station;
using stations::StationClass;
using storagetest::Bytes;
using storagetest::Scalar;
using storagetest::Sql;

// Builds a class A station with only these fields set. The rest keep their defaults, and a null
// name or a first heard of 0 counts as unknown, so the tests also use it for a station heard again
// before its static data arrived.
Station Vessel(std::uint32_t mmsi, const QString& sName, qint64 firstMs, qint64 lastMs, std::uint32_t messages)
{
    Station s;
    s.mmsi = mmsi;
    s.stationClass = StationClass::A;
    s.name = sName;
    s.firstHeardMs = firstMs;
    s.lastHeardMs = lastMs;
    s.messages = messages;
    return s;
}

// MMSIs and last heard times rise together, one per station, so the order of forgetting is fixed:
// the lowest MMSI was heard longest ago. Fleet(200000000, 500, 1000) runs from 200000000, heard at
// 1000, to 200000499, heard at 1499.
std::vector<Station> Fleet(std::uint32_t firstMmsi, int n, qint64 lastMs)
{
    std::vector<Station> out;
    for (int i = 0; i < n; ++i)
        out.push_back(
            Vessel(firstMmsi + std::uint32_t(i), QStringLiteral("VESSEL %1").arg(firstMmsi + i), 1, lastMs + i, 1));
    return out;
}

// A station memory as the first version of the program wrote it.
const QStringList kVersion1 = {
    QStringLiteral("CREATE TABLE stations (mmsi INTEGER PRIMARY KEY, class INTEGER NOT NULL, name TEXT,"
                   " call_sign TEXT, imo INTEGER, ship_type INTEGER, ship_type_text TEXT, length REAL, beam REAL,"
                   " draught REAL, destination TEXT, eta TEXT, flag TEXT, vendor_id TEXT, mother_ship INTEGER,"
                   " first_heard INTEGER NOT NULL, last_heard INTEGER NOT NULL, messages INTEGER NOT NULL)"),
    QStringLiteral("PRAGMA user_version = 1")};

// The same file as this version of the program first wrote it (one CREATE for each, as
// given), before its schema was made from the list of fields.
const QStringList kVersion2 = {
    QStringLiteral("CREATE TABLE stations ( mmsi INTEGER PRIMARY KEY, class INTEGER NOT NULL, name TEXT,"
                   " call_sign TEXT, imo INTEGER, ship_type INTEGER, ship_type_text TEXT, length REAL, beam REAL,"
                   " draught REAL, destination TEXT, eta TEXT, flag TEXT, vendor_id TEXT, mother_ship INTEGER,"
                   " first_heard INTEGER NOT NULL, last_heard INTEGER NOT NULL, messages INTEGER NOT NULL,"
                   " voyage_heard INTEGER)"),
    QStringLiteral("CREATE INDEX stations_last_heard ON stations (last_heard)"),
    QStringLiteral("CREATE TABLE station_count (n INTEGER NOT NULL)"),
    QStringLiteral("INSERT INTO station_count SELECT COUNT(*) FROM stations"),
    QStringLiteral("CREATE TRIGGER stations_added AFTER INSERT ON stations BEGIN UPDATE station_count SET n = n + 1;"
                   " END"),
    QStringLiteral("CREATE TRIGGER stations_removed AFTER DELETE ON stations BEGIN UPDATE station_count SET n = n - 1;"
                   " END"),
    QStringLiteral("PRAGMA user_version = 2")};

// GoogleTest makes a new fixture object for each test, so each has a temporary folder of its own,
// removed with its files when the test ends. No database or lock file passes from one test to the
// next.
class StationMemoryTest : public ::testing::Test {
protected:
    // Only joins the path; nothing is created. Several calls with the same name mean the same
    // file, which is how a test closes a memory and looks at its file again.
    QString File(const QString& sName = QStringLiteral("marvolt.db")) const { return m_dir.filePath(sName); }
    QTemporaryDir m_dir;
};

TEST_F(StationMemoryTest, KeepsEveryIdentityFieldAcrossARestart)
{
    const Station full = storagetest::EveryFieldKnown();
    // The quotes and the comma in the name must come back exactly as given. Heard at 9000, later
    // than the full station, it must also come first in load().
    Station aid = Vessel(992441234, QStringLiteral("BUOY \"7\", WEST"), 2000, 9000, 3);
    aid.stationClass = StationClass::AidToNavigation;

    {
        // This memory lives only inside the block. Its end closes the file and gives up the lock;
        // without that the second open below would find the file in use.
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
        ASSERT_TRUE(memory.save({full, aid})) << memory.error().toStdString();
    }
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    EXPECT_FALSE(memory.isReadOnly());
    const std::vector<Station> loaded = memory.load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].mmsi, 992441234u) << "most recently heard first";
    // Both ways of reading are compared with the original: recall() fills v and a, and load()
    // gives the full station as its second entry.
    Station v, a;
    ASSERT_TRUE(memory.recall(992441234, a));
    EXPECT_EQ(a.stationClass, StationClass::AidToNavigation);
    EXPECT_EQ(a.name, QStringLiteral("BUOY \"7\", WEST"));
    EXPECT_FALSE(a.imo);
    EXPECT_FALSE(a.length);
    EXPECT_EQ(a.remembered.heardMs, 0) << "no voyage data";
    ASSERT_TRUE(memory.recall(full.mmsi, v));
    for (const Station& back : {v, loaded[1]}) {
        // The check walks the same list of fields the schema is made from, so a field added to the
        // list is tested here without a change. Voyage fields are looked up through f.remembered,
        // the others through f.member.
        stations::ForEachIdentityField([&](const auto& f) {
            if (f.kept == Kept::Voyage || f.kept == Kept::VoyageTime) {
                // Voyage data comes back as remembered, with when it was heard; not as the station's own.
                EXPECT_EQ(back.remembered.*f.remembered, full.*f.member) << f.column;
                EXPECT_FALSE(stations::Known(back.*f.member)) << f.column << ": not the station's own";
            } else {
                EXPECT_EQ(back.*f.member, full.*f.member) << f.column;
            }
        });
        // There is no column for sog, so a station read from the file must come back without one.
        EXPECT_FALSE(back.sog);
    }
    // The file holds the columns of the list, each under its declared type.
    QStringList columns;
    // Builds the expected text from the list, such as "mmsi INTEGER PRIMARY KEY, class INTEGER NOT
    // NULL", and the query below builds the same text from the real table. A difference in name,
    // type, constraint or order of the columns fails the comparison.
    stations::ForEachIdentityField(
        [&](const auto& f) { columns << QString::fromLatin1(f.column) + QChar(' ') + QString::fromLatin1(f.sqlType); });
    EXPECT_EQ(Scalar(File(), QStringLiteral("SELECT group_concat(name || ' ' || type"
                                            " || CASE WHEN pk THEN ' PRIMARY KEY' WHEN \"notnull\" THEN ' NOT NULL'"
                                            " ELSE '' END, ', ') FROM pragma_table_info('stations')"))
                  .toString(),
              columns.join(QStringLiteral(", ")));
    // An MMSI that is not in the file is an ordinary answer, not a failure: recall() returns false
    // and the memory stays open.
    Station none;
    EXPECT_FALSE(memory.recall(244000002, none));
    EXPECT_TRUE(memory.isOpen());
}

// A file of this version as the program first wrote it, table and all, is ours: read and
// written unchanged in form, under the same schema a new file gets.
TEST_F(StationMemoryTest, OpensAVersion2FileAsWrittenBefore)
{
    // The row goes in after the whole schema, so the insert trigger raises station_count from 0 to
    // 1. The count of 2 checked further down relies on that.
    ASSERT_TRUE(
        Sql(File(QStringLiteral("before.db")),
            kVersion2
                + QStringList{QStringLiteral(
                    "INSERT INTO stations VALUES (244123456, 1, 'NORDIC STAR', 'PD1234', 9123456, 70, 'Cargo',"
                    " 180, 28, 9.4, 'ROTTERDAM', '05-17 14:30', 'Netherlands', 'ACM', 244000001, 1000, 5000, 42,"
                    " 4000)")}));
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File(QStringLiteral("before.db")))) << memory.error().toStdString();
        Station s;
        ASSERT_TRUE(memory.recall(244123456, s));
        // The row above holds the values of this station in SQL form, including a voyage time of
        // 4000 that differs from the last heard of 5000, so a mix-up of the two would show.
        const Station full = storagetest::EveryFieldKnown();
        stations::ForEachIdentityField([&](const auto& f) {
            if (f.kept == Kept::Voyage || f.kept == Kept::VoyageTime)
                EXPECT_EQ(s.remembered.*f.remembered, full.*f.member) << f.column;
            else
                EXPECT_EQ(s.*f.member, full.*f.member) << f.column;
        });
        // One update and one new row in the same save. The update has a null name and one message,
        // so NORDIC STAR must stay and the messages go from 42 to 43; MMSI 5 brings the count to
        // 2.
        ASSERT_TRUE(memory.save({Vessel(244123456, QString(), 0, 7000, 1), Vessel(5, QStringLiteral("NEW"), 1, 2, 1)}))
            << memory.error().toStdString();
        EXPECT_EQ(memory.count(), 2);
        ASSERT_TRUE(memory.recall(244123456, s));
        EXPECT_EQ(s.name, QStringLiteral("NORDIC STAR"));
        EXPECT_EQ(s.messages, 43u);
        // Makes a new file under the default name only to have its schema for the comparisons
        // below. It opens while before.db is still open, since the lock belongs to one file and
        // not to the program.
        storage::StationMemory fresh;
        ASSERT_TRUE(fresh.open(File())) << fresh.error().toStdString();
    }
    EXPECT_EQ(Scalar(File(QStringLiteral("before.db")), QStringLiteral("PRAGMA user_version")).toInt(), 2);
    // COALESCE is needed because joining a NULL default with || makes the whole text NULL, and
    // group_concat skips NULLs: the column would vanish from the comparison.
    const QString sSchema = QStringLiteral("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk"
                                           " || ' ' || COALESCE(dflt_value, '-'), ', ') FROM pragma_table_info('%1')");
    for (const char* sTable : {"stations", "station_count"})
        EXPECT_EQ(Scalar(File(), sSchema.arg(QLatin1String(sTable))).toString(),
                  Scalar(File(QStringLiteral("before.db")), sSchema.arg(QLatin1String(sTable))).toString())
            << sTable;
    // Takes in the index and the triggers as well as the tables. Sorting by name makes the result
    // independent of the order in which the objects were created.
    const QString sObjects = QStringLiteral("SELECT group_concat(type || ' ' || name, ', ') FROM"
                                            " (SELECT type, name FROM sqlite_master ORDER BY name)");
    EXPECT_EQ(Scalar(File(), sObjects).toString(), Scalar(File(QStringLiteral("before.db")), sObjects).toString());
}

TEST_F(StationMemoryTest, ALaterSaveKeepsWhatItDoesNotKnow)
{
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    Station first = Vessel(211000001, QStringLiteral("ELBE"), 1000, 2000, 5);
    first.imo = 9000001;
    first.length = 90;
    first.destination = QStringLiteral("KIEL");
    first.draught = 5.5;
    // Earlier than the last heard of 2000 on purpose, so that the check of remembered.heardMs can
    // tell the voyage's own time from the station's.
    first.voyageTimeMs = 1500;
    ASSERT_TRUE(memory.save({first}));
    // Heard again in a later run, before its static data: no name, no IMO, no voyage data of
    // its own yet, an earlier first heard that is unknown (0).
    ASSERT_TRUE(memory.save({Vessel(211000001, QString(), 0, 8000, 7)}));
    Station s;
    ASSERT_TRUE(memory.recall(211000001, s));
    EXPECT_EQ(s.name, QStringLiteral("ELBE"));
    EXPECT_EQ(s.imo, 9000001u);
    EXPECT_EQ(s.length, 90.0);
    EXPECT_EQ(s.remembered.destination, QStringLiteral("KIEL"));
    EXPECT_EQ(s.remembered.draught, 5.5);
    EXPECT_EQ(s.remembered.heardMs, 1500) << "heard when it was sent, not when the station was last heard";
    // The second save brought a first heard of 0. A plain minimum of the two would have stored 0,
    // so 0 has to be passed over as unknown.
    EXPECT_EQ(s.firstHeardMs, 1000);
    EXPECT_EQ(s.lastHeardMs, 8000);
    // The caller hands over the messages since its last save, not a total: 5 and then 7 give 12.
    // Saving a running total twice would count messages double.
    EXPECT_EQ(s.messages, 12u); // counts add up
    EXPECT_EQ(memory.count(), 1) << "an update is no new row";

    // Its own voyage data replaces the remembered one whole: no draught in it is no draught.
    Station later = Vessel(211000001, QString(), 0, 9000, 1);
    // Destination and time are set but no draught. Voyage data is replaced as one set, so the 5.5
    // of the earlier voyage must not be joined to the new destination, while the name is still
    // kept field by field.
    later.destination = QStringLiteral("HAMBURG");
    later.voyageTimeMs = 8500;
    ASSERT_TRUE(memory.save({later}));
    ASSERT_TRUE(memory.recall(211000001, s));
    EXPECT_EQ(s.remembered.destination, QStringLiteral("HAMBURG"));
    EXPECT_FALSE(s.remembered.draught);
    EXPECT_EQ(s.remembered.heardMs, 8500);
    EXPECT_EQ(s.name, QStringLiteral("ELBE"));
}

// A flood of new MMSIs: the file holds the bound and no more, the longest unheard go.
TEST_F(StationMemoryTest, ForgetsTheLongestUnheardBeyondTheBound)
{
    storage::StationMemory memory;
    // The second argument of open() is the bound, the number of stations the file may hold after a
    // save.
    ASSERT_TRUE(memory.open(File(), 1000)) << memory.error().toStdString();
    qint64 sizeAtBound = 0;
    for (int save = 0; save < 10; ++save) {
        // Each save brings 500 MMSIs not seen before, all heard later than those of the save
        // before. The count goes 500, 1000 and then stays at 1000, as each of the remaining eight
        // saves pushes out 500: 4000 forgotten in all.
        ASSERT_TRUE(memory.save(Fleet(200000000 + 500 * save, 500, 1000 * save))) << memory.error().toStdString();
        EXPECT_EQ(memory.count(), std::min(1000, 500 * (save + 1))) << "save " << save;
        // Measured after the fourth save, when the file has been at the bound for three saves and
        // has already replaced rows twice. Growth after this would mean that freed pages are not
        // used again.
        if (save == 3)
            sizeAtBound = QFileInfo(File()).size();
    }
    EXPECT_EQ(memory.forgotten(), 4000);
    EXPECT_LE(QFileInfo(File()).size(), sizeAtBound * 11 / 10) << "the file does not grow past the bound";
    EXPECT_EQ(Scalar(File(), QStringLiteral("SELECT COUNT(*) FROM stations")).toInt(), 1000);
    Station s;
    // Saves 8 and 9, counting from 0, are what is left: 200004000 to 200004999. The first of them
    // and the last of save 7, 200003999, mark the exact edge of what is kept.
    EXPECT_TRUE(memory.recall(200004999, s));
    EXPECT_TRUE(memory.recall(200004000, s));
    EXPECT_FALSE(memory.recall(200003999, s)) << "heard longest ago";
    memory.close();

    // A file over the bound (kept under a higher one) loses nothing at open; a save takes it
    // to the bound.
    ASSERT_TRUE(memory.open(File(), 5000));
    // The 1000 stations kept so far and these 2000 make 3000, under the bound of 5000, so nothing
    // is forgotten yet.
    ASSERT_TRUE(memory.save(Fleet(300000000, 2000, 50000)));
    memory.close();
    ASSERT_TRUE(memory.open(File(), 1500));
    EXPECT_EQ(memory.count(), 3000);
    // Closing must not trim either. Opening with a lower bound and closing without a save leaves
    // the 3000 rows in place, as the query on the closed file shows.
    memory.close();
    EXPECT_EQ(Scalar(File(), QStringLiteral("SELECT COUNT(*) FROM stations")).toInt(), 3000);
    ASSERT_TRUE(memory.open(File(), 1500));
    ASSERT_TRUE(memory.save({Vessel(400000000, QStringLiteral("NEW"), 1, 90000, 1)}));
    // 3001 stations are cut to 1500, so 1501 go: the 1000 older ones and the first 501 of the
    // fleet. The oldest left was heard at 50000 + 501. The number forgotten starts again with the
    // reopened file and does not include the 4000 from before.
    EXPECT_EQ(memory.count(), 1500);
    EXPECT_EQ(memory.forgotten(), 1501);
    EXPECT_EQ(Scalar(File(), QStringLiteral("SELECT MIN(last_heard) FROM stations")).toLongLong(), 50000 + 501);
}

// A file that shrank (a lower bound, or a version-1 file cut to it) is compacted: in a new
// file the free pages go back as they come, a version-1 file is rewritten once at close.
TEST_F(StationMemoryTest, CompactsAFileThatShrankALot)
{
    struct Case {
        const char* name;
        bool version1;
    };
    for (const Case c : {Case{"new file", false}, Case{"version 1 file", true}}) {
        const QString sPath = File(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        // Enough rows for a file of more than a megabyte, so that the fixed cost of schema and
        // index hardly counts when the sizes are compared.
        const int n = 20000;
        if (c.version1) {
            QStringList rows = kVersion1;
            // The first arg() replaces both places marked %1, so the MMSI is also in the name; the
            // second sets the last heard. As in Fleet(), a higher MMSI was heard later.
            for (int i = 0; i < n; ++i)
                rows << QStringLiteral("INSERT INTO stations VALUES (%1, 0, 'VESSEL NUMBER %1', 'CALL', NULL, 70,"
                                       " 'Cargo', 100, 20, 5.5, 'SOMEWHERE FAR AWAY', NULL, NULL, NULL, NULL,"
                                       " 1, %2, 1)")
                            .arg(200000000 + i)
                            .arg(1000 + i);
            ASSERT_TRUE(Sql(sPath, rows));
        } else {
            storage::StationMemory memory;
            ASSERT_TRUE(memory.open(sPath));
            ASSERT_TRUE(memory.save(Fleet(200000000, n, 1000)));
        }
        const qint64 full = QFileInfo(sPath).size();
        ASSERT_GT(full, 1000000) << c.name;
        // SQLite reports 0 for no auto_vacuum and 2 for incremental. A database made without it
        // takes on the new mode only when VACUUM rewrites it, so finding 2 later in the version 1
        // file proves the rewrite.
        EXPECT_EQ(Scalar(sPath, QStringLiteral("PRAGMA auto_vacuum")).toInt(), c.version1 ? 0 : 2) << c.name;
        {
            storage::StationMemory memory;
            // The open alone removes nothing; the save of one more station cuts 20001 rows to 500.
            // The end of the block closes the memory, and only then are the size and the mode
            // looked at.
            ASSERT_TRUE(memory.open(sPath, 500)) << c.name << ": " << memory.error().toStdString();
            ASSERT_TRUE(memory.save({Vessel(300000000, QStringLiteral("NEW"), 1, 99999, 1)})) << c.name;
            EXPECT_EQ(memory.count(), 500) << c.name;
        }
        EXPECT_LT(QFileInfo(sPath).size(), full / 4) << c.name;
        EXPECT_EQ(Scalar(sPath, QStringLiteral("PRAGMA auto_vacuum")).toInt(), 2) << c.name << ": incremental";
        EXPECT_EQ(Scalar(sPath, QStringLiteral("PRAGMA user_version")).toInt(), 2) << c.name;
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(sPath)) << c.name;
        EXPECT_EQ(memory.count(), 500) << c.name;
        Station s;
        // 200019999 was heard last of the original rows, so it is among the 499 that stay beside
        // NEW. Its name shows that the row came through the compaction whole.
        ASSERT_TRUE(memory.recall(200000000 + n - 1, s)) << c.name;
        EXPECT_EQ(
            s.name,
            (c.version1 ? QStringLiteral("VESSEL NUMBER %1") : QStringLiteral("VESSEL %1")).arg(200000000 + n - 1))
            << c.name;
    }
}

// A version-1 file is taken over: its voyage data was heard at the latest when the station was.
TEST_F(StationMemoryTest, TakesOverAVersion1File)
{
    // A version 1 table has no voyage_heard column, so there is no stored time for the voyage. The
    // last heard, 5000, has to stand in for it.
    ASSERT_TRUE(Sql(
        File(), kVersion1
                    + QStringList{QStringLiteral("INSERT INTO stations VALUES (244123456, 0, 'NORDIC STAR', 'PD1234',"
                                                 " 9123456, 70, 'Cargo', 180, 28, 9.4, 'ROTTERDAM', '05-17 14:30',"
                                                 " 'Netherlands', NULL, NULL, 1000, 5000, 42)")}));
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
        Station s;
        ASSERT_TRUE(memory.recall(244123456, s));
        EXPECT_EQ(s.name, QStringLiteral("NORDIC STAR"));
        EXPECT_EQ(s.remembered.destination, QStringLiteral("ROTTERDAM"));
        EXPECT_EQ(s.remembered.heardMs, 5000);
        // Version 1 had no station_count table, so the count has to be taken from the rows already
        // there.
        EXPECT_EQ(memory.count(), 1);
        // Heard again without voyage data: the remembered voyage keeps the time it had.
        ASSERT_TRUE(memory.save({Vessel(244123456, QString(), 0, 7000, 1)}));
        ASSERT_TRUE(memory.recall(244123456, s));
        // The last heard moves on to 7000 and the voyage time stays. Were it worked out again from
        // the last heard, an old destination would seem new each time the station is heard.
        EXPECT_EQ(s.remembered.heardMs, 5000);
        EXPECT_EQ(s.lastHeardMs, 7000);
    }
    EXPECT_EQ(Scalar(File(), QStringLiteral("PRAGMA user_version")).toInt(), 2);
}

// ---- values read back are checked as received ones are

struct ReadBackCase {
    const char* name;
    // Needs no WHERE, because the table holds a single row when it runs.
    const char* update; // SQL on the row of a station saved whole
    // Null for the cases that change the MMSI: recall() then finds nothing under the old number
    // and the check is not called.
    std::function<void(const Station&)> check;
};

// Joins the fixture's temporary folder with one case per test, so each case damages a file of its
// own.
class StationMemoryReadBack : public StationMemoryTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(StationMemoryReadBack, RefusesWhatNoMessageCarries)
{
    const ReadBackCase& c = GetParam();
    Station s = Vessel(244123456, QString(), 1000, 5000, 42);
    storagetest::SetNordicStar(s);
    // Different from the last heard of 5000, so the case with a bad voyage time can see that the
    // 5000 was put in its place.
    s.voyageTimeMs = 4000;
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File()));
        ASSERT_TRUE(memory.save({s}));
    }
    // Runs between the two memories, on a closed file, so that the changed value is really read
    // from disk and does not come from anything the first memory held.
    ASSERT_TRUE(Sql(File(), {QString::fromLatin1(c.update)}));
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    Station back;
    if (memory.recall(244123456, back)) {
        c.check(back);
    } else {
        // Reached when the row no longer has the MMSI asked for. load() reads every row, so an
        // empty result shows that the row is left out there too.
        const std::vector<Station> all = memory.load();
        EXPECT_TRUE(all.empty()) << "a row whose MMSI is none is ignored";
    }
    // A bad value is not a damaged file: the value or the row is dropped and the memory goes on
    // working.
    EXPECT_TRUE(memory.isOpen());
}

// Shared by cases that spoil one column, to show that only the bad value is lost and not the rest
// of the station.
const auto kRestIntact = [](const Station& s) {
    EXPECT_EQ(s.callSign, QStringLiteral("PD1234"));
    EXPECT_EQ(s.length, 180.0);
};

INSTANTIATE_TEST_SUITE_P(
    Values, StationMemoryReadBack,
    ::testing::Values(
        ReadBackCase{"imo past 30 bits", "UPDATE stations SET imo = 4294967291",
                     [](const Station& s) {
                         // 4294967291 still fits in 32 bits but is past the 30 bits an IMO number
                         // has in a message, where the largest value is 1073741823. A check for 32
                         // bits alone would let it through.
                         EXPECT_FALSE(s.imo);
                         kRestIntact(s);
                     }},
        ReadBackCase{"imo as text", "UPDATE stations SET imo = 'nine'", [](const Station& s) { EXPECT_FALSE(s.imo); }},
        ReadBackCase{"draught inf", "UPDATE stations SET draught = 9e999",
                     [](const Station& s) {
                         // 9e999 is too large for a double, so SQLite stores infinity. The draught
                         // is dropped by itself; the destination of the same voyage stays.
                         EXPECT_FALSE(s.remembered.draught);
                         EXPECT_EQ(s.remembered.destination, QStringLiteral("ROTTERDAM"));
                     }},
        ReadBackCase{"negative length and huge beam", "UPDATE stations SET length = -5, beam = 5000",
                     [](const Station& s) {
                         EXPECT_FALSE(s.length);
                         EXPECT_FALSE(s.beam);
                     }},
        ReadBackCase{"name of 10,000 characters", "UPDATE stations SET name = printf('%.*c', 10000, 'A')",
                     [](const Station& s) {
                         // The name is dropped whole and not cut to length, since the first part
                         // of a name that no message could carry is no better than the rest.
                         EXPECT_TRUE(s.name.isEmpty());
                         kRestIntact(s);
                     }},
        ReadBackCase{"name outside the AIS characters", "UPDATE stations SET name = 'nordic' || char(10) || 'star'",
                     [](const Station& s) { EXPECT_TRUE(s.name.isEmpty()); }},
        ReadBackCase{"call sign as a blob", "UPDATE stations SET call_sign = x'00ff'",
                     [](const Station& s) { EXPECT_TRUE(s.callSign.isEmpty()); }},
        ReadBackCase{"ship type past 99 with a text of its own",
                     "UPDATE stations SET ship_type = 150, ship_type_text = 'Battleship'",
                     [](const Station& s) {
                         // The text goes with its code: when the code is refused, the text stored
                         // beside it is not shown on its own.
                         EXPECT_FALSE(s.shipTypeCode);
                         EXPECT_TRUE(s.shipType.isEmpty());
                     }},
        ReadBackCase{"a type text other than its code's", "UPDATE stations SET ship_type_text = 'Battleship'",
                     [](const Station& s) {
                         // The code is good and stays; the stored text does not count against it,
                         // so a changed text cannot give the ship another type.
                         EXPECT_EQ(s.shipTypeCode, 70);
                         EXPECT_NE(s.shipType, QStringLiteral("Battleship"));
                     }},
        ReadBackCase{"ETA not a date", "UPDATE stations SET eta = '13-45 99:99'",
                     [](const Station& s) {
                         EXPECT_TRUE(s.remembered.eta.isEmpty());
                         EXPECT_EQ(s.remembered.destination, QStringLiteral("ROTTERDAM"));
                     }},
        ReadBackCase{"class out of range", "UPDATE stations SET class = 77",
                     [](const Station& s) { EXPECT_EQ(s.stationClass, StationClass::Other); }},
        ReadBackCase{"voyage time out of range: the last heard stands for it", "UPDATE stations SET voyage_heard = -3",
                     [](const Station& s) { EXPECT_EQ(s.remembered.heardMs, 5000); }},
        ReadBackCase{"MMSI past nine digits", "UPDATE stations SET mmsi = 1000000005", nullptr},
        ReadBackCase{"MMSI negative", "UPDATE stations SET mmsi = -244123456", nullptr}),
    [](const ::testing::TestParamInfo<ReadBackCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "imo as text"
        // becomes imo_as_text. Two case names must still differ after the change, or the suite
        // does not register.
        std::string s;
        for (const char* p = info.param.name; *p; ++p)
            s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

// ---- files that are not ours, or not ours to write

TEST_F(StationMemoryTest, AFileOfAnotherProgramIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char* name;
        QStringList make;
        // The error text that follows the path; the message is compared whole.
        const char* says;
    };
    // Has the right table name and a version number of ours but other columns, so neither of the
    // two is enough to accept a file.
    QStringList otherColumns = {
        QStringLiteral("CREATE TABLE stations (id INTEGER PRIMARY KEY, callsign TEXT, lat REAL, lon REAL)"),
        QStringLiteral("PRAGMA user_version = 1")};
    for (int i = 0; i < 10050; ++i)
        otherColumns << QStringLiteral("INSERT INTO stations VALUES (%1, 'W%1', 1.5, 2.5)").arg(i);
    QStringList version1Unmarked = kVersion1;
    version1Unmarked.removeLast();
    // The last two cases both have a version above ours. Only the file that also has our table is
    // called newer; the one with another table is not ours, whatever its number.
    const Case cases[] = {
        {"stations of another kind", otherColumns, " is not a station memory of this program"},
        {"other tables",
         {QStringLiteral("CREATE TABLE readings (t INTEGER, v REAL)")},
         " is not a station memory of this program"},
        {"our table without our version", version1Unmarked, " is not a station memory of this program"},
        {"another program's version",
         {QStringLiteral("CREATE TABLE log (x)"), QStringLiteral("PRAGMA user_version = 3")},
         " is not a station memory of this program"},
        {"a newer version of ours", QStringList{kVersion1[0], QStringLiteral("PRAGMA user_version = 9")},
         " was written by a newer version of the program"},
    };
    for (const Case& c : cases) {
        const QString sPath = File(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        ASSERT_TRUE(Sql(sPath, c.make)) << c.name;
        const QByteArray before = Bytes(sPath);
        const int iVersion = Scalar(sPath, QStringLiteral("PRAGMA user_version")).toInt();
        storage::StationMemory memory;
        EXPECT_FALSE(memory.open(sPath)) << c.name;
        EXPECT_EQ(memory.error(), sPath + QString::fromLatin1(c.says)) << c.name;
        // A refused file leaves the memory closed, so save() reports failure. This differs from a
        // read-only file, where it returns true.
        EXPECT_FALSE(memory.save({Vessel(5, "X", 1, 2, 1)})) << c.name;
        memory.close();
        EXPECT_EQ(Bytes(sPath), before) << c.name << ": the file was changed";
        EXPECT_EQ(Scalar(sPath, QStringLiteral("PRAGMA user_version")).toInt(), iVersion) << c.name;
        EXPECT_FALSE(QFile::exists(sPath + QStringLiteral(".lock"))) << c.name;
    }
    EXPECT_EQ(
        Scalar(File(QStringLiteral("stations of another kind.db")), QStringLiteral("SELECT COUNT(*) FROM stations"))
            .toInt(),
        10050);
}

// Read as it is where it cannot be written: recalled, never written, the file unchanged.
TEST_F(StationMemoryTest, AFileThatCannotBeWrittenIsReadOnly)
{
    struct Case {
        const char* name;
        bool version1;     // written by the first version
        bool fileWritable; // the file's own permission
        // Matters even when the file itself can be written, because the lock file and SQLite's
        // journal are created in the folder beside it.
        bool folderWritable;
    };
    const Case cases[] = {
        {"read-only file", false, false, true},
        {"read-only folder", false, true, false},
        {"both", false, false, false},
        {"read-only file of version 1", true, false, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir; // in the temporary folder, which an ordinary user reaches
        const QString sPath = dir.filePath(QStringLiteral("marvolt.db"));
        if (c.version1) {
            ASSERT_TRUE(Sql(sPath, kVersion1
                                       + QStringList{QStringLiteral(
                                           "INSERT INTO stations VALUES (244123456, 0, 'NORDIC STAR', NULL,"
                                           " NULL, NULL, NULL, NULL, NULL, NULL, 'ROTTERDAM', NULL, NULL,"
                                           " NULL, NULL, 1000, 5000, 42)")}));
        } else {
            storage::StationMemory memory;
            ASSERT_TRUE(memory.open(sPath));
            ASSERT_TRUE(memory.save({Vessel(244123456, QStringLiteral("NORDIC STAR"), 1000, 5000, 42)}));
        }
        ::chmod(QFile::encodeName(sPath).constData(), c.fileWritable ? 0644 : 0444);
        ::chmod(QFile::encodeName(dir.path()).constData(), c.folderWritable ? 0777 : 0555);
        // Read before the change of user and after the permissions are set, so the comparison
        // covers just what the memory does.
        const QByteArray before = Bytes(sPath);
        {
            // Permission bits do not hold root back, so under root the file would open for writing
            // and the test would prove nothing. Declared before the memory, it is also destroyed
            // after it.
            storagetest::AsOrdinaryUser user;
            storage::StationMemory memory;
            ASSERT_TRUE(memory.open(sPath)) << c.name << ": " << memory.error().toStdString();
            EXPECT_TRUE(memory.isReadOnly()) << c.name;
            Station s;
            ASSERT_TRUE(memory.recall(244123456, s)) << c.name;
            EXPECT_EQ(s.name, QStringLiteral("NORDIC STAR")) << c.name;
            // Vessel() sets no destination, so only the version 1 row has one. It must be recalled
            // although the file cannot be brought to version 2.
            EXPECT_EQ(s.remembered.destination, c.version1 ? QStringLiteral("ROTTERDAM") : QString()) << c.name;
            // On a read-only file save() succeeds without writing, so a caller may go on saving as
            // usual. The byte comparison below shows that neither the update nor the new station
            // reached the file.
            EXPECT_TRUE(memory.save(
                {Vessel(244123456, QStringLiteral("OTHER"), 1, 9000, 1), Vessel(5, QStringLiteral("NEW"), 1, 9000, 1)}))
                << c.name;
            EXPECT_TRUE(memory.isOpen()) << c.name;
            memory.close();
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        EXPECT_EQ(Bytes(sPath), before) << c.name << ": the file was changed";
        EXPECT_FALSE(QFile::exists(sPath + QStringLiteral(".lock"))) << c.name;
        EXPECT_FALSE(QFile::exists(sPath + QStringLiteral("-journal"))) << c.name;
    }
}

TEST_F(StationMemoryTest, ASecondCopyFindsItLockedAndTheFirstGoesOn)
{
    storage::StationMemory first;
    ASSERT_TRUE(first.open(File())) << first.error().toStdString();
    // In the same process as the first, so the lock has to keep out a second object as well as a
    // second process.
    storage::StationMemory second;
    EXPECT_FALSE(second.open(File()));
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.error(), File() + QStringLiteral(" is in use by another copy of the program"));
    Station s;
    EXPECT_FALSE(second.recall(5, s));
    EXPECT_FALSE(second.save({Vessel(5, "X", 1, 2, 1)}));

    EXPECT_TRUE(first.save({Vessel(5, "X", 1, 2, 1)})) << first.error().toStdString();
    // Another table of the same copy, through a connection of its own, works beside it,
    // also after a recall.
    EXPECT_TRUE(first.recall(5, s));
    // The lock must not be SQLite's own lock on the database, or this connection could not write
    // while the first memory is open. A query left unfinished by recall() would also hold a read
    // lock and could block the write.
    ASSERT_TRUE(Sql(File(), {QStringLiteral("CREATE TABLE IF NOT EXISTS reception_coverage (x INTEGER)"),
                             QStringLiteral("INSERT INTO reception_coverage VALUES (1)")}));
    EXPECT_TRUE(first.save({Vessel(6, "Y", 1, 3, 1)})) << first.error().toStdString();
    first.close();
    // The same object that was refused can be opened once the first has closed. It finds both
    // stations, 5 and 6, saved by the first.
    ASSERT_TRUE(second.open(File())) << second.error().toStdString();
    EXPECT_EQ(second.count(), 2);
}

// Damage is found where it is read: at open for the pages an open reads (the header, the
// schema, the first and last of the table and its index), else when a station on the page
// is read; the memory is then closed and the file left as it is.
TEST_F(StationMemoryTest, ADamagedFileIsReportedAndLeftAsItIs)
{
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File(QStringLiteral("good.db"))));
        std::vector<Station> many;
        for (std::uint32_t i = 1; i <= 400; ++i)
            many.push_back(Vessel(200000000 + i, QStringLiteral("VESSEL NUMBER %1").arg(i), 1, i, i));
        ASSERT_TRUE(memory.save(many));
    }
    const QByteArray image = Bytes(File(QStringLiteral("good.db")));
    // The file must have pages between the first and last of the table, or no case could get past
    // open() and fail only when read.
    ASSERT_GT(image.size(), 3 * 4096);

    struct Case {
        QString name;
        QByteArray content;
    };
    std::vector<Case> cases = {{QStringLiteral("text file"), "Top=1200\r\nLeft=300\r\n"},
                               {QStringLiteral("truncated header"), image.left(50)}};
    // Starts at index 1 and leaves the header page alone, which the truncated file covers. The
    // names count pages from 1 as SQLite does, so index 1 is "page 2". Each case has one damaged
    // page in an otherwise good file.
    for (int page = 1; page < image.size() / 4096; ++page) {
        QByteArray damaged = image;
        damaged.replace(page * 4096, 4096, QByteArray(4096, '\xA5'));
        cases.push_back({QStringLiteral("page %1 overwritten").arg(page + 1), damaged});
    }
    int atOpen = 0, atRead = 0;
    for (const Case& c : cases) {
        const QString sPath = File(c.name + QStringLiteral(".db"));
        {
            QFile f(sPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        storage::StationMemory memory;
        QString sError;
        // A case can end in three ways: refused at open, failed in load(), or not noticed because
        // neither reads the damaged page. In the last one sError stays empty and only the bytes
        // are compared.
        if (!memory.open(sPath)) {
            ++atOpen;
            sError = memory.error();
        } else if (memory.load().size() != 400) {
            ++atRead;
            sError = memory.error();
            EXPECT_FALSE(memory.isOpen()) << c.name.toStdString();
        }
        if (!sError.isEmpty()) {
            EXPECT_TRUE(sError.startsWith(sPath + QStringLiteral(" is damaged (")))
                << c.name.toStdString() << ": " << sError.toStdString();
            EXPECT_FALSE(sError.contains(QChar('\n'))) << c.name.toStdString();
        }
        // Closed before the comparison, so that anything written on closing would show as well.
        memory.close();
        EXPECT_EQ(Bytes(sPath), c.content) << c.name.toStdString() << ": the file was changed";
    }
    // The text file and the truncated header make two of these, so at least one overwritten page
    // must also be found at open.
    EXPECT_GE(atOpen, 3) << "the header and the table's first pages";
    EXPECT_GE(atRead, 1) << "a page in the middle of the table";
}

TEST_F(StationMemoryTest, AnEmptyFileIsANewDatabase)
{
    // SQLite takes a file of no length for an empty database. It must be set up like a new file
    // and not refused as damaged or as another program's.
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    EXPECT_TRUE(memory.load().empty());
    EXPECT_TRUE(memory.save({Vessel(7, "SEVEN", 1, 2, 3)}));
    EXPECT_EQ(memory.count(), 1);
}

TEST_F(StationMemoryTest, APlaceThatCannotBeWrittenIsReported)
{
    struct Case {
        const char* name;
        QString path;
        const char* reason;
        bool asOrdinaryUser; // for whom permissions bind
    };
    // A plain file used as a folder in one of the paths below, so the path cannot be resolved even
    // for a user whom permissions do not bind.
    QFile blocker(File(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("a-folder.db")));
    QTemporaryDir readOnly; // in the temporary folder, which an ordinary user reaches
    ::chmod(QFile::encodeName(readOnly.path()).constData(), 0555);

    const Case cases[] = {
        {"folder missing", File(QStringLiteral("missing/marvolt.db")), ": cannot open (", false},
        {"folder is a file", File(QStringLiteral("a-file/marvolt.db")), ": cannot open (", false},
        {"path is a folder", File(QStringLiteral("a-folder.db")), ": cannot open (", false},
        {"no file in a read-only folder", readOnly.filePath(QStringLiteral("marvolt.db")), ": cannot ", true},
    };
    for (const Case& c : cases) {
        // The change of user is made only for the case that needs it and is undone at the end of
        // each round, after the memory is destroyed, so the next case starts as the original user.
        std::optional<storagetest::AsOrdinaryUser> user;
        if (c.asOrdinaryUser)
            user.emplace();
        storage::StationMemory memory;
        EXPECT_FALSE(memory.open(c.path)) << c.name;
        EXPECT_TRUE(memory.error().startsWith(c.path + QString::fromLatin1(c.reason)))
            << c.name << ": " << memory.error().toStdString();
        EXPECT_FALSE(memory.isOpen()) << c.name;
    }
    ::chmod(QFile::encodeName(readOnly.path()).constData(), 0700);
}

} // namespace
