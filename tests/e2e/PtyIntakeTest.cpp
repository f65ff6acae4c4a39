// The window on real serial devices: pseudo-terminals stand in for the receiver, the GPS
// and the output device, beside a network port whose peer is down.
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "support/CaseName.h"
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include <QElapsedTimer>
#include <QTcpServer>

namespace {

// Drives the main window through Start and Stop while bytes pass over pseudo-terminals, and checks
// the raw logs, the status panels and whether the ports are open. A test puts the slave paths into
// the port boxes, clicks Start, writes on the master side and then runs the event loop until the
// expected rows appear, because input is taken in only while events run. Boxes and ticks must be
// set before Start. The parameterised suite at the end covers a Start that fails partway and must
// leave no device open.
class PtyIntake : public frmMainTest {
public:
    bool RealPorts() const override { return true; }

    // Writes as a device at 38400 baud would: about 3840 characters a second, in small bursts.
    static void WriteAtLineSpeed(testsupport::Pty& pty, const QByteArray& bytes)
    {
        constexpr int kChunk = 64; // ~17 ms of line time
        for (int i = 0; i < bytes.size(); i += kChunk) {
            ASSERT_TRUE(pty.Write(bytes.mid(i, kChunk)));
            testsupport::RunEventsFor(17);
        }
    }
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

TEST_F(PtyIntake, SentencesArriveInTheRawLog)
{
    testsupport::Pty ais;
    testsupport::Pty gps;
    ASSERT_TRUE(ais.IsOpen()) << ais.Error().toStdString();
    ASSERT_TRUE(gps.IsOpen()) << gps.Error().toStdString();
    txtCommPort()[0]->SetText(ais.SlavePath());
    txtCommSettings()[0]->SetText("38400,n,8,1");
    // Only port 1 needs ticking; the test counts on port 0 being enabled already.
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(gps.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();

    const QString gll = WithChecksum("$GPGLL,4916.45,N,12311.12,W,225444,A");
    QByteArray stream;
    for (int i = 0; i < 20; ++i)
        stream += (kVdm + "\r\n").toLatin1();
    stream += "$GPGLL,bad*00\r\n";
    // The explicit length is needed because the text holds a zero byte, at which a plain C string
    // would end.
    stream += QByteArray("\xff\x00noise\r\n", 10);
    WriteAtLineSpeed(ais, stream);
    WriteAtLineSpeed(gps, (gll + "\r\n").toLatin1());

    // 20 good sentences, the bad one, its marker and the noise line make 20 + 1 + 1 + 1 = 23 rows.
    // Being an ASSERT, it also guards the indexes 20 to 22 read below.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return lstCommData()[0]->ListCount() >= 23; }));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return lstCommData()[1]->ListCount() >= 1; }));
    const QStringList lines = Lines(*lstCommData()[0]);
    EXPECT_EQ(lines.count(kVdm), 20);
    EXPECT_EQ(lines[20], "$GPGLL,bad*00");
    EXPECT_EQ(lines[21], "<<Checksum Error>>");
    EXPECT_EQ(lines[22], QString::fromLatin1("\xff\x00noise", 7)); // bytes one to one
    // Only the 20 sentences with a valid checksum are highlighted; the bad sentence, its marker
    // and the noise are not.
    EXPECT_EQ(Highlighted(*lstCommData()[0]).size(), 20u);
    EXPECT_EQ(Lines(*lstCommData()[1]), QStringList({gll}));
    EXPECT_EQ(Highlighted(*lstCommData()[1]), std::vector<int>({0}));

    Toolbar()->Click("Stop");
    EXPECT_FALSE(MSComm()[0]->PortOpen());
}

TEST_F(PtyIntake, ForwardsToTheOutputDeviceAndSurvivesItsLoss)
{
    testsupport::Pty ais;
    testsupport::Pty out;
    ASSERT_TRUE(ais.IsOpen() && out.IsOpen());
    txtCommPort()[0]->SetText(ais.SlavePath());
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText(out.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();

    WriteAtLineSpeed(ais, (kVdm + "\r\n").toLatin1());
    const QByteArray expected = (kVdm + "\r\n").toLatin1();
    // The forwarded bytes include the CR LF, so the sentence must leave with its line end intact.
    EXPECT_EQ(out.Read(expected.size()), expected);

    // The input device goes away mid-sentence: its marker shows, Stop still works.
    WriteAtLineSpeed(ais, "!AIVDM,1,1,,A,");
    // Closing the master side hangs up the slave, which the reader sees as an unplugged device.
    ais.CloseMaster();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !MSComm()[0]->PortOpen(); }));
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), "<<Device Lost>>");
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
}

// A network peer that is down at Start is tried again during the run; the serial ports
// beside it run, and keep their own line rules (each CR ends a line; an empty one is a size
// error).
TEST_F(PtyIntake, ANetworkPeerDownAtStartLeavesTheSerialPortsRunning)
{
    testsupport::Pty ais;
    ASSERT_TRUE(ais.IsOpen()) << ais.Error().toStdString();
    quint16 iClosed = 0;
    {
        // Listening on port 0 lets the system choose a free port. The server closes at the end of
        // this block, so connections to the remembered number are then refused.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        iClosed = gone.serverPort();
    }
    txtCommPort()[0]->SetText(ais.SlavePath());
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(QString("tcp://127.0.0.1:%1").arg(iClosed));
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstCommData()[1]).contains("<<Connecting>>"); }));

    WriteAtLineSpeed(ais, ("\r\r\n" + kVdm + "\r\n").toLatin1());
    // A decoded row shows that the sentence went all the way through, so the raw log can be
    // compared without another wait.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return lstAisData()->ListCount() > 0; }));
    // The first two CRs each end an empty line, giving two size errors; the LF after them adds no
    // third. The CR after the sentence then completes it.
    EXPECT_EQ(Lines(*lstCommData()[0]), (QStringList{"<<Size Error>>", "<<Size Error>>", kVdm}));
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    Toolbar()->Click("Stop");
    EXPECT_FALSE(MSComm()[1]->PortOpen());
}

// One way for Start to fail: what port 2 names, whether the output is ticked, and how the message
// in status panel 2 must begin.
struct FailedStartCase {
    const char* name;
    const char* port2; // nullptr: a second real device
    bool output;
    const char* prefix;
};
class FailedStartClosesTheDevicesItOpened : public PtyIntake, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStartClosesTheDevicesItOpened, Case)
{
    const FailedStartCase& c = GetParam();
    testsupport::Pty ais, gps;
    ASSERT_TRUE(ais.IsOpen() && gps.IsOpen());
    txtCommPort()[0]->SetText(ais.SlavePath());
    chkCommEnabled()[1]->SetValue(1);
    // A null port2 leaves the second input a working device, so that the output is the only thing
    // that can fail.
    txtCommPort()[1]->SetText(c.port2 ? QString::fromLatin1(c.port2) : gps.SlavePath());
    chkOutputEnabled()->SetValue(c.output ? 1 : 0);
    // The path is set in every case but matters only where the output is ticked.
    txtOutputPort()->SetText("/dev/nonexistent-marvolt");
    Toolbar()->Click("Start");
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith(c.prefix))
        << c.name << ": " << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << c.name;
    // Port 0 names a working device in every case, so if it was opened before the failure it must
    // have been closed again.
    EXPECT_FALSE(MSComm()[0]->PortOpen()) << c.name;
    EXPECT_FALSE(MSComm()[1]->PortOpen()) << c.name;
    // The device was really closed: it opens again at once.
    Toolbar()->Click("Stop");
    // Unticking port 2 and the output removes both causes of failure, so the second Start depends
    // on the first device alone.
    chkCommEnabled()[1]->SetValue(0);
    chkOutputEnabled()->SetValue(0);
    Toolbar()->Click("Start");
    EXPECT_TRUE(MSComm()[0]->PortOpen()) << c.name << ": " << StatusBar()->PanelText(2).toStdString();
    Toolbar()->Click("Stop");
}
// In the last case the network peer must not be what stops Start: the expected message names the
// output device.
const FailedStartCase kFailedStartCases[] = {
    {"port #2 not a number", "two", false, "Input Comm - "},
    {"output cannot open", nullptr, true, "Output Comm - /dev/nonexistent-marvolt"},
    {"output cannot open beside a network input", "tcp://127.0.0.1:1", true, "Output Comm - /dev/nonexistent-marvolt"},
};
// GoogleTest allows only letters, digits and underscores in a case's name, so the free text in the
// name field cannot serve as it stands.
INSTANTIATE_TEST_SUITE_P(PtyIntake, FailedStartClosesTheDevicesItOpened, ::testing::ValuesIn(kFailedStartCases),
                         testsupport::NamedCase());

} // namespace
