// The window feeds the station store: messages from the input ports with the line's time,
// port and channel, the receiver's signal report after a message, and the own ship from
// RMC (with course and speed) or from the typed position.
#include "support/frmMainTest.h"

#include "StationsSupport.h"

#include "core/RxNasaReport.h"
#include "input/Intake.h"
#include "platform/Clock.h"
#include "platform/TextBox.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"

#include <QFile>
#include <QTemporaryDir>

class StationHook : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        platform::Clock::Set(QDateTime(QDate(2026, 5, 1), QTime(10, 15, 2)));
    }
    void Line(short Index, const QString& sSentence) { Feed(Index, sSentence + "\r"); }
    void Message(short Index, const core::AisBitWriter& bits, QChar cChannel)
    {
        for (const QString& s : core::AisVdmSentences(bits, cChannel, 1))
            Line(Index, s);
    }
    const stations::StationStore& Store() { return w->stationStore(); }
};

TEST_F(StationHook, MessagesSignalsAndTheOwnShipReachTheStore)
{
    // Own ship at 49°16.45'N 123°11.12'W, 10 knots due north.
    Line(1, WithChecksum("$GPRMC,225444,A,4916.45,N,12311.12,W,10.0,000.0,191194,020.3,E"));
    core::AisStaticVoyage v;
    v.lMmsi = 316001234;
    v.sName = QStringLiteral("COAST RUNNER");
    v.sCallSign = QStringLiteral("CFA1234");
    v.iShipType = 60;
    Message(0, core::AisEncodeStaticVoyage(v), u'A'); // two sentences
    core::AisPositionA p;
    p.lMmsi = 316001234;
    p.lLatitude = core::AisCoordinateRaw(49 + 18.45 / 60); // 2 nm north
    p.lLongitude = core::AisCoordinateRaw(-(123 + 11.12 / 60));
    p.iSog = 100;
    p.iCog = 1800;
    platform::Clock::Advance(5000);
    Message(0, core::AisEncodePositionA(p), u'B');
    Line(0, WithChecksum("$PNMLS,35,22,3"));

    ASSERT_EQ(Store().size(), 1);
    const stations::Station& s = Store().at(0);
    EXPECT_EQ(s.name, QStringLiteral("COAST RUNNER"));
    EXPECT_EQ(s.flag, QStringLiteral("Canada"));
    EXPECT_EQ(s.messages, 2u);
    EXPECT_EQ(s.channel, QChar(u'B'));
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.lastHeardMs - s.firstHeardMs, 5000);
    EXPECT_NEAR(*s.signalDbm, core::RxNasaDbm(u"35"), 1e-9);
    EXPECT_NEAR(*s.snr, core::RxNasaDbm(u"35") - core::RxNasaDbm(u"22"), 1e-9);
    EXPECT_NEAR(*s.rangeNm, 2.0, 0.01);
    EXPECT_NEAR(*s.cpaNm, 0.0, 0.01);
    EXPECT_NEAR(*s.tcpaMin, 6.0, 0.05) << "closing at 20 knots";
    EXPECT_TRUE(Store().isDangerous(s));

    // A typed position moves the own ship; the course and speed of the RMC stay.
    txtGpsLat()->SetText(QStringLiteral("49°17.45'N"));
    EXPECT_NEAR(*Store().at(0).rangeNm, 1.0, 0.01);
    EXPECT_NEAR(*Store().at(0).tcpaMin, 3.0, 0.05);

    // A new run starts with an empty store.
    DisplayClear();
    EXPECT_EQ(Store().size(), 0);
}

// The station settings in the profile: applied when they read as numbers in range, and
// written back at unload.
TEST_F(StationHook, ProfileKeys)
{
    struct Case {
        const char* name;
        const char* section;
        int stale, remove; // seconds
        double cpa, tcpa;
    };
    const Case cases[] = {
        {"design values without the section", "", 600, 3600, 0.5, 30},
        {"all four", "Stale Minutes=5\nRemove Minutes=20\nCPA Alarm=1.25\nTCPA Alarm=12\n", 300, 1200, 1.25, 12},
        {"not numbers, out of range", "Stale Minutes=soon\nRemove Minutes=-3\nCPA Alarm=1e9\nTCPA Alarm=\n", 600, 3600,
         0.5, 30},
        {"stale after removal is removal", "Stale Minutes=90\nRemove Minutes=30\n", 1800, 1800, 0.5, 30},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sPath = dir.filePath(QStringLiteral("marvolt.Ini"));
        {
            QFile f(sPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("[Gps Data]\nLatitude=49°16.45'N\n[Station Data]\n") + c.section);
        }
        w->stationStore().setLimits({});
        m_sProfileFile() = sPath;
        ProfileLoad();
        const stations::StationLimits& l = Store().limits();
        EXPECT_EQ(l.staleSeconds, c.stale);
        EXPECT_EQ(l.removeSeconds, c.remove);
        EXPECT_DOUBLE_EQ(l.cpaAlarmNm, c.cpa);
        EXPECT_DOUBLE_EQ(l.tcpaAlarmMin, c.tcpa);
    }
    ProfileSave();
    QFile f(dir.filePath(QStringLiteral("marvolt.Ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* key : {"Stale Minutes=30", "Remove Minutes=30", "CPA Alarm=0.5", "TCPA Alarm=30"})
        EXPECT_TRUE(text.contains(key)) << key;
}
