// The monitor as a service: `marvolt --headless --profile FILE` with no display, fed on a UDP
// port on the loopback address, serving its web view, logging its status bar to the error
// stream and recording as its profile says; a signal to end saves the station memory and
// the profile (without the window's place) and exits with status 0. A start whose port is
// taken is tried again until it opens. The rule of what is logged when (StatusLog) on its own.
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include "platform/Bars.h"
#include "platform/Clock.h"
#include "shell/Headless.h"
#include "shell/frmMain.h"

#include "core/ProfileFile.h"
#include "stations/StationStore.h"
#include "storage/StationMemory.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

// Two position reports of two vessels; the first is MMSI 477553000.
const QByteArray kLines[] = {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C",
                             "!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*2A"};

QByteArray WithChecksum(QByteArray line)
{
    line = line.left(line.lastIndexOf('*'));
    char sum = 0;
    for (char c : line.mid(1))
        sum ^= c;
    return line + '*' + QByteArray::number(uchar(sum), 16).toUpper().rightJustified(2, '0');
}

// A port on the loopback address free a moment ago.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

class Monitor {
public:
    // Started without a display: the service needs none.
    void Start(const QString& sProfile)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(MARVOLT_MONITOR_EXE),
                        {QStringLiteral("--headless"), QStringLiteral("--profile"), sProfile});
        ASSERT_TRUE(m_process.waitForStarted(60'000)) << m_process.errorString().toStdString();
    }
    // The first match of pattern in the error stream, waiting for it while the process runs
    // (a bound for a slow machine, not a measure).
    QRegularExpressionMatch WaitFor(const QString& sPattern)
    {
        const QRegularExpression re(sPattern, QRegularExpression::MultilineOption);
        for (int i = 0; i < 120; ++i) {
            m_err += m_process.readAllStandardError();
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(m_err));
            if (m.hasMatch() || m_process.state() != QProcess::Running)
                return m;
            m_process.waitForReadyRead(500);
        }
        return {};
    }
    void End(int iSignal)
    {
        ASSERT_EQ(::kill(pid_t(m_process.processId()), iSignal), 0);
        ASSERT_TRUE(m_process.waitForFinished(120'000));
        m_err += m_process.readAllStandardError();
    }
    QProcess m_process;
    QByteArray m_err;
};

QByteArray Get(const QString& sUrl)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(sUrl)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

struct EndCase {
    const char* name;
    int iSignal;
};

class Headless : public ::testing::TestWithParam<EndCase> {};

TEST_P(Headless, RunsFromItsProfileLogsItsStatusAndSavesTheStationMemoryAtTheEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sProfile = dir.filePath(QStringLiteral("service.ini"));
    const QString sRecord = dir.filePath(QStringLiteral("record.txt"));
    const quint16 iPort = FreeUdpPort();
    const QByteArray profile = "[Nmea Data]\nEnabled #0=1\nComm Port #0=udp://127.0.0.1:" + QByteArray::number(iPort)
                               + "\n[Web]\nEnabled=1\nPort=0\n[Options]\nRecord File=" + QFile::encodeName(sRecord)
                               + "\n";
    {
        QFile f(sProfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(profile);
    }

    Monitor monitor;
    monitor.Start(sProfile);
    const QString sTime = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ");
    const QString sWeb =
        monitor.WaitFor(QStringLiteral("^marvolt: %1 Web view: (http://127\\.0\\.0\\.1:\\d+/)$").arg(sTime))
            .captured(1);
    ASSERT_FALSE(sWeb.isEmpty()) << monitor.m_err.toStdString();
    // The run starts at once and records into the profile's file.
    ASSERT_TRUE(monitor.WaitFor(QStringLiteral("^marvolt: %1 State: Record$").arg(sTime)).hasMatch())
        << monitor.m_err.toStdString();
    EXPECT_TRUE(monitor.WaitFor(QStringLiteral("^marvolt: %1 State: Running$").arg(sTime)).hasMatch());

    QUdpSocket feed;
    for (const QByteArray& line : kLines)
        ASSERT_GT(feed.writeDatagram(WithChecksum(line) + "\r\n", QHostAddress::LocalHost, iPort), 0);
    // The first count at once, the next one held back and logged within the count interval.
    ASSERT_TRUE(monitor.WaitFor(QStringLiteral("^marvolt: %1 Status: 2 Targets, 2 Messages$").arg(sTime)).hasMatch())
        << monitor.m_err.toStdString();
    EXPECT_EQ(monitor.m_err.count("Status: 1 Targets, 1 Messages\n"), 1) << monitor.m_err.toStdString();
    EXPECT_EQ(monitor.m_err.count(" Web view: "), 1) << monitor.m_err.toStdString();

    const QJsonArray stations = QJsonDocument::fromJson(Get(sWeb + QStringLiteral("api/stations"))).array();
    EXPECT_EQ(stations.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(Get(sWeb + QStringLiteral("api/status"))).object().value("state").toString(),
              QStringLiteral("Running"));

    monitor.End(GetParam().iSignal);
    EXPECT_EQ(monitor.m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.m_process.exitCode(), 0) << monitor.m_err.toStdString();
    EXPECT_TRUE(monitor.m_err.contains(" State: Stopped\n")) << monitor.m_err.toStdString();

    // The profile is written as the window writes it, keeping what it said, less the window's place.
    core::ProfileFile saved;
    ASSERT_TRUE(saved.Load(sProfile));
    const struct {
        const char* sSection;
        const char* sKey;
        const char* sValue; // null: absent
    } keys[] = {
        {"Nmea Data", "Enabled #0", "1"},    {"Web", "Enabled", "1"},         {"Web", "Port", "0"},
        {"Options", "Record File", nullptr}, {"Plot", "Scale", nullptr},      {"Station Data", "Max Stations", nullptr},
        {"Window Data", "Top", nullptr},     {"Window State", "Tab", nullptr}};
    for (const auto& k : keys) {
        QString sValue;
        const bool bThere = saved.ReadString(QString::fromLatin1(k.sSection), QString::fromLatin1(k.sKey), sValue) > 0;
        const std::string where = std::string(k.sSection) + "/" + k.sKey;
        if (QByteArray(k.sSection).startsWith("Window")) {
            EXPECT_FALSE(bThere) << where;
        } else {
            EXPECT_TRUE(bThere) << where;
            if (k.sValue)
                EXPECT_EQ(sValue, QLatin1String(k.sValue)) << where;
        }
    }
    // Every line heard is recorded, and both stations are in the memory beside the profile.
    QFile record(sRecord);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray recorded = record.readAll();
    for (const QByteArray& line : kLines)
        EXPECT_TRUE(recorded.contains(QByteArray(WithChecksum(line) + "\r\n"))) << recorded.toStdString();
    storage::StationMemory memory;
    ASSERT_TRUE(memory.open(dir.filePath(QStringLiteral("marvolt.db")))) << memory.error().toStdString();
    const std::vector<stations::Station> kept = memory.load();
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const stations::Station& s) { return s.mmsi == 477553000; }));
}

INSTANTIATE_TEST_SUITE_P(Signals, Headless, ::testing::Values(EndCase{"SIGTERM", SIGTERM}, EndCase{"SIGHUP", SIGHUP}),
                         testsupport::NamedCase());

// A start whose input port is taken is tried again every 5 s, quietly, the service running
// meanwhile; once the port is free the run starts and the lines flow.
TEST(HeadlessRetry, AStartThatFailsIsTriedAgainUntilThePortOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto blocker = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(blocker->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 iPort = blocker->localPort();
    const QString sProfile = dir.filePath(QStringLiteral("service.ini"));
    {
        QFile f(sProfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Nmea Data]\nEnabled #0=1\nComm Port #0=udp://127.0.0.1:" + QByteArray::number(iPort) + "\n");
    }
    Monitor monitor;
    monitor.Start(sProfile);
    const QString sTime = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ");
    ASSERT_TRUE(
        monitor.WaitFor(QStringLiteral("^marvolt: %1 State: Stopped; the start is tried again every 5 s$").arg(sTime))
            .hasMatch())
        << monitor.m_err.toStdString();
    EXPECT_TRUE(monitor.m_err.contains("Status: Input Comm - ")) << monitor.m_err.toStdString();
    // Two tries later it still runs and has said nothing more.
    monitor.m_process.waitForFinished(11'000);
    ASSERT_EQ(monitor.m_process.state(), QProcess::Running) << monitor.m_err.toStdString();
    monitor.m_err += monitor.m_process.readAllStandardError();
    EXPECT_EQ(monitor.m_err.count("Status: Input Comm - "), 1) << monitor.m_err.toStdString();
    EXPECT_EQ(monitor.m_err.count("tried again"), 1) << monitor.m_err.toStdString();

    blocker.reset();
    ASSERT_TRUE(monitor.WaitFor(QStringLiteral("^marvolt: %1 State: Running$").arg(sTime)).hasMatch())
        << monitor.m_err.toStdString();
    QUdpSocket feed;
    ASSERT_GT(feed.writeDatagram(WithChecksum(kLines[0]) + "\r\n", QHostAddress::LocalHost, iPort), 0);
    EXPECT_TRUE(monitor.WaitFor(QStringLiteral("^marvolt: %1 Status: 1 Targets, 1 Messages$").arg(sTime)).hasMatch())
        << monitor.m_err.toStdString();
    monitor.End(SIGINT);
    EXPECT_EQ(monitor.m_process.exitCode(), 0) << monitor.m_err.toStdString();
}

// What the service logs of a panel's changes, and when (times in ms of a steady clock).
struct LogStep {
    qint64 atMs;
    int iPanel; // 0: the due texts are asked for (Due)
    const char* sText;
    const char* sWritten; // what is written at that step, "|" between lines; "" none
};
struct LogCase {
    const char* name;
    std::vector<LogStep> steps;
};

class HeadlessStatusLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(HeadlessStatusLog, WritesWhatSaysSomethingAtOnceAndCountsAtMostEveryTenSeconds)
{
    shell::StatusLog log;
    for (const LogStep& step : GetParam().steps) {
        QStringList written;
        if (step.iPanel == 0) {
            for (const auto& [iPanel, sText] : log.Due(step.atMs, step.sText != nullptr))
                written << QString::number(iPanel) + QLatin1Char(':') + sText;
        } else if (const auto sLine = log.Change(step.iPanel, QString::fromLatin1(step.sText), step.atMs)) {
            written << QString::number(step.iPanel) + QLatin1Char(':') + *sLine;
        }
        EXPECT_EQ(written.join(QLatin1Char('|')).toStdString(), step.sWritten) << "at " << step.atMs;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessStatusLog,
    ::testing::Values(LogCase{"CountsHeldBackAndTheLatestWritten",
                              {{0, 2, "1 Targets, 1 Messages", "2:1 Targets, 1 Messages"},
                               {100, 2, "2 Targets, 2 Messages", ""},
                               {200, 2, "2 Targets, 3 Messages", ""},
                               {9999, 0, nullptr, ""},
                               {10000, 0, nullptr, "2:2 Targets, 3 Messages"},
                               {10001, 0, nullptr, ""},
                               {20500, 2, "12 Targets, 130 Messages", "2:12 Targets, 130 Messages"}}},
                      LogCase{"AFaultAtOnceDroppingTheHeldCount",
                              {{0, 2, "1 Targets, 1 Messages", "2:1 Targets, 1 Messages"},
                               {100, 2, "2 Targets, 2 Messages", ""},
                               {200, 2, "Input Comm - Device Lost; 2 Targets, 2 Messages",
                                "2:Input Comm - Device Lost; 2 Targets, 2 Messages"},
                               {300, 2, "Input Comm - Device Lost; 2 Targets, 3 Messages", ""},
                               {20000, 0, nullptr, "2:Input Comm - Device Lost; 2 Targets, 3 Messages"}}},
                      LogCase{"PanelsApartAndStateChangesAtOnce",
                              {{0, 1, "Running", "1:Running"},
                               {0, 2, "1 Targets, 1 Messages", "2:1 Targets, 1 Messages"},
                               {50, 1, "Record", "1:Record"},
                               {60, 2, "1 Targets, 2 Messages", ""},
                               {70, 1, "Stopped", "1:Stopped"},
                               {80, 2, "", "2:"}}},
                      LogCase{"AtTheEndEveryHeldCount",
                              {{0, 1, "Playback 10%", "1:Playback 10%"},
                               {10, 1, "Playback 11%", ""},
                               {20, 2, "1 Targets, 1 Messages", "2:1 Targets, 1 Messages"},
                               {30, 2, "1 Targets, 2 Messages", ""},
                               {40, 0, "all", "1:Playback 11%|2:1 Targets, 2 Messages"},
                               {50, 0, "all", ""}}},
                      LogCase{"TheSameTextAgainIsNoChange",
                              {{0, 2, "Checksum Error", "2:Checksum Error"}, {20000, 2, "Checksum Error", ""}}}),
    testsupport::NamedCase());

struct UsageCase {
    const char* name;
    QStringList args;
    int iExit;
    const char* sErrorPattern;
};

class HeadlessUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(HeadlessUsage, RefusesWhatItCannotRun)
{
    const UsageCase& c = GetParam();
    QProcess monitor;
    monitor.start(QStringLiteral(MARVOLT_MONITOR_EXE), c.args);
    ASSERT_TRUE(monitor.waitForFinished(120'000));
    EXPECT_EQ(monitor.exitCode(), c.iExit);
    const QString sErr = QString::fromUtf8(monitor.readAllStandardError());
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.sErrorPattern)).match(sErr).hasMatch()) << sErr.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessUsage,
    ::testing::Values(UsageCase{"NoSuchProfile",
                                {"--headless", "--profile", "/nonexistent/marvolt.ini"},
                                2,
                                "^marvolt: cannot read the profile /nonexistent/marvolt.ini\n$"},
                      UsageCase{"ProfileWithoutFile", {"--headless", "--profile"}, 2, "needs a file"},
                      UsageCase{"UnknownOption", {"--headless", "--window"}, 2, "unknown option window"},
                      UsageCase{"Help", {"--headless", "--help"}, 0, "^$"}),
    testsupport::NamedCase());

// The window starts its run as it is first shown when its profile says so, recording into the file the
// profile names or into its daily folder; a file that cannot be made leaves the run going, with the
// reason in panel 2.
struct LaunchCase {
    const char* name;
    QByteArray options;  // the [Options] section's lines; "<dir>" is a new folder
    const char* sState;  // panel 1 once the window is open
    const char* sStatus; // what panel 2 starts with
    bool bRecordFile;    // the record file exists
};

class StartAtLaunch : public frmMainTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(StartAtLaunch, StartsTheRunAsTheWindowOpens)
{
    const LaunchCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray options = c.options;
    options.replace("<dir>", QFile::encodeName(dir.path()));
    {
        QFile f(ProfilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Nmea Data]\nEnabled #0=1\n[Options]\n" + options);
    }
    w.reset();
    w = std::make_unique<frmMain>();
    // A window made and not shown (the replay tool's) starts nothing.
    EXPECT_EQ(StatusBar()->PanelText(1), QStringLiteral("Stopped"));
    w->show();
    EXPECT_EQ(StatusBar()->PanelText(1), QString::fromLatin1(c.sState));
    EXPECT_EQ(StatusBar()->PanelText(2).toStdString().rfind(c.sStatus, 0), 0u)
        << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(tmrComm()->Enabled(), QByteArray(c.sState) != "Stopped");
    EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("record.txt"))), c.bRecordFile);
    // The choice is the user's: it is written back as it was read.
    CloseWindow();
    QFile f(ProfilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains(options.left(options.indexOf('\n') + 1))) << saved.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartAtLaunch,
    ::testing::Values(LaunchCase{"Off", "Start At Launch=0\n", "Stopped", "", false},
                      LaunchCase{"On", "Start At Launch=1\n", "Running", "", false},
                      LaunchCase{"Recording", "Start At Launch=1\nRecord File=<dir>/record.txt\n", "Record", "", true},
                      LaunchCase{"RecordFileNotMade", "Start At Launch=1\nRecord File=<dir>/none/record.txt\n",
                                 "Running", "Record - ", false},
                      LaunchCase{"RecordFileWithoutStart", "Record File=<dir>/record.txt\n", "Stopped", "", false},
                      LaunchCase{"DailyFolder", "Start At Launch=1\n[Recording]\nDaily Folder=<dir>/days\n", "Record",
                                 "", false}),
    testsupport::NamedCase());

} // namespace
