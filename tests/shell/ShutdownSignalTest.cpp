// The monitor as a process: a signal that asks it to end (Ctrl+C, kill, the terminal it was
// started from closing) closes the window in order, so it exits with status 0 and its
// settings written beside it.
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

struct SignalCase {
    const char* name;
    int iSignal;
};

// Whether process pid has a handler of its own for signal iSignal (SigCgt in its status).
bool Catches(qint64 pid, int iSignal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (iSignal - 1)) & 1;
    return false;
}

class ShutdownSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ShutdownSignal, SavesTheSettingsAndExitsWithZero)
{
    const SignalCase& c = GetParam();
    // The monitor's own copy in a folder of this run, so the profile beside it is this test's.
    const QString sRun = qEnvironmentVariable("MARVOLT_TEST_FOLDER", QDir::tempPath());
    const QString sFolder = QStringLiteral("%1/monitor-%2-%3").arg(sRun, c.name).arg(::getpid());
    ASSERT_TRUE(QDir().mkpath(sFolder));
    const QString sExe = sFolder + QStringLiteral("/marvolt");
    const QString sProfile = sFolder + QStringLiteral("/marvolt.Ini");
    QFile::remove(sExe);
    QFile::remove(sProfile);
    const QByteArray from = QFile::encodeName(QStringLiteral(MARVOLT_MONITOR_EXE));
    ASSERT_TRUE(::link(from.constData(), QFile::encodeName(sExe).constData()) == 0
                || QFile::copy(QStringLiteral(MARVOLT_MONITOR_EXE), sExe));

    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    monitor.setProcessEnvironment(env);
    monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    monitor.start(sExe, {});
    ASSERT_TRUE(monitor.waitForStarted(60'000)) << monitor.errorString().toStdString();
    const qint64 pid = monitor.processId();

    // The handlers are set together once the window exists; a signal before then would end
    // the process by the default action, which is not what is tested here. The waits are
    // bounds for a slow machine, not measured.
    for (int i = 0; i < 6000 && !Catches(pid, SIGTERM) && monitor.state() == QProcess::Running; ++i)
        QThread::msleep(20);
    ASSERT_TRUE(Catches(pid, SIGTERM)) << "the monitor did not come up";
    for (int i = 0; i < 250 && !Catches(pid, c.iSignal); ++i)
        QThread::msleep(20);
    if (!Catches(pid, c.iSignal)) {
        ::kill(pid, SIGKILL);
        monitor.waitForFinished(60'000);
        FAIL() << c.name << " is not handled: it would end the monitor without saving";
    }

    ASSERT_EQ(::kill(pid, c.iSignal), 0);
    ASSERT_TRUE(monitor.waitForFinished(120'000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0);
    EXPECT_GT(QFileInfo(sProfile).size(), 0) << "no settings written at exit";
    QDir(sFolder).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownSignal,
                         ::testing::Values(SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGINT", SIGINT}),
                         testsupport::NamedCase());

} // namespace
