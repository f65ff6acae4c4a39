// Faults during a run on real devices: a flood of noise, and an output device that goes away.
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include <QRandomGenerator>

namespace {

class Faults : public frmMainTest {
public:
    // The tests put terminal paths in the port boxes, so the form has to open real devices.
    bool RealPorts() const override { return true; }
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

TEST_F(Faults, NoiseFloodOnBothInputsStaysBoundedAndValidSentencesStillDecode)
{
    testsupport::Pty ais, gps;
    ASSERT_TRUE(ais.IsOpen() && gps.IsOpen());
    txtCommPort()[0]->SetText(ais.SlavePath());
    // Input 0 is not switched on here: the test relies on its being enabled from the start.
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(gps.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();

    // About 100 kB a second on each input for ten seconds, in bursts of 10 kB.
    QRandomGenerator rng(20261218);
    // The fixed seed above makes the noise the same in each run, so a failure can be repeated.
    for (int burst = 0; burst < 100; ++burst) {
        QByteArray noise(10000, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng.bounded(256));
        // The noise holds all byte values, line ends included: a carriage return comes about once
        // in 256 bytes, some 39 in a burst. Longer gaps occur too, so the unfinished line must be
        // held under its limit by the intake itself.
        ASSERT_TRUE(ais.Write(noise));
        ASSERT_TRUE(gps.Write(noise));
        testsupport::RunEventsFor(100);
        for (int i = 0; i < 2; ++i) {
            EXPECT_LT(m_sCommBuffer()[static_cast<size_t>(i)].size(), 1024);
            EXPECT_LE(lstCommData()[static_cast<size_t>(i)]->ListCount(), 101);
        }
    }
    EXPECT_LE(lstAisData()->ListCount(), 101);
    EXPECT_LE(lstGpsData()->ListCount(), 101);

    // The leading carriage return ends whatever noise is still waiting as an unfinished line.
    // Without it the sentence would be joined to that noise and the last row would not equal kVdm.
    ASSERT_TRUE(ais.Write(("\r" + kVdm + "\r\n").toLatin1()));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstCommData()[0]).last() == kVdm; }));
    EXPECT_TRUE(lstCommData()[0]->Selected(lstCommData()[0]->ListCount() - 1));
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
}

TEST_F(Faults, InputGoesOnWhenTheOutputDeviceGoesAway)
{
    testsupport::Pty ais, out;
    ASSERT_TRUE(ais.IsOpen() && out.IsOpen());
    txtCommPort()[0]->SetText(ais.SlavePath());
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText(out.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    // Closed only once the run has started, so the output port has opened well and then loses its
    // other end.
    out.CloseMaster();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ais.Write((kVdm + "\r\n").toLatin1()));
        // Lets the form read each sentence and notice the lost output between them.
        testsupport::RunEventsFor(50);
    }
    // Exactly five rows: no sentence is lost or shown twice because of the output.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstCommData()[0]).count(kVdm) == 5; }));
    EXPECT_TRUE(MSComm()[0]->PortOpen());
    // Only the start is compared, since the rest of the message depends on the device.
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith("Output Comm - ")) << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
}

} // namespace
