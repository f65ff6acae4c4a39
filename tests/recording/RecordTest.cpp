// Recording: the save dialog, the record file's lines, the Record button, failures.
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include "core/RunFlags.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "recording/Player.h"
#include "recording/RecordLine.h"
#include "recording/RecordWriter.h"
#include "recording/Recorder.h"
#include "shell/WindowProfile.h"
#include "support/Pty.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <condition_variable>
#include <mutex>

namespace {

// Records from a live run: Feed supplies the input, the clock is set by hand, and real files in a
// temporary folder are read back. Recording can only be begun once Start has the run going, and
// the lines are written on a thread of their own, so the tests compare the file's content after
// Stop.
class Record : public frmMainTest {
public:
    QTemporaryDir dir;

    QString Path(const char* sName) const { return dir.filePath(QString::fromLatin1(sName)); }
    // A file that cannot be opened gives a marker instead of an empty array; otherwise a missing
    // file would pass for an empty one.
    static QByteArray FileBytes(const QString& sPath)
    {
        QFile f(sPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot read>");
    }
    // Start a run, then click Record and answer the save dialog with sPath (nullopt: cancel).
    void StartRecording(std::optional<QString> sPath)
    {
        // The asserts here leave only this helper, not the test that called it, so tests that need
        // a recording check m_bRecord themselves.
        Toolbar()->Click("Start");
        ASSERT_EQ(StatusBar()->PanelText(1), "Running");
        platform::FileDialog::QueueAnswer(std::move(sPath));
        Toolbar()->Click("Record");
    }
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QString kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";

// What goes into the file is decided by the highlight, not by whether the decoder accepts the
// sentence: rejectedVdm is recorded, while the three lines of the third Feed are not.
TEST_F(Record, WritesExactlyTheHighlightedLinesWithTheirTimes)
{
    // The file has content beforehand, so the check for an empty file after Record shows that it
    // was truncated.
    const QString path = Path("run.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier recording\r\n");
    }
    // The second input is switched on before the run starts, so that its line can be shown to
    // enter the same file.
    chkCommEnabled()[1]->SetValue(1);
    EXPECT_EQ(cdlComm()->FileName, "Marvolt.Txt");
    // At 44.900 s the stamp must read 44: fractions are cut off, not rounded. The 1,200 ms added
    // later give 46.100, which reads 46.
    platform::Clock::Set(QDateTime(QDate(2006, 12, 17), QTime(22, 54, 44, 900)));
    StartRecording(path);

    EXPECT_EQ(platform::FileDialog::ShownTitles(), QStringList{"Marvolt - Save As"});
    EXPECT_EQ(cdlComm()->Flags, 2);
    EXPECT_EQ(cdlComm()->DefaultExt, ".txt");
    EXPECT_EQ(cdlComm()->Filter, "Text (*.txt)|*.txt");
    EXPECT_TRUE(m_bRecord());
    EXPECT_EQ(StatusBar()->PanelText(1), "Record");
    EXPECT_FALSE(Toolbar()->ButtonEnabled("Record"));
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 1);
    EXPECT_EQ(FileBytes(path), ""); // confirmed overwrite: emptied

    const QString status = WithChecksum("$PNMLS,28,-114,3");
    const QString rejectedVdm = WithChecksum("!AIVDM,9,9");
    const QString rmc = WithChecksum("$GNRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E");
    Feed(0, kGll + "\r\n");
    // Two sentences in one piece of input still become two record lines.
    Feed(0, kVdm + "\r\n" + status + "\r\n");
    Feed(0, WithChecksum("$GPGGA,225444,4916.45,N") + "\r\n" + "$GPGLL,1*00\r\n" + "$GP\r\n");
    platform::Clock::Advance(1200);
    Feed(1, rmc + "\r\n");
    Feed(0, rejectedVdm + "\r\n");
    // Stop ends the recording and waits for the writer, so the comparison below sees the lines
    // that were still queued.
    Toolbar()->Click("Stop");

    EXPECT_FALSE(m_bRecord());
    EXPECT_FALSE(m_playback().IsOpen());
    // clang-format off
    const QByteArray expected = "12/17/2006 22:54:44 " + kGll.toLatin1() + "\r\n"
                                "12/17/2006 22:54:44 " + kVdm.toLatin1() + "\r\n"
                                "12/17/2006 22:54:44 " + status.toLatin1() + "\r\n"
                                "12/17/2006 22:54:46 " + rmc.toLatin1() + "\r\n"
                                "12/17/2006 22:54:46 " + rejectedVdm.toLatin1() + "\r\n";
    // clang-format on
    EXPECT_EQ(FileBytes(path), expected);

    // A new run does not write to the old file.
    Toolbar()->Click("Start");
    // This sentence would be recorded if the old file were still in use; recording has to be asked
    // for again in each run.
    Feed(0, kVdm + "\r\n");
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0);
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Record"));
    EXPECT_EQ(FileBytes(path), expected);
}

struct CancelOrAnUnwritableFileKeepsTheRunGoingCase {
    const char* name;
    const char* answer; // a file in the test's folder; nullptr: cancelled
};
class CancelOrAnUnwritableFileKeepsTheRunGoing
    : public Record,
      public ::testing::WithParamInterface<CancelOrAnUnwritableFileKeepsTheRunGoingCase> {
public:
    static std::vector<CancelOrAnUnwritableFileKeepsTheRunGoingCase> Cases()
    {
        // The second path lies in a folder that does not exist: a file picked in the dialog does
        // not get its folder made.
        return {
            {"cancelled", nullptr},
            {"folder missing", "missing/run.txt"},
        };
    }
};

TEST_P(CancelOrAnUnwritableFileKeepsTheRunGoing, Case)
{
    const CancelOrAnUnwritableFileKeepsTheRunGoingCase& c = GetParam();
    StartRecording(c.answer ? std::optional<QString>(Path(c.answer)) : std::nullopt);
    // Both cases leave the run as it was: no text in the error panel, the port open, and Record
    // free for another try.
    EXPECT_FALSE(m_bRecord()) << c.name;
    EXPECT_EQ(StatusBar()->PanelText(1), "Running") << c.name;
    EXPECT_EQ(StatusBar()->PanelText(2), "") << c.name;
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Record")) << c.name;
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0) << c.name;
    EXPECT_TRUE(MSComm()[0]->PortOpen()) << c.name;
    Feed(0, kVdm + "\r\n");
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{kVdm}) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Record, CancelOrAnUnwritableFileKeepsTheRunGoing,
                         ::testing::ValuesIn(CancelOrAnUnwritableFileKeepsTheRunGoing::Cases()),
                         testsupport::NamedCase());

struct AFailedWriteEndsRecordingAndInputGoesOnCase {
    const char* name;
    QString path; // absolute, or a file in the test's folder
    // Called once the recording has begun, to spoil a file that was opened without trouble.
    std::function<void(const QString&)> afterStart;
    const char* reason;
};
class AFailedWriteEndsRecordingAndInputGoesOn
    : public Record,
      public ::testing::WithParamInterface<AFailedWriteEndsRecordingAndInputGoesOnCase> {
public:
    static std::vector<AFailedWriteEndsRecordingAndInputGoesOnCase> Cases()
    {
        // The device /dev/full can be opened but fails each write for lack of space, so the fault
        // appears only with the first line. A removed file can still be written through its open
        // handle on Unix, so its loss has to be noticed apart from the write's result.
        return {
            {"disk full", "/dev/full", [](const QString&) {}, "/dev/full: "},
            {"file removed", "gone.txt", [](const QString& p) { QFile::remove(p); }, "the file was removed"},
        };
    }
};

TEST_P(AFailedWriteEndsRecordingAndInputGoesOn, Case)
{
    const AFailedWriteEndsRecordingAndInputGoesOnCase& c = GetParam();
    const QString path = QDir::isAbsolutePath(c.path) ? c.path : dir.filePath(c.path);
    StartRecording(path);
    ASSERT_TRUE(m_bRecord()) << c.name;
    c.afterStart(path);
    // Gives the writer a line to write; the fault is found while handling it, not at the start.
    Feed(0, kVdm + "\r\n");
    // The writer's thread finds the fault; the window hears of it at its next event.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bRecord(); })) << c.name;
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith("Record - ")) << c.name;
    EXPECT_TRUE(StatusBar()->PanelText(2).contains(c.reason))
        << c.name << ": " << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(StatusBar()->PanelText(1), "Running") << c.name;
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0) << c.name;
    EXPECT_FALSE(Toolbar()->ButtonEnabled("Record")) << c.name; // a new file needs a new run

    // Shown once; decoding goes on.
    StatusBar()->SetPanelText(2, "later status");
    // The panel was overwritten just before, so a second report of the same fault would show here.
    Feed(0, kGll + "\r\n");
    EXPECT_EQ(StatusBar()->PanelText(2), "later status") << c.name;
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kVdm, kGll})) << c.name;
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << c.name;
}
INSTANTIATE_TEST_SUITE_P(Record, AFailedWriteEndsRecordingAndInputGoesOn,
                         ::testing::ValuesIn(AFailedWriteEndsRecordingAndInputGoesOn::Cases()),
                         testsupport::NamedCase());

// A record file whose writes wait while the test keeps the gate shut: a disk that does not
// keep up, without any timing.
struct Gate {
    // Guards the two fields below, which the test's thread and the writer's thread share.
    std::mutex mutex;
    std::condition_variable changed;
    // Goes from shut to open once and stays open, so the writes after that pass without waiting.
    bool bOpen = false;
    int iWrites = 0; // writes begun

    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        bOpen = true;
        changed.notify_all();
    }
    // Gives false after 10 seconds, so a writer that never starts fails the test instead of
    // hanging it. The count is also checked before waiting, so a write that began earlier is not
    // missed.
    bool WaitForWrites(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return iWrites >= n; });
    }
};

// Stands between the writer and the real file. Write runs on the writer's thread and blocks there,
// which lets the queue behind it fill while the window goes on.
class GatedFile : public recording::RecordSink {
public:
    GatedFile(std::unique_ptr<recording::RecordSink> file, std::shared_ptr<Gate> gate)
        : m_file(std::move(file)), m_gate(std::move(gate))
    {}
    QString Write(const QByteArray& line) override
    {
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        // Counted before the wait, so the test learns that the writer has taken a line while that
        // line is still held.
        ++m_gate->iWrites;
        m_gate->changed.notify_all();
        m_gate->changed.wait(lock, [&] { return m_gate->bOpen; });
        // Released before the real write, so the gate's mutex is not held during disk work.
        lock.unlock();
        return m_file->Write(line);
    }
    // Not held by the gate; only writes are.
    QString Sync() override { return m_file->Sync(); }

private:
    std::unique_ptr<recording::RecordSink> m_file;
    // Shared with the test and the wrapping function, so the gate outlives a sink that waits on
    // it.
    std::shared_ptr<Gate> m_gate;
};

TEST_F(Record, ADiskThatCannotKeepUpEndsRecordingWithEveryLineBeforeIt)
{
    const QString path = Path("slow.txt");
    // The guard below owns nothing: its deleter opens the gate instead of freeing it. Being
    // declared after gate, it is destroyed first, while the gate still exists.
    auto gate = std::make_shared<Gate>();
    // Whatever fails below, the writer is let go before the window waits for it.
    const std::unique_ptr<Gate, std::function<void(Gate*)>> openAtEnd(gate.get(), [](Gate* g) { g->Open(); });
    // The queue's length and the wrapper are set before StartRecording, because the sink is made
    // when the recording begins.
    m_iRecordQueueLines() = 4;
    m_recordSinkWrap() = [gate](std::unique_ptr<recording::RecordSink> file) {
        return std::make_unique<GatedFile>(std::move(file), gate);
    };
    platform::Clock::Set(QDateTime(QDate(2006, 12, 17), QTime(22, 54, 44)));
    StartRecording(path);
    ASSERT_TRUE(m_bRecord());
    // The number becomes the seconds of the sentence, padded to two digits: 1 gives 225401. Each
    // line is thus different, and a lost or swapped one shows in the file.
    const auto gll = [](int i) {
        return WithChecksum(QStringLiteral("$GPGLL,4916.45,N,12311.12,W,2254%1,A").arg(i, 2, 10, QChar('0')));
    };

    // Line 1 is being written (and waits); 2 to 5 fill the queue; 6 finds it full.
    Feed(0, gll(1) + "\r\n");
    ASSERT_TRUE(gate->WaitForWrites(1));
    for (int i = 2; i <= 5; ++i) {
        platform::Clock::Advance(1000);
        Feed(0, gll(i) + "\r\n");
    }
    EXPECT_TRUE(m_bRecord());
    platform::Clock::Advance(1000);
    Feed(0, gll(6) + "\r\n");
    const QString reason = "Record - " + path + ": Disk too slow, recording ended after line 5 (12/17/2006 22:54:48)";
    EXPECT_EQ(StatusBar()->PanelText(2), reason);
    EXPECT_FALSE(m_bRecord());
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0);

    // The window goes on, and says it once.
    Feed(0, gll(7) + "\r\n" + kVdm + "\r\n");
    // Seven position sentences and kVdm: the line that found the queue full is missing from the
    // file only, not from the list.
    EXPECT_EQ(Lines(*lstCommData()[0]).size(), 8);
    // Later status text is added after the reason, so the message stays readable while decoding
    // goes on.
    EXPECT_EQ(StatusBar()->PanelText(2), reason + "; 1 Targets, 1 Messages");

    // Opened before Stop, which would otherwise wait for a writer that cannot move.
    gate->Open();
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(2), reason + "; 1 Targets, 1 Messages");
    QByteArray expected;
    for (int i = 1; i <= 5; ++i)
        expected += "12/17/2006 22:54:" + QByteArray::number(43 + i) + ' ' + gll(i).toLatin1() + "\r\n";
    EXPECT_EQ(FileBytes(path), expected);
}

// A daily recording, as the profile asks for it: no dialog, one file per UTC day in the
// folder, the switch between two lines at midnight (a line begun before it and ended after
// it is of the new day), a second run of the same day going on in its file; the days played
// in order give the run again.
class DailyRecord : public Record {
public:
    // Sets the folder as a user's profile would. The file is closed before it is loaded, so that
    // the text is on disk.
    void UseFolder(const QString& sFolder)
    {
        const QString sProfile = Path("daily.Ini");
        QFile file(sProfile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Recording]\r\nDaily Folder=" + sFolder.toLocal8Bit() + "\r\n");
        file.close();
        ProfileLoad(sProfile);
    }
    // Times are given in UTC and turned into local time for the clock, so the day changes at the
    // same point in whatever time zone the tests run.
    static QDateTime Utc(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond, int iMs)
    {
        return QDateTime(QDate(iYear, iMonth, iDay), QTime(iHour, iMinute, iSecond, iMs), QTimeZone::utc());
    }
    // The stamp in the file is local time, though the file's name goes by the UTC day. RecordLine
    // makes the text here, so these tests check where a line goes; its format is checked against
    // literal text in the first test.
    static QByteArray Recorded(const QDateTime& t, const QString& sSentence)
    {
        return (recording::RecordLine(t.toLocalTime(), sSentence) + "\r\n").toLatin1();
    }
};

TEST_F(DailyRecord, OneFilePerUtcDaySwitchingOnAWholeLine)
{
    const QString folder = Path("days");
    UseFolder(folder);
    // The two times lie 1.2 s apart on either side of midnight, and of the year's end as well.
    const QDateTime before = Utc(2026, 12, 31, 23, 59, 59, 200);
    const QDateTime after = Utc(2027, 1, 1, 0, 0, 0, 400);
    platform::Clock::Set(before.toLocalTime());
    Toolbar()->Click("Start");
    Toolbar()->Click("Record"); // no answer queued: a dialog would be cancelled
    EXPECT_TRUE(platform::FileDialog::ShownTitles().isEmpty());
    ASSERT_TRUE(m_bRecord()) << StatusBar()->PanelText(2).toStdString();
    // One whole line and the first 20 characters of the next arrive before midnight; the rest
    // follows after the clock has moved.
    Feed(0, kGll + "\r\n" + kVdm.left(20));
    platform::Clock::Set(after.toLocalTime());
    Feed(0, kVdm.mid(20) + "\r\n");
    Toolbar()->Click("Stop");

    const QString day1 = QDir(folder).filePath("marvolt-2026-12-31.txt");
    const QString day2 = QDir(folder).filePath("marvolt-2027-01-01.txt");
    // The folder did not exist before: recording made it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"marvolt-2026-12-31.txt", "marvolt-2027-01-01.txt"}));
    EXPECT_EQ(FileBytes(day1), Recorded(before, kGll));
    EXPECT_EQ(FileBytes(day2), Recorded(after, kVdm));

    // The same day again: after what the file holds.
    Toolbar()->Click("Start");
    Toolbar()->Click("Record");
    // The clock has not moved since, so this line has the same stamp as the one it follows.
    Feed(0, kGll + "\r\n");
    Toolbar()->Click("Stop");
    EXPECT_EQ(FileBytes(day2), Recorded(after, kVdm) + Recorded(after, kGll));

    QString sError;
    // The two files are given as one playback, so the end of the first must lead on to the second
    // and not to "Done".
    ASSERT_TRUE(m_player()->PlaybackBegin(QStringList{day1, day2}, "days", true, false, &sError))
        << sError.toStdString();
    PlaybackBurst(0);
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll, kVdm, kGll}));
}

TEST_F(DailyRecord, AFolderThatCannotBeMadeIsNamedAndTheRunGoesOn)
{
    // An ordinary file takes the folder's place in the path, so making a folder below it fails
    // whatever rights the tests run with.
    const QString blocker = Path("taken");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    UseFolder(blocker + "/days");
    Toolbar()->Click("Start");
    Toolbar()->Click("Record");
    EXPECT_FALSE(m_bRecord());
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0);
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    // Unlike a file from the dialog that cannot be written, a failed daily folder is reported in
    // the panel, as no dialog was there to show its name.
    EXPECT_EQ(StatusBar()->PanelText(2),
              "Record - " + QDir::toNativeSeparators(blocker + "/days") + ": cannot make the folder");
    // The run is untouched by the failure: input is still read and listed.
    Feed(0, kVdm + "\r\n");
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), kVdm);
}

} // namespace
