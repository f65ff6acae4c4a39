#pragma once
// The NASA AIS Engine receiver on input port #1: its status reports ("$PNMLS") and the
// commands sent to it (receive channel "$PNMLC", threshold setting interval "$PNMLT").
//
// Owns: the command queue that paces commands one character at a time, and the operations
// of the Receiver tab (RxNasaDecode, RxData, the Set handlers, RxNasaSend, Delay).
// Uses: the Receiver tab's controls (channel and interval boxes, their Set buttons, the
// "Convert to dBm" box, the receiver log), status panel 2 for its faults, and through
// ReceiverHooks the input ports, the AIS log and the last decoded AIS message, the target
// table's signal columns, the station store and the run control.

#include "receiver/CommandQueue.h"

#include <QObject>
#include <QString>

#include <functional>

class QDateTime;

namespace platform {
class CheckBox;
class CommandButton;
class ListBox;
class SerialComm;
class StatusBar;
class TextBox;
} // namespace platform

namespace receiver {

// The Receiver tab's controls; the window owns them and outlives the receiver.
struct ReceiverControls {
    platform::TextBox& txtRxNasaChannel;
    platform::CommandButton& cmdRxNasaChannel;
    platform::TextBox& txtRxNasaInterval;
    platform::CommandButton& cmdRxNasaInterval;
    platform::CheckBox& chkRxNasaPower;
    platform::ListBox& lstRxData;
    platform::StatusBar& StatusBar;
};

// What the receiver reads and calls in the other subsystems. Every hook is set.
struct ReceiverHooks {
    // The sentence input port iPort has just completed, and the time it was received.
    std::function<const QString&(short iPort)> line;
    std::function<const QDateTime&(short iPort)> lineTime;
    // The sentence before the current one on port iPort was "!AIVDM".
    std::function<bool(short iPort)> afterAis;
    // Reception time and channel of the last decoded AIS message.
    std::function<const QDateTime&()> lastAisTime;
    std::function<const QString&()> lastAisChannel;
    // Appends a line, not highlighted, to a log list (the window's log with its observer).
    std::function<void(platform::ListBox& list, const QString& sLine)> log;
    // Appends a line to the AIS log.
    std::function<void(const QString& sLine)> aisData;
    // Signal and threshold, as shown, into the target row of the last AIS message.
    std::function<void(const QString& sSignal, const QString& sThreshold)> targetSetSignal;
    // Hands port iPort's current report to the station store (and so to the reception
    // statistics) as the signal of the last AIS message.
    std::function<void(short iPort)> stationsAddSignal;
    // Input port iPort, which the commands are written to.
    std::function<platform::SerialComm&(short iPort)> inputPort;
    // Stops the run (a command could not be written).
    std::function<void()> commStop;
};

class Receiver : public QObject {
    Q_OBJECT
public:
    Receiver(const ReceiverControls& controls, ReceiverHooks hooks);
    ~Receiver() override;

    // ---- status reports (src/receiver/RxNasaStatus.cpp)
    // Port Index has just completed a "$PNMLS" sentence: its line for the receiver log and,
    // when it reads, the indented summary for the AIS log; right after an AIS sentence also
    // signal and threshold for that message's target row and station.
    void RxNasaDecode(short Index);
    void RxData(const QString& sLine);

    // ---- commands (src/receiver/RxNasaCommands.cpp): a Set click during a send queues behind it
    void cmdRxNasaChannel_Click();
    void cmdRxNasaInterval_Click();
    void RxNasaSend(short Index, const QString& sLine);
    void Delay(double dSeconds);

private:
    void ConnectReceiverCommands();

    ReceiverControls m_controls;
    ReceiverHooks m_hooks;
    CommandQueue m_rxCommands;
};

} // namespace receiver
