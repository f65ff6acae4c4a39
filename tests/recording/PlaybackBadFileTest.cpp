// Playback of damaged record files: odd bytes and line ends play, an over-long line is
// rejected like one at a serial input, a line without a date and time stops with the reason.
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "recording/Player.h"
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include <QTemporaryDir>

namespace {

// The folder belongs to the fixture, so the record file stays in place until the test is over and
// is then removed with it.
class PlaybackBadFile : public frmMainTest {
public:
    QTemporaryDir dir;

    // Opened without text mode, so CR, LF and NUL reach the disk as given on every platform. The
    // file is closed on return, which writes out its buffer before playback reads it.
    QString WriteFile(const QByteArray& bytes)
    {
        const QString path = dir.filePath("bad.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The answer has to be queued before the click that asks for a file. A burst is then run here
    // by a direct call, while real-time playback is left to the test, which calls the timer
    // itself.
    void StartPlayback(bool bBurst, const QString& sPath)
    {
        platform::FileDialog::QueueAnswer(sPath);
        Toolbar()->Click(bBurst ? "Playback Burst" : "Playback");
        if (bBurst)
            PlaybackBurst(0);
    }
};

const QByteArray kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
const QByteArray kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
// Twenty characters with the closing space; the sentence starts right after it. The log shows the
// sentence without this stamp.
const QByteArray kStamp = "12/17/2006 22:54:44 ";

// A sentence of exactly n characters with a correct checksum, of a type nothing decodes.
QByteArray SentenceOfLength(int n)
{
    // "$GPXXX," takes 7 characters and the checksum "*hh" takes 3, so n - 10 zeros fill the rest:
    // 1,013 of them for n = 1023. n must be at least 10.
    const QString body = "$GPXXX," + QString(n - 10, QChar('0'));
    return frmMainTest::WithChecksum(body).toLatin1();
}

// Latin-1 turns each byte into the one character with the same code, so bytes above 0x7F can be
// compared with the log unchanged.
QStringList Latin1(std::initializer_list<QByteArray> lines)
{
    QStringList out;
    for (const QByteArray& line : lines)
        out << QString::fromLatin1(line);
    return out;
}

struct OddBytesAndLineEndsPlayAndBadLinesStopCase {
    const char* name;
    QByteArray file;
    QStringList log; // lstCommData(0) at the end
    const char* panel1;
    QString panel2; // what panel 2 starts with; empty: no reason of playback's there
};
class OddBytesAndLineEndsPlayAndBadLinesStop
    : public PlaybackBadFile,
      public ::testing::WithParamInterface<OddBytesAndLineEndsPlayAndBadLinesStopCase> {
public:
    static std::vector<OddBytesAndLineEndsPlayAndBadLinesStopCase> Cases()
    {
        // 1 << 20 is 1,048,576 bytes, far above the 1,023 characters a sentence may have.
        const QByteArray mega(1 << 20, 'x');
        QByteArray withNul = kVdm;
        // Index 21 is the "0" after "177KQJ5" in the payload. The "5C" at the end is kept, so the
        // checksum computed over the changed sentence no longer matches it.
        withNul[21] = '\0';
        // The checksum is computed over one character per byte and the result turned back the same
        // way, so the sentence is valid despite its odd bytes.
        const QByteArray high = WithChecksum(QString::fromLatin1("$GPTXT,\xC3\x28\x9D\xFF\xA0")).toLatin1();
        return {
            {"CR alone, LF alone and CR LF all end a line",
             kStamp + kGll + "\r" + kStamp + kVdm + "\n" + kStamp + kGll + "\r\n" + kStamp + kVdm,
             Latin1({kGll, kVdm, kGll, kVdm}), "Done", ""},
            {"CR CR LF: the empty line between has no date", kStamp + kGll + "\r\r\n" + kStamp + kVdm + "\r\n",
             Latin1({kGll}), "Stopped", "Playback - Line 2: \"\" is not a date and time (mm/dd/yyyy hh:nn:ss)"},
            {"a NUL byte in a sentence fails its checksum, the next line plays",
             kStamp + withNul + "\r\n" + kStamp + kGll + "\r\n", Latin1({withNul, "<<Checksum Error>>", kGll}), "Done",
             "Checksum Error"},
            {"bytes that are not text reach the log one to one", kStamp + high + "\r\n", Latin1({high}), "Done", ""},
            {"a line of a megabyte is rejected, the next plays",
             kStamp + kGll + "\r\n" + kStamp + mega + "\r\n" + kStamp + kVdm + "\r\n",
             Latin1({kGll, "<<Line Too Long>>", kVdm}), "Done", ""},
            {"a megabyte without a line end at the end of the file", kStamp + kGll + "\r\n" + mega,
             Latin1({kGll, "<<Line Too Long>>"}), "Done", ""},
            {"a megabyte of NUL bytes", QByteArray(1 << 20, '\0') + "\n" + kStamp + kGll + "\n",
             Latin1({"<<Line Too Long>>", kGll}), "Done", ""},
            {"a sentence of 1,023 characters is checked", kStamp + SentenceOfLength(1023) + "\r\n",
             Latin1({SentenceOfLength(1023)}), "Done", ""},
            {"a sentence of 1,024 characters is too long", kStamp + SentenceOfLength(1024) + "\r\n",
             Latin1({"<<Line Too Long>>"}), "Done", ""},
            {"a NUL byte in the time stamp stops",
             kStamp + kGll + "\r\n" + QByteArray("12/17/2006 22:5\0:44 ", 20) + kGll + "\r\n", Latin1({kGll}),
             "Stopped",
             "Playback - Line 2: \"12/17/2006 22:5" + QString(QChar(0))
                 + ":44\" is not a date and time (mm/dd/yyyy hh:nn:ss)"},
            {"day first stops", kStamp + kGll + "\r\n17/12/2006 22:54:45 " + kGll + "\r\n", Latin1({kGll}), "Stopped",
             "Playback - Line 2: \"17/12/2006 22:54:45\" is not a date and time (mm/dd/yyyy hh:nn:ss)"},
            {"year first stops",
             "2006/12/17 22:54:45 " + kGll + "\r\n",
             {},
             "Stopped",
             "Playback - Line 1: \"2006/12/17 22:54:45\" is not a date and time (mm/dd/yyyy hh:nn:ss)"},
        };
    }
};

TEST_P(OddBytesAndLineEndsPlayAndBadLinesStop, Case)
{
    const OddBytesAndLineEndsPlayAndBadLinesStopCase& c = GetParam();
    QByteArray withNul = kVdm;
    withNul[21] = '\0';
    // Names the case in every failure below, including one from writing the file.
    SCOPED_TRACE(c.name);
    StartPlayback(true, WriteFile(c.file));
    EXPECT_EQ(Lines(*lstCommData()[0]), c.log);
    EXPECT_EQ(StatusBar()->PanelText(1), c.panel1);
    const QString panel2 = StatusBar()->PanelText(2);
    // Other text may stand in panel 2 when playback gives no reason, so an empty expectation only
    // rules out a text starting with "Playback".
    if (c.panel2.isEmpty())
        EXPECT_FALSE(panel2.startsWith("Playback")) << panel2.toStdString();
    else
        EXPECT_TRUE(panel2.startsWith(c.panel2)) << panel2.toStdString();
    // The file must be closed after "Stopped" just as after "Done".
    EXPECT_FALSE(m_playback().IsOpen());
    // Even a line of a megabyte must not pile up in the input buffer of the port.
    EXPECT_LT(m_sCommBuffer()[0].size(), 1024);
}
INSTANTIATE_TEST_SUITE_P(PlaybackBadFile, OddBytesAndLineEndsPlayAndBadLinesStop,
                         ::testing::ValuesIn(OddBytesAndLineEndsPlayAndBadLinesStop::Cases()),
                         testsupport::NamedCase());

// Real time: an over-long first line is passed over and the next line sets the pace.
TEST_F(PlaybackBadFile, RealTimePassesOverAnOverLongFirstLine)
{
    // Years away from the recorded stamps: the pace comes from the time passed since the start,
    // not from the date.
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    StartPlayback(false, WriteFile(kStamp + QByteArray(5000, 'x') + "\r\n" + kStamp + kGll + "\r\n"
                                   + "12/17/2006 22:54:46 " + kVdm + "\r\n"));
    // One tick plays both the rejected line and the sentence stamped 22:54:44; the one stamped
    // 22:54:46 is not due yet.
    tmrTime_Timer();
    EXPECT_EQ(Lines(*lstCommData()[0]), Latin1({"<<Line Too Long>>", kGll}));
    // The starting point is the recorded time, not the clock's 10:00:00.
    EXPECT_EQ(m_dPlaybackFirst(), QDateTime(QDate(2006, 12, 17), QTime(22, 54, 44)));
    // 2,000 ms is the gap between the stamps :44 and :46, so the last sentence is due on the next
    // tick.
    platform::Clock::Advance(2000);
    tmrTime_Timer();
    EXPECT_EQ(Lines(*lstCommData()[0]), Latin1({"<<Line Too Long>>", kGll, kVdm}));
    EXPECT_EQ(StatusBar()->PanelText(1), "Done");
}

} // namespace
