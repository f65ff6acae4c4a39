// The receiver on its own, with its controls and a record of every call it makes through
// its hooks: which subsystems a status report reaches, and with which texts.
#include "receiver/Receiver.h"

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "support/CaseName.h"
#include "support/QtPrint.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// One status report and what it must cause. The calls are written as the strings the fixture's
// hooks record, so a hook that should stay silent is tested by leaving its string out.
struct ReportCase {
    const char* name;
    short port;
    const char* sentence;
    bool afterAis;
    bool dBm;
    QStringList calls; // in the order made
};

// Runs a real Receiver on real controls, with the rest of the program replaced by hooks. Hooks
// that supply data read the fields below, which a case sets before decoding; hooks that act append
// a tagged string to calls, so one list shows both the texts and their order.
class ReceiverReports : public ::testing::TestWithParam<ReportCase> {
public:
    ReceiverReports()
        : channel(&page), setChannel(&page, "Set"), interval(&page), setInterval(&page, "Set"), power(&page),
          rxData(&page, false), statusBar(&page, {{"", "", 600, false}, {"", "", 600, false}, {"", "", 600, true}})
    {
        receiver::ReceiverHooks hooks;
        // The trailing return types matter: without them these lambdas would return copies instead
        // of references to the fixture's fields.
        hooks.line = [this](short) -> const QString& { return sLine; };
        hooks.lineTime = [this](short) -> const QDateTime& { return dtLine; };
        hooks.afterAis = [this](short) { return bAfterAis; };
        hooks.lastAisTime = [this]() -> const QDateTime& { return dtLastAis; };
        hooks.lastAisChannel = [this]() -> const QString& { return sLastAisChannel; };
        // A row meant for another list gets the tag "log? " and so fails the comparison.
        hooks.log = [this](platform::ListBox& list, const QString& s) {
            calls << (&list == &rxData ? "rx " : "log? ") + s;
        };
        hooks.aisData = [this](const QString& s) { calls << "ais " + s; };
        hooks.targetSetSignal = [this](const QString& sSignal, const QString& sThreshold) {
            calls << "target " + sSignal + " " + sThreshold;
        };
        hooks.stationsAddSignal = [this](short iPort) { calls << "station " + QString::number(iPort); };
        // A status report must not lead to a command, so asking for a port throws instead of
        // handing one out.
        hooks.inputPort = [](short) -> platform::SerialComm& { throw std::logic_error("no command is sent"); };
        // No case expects "stop", so a report that stops the input fails its case.
        hooks.commStop = [this] { calls << "stop"; };
        rx = std::make_unique<receiver::Receiver>(
            receiver::ReceiverControls{channel, setChannel, interval, setInterval, power, rxData, statusBar},
            std::move(hooks));
    }

    // Declared first so that it is destroyed last, after the controls built on it and the receiver
    // that uses them.
    QWidget page;
    platform::TextBox channel;
    platform::CommandButton setChannel;
    platform::TextBox interval;
    platform::CommandButton setInterval;
    platform::CheckBox power;
    platform::ListBox rxData;
    platform::StatusBar statusBar;
    std::unique_ptr<receiver::Receiver> rx;

    QString sLine;
    // Differs from dtLastAis by six seconds, so a row shows which time it took: 12:04:09 after
    // AIS, 12:04:15 otherwise.
    QDateTime dtLine{QDate(2026, 3, 7), QTime(12, 4, 15)};
    bool bAfterAis = false;
    QDateTime dtLastAis{QDate(2026, 3, 7), QTime(12, 4, 9)};
    QString sLastAisChannel = "A";
    QStringList calls;
};

TEST_P(ReceiverReports, Case)
{
    const ReportCase& c = GetParam();
    sLine = QString::fromLatin1(c.sentence);
    bAfterAis = c.afterAis;
    power.SetValue(c.dBm ? 1 : 0);
    // Only the port is passed; the sentence and its times are fetched through the hooks, so they
    // must be set by now.
    rx->RxNasaDecode(c.port);
    EXPECT_EQ(calls, c.calls) << c.name;
}

// The first three cases send the same sentence, so their differences come from the flags alone:
// with dBm on, 35 becomes -76 and 22 becomes -101, while the interval stays 3. The last sentence
// has a checksum that matches its text, so it is the empty interval that makes it unreadable, and
// even after AIS no other hook is called.
INSTANTIATE_TEST_SUITE_P(Receiver, ReceiverReports,
                         ::testing::ValuesIn(std::vector<ReportCase>{
                             {"after AIS, the message's row and station",
                              1,
                              "$PNMLS,35,22,3*5B",
                              true,
                              false,
                              {"rx Time=12:04:09, Ch= A, Sig=35, Thr=22, Int=3", "ais    Sig=35, Thr=22, Int=3",
                               "target 35 22", "station 1"}},
                             {"after AIS in dBm, the row gets the dBm texts",
                              0,
                              "$PNMLS,35,22,3*5B",
                              true,
                              true,
                              {"rx Time=12:04:09, Ch= A, Sig=-76, Thr=-101, Int=3", "ais    Sig=-76, Thr=-101, Int=3",
                               "target -76 -101", "station 0"}},
                             {"not after AIS, the logs only",
                              0,
                              "$PNMLS,35,22,3*5B",
                              false,
                              false,
                              {"rx Time=12:04:15, Sig=35, Thr=22, Int=3", "ais    Sig=35, Thr=22, Int=3"}},
                             {"a report that does not read, the receiver log only",
                              0,
                              "$PNMLS,35,22,*68",
                              true,
                              false,
                              {"rx Error - Interval, $PNMLS,35,22,*68"}},
                         }),
                         testsupport::NamedCase());

} // namespace
