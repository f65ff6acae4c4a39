// Channel and interval commands to the NASA AIS Engine on input port #1.
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/FakeCommBackend.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "receiver/Receiver.h"
#include "shell/frmMain.h"
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Drives the receiver through the main form's own buttons and reads the result from the fake port,
// the status bar and the lists. A click returns only when its send has ended, unless another send
// is already running; then the command is queued and the click returns at once.
class RxNasaCommands : public frmMainTest {
public:
    void ClickChannel() { cmdRxNasaChannel()->View()->click(); }
    void ClickInterval() { cmdRxNasaInterval()->View()->click(); }
    // Runs fn from the event loop, that is during the next pause between two characters.
    void DuringTheSend(std::function<void()> fn) { QTimer::singleShot(0, w.get(), std::move(fn)); }
};

// Kept without a line end: the test adds one when feeding it and expects the logged row without
// it.
const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

TEST_F(RxNasaCommands, CommandBytes)
{
    struct Case {
        const char* name;
        bool bChannel;
        const char* text;
        QByteArray bytes;
    };
    // The channel text goes out as typed, blanks included, but the interval is trimmed and sent as
    // one raw byte. The checksum is the XOR of the characters between $ and *: an empty channel
    // gives 70, and S (hex 53) turns that into 23. The interval arrays state their length of 13
    // because a zero byte would otherwise end the string early.
    const Case cases[] = {
        {"channel S", true, "S", "$PNMLC,S*23\r\n"},
        {"channel A", true, "A", "$PNMLC,A*31\r\n"},
        {"channel empty", true, "", "$PNMLC,*70\r\n"},
        {"channel as typed", true, "b ", "$PNMLC,b *32\r\n"},
        {"interval 3 as one byte", false, "3", QByteArray("$PNMLT,\x03*64\r\n", 13)},
        {"interval 7", false, "7", QByteArray("$PNMLT,\x07*60\r\n", 13)},
        {"interval 0", false, "0", QByteArray("$PNMLT,\x00*67\r\n", 13)},
        {"interval 255, blanks around", false, " 255 ", QByteArray("$PNMLT,\xff*98\r\n", 13)},
    };
    CommStart();
    for (const Case& c : cases) {
        // The fake port keeps adding up what is written, so it is emptied to compare each command
        // alone.
        FakePort(0).ClearWritten();
        (c.bChannel ? txtRxNasaChannel() : txtRxNasaInterval())->SetText(c.text);
        c.bChannel ? ClickChannel() : ClickInterval();
        EXPECT_EQ(FakePort(0).Written(), c.bytes) << c.name;
    }
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    EXPECT_EQ(lstCommData()[0]->ListCount(), 0); // commands are not logged
    EXPECT_EQ(lstRxData()->ListCount(), 0);
}

TEST_F(RxNasaCommands, AnIntervalThatIsNotOneByteSendsNothing)
{
    CommStart();
    // Covers empty text, a non-number, both sides of the range, and forms such as "+3" and "1e1"
    // that a lenient number parser might take.
    for (const char* text : {"", "abc", "-1", "256", "3.5", "+3", "1e1"}) {
        // Cleared so that the message checked below must come from this click and not from the
        // round before.
        StatusBar()->SetPanelText(2, "");
        txtRxNasaInterval()->SetText(text);
        ClickInterval();
        EXPECT_TRUE(FakePort(0).Written().isEmpty()) << text;
        EXPECT_EQ(StatusBar()->PanelText(2), "Interval must be a whole number from 0 to 255") << text;
        // Unlike a failed write, a refused interval leaves reception running.
        EXPECT_EQ(StatusBar()->PanelText(1), "Running") << text;
    }
}

struct AFailedWriteShowsTheReasonAndStopsCase {
    const char* name;
    // Called in the test body with the running fixture, to bring the form into the state in which
    // the click must fail.
    std::function<void(RxNasaCommands&)> arrange;
    const char* status;
};
// Takes the parameter through WithParamInterface because RxNasaCommands already brings in the test
// base class; TestWithParam would add a second one.
class AFailedWriteShowsTheReasonAndStops
    : public RxNasaCommands,
      public ::testing::WithParamInterface<AFailedWriteShowsTheReasonAndStopsCase> {
public:
    static std::vector<AFailedWriteShowsTheReasonAndStopsCase> Cases()
    {
        return {
            {"stopped", [](RxNasaCommands&) {}, "Port is not open"},
            {"run without port #1",
             [](RxNasaCommands& t) {
                 // The second input is enabled in place of the first, so there is something
                 // running for the failure to stop.
                 t.chkCommEnabled()[0]->SetValue(0);
                 t.chkCommEnabled()[1]->SetValue(1);
                 t.CommStart();
             },
             "Port is not open"},
            {"write error",
             [](RxNasaCommands& t) {
                 t.CommStart();
                 // Set after the start, so the port is open and the failure comes from the write
                 // itself.
                 t.FakePort(0).FailWrites("/dev/ttyS0: write failed");
             },
             "/dev/ttyS0: write failed"},
        };
    }
};

TEST_P(AFailedWriteShowsTheReasonAndStops, Case)
{
    const AFailedWriteShowsTheReasonAndStopsCase& c = GetParam();
    c.arrange(*this);
    ClickChannel();
    EXPECT_EQ(StatusBar()->PanelText(2), c.status) << c.name;
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << c.name;
    // Matters most in the case that runs on the second input alone: a failed command on the first
    // port closes that one too.
    EXPECT_FALSE(MSComm()[1]->PortOpen()) << c.name;
    EXPECT_TRUE(FakePort(0).Written().isEmpty()) << c.name;
}
INSTANTIATE_TEST_SUITE_P(RxNasaCommands, AFailedWriteShowsTheReasonAndStops,
                         ::testing::ValuesIn(AFailedWriteShowsTheReasonAndStops::Cases()), testsupport::NamedCase());

TEST_F(RxNasaCommands, InputIsDecodedWhileACommandIsSent)
{
    CommStart();
    // Stays at -1 if the posted function never runs, which then fails the first size check.
    int iWrittenMeanwhile = -1;
    // Must be posted before the click, which does not return until the command is out; the send's
    // pauses let the event loop run it.
    DuringTheSend([&] {
        iWrittenMeanwhile = FakePort(0).Written().size();
        FakePort(0).Feed((kVdm + "\r\n").toLatin1());
    });
    ClickChannel();
    EXPECT_GT(iWrittenMeanwhile, 0);
    // The whole command is 13 bytes, so a size from 1 to 12 proves that the input arrived in
    // mid-send.
    EXPECT_LT(iWrittenMeanwhile, 13);
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{kVdm});
    EXPECT_EQ(FakePort(0).Written(), "$PNMLC,S*23\r\n");
}

TEST_F(RxNasaCommands, ASecondSetWaitsForTheFirstCommand)
{
    CommStart();
    DuringTheSend([&] { ClickInterval(); });
    ClickChannel();
    // Two whole commands of 13 bytes each, in the order clicked and not interleaved. The texts are
    // the ones the form starts with, S and 3.
    EXPECT_EQ(FakePort(0).Written(), QByteArray("$PNMLC,S*23\r\n$PNMLT,\x03*64\r\n", 26));
}

TEST_F(RxNasaCommands, StopDuringASendEndsIt)
{
    CommStart();
    DuringTheSend([&] {
        ClickInterval(); // waiting behind the channel command
        // Closes the port under the running send, so the next character fails to write and the
        // waiting interval command is dropped with the rest.
        Toolbar()->Click("Stop");
    });
    ClickChannel();
    EXPECT_EQ(StatusBar()->PanelText(2), "Port is not open");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    // Fewer than 13 bytes means that the channel command was cut short and nothing of the interval
    // command followed.
    EXPECT_LT(FakePort(0).Written().size(), 13);
}

TEST_F(RxNasaCommands, PausesEndAcrossMidnight)
{
    // The clock moves by hand, a millisecond each time the event loop turns.
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59, 995)));
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [] { platform::Clock::Advance(1); });
    // A timer of 0 ms fires on each turn of the event loop. The clock starts 5 ms before midnight,
    // so a few turns are enough to cross it.
    clock.start(0);
    CommStart();
    ClickChannel();
    EXPECT_EQ(FakePort(0).Written(), "$PNMLC,S*23\r\n");
    // Confirms that midnight really passed before the send was over; without this the test could
    // succeed without covering the change of date.
    EXPECT_EQ(platform::Clock::Now().date(), QDate(2026, 1, 6));
    const QDateTime before = platform::Clock::Now();
    // The wait is measured on the hand-moved clock, so half a second takes about 500 turns of the
    // loop, not real time.
    Delay(0.5);
    EXPECT_GE(before.msecsTo(platform::Clock::Now()), 500);
}

} // namespace
