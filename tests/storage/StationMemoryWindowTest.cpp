// The station memory through the real window (offscreen): what a start reads and leaves, what
// the details pane shows of a remembered voyage, and what panel 2 says of a memory that is
// read-only or not ours, also after Start.
#include "support/frmMainTest.h"

#include "StorageFiles.h"
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "shell/frmMain.h"
#include "sim/AisEncode.h"
#include "stationsview/StationDetails.h"
#include "stationsview/StationsTab.h"
#include "storage/StationMemory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using storagetest::Bytes;
using storagetest::Scalar;
using storagetest::Sql;

constexpr std::uint32_t kStar = 244123456;
const QDateTime kNow(QDate(2026, 5, 1), QTime(10, 15, 2));

class StationMemoryWindow : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        platform::Clock::Set(kNow);
    }
    void TearDown() override
    {
        frmMainTest::TearDown();
        SetStationMemoryKept(storage::StationMemory::kDefaultKept);
    }
    // A new window keeping its memory in sPath, as a start of the program.
    void Open(const QString& sPath)
    {
        w.reset();
        SetStationMemoryFile(sPath);
        w = std::make_unique<frmMain>();
        w->show();
    }
    QString DbPath() const { return m_dir.filePath(QStringLiteral("marvolt.db")); }

    void Message(const core::AisBitWriter& bits)
    {
        for (const QString& s : core::AisVdmSentences(bits, u'A', 1))
            Feed(0, s + "\r");
    }
    void Position(std::uint32_t mmsi)
    {
        core::AisPositionA p;
        p.lMmsi = mmsi;
        p.lLatitude = core::AisCoordinateRaw(49.3);
        p.lLongitude = core::AisCoordinateRaw(-123.2);
        p.iSog = 50;
        p.iCog = 900;
        Message(core::AisEncodePositionA(p));
    }
    const stations::Station* Heard(std::uint32_t mmsi) { return w->stationStore().find(mmsi); }
    QString Details(std::uint32_t mmsi)
    {
        const stations::Station* s = Heard(mmsi);
        return s ? stations::stationDetails(w->stationStore(), *s, stations::stationTimeMs(kNow)) : QString();
    }

    static stations::Station Star()
    {
        stations::Station s;
        s.mmsi = kStar;
        s.stationClass = stations::StationClass::A;
        storagetest::SetNordicStar(s);
        s.voyageTimeMs = stations::stationTimeMs(QDateTime(QDate(2026, 4, 30), QTime(18, 2, 11)));
        s.firstHeardMs = s.voyageTimeMs - 60000;
        s.lastHeardMs = s.voyageTimeMs + 60000;
        s.messages = 12;
        return s;
    }
    // A memory file of the given stations, written and closed as by an earlier run.
    static void Remember(const QString& sPath, const std::vector<stations::Station>& list)
    {
        storage::StationMemory memory;
        ASSERT_TRUE(memory.open(sPath)) << memory.error().toStdString();
        ASSERT_TRUE(memory.save(list)) << memory.error().toStdString();
    }

    QTemporaryDir m_dir;
};

// A start reads no station and forgets none: a memory of more stations than the store holds
// keeps them all, and a station heard again has its name at once. The reception statistics
// keep their tables in the same file.
TEST_F(StationMemoryWindow, AStartReadsNothingAndForgetsNothing)
{
    std::vector<stations::Station> many;
    for (std::uint32_t i = 0; i < 12000; ++i) {
        stations::Station s;
        s.mmsi = 211000000 + i;
        s.stationClass = stations::StationClass::A;
        s.name = QStringLiteral("VESSEL %1").arg(i);
        s.firstHeardMs = 1000;
        s.lastHeardMs = 1000 + i;
        s.messages = 1;
        many.push_back(s);
    }
    many.push_back(Star());
    Remember(DbPath(), many);
    ASSERT_GT(12001, w->stationStore().limits().maxStations) << "more than the store holds";

    Open(DbPath());
    ASSERT_TRUE(m_stationMemory()) << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(w->stationStore().size(), 0);
    Position(211000000); // the one heard longest ago
    Position(kStar);
    ASSERT_TRUE(Heard(211000000));
    EXPECT_EQ(Heard(211000000)->name, QStringLiteral("VESSEL 0"));
    EXPECT_EQ(Heard(kStar)->name, QStringLiteral("NORDIC STAR"));
    EXPECT_EQ(Heard(kStar)->imo, 9123456u);
    EXPECT_EQ(Heard(kStar)->length, 180.0);
    CloseWindow();
    w.reset();
    EXPECT_EQ(Scalar(DbPath(), QStringLiteral("SELECT COUNT(*) FROM stations")).toInt(), 12001);
    EXPECT_TRUE(Scalar(DbPath(), QStringLiteral("SELECT COUNT(*) FROM reception_coverage")).isValid())
        << "the reception statistics keep theirs in the memory this copy holds";
}

// Beyond its bound the memory forgets the stations heard longest ago, and says so beside
// the counts.
TEST_F(StationMemoryWindow, AFullMemoryForgetsTheLongestUnheardAndSaysSo)
{
    SetStationMemoryKept(3);
    Open(DbPath());
    for (std::uint32_t i = 0; i < 5; ++i) {
        platform::Clock::Set(kNow.addSecs(i));
        Position(211000000 + i);
    }
    QMetaObject::invokeMethod(m_stationMemoryTimer(), "timeout");
    const QString sLine = QStringLiteral("Station memory full - 2 stations heard longest ago forgotten, 3 kept");
    EXPECT_EQ(StatusBar()->PanelText(2), sLine);
    EXPECT_EQ(Scalar(DbPath(), QStringLiteral("SELECT COUNT(*) FROM stations")).toInt(), 3);
    EXPECT_FALSE(Scalar(DbPath(), QStringLiteral("SELECT 1 FROM stations WHERE mmsi = 211000001")).isValid());
    EXPECT_TRUE(Scalar(DbPath(), QStringLiteral("SELECT 1 FROM stations WHERE mmsi = 211000002")).isValid());

    chkCommEnabled()[0]->SetValue(1);
    Toolbar_ButtonClick(QStringLiteral("Start"));
    for (std::uint32_t i = 0; i < 2; ++i)
        Position(212000000 + i);
    QMetaObject::invokeMethod(m_stationMemoryTimer(), "timeout");
    Position(212000000); // the counts come back with the next message
    const QString sPanel = StatusBar()->PanelText(2);
    EXPECT_TRUE(
        sPanel.startsWith(QStringLiteral("Station memory full - 4 stations heard longest ago forgotten, 3 kept; ")))
        << sPanel.toStdString();
    EXPECT_EQ(sPanel.count(QStringLiteral("Station memory")), 1) << sPanel.toStdString();
}

// Remembered voyage data is not the station's own: apart, with when it was heard, until the
// station sends its own.
TEST_F(StationMemoryWindow, ARememberedVoyageIsShownApartUntilTheStationSendsItsOwn)
{
    Remember(DbPath(), {Star()});
    Open(DbPath());
    Position(kStar);
    const stations::Station* s = Heard(kStar);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, QStringLiteral("NORDIC STAR")) << "the identity is current";
    EXPECT_TRUE(s->destination.isEmpty()) << "the voyage is not";
    EXPECT_TRUE(s->eta.isEmpty());
    EXPECT_FALSE(s->draught);
    QString sDetails = Details(kStar);
    EXPECT_TRUE(sDetails.contains(QStringLiteral("Name: NORDIC STAR\n"))) << sDetails.toStdString();
    EXPECT_TRUE(sDetails.contains(QStringLiteral("Destination: ROTTERDAM (remembered, heard 2026-04-30 18:02)\n")))
        << sDetails.toStdString();
    EXPECT_TRUE(sDetails.contains(QStringLiteral("ETA: 05-17 14:30 (remembered, heard 2026-04-30 18:02)\n")))
        << sDetails.toStdString();
    EXPECT_TRUE(sDetails.contains(QStringLiteral("Draught: 9.4 m (remembered, heard 2026-04-30 18:02)\n")))
        << sDetails.toStdString();

    core::AisStaticVoyage v;
    v.lMmsi = kStar;
    v.sName = QStringLiteral("NORDIC STAR");
    v.iShipType = 70;
    v.sDestination = QStringLiteral("HAMBURG");
    v.iDraught = 72;
    Message(core::AisEncodeStaticVoyage(v));
    sDetails = Details(kStar);
    EXPECT_TRUE(sDetails.contains(QStringLiteral("Destination: HAMBURG\n"))) << sDetails.toStdString();
    EXPECT_TRUE(sDetails.contains(QStringLiteral("Draught: 7.2 m\n"))) << sDetails.toStdString();
    EXPECT_FALSE(sDetails.contains(QStringLiteral("remembered"))) << sDetails.toStdString();
    EXPECT_FALSE(sDetails.contains(QStringLiteral("ETA"))) << "its own voyage has none" << sDetails.toStdString();

    CloseWindow();
    w.reset();
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(DbPath()));
    stations::Station back;
    ASSERT_TRUE(memory.recall(kStar, back));
    EXPECT_EQ(back.remembered.destination, QStringLiteral("HAMBURG"));
    EXPECT_TRUE(back.remembered.eta.isEmpty());
    EXPECT_EQ(back.remembered.heardMs, stations::stationTimeMs(kNow));
}

// Read where it cannot be written: names come back, nothing is written, and panel 2 says so
// beside the counts, also after Start.
TEST_F(StationMemoryWindow, AReadOnlyMemoryGivesItsNamesAndIsNotWritten)
{
    QTemporaryDir dir; // in the temporary folder, which an ordinary user reaches
    const QString sPath = dir.filePath(QStringLiteral("marvolt.db"));
    Remember(sPath, {Star()});
    ::chmod(QFile::encodeName(sPath).constData(), 0444);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
    const QByteArray before = Bytes(sPath);
    {
        storagetest::AsOrdinaryUser user;
        Open(sPath);
    }
    ASSERT_TRUE(m_stationMemory()) << StatusBar()->PanelText(2).toStdString();
    const QString sLine = QStringLiteral("Station memory read-only - ") + sPath;
    EXPECT_EQ(StatusBar()->PanelText(2), sLine);
    chkCommEnabled()[0]->SetValue(1);
    Toolbar_ButtonClick(QStringLiteral("Start"));
    Position(kStar);
    ASSERT_TRUE(Heard(kStar));
    EXPECT_EQ(Heard(kStar)->name, QStringLiteral("NORDIC STAR"));
    Position(211000001);
    QCoreApplication::processEvents();
    tmrTime_Timer();
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith(sLine + QStringLiteral("; ")))
        << StatusBar()->PanelText(2).toStdString();
    EXPECT_TRUE(StatusBar()->PanelText(2).contains(QStringLiteral("Targets")))
        << StatusBar()->PanelText(2).toStdString();
    QMetaObject::invokeMethod(m_stationMemoryTimer(), "timeout");
    CloseWindow();
    w.reset();
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_EQ(Bytes(sPath), before) << "the file was changed";
}

// A file of another kind is left as it is, and the line that says so stays beside the counts
// after Start.
TEST_F(StationMemoryWindow, AFileOfAnotherKindIsLeftAloneAndTheLineStays)
{
    QStringList make = {QStringLiteral("CREATE TABLE stations (id INTEGER PRIMARY KEY, callsign TEXT, lat REAL)"),
                        QStringLiteral("PRAGMA user_version = 1")};
    for (int i = 0; i < 10050; ++i)
        make << QStringLiteral("INSERT INTO stations VALUES (%1, 'W%1', 1.5)").arg(i);
    ASSERT_TRUE(Sql(DbPath(), make));
    const QByteArray before = Bytes(DbPath());
    Open(DbPath());
    EXPECT_FALSE(m_stationMemory());
    const QString sLine =
        QStringLiteral("Station memory off - ") + DbPath() + QStringLiteral(" is not a station memory of this program");
    EXPECT_EQ(StatusBar()->PanelText(2), sLine);

    chkCommEnabled()[0]->SetValue(1);
    Toolbar_ButtonClick(QStringLiteral("Start"));
    EXPECT_EQ(StatusBar()->PanelText(2), sLine) << "Start keeps it";
    Position(kStar);
    Position(211000001);
    QCoreApplication::processEvents();
    tmrTime_Timer();
    const QString sPanel = StatusBar()->PanelText(2);
    EXPECT_TRUE(sPanel.startsWith(sLine + QStringLiteral("; "))) << sPanel.toStdString();
    EXPECT_TRUE(sPanel.contains(QStringLiteral("Targets"))) << sPanel.toStdString();
    EXPECT_EQ(w->stationStore().size(), 2) << "the run goes on";
    Toolbar_ButtonClick(QStringLiteral("Stop"));
    Toolbar_ButtonClick(QStringLiteral("Start"));
    EXPECT_EQ(StatusBar()->PanelText(2), sLine) << "a second Start too";
    CloseWindow();
    w.reset();
    EXPECT_EQ(Bytes(DbPath()), before) << "the file was changed";
    EXPECT_EQ(Scalar(DbPath(), QStringLiteral("SELECT COUNT(*) FROM stations")).toInt(), 10050);
}

} // namespace
