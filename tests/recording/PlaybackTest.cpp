// Playback of record files: real time paced by the clock tick, burst, and the ways out.
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include "core/RunFlags.h"
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FakeCommBackend.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/SerialComm.h"
#include "recording/Player.h"
#include "recording/RecordLine.h"
#include "shell/frmMain.h"
#include "support/Pty.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Drives the main form as a user would: the file dialog's answer is queued, a toolbar button is
// clicked, and the panels, lists and buttons are read back. Real-time playback moves only when a
// test calls the timer's handler by hand on a clock it sets, so pacing is tested without waiting.
// A burst moves while events run, or in one direct call of PlaybackBurst.
class Playback : public frmMainTest {
public:
    QTemporaryDir dir;

    // The file is closed when f goes out of scope, so the bytes are on disk before a caller hands
    // the path to the dialog.
    QString WriteFile(const char* sName, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(sName));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Clicks a playback button and answers its open dialog with sPath; a burst is played to
    // its end by the event loop.
    void StartPlayback(bool bBurst, std::optional<QString> sPath)
    {
        // Queued before the click, because the click itself opens the dialog; nullopt stands for
        // Cancel.
        platform::FileDialog::QueueAnswer(std::move(sPath));
        Toolbar()->Click(bBurst ? "Playback Burst" : "Playback");
        if (bBurst) {
            // A burst that was refused or cancelled has its flag down already, so the wait also
            // ends for a click that started nothing.
            EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !m_bPlaybackBurst(); }));
        }
    }
    // A tick of the clock timer, iMs after the previous one.
    void Tick(qint64 iMs = 1000)
    {
        // The clock moves first, since the tick compares the time it finds with the lines' due
        // times.
        platform::Clock::Advance(iMs);
        tmrTime_Timer();
    }
    // The state that the ways out have in common: both flags down, the file closed, the buttons
    // back and tmrComm off. The status text and the title are left to the callers, because "Done"
    // keeps the file's name in the title and "Stopped" does not.
    void ExpectStopped(const char* sName)
    {
        EXPECT_FALSE(m_bPlayback()) << sName;
        EXPECT_FALSE(m_bPlaybackBurst()) << sName;
        EXPECT_FALSE(m_playback().IsOpen()) << sName;
        EXPECT_TRUE(Toolbar()->ButtonEnabled("Start")) << sName;
        EXPECT_FALSE(Toolbar()->ButtonEnabled("Stop")) << sName;
        for (const char* key : {"Playback", "Playback Burst"}) {
            EXPECT_TRUE(Toolbar()->ButtonEnabled(key)) << sName << " " << key;
            EXPECT_EQ(Toolbar()->ButtonValue(key), 0) << sName << " " << key;
        }
        EXPECT_FALSE(tmrComm()->Enabled()) << sName;
    }
};

// One line as a record file holds it: the stamp of 19 characters, one space, the sentence, CR LF.
QByteArray Rec(const char* sStamp, const QString& sSentence)
{
    return QByteArray(sStamp) + ' ' + sSentence.toLatin1() + "\r\n";
}

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QString kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
const QString kRmc = "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68";
const QString kStatus = "$PNMLS,28,-114,3*40";

// Due times count from the first stamp: the five lines fall at 0, 0, 3, before 0, and 4 seconds.
// Lines keep the order of the file, so the one with the older stamp waits behind the line before
// it and then plays in the same tick.
TEST_F(Playback, RealTimePlaysEachLineWhenItIsDue)
{
    const QByteArray file = Rec("12/17/2006 22:54:44", kGll) + Rec("12/17/2006 22:54:44", kVdm) // same second
                            + Rec("12/17/2006 22:54:47", kRmc)                                  // a gap of 3 s
                            + Rec("12/17/2006 22:50:00", kStatus) // older than the first line
                            + Rec("12/17/2006 22:54:48", kVdm);
    const QString path = WriteFile("harbour.txt", file);
    std::vector<QDateTime> stamps; // m_dCommTime(0) as each line is logged
    // Sentences go to other lists too, so only the first input's list is counted: one stamp for
    // each line played.
    m_logObserver() = [&](const platform::ListBox& list, const QString&, bool) {
        if (&list == lstCommData()[0].get())
            stamps.push_back(m_dCommTime()[0]);
    };
    // The start lies 300 ms into a second, so the early tick below still falls within the
    // wall-clock second in which its line is due.
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0, 300)));
    StartPlayback(false, path);

    EXPECT_EQ(platform::FileDialog::ShownTitles(), QStringList{"Marvolt - Open"});
    EXPECT_EQ(cdlComm()->Flags, 4096);
    EXPECT_EQ(cdlComm()->InitDir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(w->windowTitle(), "Marvolt - harbour.txt");
    EXPECT_EQ(StatusBar()->PanelText(1), "Playback");
    EXPECT_TRUE(m_bPlayback());
    EXPECT_EQ(Toolbar()->ButtonValue("Playback"), 1);
    for (const char* key : {"Start", "Playback", "Playback Burst", "Record"})
        EXPECT_FALSE(Toolbar()->ButtonEnabled(key)) << key;
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Stop"));
    EXPECT_EQ(Toolbar()->ButtonValue("Stop"), 0);
    EXPECT_TRUE(tmrComm()->Enabled());
    EXPECT_EQ(lstCommData()[0]->ListCount(), 0); // the ticks play

    // Both lines stamped 22:54:44 are due at once, so the first tick plays the two together and
    // stops at the one 3 s later.
    tmrTime_Timer();
    EXPECT_EQ(StatusBar()->PanelText(5), "10:00:00");
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll, kVdm}));
    // The elapsed time in panel 3 comes from this second timer; the tick above updates the clock
    // in panel 5 and plays the lines.
    tmrComm_Timer();
    EXPECT_EQ(StatusBar()->PanelText(3), "00:00");
    Tick();
    tmrComm_Timer();
    EXPECT_EQ(StatusBar()->PanelText(3), "00:01");
    EXPECT_EQ(lstCommData()[0]->ListCount(), 2);
    // A tick that comes a little early still plays the lines due at its second.
    Tick(950);
    // The clock is at 10:00:02.250, in the second before the third line is due.
    EXPECT_EQ(lstCommData()[0]->ListCount(), 2);
    // Now 10:00:03.250, just 2.950 s after the start, yet the line due at 3 s plays. Comparing
    // exact milliseconds would hold it back for another tick.
    Tick(1000);
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll, kVdm, kRmc, kStatus}));
    EXPECT_EQ(StatusBar()->PanelText(1), "Playback");
    Tick(1050);
    // The clock is at 10:00:04.300. The tick that plays the last line also meets the end of the
    // file, so "Done" needs no further tick.
    EXPECT_EQ(lstCommData()[0]->ListCount(), 5);
    EXPECT_EQ(StatusBar()->PanelText(5), "10:00:04");
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
    ExpectStopped("after the last line");
    EXPECT_EQ(w->windowTitle(), "Marvolt - harbour.txt");
    EXPECT_EQ(Highlighted(*lstCommData()[0]).size(), 5u);

    const QDate day(2006, 12, 17);
    // While a line is handled, the input's time is its recorded stamp, not the clock of 2026; the
    // older stamp of the fourth line is taken as it stands.
    const std::vector<QDateTime> recorded = {QDateTime(day, QTime(22, 54, 44)), QDateTime(day, QTime(22, 54, 44)),
                                             QDateTime(day, QTime(22, 54, 47)), QDateTime(day, QTime(22, 50, 0)),
                                             QDateTime(day, QTime(22, 54, 48))};
    EXPECT_EQ(stamps, recorded);
}

// Due times must be measured from the two fixed points checked below. Adding up tick lengths or
// counting ticks would let small errors grow over the hour.
TEST_F(Playback, PacingDoesNotDriftOverALongGap)
{
    const QString path = WriteFile("gap.txt", Rec("12/17/2006 22:00:00", kGll) + Rec("12/17/2006 23:00:00", kVdm));
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    StartPlayback(false, path);
    tmrTime_Timer();
    // The two ends of the pace: the recorded time of the first line and the clock's time that it
    // is matched with.
    EXPECT_EQ(m_dPlaybackFirst(), QDateTime(QDate(2006, 12, 17), QTime(22, 0, 0)));
    EXPECT_EQ(m_dPlaybackStart(), QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    // 1,800 ticks of 1001 ms and 1,799 of 999 ms make 3,599,001 ms, so the clock stands at
    // 10:59:59.001 and the second line is not yet due. One more second brings 11:00:00.001.
    for (int i = 1; i < 3600; ++i)
        Tick(i % 2 ? 1001 : 999); // ticks that wander but keep the pace
    EXPECT_EQ(lstCommData()[0]->ListCount(), 1);
    Tick();
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll, kVdm}));
}

// The stamps span two seconds, but no clock tick is called here: a burst does not wait for due
// times.
TEST_F(Playback, BurstPlaysTheWholeFile)
{
    const QString path = WriteFile("burst.txt", Rec("12/17/2006 22:54:44", kGll) + Rec("12/17/2006 22:54:44", kVdm)
                                                    + "12/17/2006 22:54:45\r\n" // too short: an empty sentence
                                                    + Rec("12/17/2006 22:54:46", kStatus));
    std::vector<Qt::CursorShape> cursors;
    // The cursor is sampled as each line is logged, the only moment the test can look while the
    // burst is under way.
    m_logObserver() = [&](const platform::ListBox&, const QString&, bool) { cursors.push_back(w->cursor().shape()); };
    StartPlayback(true, path);

    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll, kVdm, "<<Size Error>>", kStatus}));
    // Index 2 is the line without a sentence: it is listed as an error but not highlighted.
    EXPECT_EQ(Highlighted(*lstCommData()[0]), std::vector<int>({0, 1, 3}));
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
    ExpectStopped("burst");
    EXPECT_EQ(w->windowTitle(), "Marvolt - burst.txt");
    // Without this the loop below would pass even if no line had been logged.
    ASSERT_FALSE(cursors.empty());
    for (Qt::CursorShape shape : cursors)
        EXPECT_EQ(shape, Qt::BusyCursor);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// The same file is played three times: in slices to the end, in one call, and in slices cut short
// by Stop. The first run gives the lines that the second must match.
TEST_F(Playback, BurstPlaysInSlicesBetweenWhichStopEndsIt)
{
    QByteArray file;
    // Every third line, beginning with the first, is kVdm: 100 of the 300, mixed with 200 of kGll.
    for (int i = 0; i < 300; ++i)
        file += Rec("12/17/2006 22:54:44", i % 3 ? kGll : kVdm);
    const QString path = WriteFile("slices.txt", file);
    QStringList played;
    // Called again after each SetUp, so that played holds only the lines of the run at hand.
    const auto observe = [&] {
        played.clear();
        m_logObserver() = [&](const platform::ListBox& list, const QString& sLine, bool) {
            if (&list == lstCommData()[0].get())
                played << sLine;
        };
    };
    observe();
    // A slice of no time plays the lines between two looks at the clock: 64.
    m_iPlaybackSliceMs() = 0;
    StartPlayback(true, path);
    // Kept as copies, because observe clears played and the next run fills the lists anew.
    const QStringList sliced = played;
    const QStringList ais = Lines(*lstAisData());
    EXPECT_EQ(sliced.size(), 300);
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
    ExpectStopped("sliced");

    // All at once, as the replay tool plays it: the same lines and the same end.
    SetUp();
    observe();
    // StartPlayback is not used here: it would run events until the burst ended, and the direct
    // call would have nothing left to play.
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Playback Burst");
    // An argument of 0 plays to the end in this one call, unlike the slice length of 0 set above,
    // which ends a slice at the first look at the clock.
    PlaybackBurst(0);
    EXPECT_EQ(played, sliced);
    EXPECT_EQ(Lines(*lstAisData()), ais);
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
    ExpectStopped("at once");

    // The window answers between slices, shows the share played, and Stop ends the burst.
    SetUp();
    observe();
    m_iPlaybackSliceMs() = 0;
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Playback Burst");
    // The click only begins the burst; the first lines wait for the event loop, which gives the
    // window its chance to answer.
    EXPECT_TRUE(played.isEmpty());
    // Output cannot be switched on during a burst, the same exclusion that refuses a burst while
    // output is on.
    EXPECT_FALSE(chkOutputEnabled()->Enabled());
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !played.isEmpty(); }));
    // The wait ends after one slice: its condition is looked at between events, not between lines.
    EXPECT_EQ(played.size(), 64);
    // 64 of 300 lines are 21.3 percent, and 4,080 of 19,100 bytes are 21.4; the panel drops the
    // fraction.
    EXPECT_EQ(StatusBar()->PanelText(1), "Playback 21%");
    EXPECT_TRUE(m_bPlaybackBurst());
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Stop"));
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    ExpectStopped("stopped");
    EXPECT_TRUE(chkOutputEnabled()->Enabled());
    // Events run on for a while to show that no slice left waiting at the Stop plays more lines.
    testsupport::RunEventsFor(50);
    EXPECT_EQ(played.size(), 64);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Playback, BurstWithOutputOnIsRefused)
{
    chkOutputEnabled()->SetValue(1);
    StartPlayback(true, WriteFile("any.txt", Rec("12/17/2006 22:54:44", kGll)));
    EXPECT_EQ(platform::MessageBoxLog::Take(), QStringList{"Comm Output is not available with Burst Playback"});
    // The refusal comes before the dialog, so the queued answer is not asked for.
    EXPECT_TRUE(platform::FileDialog::ShownTitles().isEmpty());
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    EXPECT_EQ(lstCommData()[0]->ListCount(), 0);
    EXPECT_EQ(w->windowTitle(), "Marvolt");
    ExpectStopped("refused");
}

// Names a case of a test run both ways: "real_time" or "burst".
std::string BurstOrRealTime(const ::testing::TestParamInfo<bool>& info) { return info.param ? "burst" : "real_time"; }

class EmptyFileEndsWithDone : public Playback, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyFileEndsWithDone, Case)
{
    const bool bBurst = GetParam();
    const char* name = bBurst ? "burst" : "real time";
    StartPlayback(bBurst, WriteFile("empty.txt", ""));
    if (!bBurst) {
        EXPECT_EQ(StatusBar()->PanelText(1), "Playback") << name;
        // In real time the end of the file is found by the first tick; a burst has found it inside
        // StartPlayback.
        tmrTime_Timer();
    }
    EXPECT_EQ(StatusBar()->PanelText(1), "Done") << name;
    EXPECT_EQ(lstCommData()[0]->ListCount(), 0) << name;
    ExpectStopped(name);
}
INSTANTIATE_TEST_SUITE_P(Playback, EmptyFileEndsWithDone, ::testing::Bool(), BurstOrRealTime);

class ABadLineStopsThePlaybackWithTheReason : public Playback, public ::testing::WithParamInterface<bool> {};

TEST_P(ABadLineStopsThePlaybackWithTheReason, Case)
{
    const bool bBurst = GetParam();
    const char* name = bBurst ? "burst" : "real time";
    // Hour 24 makes the third stamp invalid. The good line after it shows that playback stops
    // there instead of skipping the bad one.
    const QByteArray file = Rec("12/17/2006 22:54:44", kGll) + Rec("12/17/2006 22:54:44", kVdm)
                            + Rec("12/17/2006 24:00:00", kVdm) + Rec("12/17/2006 22:54:44", kStatus);
    StartPlayback(bBurst, WriteFile("bad.txt", file));
    if (!bBurst)
        tmrTime_Timer();
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll, kVdm})) << name;
    // The number counts the file's lines from 1, and the quoted text is the 19 characters of the
    // stamp without the sentence.
    EXPECT_EQ(StatusBar()->PanelText(2),
              "Playback - Line 3: \"12/17/2006 24:00:00\" is not a date and time (mm/dd/yyyy hh:nn:ss)")
        << name;
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << name;
    ExpectStopped(name);
}
INSTANTIATE_TEST_SUITE_P(Playback, ABadLineStopsThePlaybackWithTheReason, ::testing::Bool(), BurstOrRealTime);

TEST_F(Playback, RecordStampsReadStrictly)
{
    struct Case {
        const char* name;
        const char* line;
        QDateTime expected; // invalid: the line does not read
    };
    // The first case tells month from day: 12/01 must read as 1 December. The line without leading
    // zeros is longer than a stamp, so it fails on the places of its digits; the last case is one
    // character short.
    const Case cases[] = {
        {"month first", "12/01/2006 22:54:44 $GPGLL", QDateTime(QDate(2006, 12, 1), QTime(22, 54, 44))},
        {"nothing after the time", "01/02/2000 00:00:00", QDateTime(QDate(2000, 1, 2), QTime(0, 0, 0))},
        {"month 13", "13/01/2006 22:54:44 $GPGLL", {}},
        {"30 February", "02/30/2006 22:54:44 $GPGLL", {}},
        {"hour 24", "12/17/2006 24:00:00 $GPGLL", {}},
        {"seconds 60", "12/17/2006 22:54:60 $GPGLL", {}},
        {"dashes", "12-17-2006 22:54:44 $GPGLL", {}},
        {"no leading zeros", "2/7/2006 2:54:44 $GPGLL,4916.45", {}},
        {"blank digit", "12/17/2006 2 :54:44 $GPGLL", {}},
        {"too short", "12/17/2006 22:54:4", {}},
    };
    for (const Case& c : cases) {
        QDateTime dt;
        EXPECT_EQ(recording::ParseRecordStamp(QString::fromLatin1(c.line), dt), c.expected.isValid()) << c.name;
        // After a failed read dt must be invalid as well, since two invalid times compare equal.
        EXPECT_EQ(dt, c.expected) << c.name;
    }
}

struct CancelOrAMissingFileStartsNothingCase {
    const char* name;
    bool bBurst;
    const char* answer; // a file in the test's folder; nullptr: cancelled
};
class CancelOrAMissingFileStartsNothing : public Playback,
                                          public ::testing::WithParamInterface<CancelOrAMissingFileStartsNothingCase> {
public:
    static std::vector<CancelOrAMissingFileStartsNothingCase> Cases()
    {
        return {
            {"real time cancelled", false, nullptr},
            {"burst cancelled", true, nullptr},
            {"real time, file missing", false, "missing.txt"},
            {"burst, file missing", true, "missing.txt"},
        };
    }
};

TEST_P(CancelOrAMissingFileStartsNothing, Case)
{
    const CancelOrAMissingFileStartsNothingCase& c = GetParam();
    // A null name becomes nullopt, the dialog's Cancel; a given name is a path in the folder where
    // no file was written.
    StartPlayback(c.bBurst, c.answer ? std::optional<QString>(dir.filePath(c.answer)) : std::nullopt);
    EXPECT_EQ(platform::FileDialog::ShownTitles().size(), 1) << c.name;
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << c.name;
    EXPECT_EQ(w->windowTitle(), "Marvolt") << c.name;
    ExpectStopped(c.name);
}
INSTANTIATE_TEST_SUITE_P(Playback, CancelOrAMissingFileStartsNothing,
                         ::testing::ValuesIn(CancelOrAMissingFileStartsNothing::Cases()), testsupport::NamedCase());

TEST_F(Playback, RealTimeUsesTheOutputPort)
{
    const QString path = WriteFile("out.txt", Rec("12/17/2006 22:54:44", kVdm) + Rec("12/17/2006 22:54:44", kRmc));
    chkOutputEnabled()->SetValue(1);

    // The output port cannot be opened: the playback stops as a failed Start does.
    FakePort(2).FailNextOpen("/dev/ttyS5: in use");
    StartPlayback(false, path);
    // The fault set for the port holds for one open only, so the same start succeeds on the second
    // try.
    EXPECT_EQ(StatusBar()->PanelText(2), "Output Comm - /dev/ttyS5: in use");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    ExpectStopped("output refused");

    StartPlayback(false, path);
    EXPECT_TRUE(MSCommOutput()->PortOpen());
    // A new start clears the error that the failed one left in the panel.
    EXPECT_EQ(StatusBar()->PanelText(2), "");
    tmrTime_Timer();
    // The port gets the sentences with CR LF but without their stamps.
    EXPECT_EQ(FakePort(2).Written(), (kVdm + "\r\n" + kRmc + "\r\n").toLatin1());
    EXPECT_EQ(Lines(*lstOutputData()), QStringList({kVdm, kRmc}));
    EXPECT_FALSE(MSCommOutput()->PortOpen()); // the end of the file closed it
}

// The first file's second line is due only after 60 s, so Stop comes while the playback is
// waiting.
TEST_F(Playback, StopEndsARealTimePlaybackAndTheNextStartsAfresh)
{
    const QString first = WriteFile("first.txt", Rec("12/17/2006 22:54:44", kGll) + Rec("12/17/2006 22:55:44", kVdm));
    const QString second = WriteFile("second.txt", Rec("01/01/2007 00:00:00", kStatus));
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    StartPlayback(false, first);
    tmrTime_Timer();
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{kGll});
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    EXPECT_EQ(w->windowTitle(), "Marvolt");
    ExpectStopped("stopped");
    Tick(); // no playback: the tick only shows the clock
    EXPECT_EQ(lstCommData()[0]->ListCount(), 1);

    // The second file is stamped two weeks later. Had the first file's pace been kept, its line
    // would not be due at this tick.
    StartPlayback(false, second);
    Tick();
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{kStatus});
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
}

// The pace starts at the first stamped line, whatever an earlier playback read: an empty line
// at the top of a file has no stamp of its own.
TEST_F(Playback, EmptyLinesBeforeTheFirstStampDoNotSetThePace)
{
    const QString first = WriteFile("first.txt", Rec("12/17/2006 22:54:44", kGll) + Rec("12/17/2006 22:55:44", kVdm));
    // The empty line at the top has no stamp; the pace must come from the line below it, not from
    // the stamp left by first.txt.
    const QString second =
        WriteFile("second.txt", "\r\n" + Rec("01/01/2024 00:00:00", kStatus) + Rec("01/01/2024 00:00:01", kRmc));
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    StartPlayback(false, first);
    tmrTime_Timer();
    Toolbar()->Click("Stop");
    lstCommData()[0]->Clear();

    StartPlayback(false, second);
    Tick();
    // Looks for the sentence alone, leaving open how the empty line is listed.
    EXPECT_TRUE(Lines(*lstCommData()[0]).contains(kStatus));
    EXPECT_FALSE(Lines(*lstCommData()[0]).contains(kRmc));
    EXPECT_EQ(m_dPlaybackFirst(), QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)));
    // kRmc is stamped one second after kStatus, so it is due exactly one tick later.
    Tick();
    EXPECT_TRUE(Lines(*lstCommData()[0]).contains(kRmc));
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
}

} // namespace
