// The station memory on real SQLite files in a temporary folder.
#include "storage/StationMemory.h"

#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using stations::Station;
using stations::StationClass;

// Fills in what these tests need of a class A station and leaves the optional fields unset. The
// times are small made-up numbers, as the tests look at their order and at whether they come back
// the same.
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

// Gives each test a temporary folder of its own. The folder is a member, so it outlives the
// memories a test opens as locals and is removed after they have closed their files.
class StationMemoryTest : public ::testing::Test {
protected:
    QString File(const QString& sName = QStringLiteral("marvolt.db")) const { return m_dir.filePath(sName); }
    QTemporaryDir m_dir;
};

TEST_F(StationMemoryTest, KeepsEveryIdentityFieldAcrossARestart)
{
    Station full = Vessel(244123456, QStringLiteral("NORDIC STAR"), 1000, 5000, 42);
    full.callSign = QStringLiteral("PD1234");
    full.imo = 9123456;
    full.shipTypeCode = 70;
    full.shipType = QStringLiteral("Cargo");
    full.length = 180;
    full.beam = 28;
    full.draught = 9.4;
    full.destination = QStringLiteral("ROTTERDAM");
    full.eta = QStringLiteral("05-17 14:30");
    full.flag = QStringLiteral("Netherlands");
    full.vendorId = QStringLiteral("ACME");
    full.motherShip = 244000001;
    full.sog = 12.5; // state: not kept
    // The quotes and the comma in the name must come back unchanged, so the text may not be taken
    // for part of an SQL statement.
    Station aid = Vessel(992441234, QStringLiteral("BUOY \"7\", WEST"), 2000, 9000, 3);
    aid.stationClass = StationClass::AidToNavigation;

    {
        // The block ends the first memory and with it the hold on the file; the second open below
        // would be refused otherwise.
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
        ASSERT_TRUE(memory.save({full, aid})) << memory.error().toStdString();
    }
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    const std::vector<Station> loaded = memory.load();
    ASSERT_EQ(loaded.size(), 2u);
    // 9000 ms is later than 5000 ms, so the aid comes first although it was saved second.
    const Station& a = loaded[0]; // most recently heard first
    EXPECT_EQ(a.mmsi, 992441234u);
    EXPECT_EQ(a.stationClass, StationClass::AidToNavigation);
    EXPECT_EQ(a.name, QStringLiteral("BUOY \"7\", WEST"));
    // A field that was not set comes back as not set, and not as 0.
    EXPECT_FALSE(a.imo);
    EXPECT_FALSE(a.length);
    const Station& v = loaded[1];
    EXPECT_EQ(v.mmsi, 244123456u);
    EXPECT_EQ(v.stationClass, StationClass::A);
    EXPECT_EQ(v.name, full.name);
    EXPECT_EQ(v.callSign, full.callSign);
    EXPECT_EQ(v.imo, full.imo);
    EXPECT_EQ(v.shipTypeCode, full.shipTypeCode);
    EXPECT_EQ(v.shipType, full.shipType);
    EXPECT_EQ(v.length, full.length);
    EXPECT_EQ(v.beam, full.beam);
    EXPECT_EQ(v.draught, full.draught);
    EXPECT_EQ(v.destination, full.destination);
    EXPECT_EQ(v.eta, full.eta);
    EXPECT_EQ(v.flag, full.flag);
    EXPECT_EQ(v.vendorId, full.vendorId);
    EXPECT_EQ(v.motherShip, full.motherShip);
    EXPECT_EQ(v.firstHeardMs, 1000);
    EXPECT_EQ(v.lastHeardMs, 5000);
    EXPECT_EQ(v.messages, 42u);
    // The speed of 12.5 was set when the station was saved, yet it is not there after loading.
    EXPECT_FALSE(v.sog);
}

TEST_F(StationMemoryTest, ALaterSaveKeepsWhatItDoesNotKnow)
{
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    Station first = Vessel(211000001, QStringLiteral("ELBE"), 1000, 2000, 5);
    first.imo = 9000001;
    first.length = 90;
    ASSERT_TRUE(memory.save({first}));
    // Heard again in a later run, before its static data: no name, no IMO yet, an
    // earlier first heard that is unknown (0).
    Station later = Vessel(211000001, QString(), 0, 8000, 7);
    later.destination = QStringLiteral("HAMBURG");
    // The second save merges into the row of the same MMSI. Empty and unset fields leave the old
    // values alone, and the new destination is added.
    ASSERT_TRUE(memory.save({later}));
    const std::vector<Station> loaded = memory.load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, QStringLiteral("ELBE"));
    EXPECT_EQ(loaded[0].imo, 9000001u);
    EXPECT_EQ(loaded[0].length, 90.0);
    EXPECT_EQ(loaded[0].destination, QStringLiteral("HAMBURG"));
    // The 0 of the later save means unknown. Taken as a time it would be the earliest and would
    // replace 1000.
    EXPECT_EQ(loaded[0].firstHeardMs, 1000);
    EXPECT_EQ(loaded[0].lastHeardMs, 8000);
    // 5 + 7 = 12. A caller must therefore pass the messages since its last save, not a running
    // total.
    EXPECT_EQ(loaded[0].messages, 12u); // counts add up
}

TEST_F(StationMemoryTest, KeepsOnlyTheMostRecentlyHeard)
{
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File()));
        // This memory was opened without a limit, so all three are on disk before the limit of 2
        // is tried.
        ASSERT_TRUE(
            memory.save({Vessel(1, "OLD", 1, 100, 1), Vessel(2, "NEW", 1, 300, 1), Vessel(3, "MID", 1, 200, 1)}));
    }
    storage::StationMemory memory;
    // The second argument is how many stations to keep. By last heard the order is 300, 200, 100,
    // so the station with 100 drops out, whatever its MMSI.
    ASSERT_TRUE(memory.open(File(), 2));
    const std::vector<Station> loaded = memory.load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, QStringLiteral("NEW"));
    EXPECT_EQ(loaded[1].name, QStringLiteral("MID"));
}

TEST_F(StationMemoryTest, ASecondCopyFindsItLockedAndTheFirstGoesOn)
{
    storage::StationMemory first;
    ASSERT_TRUE(first.open(File())) << first.error().toStdString();
    storage::StationMemory second;
    // The hold on the file works between two objects of one process too, which is what lets a
    // single test play both copies.
    EXPECT_FALSE(second.open(File()));
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.error(), File() + QStringLiteral(" is in use by another copy of the program"));
    // A memory that did not open can still be called: it loads nothing, and a save reports
    // failure.
    EXPECT_TRUE(second.load().empty());
    EXPECT_FALSE(second.save({Vessel(5, "X", 1, 2, 1)}));

    EXPECT_TRUE(first.save({Vessel(5, "X", 1, 2, 1)})) << first.error().toStdString();
    // Another table of the same copy, through a connection of its own, works beside it.
    {
        // The hold is against a second StationMemory, not against SQLite. A plain connection can
        // create a table and write to it while the first memory stays open.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(File());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS other (x INTEGER)")))
            << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO other VALUES (1)"))) << q.lastError().text().toStdString();
    }
    // Comes after the block, since Qt wants the query and the handle gone before their connection
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_TRUE(first.save({Vessel(6, "Y", 1, 3, 1)})) << first.error().toStdString();
    first.close();
    // The earlier refusal does not stick: the same object opens the file once the first has closed
    // it.
    ASSERT_TRUE(second.open(File())) << second.error().toStdString();
    // Stations 5 and 6, both saved by the first copy.
    EXPECT_EQ(second.load().size(), 2u);
}

TEST_F(StationMemoryTest, ADamagedFileIsReportedAndLeftAsItIs)
{
    // A real database of several pages to damage.
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File(QStringLiteral("good.db"))));
        std::vector<Station> many;
        // 400 stations make the file large enough to have pages beyond the first. The MMSIs run
        // from 200000001, and each differs, so no two end up in one row.
        for (std::uint32_t i = 1; i <= 400; ++i)
            many.push_back(Vessel(200000000 + i, QStringLiteral("VESSEL NUMBER %1").arg(i), 1, i, i));
        ASSERT_TRUE(memory.save(many));
    }
    QFile good(File(QStringLiteral("good.db")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray image = good.readAll();
    // 4096 bytes is SQLite's usual page size. More than three pages means that the page
    // overwritten below lies well inside the file.
    ASSERT_GT(image.size(), 3 * 4096);

    struct Case {
        const char* name;
        QByteArray content;
        const char* reason; // start of the error after the file's name
    };
    // Overwrites bytes 4096 to 8191, the second page, and keeps the length. The header on the
    // first page stays intact, so the damage does not show from the start of the file; open() has
    // to look further to find it.
    QByteArray pageDamaged = image;
    pageDamaged.replace(4096, 4096, QByteArray(4096, '\xA5'));
    // The second case has 50 bytes, half of SQLite's 100-byte header. All three must give the same
    // reason, with the details in brackets after it.
    const Case cases[] = {
        {"text file", "Top=1200\r\nLeft=300\r\n", " is damaged ("},
        {"truncated header", image.left(50), " is damaged ("},
        {"page overwritten", pageDamaged, " is damaged ("},
    };
    for (const Case& c : cases) {
        const QString sPath = File(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        {
            QFile f(sPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        storage::StationMemory memory;
        EXPECT_FALSE(memory.open(sPath)) << c.name;
        EXPECT_TRUE(memory.error().startsWith(sPath + QString::fromLatin1(c.reason)))
            << c.name << ": " << memory.error().toStdString();
        // The text has to fit on one line, as the window shows it in its status bar.
        EXPECT_FALSE(memory.error().contains(QChar('\n'))) << c.name;
        QFile f(sPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared byte for byte: a refused file is neither repaired nor replaced.
        EXPECT_EQ(f.readAll(), c.content) << c.name << ": the file was changed";
    }
}

TEST_F(StationMemoryTest, AnEmptyFileIsANewDatabase)
{
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Leaves a file of length 0. SQLite takes that for a database with nothing in it yet, unlike
    // the short text file in the test of damaged files.
    f.close();
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(File())) << memory.error().toStdString();
    EXPECT_TRUE(memory.load().empty());
    EXPECT_TRUE(memory.save({Vessel(7, "SEVEN", 1, 2, 3)}));
}

TEST_F(StationMemoryTest, APlaceThatCannotBeWrittenIsReported)
{
    struct Case {
        const char* name;
        QString path;
        const char* reason;
        bool needsNonRoot; // permissions bind every user but root
    };
    // An ordinary file, which one of the cases uses as if it were a folder.
    QFile blocker(File(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("a-folder.db")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("read-only")));
    // Read and execute without write: the folder can be entered, but no file can be made in it.
    QFile::setPermissions(File(QStringLiteral("read-only")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        // Makes a proper database first, so that the missing write permission is all that is wrong
        // with it. The block closes it before the permission is taken away.
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(File(QStringLiteral("locked-file.db"))));
    }
    QFile::setPermissions(File(QStringLiteral("locked-file.db")), QFileDevice::ReadOwner);

    // The two read-only cases ask for no more than ": cannot ", which leaves open whether the
    // opening or a later step is the one that fails.
    const Case cases[] = {
        {"folder missing", File(QStringLiteral("missing/marvolt.db")), ": cannot open (", false},
        {"folder is a file", File(QStringLiteral("a-file/marvolt.db")), ": cannot open (", false},
        {"path is a folder", File(QStringLiteral("a-folder.db")), ": cannot open (", false},
        {"read-only folder", File(QStringLiteral("read-only/marvolt.db")), ": cannot ", true},
        {"read-only file", File(QStringLiteral("locked-file.db")), ": cannot ", true},
    };
    for (const Case& c : cases) {
        // Root can write in spite of the permissions, so these cases would open without an error
        // there.
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;
        storage::StationMemory memory;
        EXPECT_FALSE(memory.open(c.path)) << c.name;
        EXPECT_TRUE(memory.error().startsWith(c.path + QString::fromLatin1(c.reason)))
            << c.name << ": " << memory.error().toStdString();
        EXPECT_FALSE(memory.isOpen()) << c.name;
    }
    // Gives the write permission back, so that anything left in the folder can be deleted together
    // with the temporary one.
    QFile::setPermissions(File(QStringLiteral("read-only")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
