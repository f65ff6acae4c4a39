// The recorder on its own, without a window: what outlives it.
#include "recording/Recorder.h"
#include "platform/Bars.h"
#include "platform/Dialogs.h"
#include "recording/RecordWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A record file whose every write fails, as on a full disk.
class FullDisk : public recording::RecordSink {
public:
    QString Write(const QByteArray&) override { return QStringLiteral("No space left on device"); }
    QString Sync() override { return QString(); }
};

// The writer reports its stop from its own thread through the event loop. A recorder that
// goes before that report is delivered (the window closing after a failed write) must take
// the report with it: delivered later it would reach a recorder that no longer exists.
TEST(Recorder, AStopReportedAfterTheRecorderWentIsDropped)
{
    QTemporaryDir dir;
    QWidget window;
    platform::Toolbar toolbar(&window, {});
    platform::StatusBar statusBar(&window, {{QString(), QString(), 1000, false}, {QString(), QString(), 1000, true}});
    platform::FileDialog dialog;
    core::RunFlags run;
    int iFaultsShown = 0;
    auto recorder = std::make_unique<recording::Recorder>(
        recording::RecorderControls{window, toolbar, statusBar, dialog}, run, [&](const QString&) { ++iFaultsShown; });
    recorder->m_recordSinkWrap = [](std::unique_ptr<recording::RecordSink>) { return std::make_unique<FullDisk>(); };

    platform::FileDialog::ClearAnswers();
    platform::FileDialog::QueueAnswer(dir.filePath(QStringLiteral("full.txt")));
    recorder->RecordStart();
    ASSERT_TRUE(run.m_bRecord);
    recorder->RecordWriteLine(QDateTime(QDate(2006, 12, 17), QTime(22, 54, 44)), QStringLiteral("$GPGLL,A*00"));
    // Joins the writer: its failed write has been reported by the time this returns.
    recorder.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(iFaultsShown, 0);
    EXPECT_TRUE(run.m_bRecord); // nothing ended it: the window's run control clears the flags
    platform::FileDialog::ClearAnswers();
}

} // namespace
