// Port events, run control and forwarding, through scripted ports.
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Control.h"
#include "platform/FakeCommBackend.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "shell/WindowGeometry.h"
#include "support/CaseName.h"
#include "support/frmMainTest.h"

namespace {

using PortEvents = frmMainTest;

// Runs the window against scripted ports: FakePort 0 and 1 are the inputs, 2 is the output. A test
// sets the port controls first, because Start reads them, then starts the run and injects data,
// events, losses or failures. The effects are read from the log lists, the toolbar and the status
// panels: 1 holds the run state, 2 faults and target counts, 3 and 4 the age of the last data on
// each input. Several tests stop and start again to see what a new run clears.
const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

TEST_F(PortEvents, SerialEventsBecomeMarkersInTheirPortsLog)
{
    // Port 0 needs no such line: the fixture's window starts with it enabled.
    chkCommEnabled()[1]->SetValue(1);
    CommStart();
    ASSERT_TRUE(MSComm()[0]->PortOpen());
    ASSERT_TRUE(MSComm()[1]->PortOpen());
    struct Case {
        int code;
        const char* marker;
    };
    // Code 3 has no text of its own here and falls back to the marker that carries its number.
    for (const Case& c :
         {Case{1001, "<<Break Signal Received>>"}, Case{1004, "<<Framing Error>>"}, Case{1006, "<<Port Overrun>>"},
          Case{1008, "<<Rx Overflow>>"}, Case{1009, "<<Parity Error>>"}, Case{3, "<<Event 3>>"}}) {
        FakePort(1).RaiseEvent(c.code);
        EXPECT_EQ(Lines(*lstCommData()[1]).last(), c.marker);
        EXPECT_TRUE(Highlighted(*lstCommData()[1]).empty());
    }
    EXPECT_TRUE(Lines(*lstCommData()[0]).isEmpty());

    // A framing error in the middle of a sentence stands before it; the sentence completes.
    FakePort(0).Feed(kVdm.left(20).toLatin1());
    // The marker goes straight to the log and leaves the buffer alone, so the 20 characters
    // already received still join the rest.
    FakePort(0).RaiseEvent(1004);
    FakePort(0).Feed(kVdm.mid(20).toLatin1() + "\r\n");
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({"<<Framing Error>>", kVdm}));
}

TEST_F(PortEvents, LostDeviceIsMarkedAndTheWindowStaysUsable)
{
    CommStart();
    // Left without a CR on purpose: this fragment is what the next Start must not find in the
    // buffer.
    FakePort(0).Feed("!AIVDM,1,1");
    FakePort(0).Lose("/dev/ttyUSB0: device removed");
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), "<<Device Lost>>");
    EXPECT_EQ(StatusBar()->PanelText(2), "Input Comm - /dev/ttyUSB0: device removed");
    EXPECT_FALSE(MSComm()[0]->PortOpen());
    // Losing the only open port does not end the run; the user still has to press Stop.
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Stop"));
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    Toolbar()->Click("Start");
    EXPECT_TRUE(MSComm()[0]->PortOpen());
    // The count spans both runs: one open for each Start.
    EXPECT_EQ(FakePort(0).OpenCount(), 2);
    EXPECT_TRUE(m_sCommBuffer()[0].isEmpty());
}

TEST_F(PortEvents, ALostDeviceStaysInViewUntilTheNextStart)
{
    const QString gll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
    chkCommEnabled()[1]->SetValue(1);
    Toolbar()->Click("Start");
    FakePort(1).Feed((gll + "\r\n").toLatin1());
    // The first tick after a line shows an age of 0, and each further tick adds a second.
    tmrComm_Timer();
    EXPECT_EQ(StatusBar()->PanelText(4), "00:00");
    FakePort(1).Lose("/dev/ttyUSB1: device removed");
    tmrComm_Timer();
    tmrComm_Timer();
    // The GPS's data grows old in view; an AIS message does not hide why.
    EXPECT_EQ(StatusBar()->PanelText(4), "00:02");
    FakePort(0).Feed((kVdm + "\r\n").toLatin1());
    // A fault is put before the counts, joined by "; ", instead of being overwritten by them.
    EXPECT_EQ(StatusBar()->PanelText(2), "Input Comm - /dev/ttyUSB1: device removed; 1 Targets, 1 Messages");
    FakePort(0).Lose("/dev/ttyUSB0: device removed");
    EXPECT_EQ(StatusBar()->PanelText(2),
              "Input Comm - /dev/ttyUSB1: device removed; Input Comm - /dev/ttyUSB0: device removed");
    tmrComm_Timer();
    tmrComm_Timer();
    // Port 0's line came after the third tick, so ticks four and five give 00:00 and 00:01. Port 1
    // has seen all five since its line, hence 00:04 below.
    EXPECT_EQ(StatusBar()->PanelText(3), "00:01");
    EXPECT_EQ(StatusBar()->PanelText(4), "00:04");

    Toolbar()->Click("Stop");
    chkCommEnabled()[1]->SetValue(0);
    Toolbar()->Click("Start");
    FakePort(0).Feed((kVdm + "\r\n").toLatin1());
    // The new run drops both faults and counts from the start again: one message, not two.
    EXPECT_EQ(StatusBar()->PanelText(2), "1 Targets, 1 Messages");
    // Blanked by hand so that any write by the next tick would show.
    StatusBar()->SetPanelText(4, "");
    tmrComm_Timer();
    EXPECT_EQ(StatusBar()->PanelText(4), ""); // port #2 is not in this run
}

TEST_F(PortEvents, StartOpensTheEnabledPortsWithTheirSettings)
{
    txtCommPort()[0]->SetText("/dev/ttyUSB3");
    txtCommSettings()[0]->SetText("9600,e,7,1");
    Toolbar()->Click("Start");
    EXPECT_EQ(FakePort(0).OpenedDevice(), "/dev/ttyUSB3");
    EXPECT_EQ(FakePort(0).OpenedSettings().iBaud, 9600);
    EXPECT_FALSE(MSComm()[1]->PortOpen());
    EXPECT_FALSE(MSCommOutput()->PortOpen());
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    EXPECT_TRUE(tmrComm()->Enabled());
    EXPECT_EQ(Toolbar()->ButtonValue("Start"), 1);
    EXPECT_EQ(Toolbar()->ButtonValue("Stop"), 0);
    for (const char* key : {"Stop", "Record"})
        EXPECT_TRUE(Toolbar()->ButtonEnabled(key)) << key;
    for (const char* key : {"Start", "Playback", "Playback Burst"})
        EXPECT_FALSE(Toolbar()->ButtonEnabled(key)) << key;
    // A sample of the boxes; those of port 1 are locked during a run too, although that port is
    // not enabled.
    for (auto* box : {txtCommPort()[0].get(), txtCommSettings()[1].get(), txtOutputPort().get()})
        EXPECT_FALSE(box->Enabled());
    EXPECT_FALSE(chkOutputRMC()->Enabled());

    Toolbar()->Click("Stop");
    EXPECT_FALSE(MSComm()[0]->PortOpen());
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    EXPECT_FALSE(tmrComm()->Enabled());
    EXPECT_TRUE(txtCommPort()[0]->Enabled());
    CommStop(); // safe when already stopped
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
}

TEST_F(PortEvents, StartWithNothingEnabledStillRuns)
{
    chkCommEnabled()[0]->SetValue(0);
    Toolbar()->Click("Start");
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Stop"));
    // A value the timer would never write, so an untouched panel can be told from a rewritten one.
    StatusBar()->SetPanelText(3, "x");
    tmrComm_Timer();
    EXPECT_EQ(StatusBar()->PanelText(3), "x"); // no port open: the panel is left alone
}

struct FailedStartClosesWhatItOpenedCase {
    const char* name;
    std::function<void(frmMainTest&)> arrange;
    const char* statusPrefix;
    // Tells how far Start got: 0 if it failed before opening port 0, 1 if port 0 was opened and
    // had to be closed again.
    int port0Opens;
};
class FailedStartClosesWhatItOpened : public PortEvents,
                                      public ::testing::WithParamInterface<FailedStartClosesWhatItOpenedCase> {
public:
    static std::vector<FailedStartClosesWhatItOpenedCase> Cases()
    {
        // Inputs are opened in order and the output after them, so a fault at port 1 or at the
        // output finds port 0 already open. Bad settings on port 0 are refused before its device
        // is opened.
        return {
            {"port #2 not a number",
             [](frmMainTest& t) {
                 t.chkCommEnabled()[1]->SetValue(1);
                 t.txtCommPort()[1]->SetText("two");
             },
             "Input Comm - ", 1},
            {"port #2 refused",
             [](frmMainTest& t) {
                 t.chkCommEnabled()[1]->SetValue(1);
                 t.FakePort(1).FailNextOpen("/dev/ttyS4: in use");
             },
             "Input Comm - /dev/ttyS4: in use", 1},
            {"bad settings", [](frmMainTest& t) { t.txtCommSettings()[0]->SetText("38400,x,8,1"); }, "Input Comm - ",
             0},
            {"output refused",
             [](frmMainTest& t) {
                 t.chkCommEnabled()[1]->SetValue(1);
                 t.chkOutputEnabled()->SetValue(1);
                 t.FakePort(2).FailNextOpen("/dev/ttyS5: in use");
             },
             "Output Comm - /dev/ttyS5: in use", 1},
        };
    }
};

TEST_P(FailedStartClosesWhatItOpened, Case)
{
    const FailedStartClosesWhatItOpenedCase& c = GetParam();
    c.arrange(*this);
    Toolbar()->Click("Start");
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith(c.statusPrefix))
        << c.name << ": " << StatusBar()->PanelText(2).toStdString();
    // The longer prefix has 14 characters, so the text must go on past it: a bare prefix without a
    // reason fails.
    EXPECT_GT(StatusBar()->PanelText(2).size(), QString("Output Comm - ").size()) << c.name;
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << c.name;
    EXPECT_FALSE(MSComm()[0]->PortOpen()) << c.name;
    EXPECT_FALSE(MSComm()[1]->PortOpen()) << c.name;
    EXPECT_FALSE(MSCommOutput()->PortOpen()) << c.name;
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Start")) << c.name;
    EXPECT_EQ(FakePort(0).OpenCount(), c.port0Opens) << c.name;
}
INSTANTIATE_TEST_SUITE_P(PortEvents, FailedStartClosesWhatItOpened,
                         ::testing::ValuesIn(FailedStartClosesWhatItOpened::Cases()), testsupport::NamedCase());

TEST_F(PortEvents, SecondStartClearsTheRunLogsButKeepsAisAndGps)
{
    chkOutputEnabled()->SetValue(1);
    CommStart();
    FakePort(0).Feed((kVdm + "\r\n").toLatin1());
    lstRxData()->AddItem("rx");
    lstAisData()->AddItem("ais");
    lstGpsData()->AddItem("gps");
    StatusBar()->SetPanelText(4, "00:09");
    // The AIS sentence may have added lines of its own, so the count is taken here, not assumed to
    // be 1.
    const int iAisLines = lstAisData()->ListCount();
    CommStop();
    CommStart();
    EXPECT_EQ(lstCommData()[0]->ListCount(), 0);
    EXPECT_EQ(lstRxData()->ListCount(), 0);
    EXPECT_EQ(lstOutputData()->ListCount(), 0);
    EXPECT_EQ(lstAisData()->ListCount(), iAisLines);
    EXPECT_EQ(lstGpsData()->ListCount(), 1);
    EXPECT_EQ(StatusBar()->PanelText(2), "");
    EXPECT_EQ(StatusBar()->PanelText(3), "");
}

TEST_F(PortEvents, ForwardingSendsEveryAcceptedLine)
{
    chkOutputEnabled()->SetValue(1);
    CommStart();
    const QString gga = WithChecksum("$GPGGA,1");
    // The bad checksum and the empty line are held back. GGA is sent although it is not decoded:
    // forwarding asks only that a line passed the checks.
    FakePort(0).Feed((kVdm + "\r\n" + "$GPGLL,1*00\r\n\r\n" + gga + "\r\n").toLatin1());
    EXPECT_EQ(FakePort(2).Written(), (kVdm + "\r\n" + gga + "\r\n").toLatin1());
    EXPECT_EQ(Lines(*lstOutputData()), QStringList({kVdm, gga}));
    EXPECT_EQ(Highlighted(*lstOutputData()), std::vector<int>({0, 1}));

    // A failing output port is reported once and never stops input.
    FakePort(2).FailWrites("/dev/ttyS5: write failed");
    FakePort(0).Feed((kVdm + "\r\n" + kVdm + "\r\n").toLatin1());
    // The fault stays in view beside the target counts.
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith("Output Comm - /dev/ttyS5: write failed; "))
        << StatusBar()->PanelText(2).toStdString();
    // Two lines were fed while writes fail, yet only one error is logged.
    EXPECT_EQ(Lines(*lstOutputData()).filter("Output Error").size(), 1);
    // One from before the failure and two after it.
    EXPECT_EQ(Lines(*lstCommData()[0]).count(kVdm), 3);

    FakePort(2).RaiseEvent(1004);
    EXPECT_EQ(Lines(*lstOutputData()).last(), "<<Framing Error>>");
}

TEST_F(PortEvents, EnabledBoxLaysOutOnlyWhenTheUserClicksIt)
{
    SSTab()->SetTab(0);
    LayoutPass();
    EXPECT_TRUE(lstCommData()[0]->Visible());
    EXPECT_FALSE(lstCommData()[1]->Visible());
    chkCommEnabled()[1]->SetValue(1); // set by the logic: no layout
    EXPECT_FALSE(lstCommData()[1]->Visible());
    // With the focus on the box, a change of its value counts as the user's click.
    platform::Focus::SetOverride(chkCommEnabled()[1]->Widget());
    // The box already holds 1, so it is cleared first to make the next line a real change.
    chkCommEnabled()[1]->SetValue(0);
    chkCommEnabled()[1]->SetValue(1);
    EXPECT_TRUE(lstCommData()[1]->Visible());
    EXPECT_TRUE(StatusBar()->PanelVisible(4));
    // The second list starts exactly where the first one ends.
    EXPECT_EQ(lstCommData()[1]->Top(), lstCommData()[0]->Top() + lstCommData()[0]->Height());
}

} // namespace
