// The output class on its own, with no window: what it asks of the window goes through its
// hooks, in the order the user sees the effects.
#include "output/Output.h"

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/FakeCommBackend.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "support/QtPrint.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds an Output over bare widgets and a port with a fake backend, and lets its hooks append to
// the one list `calls`. Because the log, fault and stop hooks share that list, a test compares
// their order as well as their text. The GLL hook adds nothing to it and hands over the three
// fields as they stand when asked.
class OutputAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the port is made, so that its backend is the fake one that Fake() casts to.
        platform::SerialComm::SetBackendFactory([] { return std::make_unique<platform::FakeCommBackend>(); });
        port = std::make_unique<platform::SerialComm>();
        port->SetRole(platform::CommRole::Output);
        enabled.SetValue(1);
        portBox.SetText("/dev/ttyS5");
        settings.SetText("38400,n,8,1");
        output = std::make_unique<output::Output>(
            enabled, portBox, settings, log, *port, status,
            output::OutputHooks{[this](platform::ListBox& list, const QString& sLine, bool bChecked) {
                                    EXPECT_EQ(&list, &log);
                                    calls << QString("log %1 %2").arg(bChecked ? "sent" : "note", sLine);
                                },
                                [this](const QString& sFault) { calls << "fault " + sFault; },
                                [this] { calls << "stop"; },
                                [this] {
                                    return output::GllFields{gllTime, gllLatitude, gllLongitude};
                                }});
    }
    void TearDown() override
    {
        // Output was built on *port, so it goes before the port does.
        output.reset();
        port.reset();
        // The factory and the clock are shared by the whole process; left set, they would reach
        // into the next test.
        platform::SerialComm::SetBackendFactory({});
        platform::Clock::UseSystem();
    }
    platform::FakeCommBackend& Fake() { return *static_cast<platform::FakeCommBackend*>(port->Backend()); }

    // Declared before the widgets that take it as parent, so it is destroyed after them; the other
    // way round it would delete members as its children.
    QWidget page;
    platform::CheckBox enabled{&page};
    platform::TextBox portBox{&page};
    platform::TextBox settings{&page};
    platform::ListBox log{&page, true};
    platform::StatusBar status{&page, {{"Stopped", "State", 1050, false}, {"", "Status", 1440, true}}};
    std::unique_ptr<platform::SerialComm> port;
    std::unique_ptr<output::Output> output;
    QStringList calls;
    QString gllTime, gllLatitude, gllLongitude;
};

TEST_F(OutputAlone, AFailedOpenShowsWhyAndStopsTheRun)
{
    Fake().FailNextOpen("/dev/ttyS5: no such device");
    EXPECT_FALSE(output->OutputOpen());
    EXPECT_FALSE(port->PortOpen());
    EXPECT_EQ(status.PanelText(2), "Output Comm - /dev/ttyS5: no such device");
    // A failed open calls the stop hook alone: no fault hook and no log line.
    EXPECT_EQ(calls, QStringList{"stop"});

    // Disabled, nothing is opened and the run goes on.
    calls.clear();
    enabled.SetValue(0);
    // True means that the run may go on, not that the port is open.
    EXPECT_TRUE(output->OutputOpen());
    EXPECT_FALSE(port->PortOpen());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(OutputAlone, AFailingPortIsReportedOncePerRun)
{
    ASSERT_TRUE(output->OutputOpen());
    output->OutputLine("$GPGGA,1");
    Fake().FailWrites("/dev/ttyS5: write failed");
    output->OutputLine("$GPGGA,2");
    output->OutputLine("$GPGGA,3");
    // The third line leaves no trace, and the second is not logged as sent, since its write
    // failed.
    EXPECT_EQ(calls, QStringList({"log sent $GPGGA,1", "fault Output Comm - /dev/ttyS5: write failed",
                                  "log note <<Output Error: /dev/ttyS5: write failed>>"}));
    EXPECT_EQ(Fake().Written(), QByteArray("$GPGGA,1\r\n"));

    // The next run reports the fault again.
    calls.clear();
    // The backend still fails its writes; RunStarted() alone makes the fault worth reporting
    // again.
    output->RunStarted();
    output->OutputLine("$GPGGA,4");
    EXPECT_EQ(calls, QStringList({"fault Output Comm - /dev/ttyS5: write failed",
                                  "log note <<Output Error: /dev/ttyS5: write failed>>"}));
    output->Close();
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(OutputAlone, RmcIsMadeFromTheGllFieldsAtTheTimeOfTheCall)
{
    platform::Clock::Set(QDateTime(QDate(2006, 12, 17), QTime(10, 15, 2)));
    ASSERT_TRUE(output->OutputOpen());
    // With the three fields empty nothing may go out, so the list below holds a single sentence.
    output->OutputRmc(); // no GLL yet
    gllTime = "225444";
    gllLatitude = "4916.45,N";
    gllLongitude = "12311.12,W";
    output->OutputRmc();
    // The time 225444 comes from the GLL, but the date 171206 from the clock set above, 17
    // December 2006.
    const QString rmc = "$ECRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,171206,0.0,E*7F";
    EXPECT_EQ(calls, QStringList{"log sent " + rmc});
    EXPECT_EQ(Fake().Written(), (rmc + "\r\n").toLatin1());
}

} // namespace
