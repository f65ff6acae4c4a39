// The all-time coverage kept in a real SQLite file: kept over a restart, written at most
// every 10 s and at exit, and a database that cannot be used leaves the program without it.
#include "reception/Reception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reception;

namespace {
stations::Station Heard(double rangeNm, double bearingDeg, qint64 timeMs)
{
    stations::Station s;
    s.mmsi = 211000001;
    s.rangeNm = rangeNm;
    s.bearingDeg = bearingDeg;
    s.positionTimeMs = timeMs;
    s.lastHeardMs = timeMs;
    return s;
}
constexpr qint64 kNoon = 1797595200000;
} // namespace

TEST(ReceptionMemory, KeepsAllTimeCoverageOverARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("marvolt.db");
    {
        Reception reception;
        ASSERT_EQ(reception.OpenMemory(path), QString());
        reception.messageAdded(Heard(23.5, 42, kNoon), 1, 0, QChar('A'), kNoon);
    } // exit writes
    {
        Reception reception;
        ASSERT_EQ(reception.OpenMemory(path), QString());
        EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[4], 23.5);
        // A new run forgets the last hour, never what is kept.
        reception.RunStarted();
        EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[4], 23.5);
        EXPECT_DOUBLE_EQ(reception.stats().coverage().LastHour(kNoon)[4], 0);
        reception.ResetStatistics();
    }
    Reception reception;
    ASSERT_EQ(reception.OpenMemory(path), QString());
    EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[4], 0);
}

TEST(ReceptionMemory, AnUnusableDatabaseLeavesTheStatisticsRunning)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString path;
        QByteArray contents; // written first when not empty
    };
    const Case cases[] = {
        {"damaged file", dir.filePath("damaged.db"), QByteArray("this is not a database, only text\n").repeated(200)},
        {"a folder that does not exist", dir.filePath("no/such/folder/marvolt.db"), {}},
        {"a folder in the file's place", dir.path(), {}},
    };
    for (const Case& c : cases) {
        if (!c.contents.isEmpty()) {
            QFile f(c.path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        Reception reception;
        EXPECT_NE(reception.OpenMemory(c.path), QString()) << c.name;
        EXPECT_FALSE(reception.memoryOpen()) << c.name;
        reception.messageAdded(Heard(5, 10, kNoon), 1, 0, QChar('B'), kNoon);
        EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[1], 5) << c.name;
        reception.SaveMemory(); // nothing to write to, nothing breaks
    }
    Reception none;
    EXPECT_EQ(none.OpenMemory(QString()), QString()); // no profile: no memory, no complaint
    EXPECT_FALSE(none.memoryOpen());
}
