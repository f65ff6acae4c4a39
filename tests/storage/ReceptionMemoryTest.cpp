// The place of marvolt.db, and the reception's coverage table in it, on real SQLite files.
#include "storage/ReceptionMemory.h"
#include "storage/DatabasePlace.h"

#include "StorageFiles.h"
#include "support/QtPrint.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using storage::ReceptionMemory;
using storagetest::Scalar;
using storagetest::Sql;

TEST(DatabasePlace, BesideTheProfile)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString profile;
        QString database;
    };
    const Case cases[] = {
        {"no profile: no database", QString(), QString()},
        {"beside the profile", dir.filePath("marvolt.Ini"), dir.filePath("marvolt.db")},
        {"a profile of another name", dir.filePath("ship.ini"), dir.filePath("marvolt.db")},
        {"a relative profile: in the working folder", "marvolt.Ini", QDir::current().absoluteFilePath("marvolt.db")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage::DatabaseBesideProfile(c.profile), c.database) << c.name;
}

// The coverage has a table of its own: the station memory's table beside it is left as it is.
TEST(ReceptionMemory, SharesTheFileWithOtherTables)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("marvolt.db");
    ASSERT_TRUE(Sql(path, {"CREATE TABLE stations (mmsi INTEGER PRIMARY KEY, name TEXT)",
                           "INSERT INTO stations VALUES (211000001, 'ALPHA')"}));
    {
        ReceptionMemory memory(path);
        ASSERT_TRUE(memory.isOpen()) << memory.error().toStdString();
        ReceptionMemory::Ranges ranges(36, 0.0);
        ranges[35] = 7;
        EXPECT_TRUE(memory.Save(ranges));
        EXPECT_DOUBLE_EQ(memory.Load(36).value()[35], 7);
    }
    EXPECT_EQ(Scalar(path, "SELECT name FROM stations").toString(), QString("ALPHA"));
}

// Only the sectors heard are written; a row of a sector the caller does not have, or whose
// values are not numbers, is left alone when read.
TEST(ReceptionMemory, KeepsTheSectorsHeardAndReadsOnlyTheCallersSectors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("marvolt.db");
    {
        ReceptionMemory memory(path);
        ASSERT_TRUE(memory.isOpen()) << memory.error().toStdString();
        EXPECT_EQ(memory.Load(36), std::nullopt); // nothing kept yet
        ReceptionMemory::Ranges ranges(36, 0.0);
        ranges[0] = 1.5;
        ranges[4] = -2; // no range
        ranges[20] = 30.25;
        ASSERT_TRUE(memory.Save(ranges));
    }
    EXPECT_EQ(Scalar(path, "SELECT COUNT(*) FROM reception_coverage").toInt(), 2);
    ASSERT_TRUE(
        Sql(path, {"INSERT INTO reception_coverage VALUES (-1, 9)", "INSERT INTO reception_coverage VALUES (36, 9)",
                   "INSERT INTO reception_coverage VALUES (7, 'far')"}));
    ReceptionMemory memory(path);
    const std::optional<ReceptionMemory::Ranges> kept = memory.Load(36);
    ASSERT_TRUE(kept.has_value()) << memory.error().toStdString();
    ReceptionMemory::Ranges expected(36, 0.0);
    expected[0] = 1.5;
    expected[20] = 30.25;
    EXPECT_EQ(*kept, expected);
    EXPECT_TRUE(memory.isOpen());
}

} // namespace
