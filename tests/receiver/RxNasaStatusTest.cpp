// "$PNMLS" status reports of the NASA AIS Engine through the real intake: the receiver
// log line, the indented AIS log line, and which time and channel they show.
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "support/CaseName.h"
#include "support/QtPrint.h"
#include "support/frmMainTest.h"

#include <QStringList>

namespace {

// SetUp puts the clock here, so an expected time in the tables is this plus the seconds moved: a
// GLL sentence fed 6 s later shows 12:04:15.
const QDateTime kAisTime(QDate(2026, 3, 7), QTime(12, 4, 9));
// A class A position report heard on channel B (a well-known public example).
const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

class RxFixture : public frmMainTest {
protected:
    // The base is set up first and the clock last, so that each test starts at exactly 12:04:09
    // whatever the base did before.
    void SetUp() override
    {
        frmMainTest::SetUp();
        platform::Clock::Set(kAisTime);
    }
    void FeedLines(short Index, const QStringList& lines)
    {
        for (const QString& s : lines)
            Feed(Index, s + "\r");
    }
    // The checksum follows the fields directly: Report("35") ends the signal with "*" instead of a
    // comma, which is what the missing-comma cases need.
    static QString Report(const QString& sFields) { return WithChecksum("$PNMLS," + sFields); }
};

// The error is a prefix: the expected log line is this text with the sentence as fed, without its
// CR, joined straight to it.
struct MissingFieldsLogTheirErrorInTheReceiverLogOnlyCase {
    const char* name;
    QString sentence;
    const char* error;
};
class MissingFieldsLogTheirErrorInTheReceiverLogOnly
    : public RxFixture,
      public ::testing::WithParamInterface<MissingFieldsLogTheirErrorInTheReceiverLogOnlyCase> {
public:
    // Static, because the cases are built when the tests are registered, before a fixture object
    // exists.
    static std::vector<MissingFieldsLogTheirErrorInTheReceiverLogOnlyCase> Cases()
    {
        // The first field that cannot be read is the one named. Signal and threshold must each end
        // with a comma, so "35" alone is a signal error although a number is there. The interval
        // ends at the checksum, so "35,22,3" without one is an interval error.
        return {
            {"empty signal", Report(",22,3"), "Error - Signal, "},
            {"identifier only", "$PNMLS", "Error - Signal, "},
            {"empty threshold", Report("35,,3"), "Error - Threshold, "},
            {"signal without a comma after it", Report("35"), "Error - Signal, "},
            {"no comma after the threshold", Report("35,22"), "Error - Threshold, "},
            {"empty interval", Report("35,22,"), "Error - Interval, "},
            {"no checksum", "$PNMLS,35,22,3", "Error - Interval, "},
        };
    }
};

TEST_P(MissingFieldsLogTheirErrorInTheReceiverLogOnly, Case)
{
    const MissingFieldsLogTheirErrorInTheReceiverLogOnlyCase& c = GetParam();
    Feed(0, kVdm + "\r");
    // Taken after a good AIS sentence, so the log is compared with what that sentence left, and a
    // line added by the faulty report would show.
    const QStringList ais = Lines(*lstAisData());
    Feed(0, c.sentence + "\r");
    // The whole receiver log is compared, so this also requires that the AIS sentence left no line
    // of its own there.
    EXPECT_EQ(Lines(*lstRxData()), QStringList{c.error + c.sentence}) << c.name;
    EXPECT_EQ(Lines(*lstAisData()), ais) << c.name;
}
INSTANTIATE_TEST_SUITE_P(RxFixture, MissingFieldsLogTheirErrorInTheReceiverLogOnly,
                         ::testing::ValuesIn(MissingFieldsLogTheirErrorInTheReceiverLogOnly::Cases()),
                         testsupport::NamedCase());

// One sentence of the history that a case plays before its report; the steps run in list order and
// their clock moves add up.
struct Step {
    short port;
    QString line;
    int advanceSeconds; // clock moved before the line
};
struct ReportLinesByWhatCameBeforeOnThePortCase {
    const char* name;
    std::vector<Step> before;
    short port;
    QString fields;
    // Set for the whole case, before the history is fed; it changes signal and threshold, never
    // the interval.
    bool dBm;
    int waitSeconds; // clock moved before the report
    const char* rxLine;
    const char* aisLine;
};
class ReportLinesByWhatCameBeforeOnThePort
    : public RxFixture,
      public ::testing::WithParamInterface<ReportLinesByWhatCameBeforeOnThePortCase> {
public:
    static std::vector<ReportLinesByWhatCameBeforeOnThePortCase> Cases()
    {
        // A correct checksum on both. The second is kVdm with its channel field emptied, so it is
        // not a checksum error that gets it rejected.
        const QString gll = WithChecksum("$GPGLL,4916.45,N,12311.12,W,225444,A");
        const QString bad = WithChecksum("!AIVDM,1,1,,,177KQJ5000G?tO`K>RA1wUbN0TKH,0");
        // If the port's last sentence was an AIS one, even a rejected one, the receiver line shows
        // the last decoded message's time and channel: a report 7 s later still says 12:04:09.
        // After a GLL sentence, another report or nothing on that port, it shows the clock and no
        // channel. In dBm, levels 19 and 40 become -107 and -67, with 35 and 22 between them at
        // -76 and -101.
        return {
            // clang-format off
            {"after an AIS sentence", {{0, kVdm, 0}}, 0, "35,22,3", false, 0,
             "Time=12:04:09, Ch= B, Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3"},
            {"after an AIS sentence, in dBm", {{0, kVdm, 0}}, 0, "35,22,3", true, 0,
             "Time=12:04:09, Ch= B, Sig=-76, Thr=-101, Int=3", "   Sig=-76, Thr=-101, Int=3"},
            {"calibration points in dBm", {{0, kVdm, 0}}, 0, "19,40,1", true, 0,
             "Time=12:04:09, Ch= B, Sig=-107, Thr=-67, Int=1", "   Sig=-107, Thr=-67, Int=1"},
            {"shows the AIS message's time, not its own", {{0, kVdm, 0}}, 0, "35,22,3", false, 7,
             "Time=12:04:09, Ch= B, Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3"},
            {"a fourth field stays in the interval", {{0, kVdm, 0}}, 0, "35,22,3,9", false, 0,
             "Time=12:04:09, Ch= B, Sig=35, Thr=22, Int=3,9", "   Sig=35, Thr=22, Int=3,9"},
            {"level texts as received", {{0, kVdm, 0}}, 0, " 35.5,abc,3", false, 0,
             "Time=12:04:09, Ch= B, Sig= 35.5, Thr=abc, Int=3", "   Sig= 35.5, Thr=abc, Int=3"},
            {"after a GLL sentence", {{0, kVdm, 0}, {0, gll, 6}}, 0, "35,22,3", false, 0,
             "Time=12:04:15, Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3"},
            {"after another report", {{0, kVdm, 0}, {0, Report("30,20,3"), 0}}, 0, "35,22,3", false, 2,
             "Time=12:04:11, Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3"},
            {"the AIS sentence came on the other port", {{0, kVdm, 0}}, 1, "35,22,3", false, 3,
             "Time=12:04:12, Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3"},
            {"before any AIS message", {}, 0, "35,22,3", false, 0, "Time=12:04:09, Sig=35, Thr=22, Int=3",
             "   Sig=35, Thr=22, Int=3"},
            {"after a rejected AIS sentence: the last decoded message's time and channel",
             {{0, kVdm, 0}, {0, bad, 11}}, 0, "35,22,3", false, 0, "Time=12:04:09, Ch= B, Sig=35, Thr=22, Int=3",
             "   Sig=35, Thr=22, Int=3"},
            {"after a rejected AIS sentence with nothing decoded yet", {{0, bad, 0}}, 0, "35,22,3", false, 0,
             "Time=00:00:00, Ch= , Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3"},
            // clang-format on
        };
    }
};

TEST_P(ReportLinesByWhatCameBeforeOnThePort, Case)
{
    const ReportLinesByWhatCameBeforeOnThePortCase& c = GetParam();
    chkRxNasaPower()->SetValue(c.dBm ? 1 : 0);
    for (const Step& s : c.before) {
        // The clock takes milliseconds. It moves before the line is fed, so the line is received
        // at the later time.
        platform::Clock::Advance(s.advanceSeconds * 1000);
        Feed(s.port, s.line + "\r");
    }
    // Taken after the history, since an earlier report there has already added its own indented
    // line.
    const QStringList ais = Lines(*lstAisData());
    platform::Clock::Advance(c.waitSeconds * 1000);
    const QString report = Report(c.fields);
    Feed(c.port, report + "\r");
    // Only the newest line is compared, because a report in the history leaves a receiver line
    // too.
    EXPECT_EQ(Lines(*lstRxData()).last(), c.rxLine) << c.name;
    // The indented line stands directly under the lines already in the AIS log.
    EXPECT_EQ(Lines(*lstAisData()), QStringList(ais) << c.aisLine) << c.name;
}
INSTANTIATE_TEST_SUITE_P(RxFixture, ReportLinesByWhatCameBeforeOnThePort,
                         ::testing::ValuesIn(ReportLinesByWhatCameBeforeOnThePort::Cases()), testsupport::NamedCase());

} // namespace
