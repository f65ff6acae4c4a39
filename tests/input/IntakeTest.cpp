// Line assembly, the log lists, the size and checksum checks and the dispatch.
#include "input/Intake.h"
#include "core/RunFlags.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include <QTemporaryDir>

namespace {

using Intake = frmMainTest;

// Feeds text to input ports 0 and 1 through the fixture and checks how it becomes lines. What has
// no CR yet waits in the port's m_sCommBuffer; a finished line passes the size check, then the
// checksum check, then the dispatch by type. Results are read back from the port's log list, its
// highlighted rows, the status panels and, in one test, a record file. Buffer, AIS flag and status
// text persist between Feed calls of a test, so the order of the calls matters.
const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

TEST_F(Intake, LinesEndAtCarriageReturnAndLineFeedIsDropped)
{
    // Two sentences in one event, then one split over two events, then LF-only noise.
    Feed(0, "$GPGGA,1*00\r\n$GPGSA,2\r\n$GP");
    // The marker is a row of its own after the line that failed. "$GPGSA,2" has no star, so there
    // is no checksum to fail.
    EXPECT_EQ(
        Lines(*lstCommData()[0]),
        QStringList({"$GPGGA,1*00", "<<Checksum Error>>", "$GPGSA,2"}).replaceInStrings("$GPGGA,1*00", "$GPGGA,1*00"));
    // The tail without a CR stays for the next event, and the LF before it is gone; kept, it would
    // stand in front of "$GP" and spoil the next line.
    EXPECT_EQ(m_sCommBuffer()[0], "$GP");
    Feed(0, "ZDA,3\r");
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), "$GPZDA,3");
    EXPECT_TRUE(m_sCommBuffer()[0].isEmpty());
    EXPECT_TRUE(m_bCommReceived()[0]);
    EXPECT_TRUE(Lines(*lstCommData()[1]).isEmpty());

    // LF alone never ends a line: both are dropped, and the two sentences run together in the
    // buffer.
    Feed(1, "$GPGSA,4\n$GPGSA,5\n");
    EXPECT_TRUE(Lines(*lstCommData()[1]).isEmpty());
    EXPECT_EQ(m_sCommBuffer()[1], "$GPGSA,4$GPGSA,5");
}

struct SizeAndChecksumChecksCase {
    const char* name;
    QString line;
    QStringList logged; // what the raw log shows
    bool highlighted;   // the line itself highlighted
    const char* status; // panel 2 afterwards
};
class SizeAndChecksumChecks : public Intake, public ::testing::WithParamInterface<SizeAndChecksumChecksCase> {
public:
    static std::vector<SizeAndChecksumChecksCase> Cases()
    {
        const QString gll = WithChecksum("$GPGLL,4916.45,N,12311.12,W,225444,A");
        QString lower = gll;
        lower.replace(lower.size() - 2, 2, lower.right(2).toLower());
        const QString tooFew = "$GPGL";
        // The shortest line let through has six characters: "$GPGL" (5) leaves only the size
        // marker, while "!AIVDM" (6) is logged itself. A checksum error keeps the line and adds
        // the marker below it. Highlighting depends on the type, not on validity: a good GGA or
        // VDO is logged plain, with no status text.
        return {
            {"empty line", "", {"<<Size Error>>"}, false, "Size Error"},
            {"five characters", tooFew, {"<<Size Error>>"}, false, "Size Error"},
            {"bare identifier", "!AIVDM", {"!AIVDM"}, true, ""},
            {"good checksum", gll, {gll}, true, ""},
            {"wrong checksum",
             "$GPGLL,4916.45,N*00",
             {"$GPGLL,4916.45,N*00", "<<Checksum Error>>"},
             false,
             "Checksum Error"},
            {"lower-case checksum", "$GPRMC,1*3f", {"$GPRMC,1*3f", "<<Checksum Error>>"}, false, "Checksum Error"},
            {"single digit after star is not a checksum", "$GPGLL,1*3", {"$GPGLL,1*3"}, true, ""},
            {"undecoded type", WithChecksum("$GPGGA,1"), {WithChecksum("$GPGGA,1")}, false, ""},
            {"own-ship VDO not decoded", WithChecksum("!AIVDO,1"), {WithChecksum("!AIVDO,1")}, false, ""},
            {"any talker GLL", WithChecksum("$IIGLL,1"), {WithChecksum("$IIGLL,1")}, true, ""},
            {"any talker RMC", WithChecksum("$GNRMC,1"), {WithChecksum("$GNRMC,1")}, true, ""},
            {"receiver status", WithChecksum("$PNMLS,1,2,3"), {WithChecksum("$PNMLS,1,2,3")}, true, ""},
            {"case matters", WithChecksum("$gpgll,1"), {WithChecksum("$gpgll,1")}, false, ""},
        };
    }
};

TEST_P(SizeAndChecksumChecks, Case)
{
    const SizeAndChecksumChecksCase& c = GetParam();
    const QString gll = WithChecksum("$GPGLL,4916.45,N,12311.12,W,225444,A");
    QString lower = gll;
    lower.replace(lower.size() - 2, 2, lower.right(2).toLower());
    // For the empty case this sends a lone CR, which still counts as a line, of length 0.
    Feed(0, c.line + "\r");
    EXPECT_EQ(Lines(*lstCommData()[0]), c.logged) << c.name;
    const std::vector<int> hi = Highlighted(*lstCommData()[0]);
    EXPECT_EQ(!hi.empty(), c.highlighted) << c.name;
    EXPECT_EQ(StatusBar()->PanelText(2), c.status) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Intake, SizeAndChecksumChecks, ::testing::ValuesIn(SizeAndChecksumChecks::Cases()),
                         testsupport::NamedCase());

TEST_F(Intake, ValidLineDoesNotClearAnEarlierError)
{
    // A lone CR sets the size error that the good line after it must leave standing.
    Feed(0, "\r");
    Feed(0, WithChecksum("$GPGGA,1") + "\r");
    EXPECT_EQ(StatusBar()->PanelText(2), "Size Error");
}

TEST_F(Intake, AisFlagFollowsTheLastDispatchedLine)
{
    struct Step {
        QString line;
        bool aisAfter;
    };
    const QString status = WithChecksum("$PNMLS,22,19,3");
    // The steps share one port and build on each other. kVdm comes before each line expected to
    // clear the flag, since a flag already false would prove nothing.
    const Step steps[] = {
        {kVdm, true},
        {"$GPGLL,1*00", true}, // checksum error: unchanged
        {"", true},            // size error: unchanged
        {status, false},
        {kVdm, true},
        {WithChecksum("$GPGLL,1"), false},
        {kVdm, true},
        {WithChecksum("$GPGGA,1"), false},
    };
    for (const Step& s : steps) {
        Feed(0, s.line + "\r");
        EXPECT_EQ(m_bCommAis()[0], s.aisAfter) << s.line.toStdString();
        EXPECT_FALSE(m_bCommAis()[1]);
    }
}

TEST_F(Intake, LogsSettleAt101LinesWithTheNewestCurrent)
{
    // One line more than the list settles at: of 102 lines the first is dropped, leaving numbers 2
    // to 102.
    for (int i = 1; i <= 102; ++i)
        Feed(0, WithChecksum(QStringLiteral("$GPGGA,%1").arg(i)) + "\r");
    const QStringList lines = Lines(*lstCommData()[0]);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.first(), WithChecksum("$GPGGA,2"));
    EXPECT_EQ(lines.last(), WithChecksum("$GPGGA,102"));
    // Rows count from 0, so 100 is the last of 101.
    EXPECT_EQ(lstCommData()[0]->ListIndex(), 100);
}

struct AnOverLongLineIsOneMarkerAndNothingElseCase {
    const char* name;
    QStringList chunks; // as they arrive, one receive event each
    QStringList lines;
};
class AnOverLongLineIsOneMarkerAndNothingElse
    : public Intake,
      public ::testing::WithParamInterface<AnOverLongLineIsOneMarkerAndNothingElseCase> {
public:
    static std::vector<AnOverLongLineIsOneMarkerAndNothingElseCase> Cases()
    {
        // Nothing of an over-long line, up to and including its CR, is logged as a line.
        const QString a1023(1023, QChar('A'));
        // The bound is met at 1,024 characters without a CR. In the case of several events, 1,023
        // + 2 = 1,025 passes it at the second chunk; the 600 C's and the last "C" must then be
        // swallowed up to the CR without a second marker.
        return {
            {"1,500 characters", {QString(1500, QChar('A')) + "\r\n" + kVdm + "\r\n"}, {"<<Line Too Long>>", kVdm}},
            {"exactly 1,024", {QString(1024, QChar('A')) + "\r" + kVdm + "\r"}, {"<<Line Too Long>>", kVdm}},
            {"over several events",
             {a1023, "BB", QString(600, QChar('C')), "C\r" + kVdm + "\r"},
             {"<<Line Too Long>>", kVdm}},
            {"1,023 is a line", {a1023 + "\r"}, {a1023}},
        };
    }
};

TEST_P(AnOverLongLineIsOneMarkerAndNothingElse, Case)
{
    const AnOverLongLineIsOneMarkerAndNothingElseCase& c = GetParam();
    for (const QString& chunk : c.chunks)
        Feed(0, chunk);
    EXPECT_EQ(Lines(*lstCommData()[0]), c.lines) << c.name;
    EXPECT_TRUE(m_sCommBuffer()[0].isEmpty()) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Intake, AnOverLongLineIsOneMarkerAndNothingElse,
                         ::testing::ValuesIn(AnOverLongLineIsOneMarkerAndNothingElse::Cases()),
                         testsupport::NamedCase());

TEST_F(Intake, BinaryNoiseNeverGrowsTheLineBufferPastTheBound)
{
    // Every byte value, without a CR.
    QString noise;
    // 37 is odd, so each run of 256 steps gives all 256 byte values once, in the same order on
    // each run.
    for (int i = 0; i < 5000; ++i)
        noise += QChar(static_cast<char16_t>((i * 37) & 0xFF));
    Feed(0, noise);
    EXPECT_LT(m_sCommBuffer()[0].size(), 1024);
    // The leading CR closes whatever noise is still pending, so kVdm starts a fresh line.
    Feed(0, "\r" + kVdm + "\r");
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), kVdm);
}

TEST_F(Intake, RecordHookWritesHighlightedLinesOnly)
{
    QTemporaryDir dir;
    Toolbar()->Click("Start");
    // The answer must be queued before the click on Record, which asks for the file name.
    platform::FileDialog::QueueAnswer(dir.filePath("rec.txt"));
    Toolbar()->Click("Record");
    ASSERT_TRUE(m_bRecord());
    platform::Clock::Set(QDateTime(QDate(2026, 12, 18), QTime(7, 8, 9)));
    // Five lines: VDM, a bad checksum, an undecoded GGA, an empty one from the double CR, and RMC.
    // Only the first and last are highlighted, so only they reach the file.
    Feed(0, kVdm + "\r" + "$GPGLL,1*00\r" + WithChecksum("$GPGGA,1") + "\r\r" + WithChecksum("$GPRMC,1") + "\r");
    Toolbar()->Click("Stop");
    QFile f(dir.filePath("rec.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each record is the stamp, a space, the line and CR LF, though the input ended its lines with
    // CR alone.
    EXPECT_EQ(f.readAll(), QByteArray("12/18/2026 07:08:09 ") + kVdm.toLatin1() + "\r\n" + "12/18/2026 07:08:09 "
                               + WithChecksum("$GPRMC,1").toLatin1() + "\r\n");
}

TEST_F(Intake, SilentPortTimeInPanel)
{
    // Only open ports (or real-time playback) count; port 0 stands in for playback here.
    m_bPlayback() = true;
    struct Tick {
        int ticks;
        const char* text;
    };
    Feed(0, kVdm + "\r");
    tmrComm_Timer();
    EXPECT_EQ(StatusBar()->PanelText(3), "00:00");
    int done = 1;
    // Ticks are totals since the line arrived, and the first shows 00:00, so tick n shows n - 1
    // seconds: 61 gives 01:00. Minutes run on past an hour: 6001 gives 100:00.
    for (const Tick& t :
         {Tick{8, "00:07"}, Tick{60, "00:59"}, Tick{61, "01:00"}, Tick{62, "01:01"}, Tick{6001, "100:00"}}) {
        for (; done < t.ticks; ++done)
            tmrComm_Timer();
        EXPECT_EQ(StatusBar()->PanelText(3), t.text) << t.ticks;
    }
    m_bPlayback() = false;
}

TEST_F(Intake, ClockPanel)
{
    platform::Clock::Set(QDateTime(QDate(2026, 1, 2), QTime(23, 4, 5)));
    tmrTime_Timer();
    EXPECT_EQ(StatusBar()->PanelText(5), "23:04:05");
}

} // namespace
