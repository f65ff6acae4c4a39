// What reaches a serial output device: every line shown as sent, and only those, when the
// run ends in the middle of writing, when the device goes away and when it does not drain.
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include <QTemporaryDir>

namespace {

class OutputDelivery : public frmMainTest {
public:
    bool RealPorts() const override { return true; }

    // Starts a run with the output on the terminal and no input port: lines are fed to
    // input #1's line assembly directly.
    void StartOutputOnly(const testsupport::Pty& out)
    {
        chkCommEnabled()[0]->SetValue(0);
        chkOutputEnabled()->SetValue(1);
        txtOutputPort()->SetText(out.SlavePath());
        Toolbar()->Click("Start");
        ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    }
    void WatchSent() { WatchOutputSent(sent); }
    static QStringList LinesOf(const QByteArray& bytes)
    {
        QStringList lines = QString::fromLatin1(bytes).split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    static QString Numbered(int i) { return WithChecksum(QString("$IIXDR,C,%1,C,AIR").arg(i, 6, 10, QChar('0'))); }

    QStringList sent;
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

TEST_F(OutputDelivery, RealTimePlaybackSendsEveryLineBeforeTheEndClosesTheOutput)
{
    testsupport::Pty out;
    ASSERT_TRUE(out.IsOpen()) << out.Error().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("six.txt");
    QStringList lines;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 6; ++i) {
            lines << Numbered(i);
            file.write("12/17/2006 22:54:44 " + lines.last().toLatin1() + "\r\n");
        }
    }
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText(out.SlavePath());
    WatchSent();
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Playback");
    ASSERT_EQ(StatusBar()->PanelText(1), "Playback") << StatusBar()->PanelText(2).toStdString();

    // One tick plays all six lines, reaches the end of the file and stops the run.
    tmrTime_Timer();
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
    EXPECT_FALSE(MSCommOutput()->PortOpen());
    EXPECT_EQ(sent, lines);
    QByteArray expected;
    for (const QString& s : lines)
        expected += s.toLatin1() + "\r\n";
    EXPECT_EQ(out.Read(expected.size(), 3000), expected);
}

TEST_F(OutputDelivery, AfterTheDeviceIsLostNothingMoreIsShownAsSentAndPanelTwoSaysWhy)
{
    testsupport::Pty out;
    ASSERT_TRUE(out.IsOpen()) << out.Error().toStdString();
    StartOutputOnly(out);
    WatchSent();
    Feed(0, Numbered(1) + "\r\n");
    ASSERT_EQ(out.Read(Numbered(1).size() + 2, 3000), (Numbered(1) + "\r\n").toLatin1());

    out.CloseMaster();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstOutputData()).contains("<<Device Lost>>"); }));
    for (int i = 2; i < 5; ++i)
        Feed(0, Numbered(i) + "\r\n");
    Feed(0, kVdm + "\r\n");
    EXPECT_EQ(sent, QStringList{Numbered(1)});
    EXPECT_EQ(Lines(*lstOutputData()).last(), "<<Device Lost>>");
    // The reason stays beside the counts that the AIS message brought.
    const QString sPanel = StatusBar()->PanelText(2);
    EXPECT_TRUE(sPanel.startsWith("Output Comm - " + out.SlavePath() + ": device disconnected"))
        << sPanel.toStdString();
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), kVdm);
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
}

TEST_F(OutputDelivery, ADeviceThatDoesNotDrainKeepsTheBoundAndShowsOnlyWhatItGot)
{
    testsupport::Pty out;
    ASSERT_TRUE(out.IsOpen()) << out.Error().toStdString();
    StartOutputOnly(out);
    WatchSent();

    // Nobody reads the terminal: its buffers fill, then the port's queue, then lines drop.
    int iFed = 0;
    for (int batch = 0; batch < 2000 && MSCommOutput()->DroppedWrites() == 0; ++batch) {
        QString sChunk;
        for (int k = 0; k < 50; ++k)
            sChunk += Numbered(iFed++) + "\r\n";
        Feed(0, sChunk);
        EXPECT_LE(MSCommOutput()->BytesToWrite(), platform::kWriteBound);
        testsupport::RunEventsFor(0);
    }
    ASSERT_GT(MSCommOutput()->DroppedWrites(), 0) << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(StatusBar()->PanelText(2), "Output - too slow, lines dropped");
    EXPECT_LT(sent.size(), iFed);

    // Reported once a run: later drops leave panel 2 alone; input goes on.
    StatusBar()->SetPanelText(2, QString());
    const qint64 nDropped = MSCommOutput()->DroppedWrites();
    for (int k = 0; k < 20; ++k)
        Feed(0, Numbered(iFed++) + "\r\n");
    EXPECT_EQ(MSCommOutput()->DroppedWrites(), nDropped + 20);
    EXPECT_EQ(StatusBar()->PanelText(2), "");
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), Numbered(iFed - 1));

    // The device reads at last: it gets exactly the lines shown as sent, in order.
    qsizetype iShownBytes = 0;
    for (const QString& s : sent)
        iShownBytes += s.size() + 2;
    const QByteArray got = out.Read(static_cast<int>(iShownBytes), 10000);
    EXPECT_EQ(LinesOf(got), sent);
    Toolbar()->Click("Stop");
}

} // namespace
