#pragma once
// The NMEA output: the output port's use in a run (opening it, sending lines, closing it,
// its events), the output log, RMC sentences made from GLL, and this run's output faults
// (a write failed, lines were dropped). Which lines are forwarded is decided by the intake
// (src/input); the controls and the port belong to the window.
//
// Uses: the Output tab's controls it reads (enabled, port, settings) and its log list, the
// output port, panel 2 of the status bar for a port that does not open, and through
// OutputHooks what the window still holds: the log family's append (with its observer),
// the run-fault display, stopping the run, and the last GLL fields of the position
// decoder.

#include <QString>
#include <QStringView>

#include <functional>

namespace platform {
class CheckBox;
class ListBox;
class SerialComm;
class StatusBar;
class TextBox;
} // namespace platform

namespace output {

// The raw fields of the last GLL sentence: "225444", "4916.45,N", "12311.12,W" (empty when
// that GLL failed before them). The views are read during the call only.
struct GllFields {
    QStringView sTime;
    QStringView sLatitude;
    QStringView sLongitude;
};

// What the output calls that the window still holds; every hook is set.
struct OutputHooks {
    // Appends a line to a log list, highlighted when bChecked, as every log of the window.
    std::function<void(platform::ListBox& list, const QString& sLine, bool bChecked)> logAppend;
    // Shows a fault of this run in panel 2, after those shown already.
    std::function<void(const QString& sFault)> runFaultShow;
    // Stops the run: every port closed, recording and playback ended.
    std::function<void()> commStop;
    // The last GLL fields, for the RMC made from them.
    std::function<GllFields()> lastGll;
};

class Output {
public:
    Output(platform::CheckBox& chkOutputEnabled, platform::TextBox& txtOutputPort, platform::TextBox& txtOutputSettings,
           platform::ListBox& lstOutputData, platform::SerialComm& MSCommOutput, platform::StatusBar& StatusBar,
           OutputHooks hooks);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Appends to the output log; bChecked (highlighted) for a line handed to the device.
    void OutputData(const QString& sLine, bool bChecked);
    // Sends the line and CR LF on the output port and shows it, highlighted, in the output
    // log once it was handed to the device. Never waits for the device nor stops input.
    void OutputLine(const QString& sLine);
    // Opens the output port when it is enabled; on failure shows "Output Comm - " and the
    // reason in panel 2, stops everything and returns false.
    bool OutputOpen();
    // Sends the RMC made from the last GLL fields, when they make one.
    void OutputRmc();
    // An event of the output port: its marker in the log; a lost device ends the output.
    void MSCommOutput_OnComm();

    // Closes the output port when it is open (the end of a run).
    void Close();
    // A new display: the log is emptied and no line has been dropped.
    void DisplayClear();
    // A new run: no write has failed.
    void RunStarted() { m_bOutputFailed = false; }

private:
    // The window's controls and port, under their designed names.
    platform::CheckBox& chkOutputEnabled;
    platform::TextBox& txtOutputPort;
    platform::TextBox& txtOutputSettings;
    platform::ListBox& lstOutputData;
    platform::SerialComm& MSCommOutput;
    platform::StatusBar& StatusBar;
    OutputHooks m_hooks;

    // A write to the output port failed during this run (reported once).
    bool m_bOutputFailed = false;
    // Lines were dropped in this run because the device does not keep up (reported once).
    bool m_bOutputDropped = false;
};

} // namespace output
