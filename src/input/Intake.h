#pragma once
// The sentence intake and the run control: the characters of the two input ports assembled
// into lines (at most 1,024 characters, an over-long line dropped up to its CR), each line
// stamped at its CR, checked (size, checksum), logged and dispatched by its address to the
// decoder of its type and forwarded to the output; the port events (markers, a lost
// connection or device); the seconds since each port's last line and the clock in the
// status bar; Start, Stop and the toolbar, the display's clearing and the run's faults in
// panel 2.
//
// Owns: per input port the line in progress and the current sentence (m_sCommBuffer), its
// time (m_dCommTime), whether a line came this second (m_bCommReceived), the seconds since
// the last one (m_lCommSeconds), whether the last dispatched line was AIS (m_bCommAis), the
// lost device and the over-long line being dropped (m_bCommLost, m_bCommDiscard); and this
// run's faults (m_sRunFault).
//
// Uses: the Input tab's controls and the input ports, the Output tab's boxes it enables and
// reads, the receiver log it empties, the toolbar, the status bar and tmrComm (IntakeControls);
// the log append (platform::LogWriter) and the run flags; the output, the receiver, the own
// position and the target table by reference; and through IntakeHooks the recorder, the player
// and the reception statistics (made after the intake), the AIS decoder and its message grid,
// the station store's hand-offs, and the window's layout pass and title.
//
// The decoders read the current sentence and its time from m_sCommBuffer and m_dCommTime while
// NmeaProcess dispatches it, and never change them; the player writes port #1's line, time and
// received mark before it hands a played line to NmeaProcess.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class CheckBox;
class ListBox;
class LogWriter;
class SerialComm;
class StatusBar;
class TextBox;
class Timer;
class Toolbar;
} // namespace platform
namespace core {
struct RunFlags;
}
namespace output {
class Output;
}
namespace position {
class OwnPosition;
}
namespace receiver {
class Receiver;
}
namespace reception {
class Reception;
}
namespace recording {
class Player;
class Recorder;
} // namespace recording
namespace targets {
class TargetTable;
}

namespace input {

// The controls the intake uses, under their designed names; the window owns them and outlives
// the intake. The arrays are by input port index and never hold null.
struct IntakeControls {
    std::array<platform::CheckBox*, 2> chkCommEnabled;
    std::array<platform::TextBox*, 2> txtCommPort;
    std::array<platform::TextBox*, 2> txtCommSettings;
    std::array<platform::ListBox*, 2> lstCommData;
    std::array<platform::SerialComm*, 2> MSComm;
    // The Output tab: disabled while running; "Enabled" and "RMC from GLL" decide what is forwarded.
    platform::CheckBox& chkOutputEnabled;
    platform::TextBox& txtOutputPort;
    platform::TextBox& txtOutputSettings;
    platform::CheckBox& chkOutputRMC;
    // The receiver log, emptied with the display.
    platform::ListBox& lstRxData;
    platform::Toolbar& Toolbar;
    platform::StatusBar& StatusBar;
    // The one-second tick of the time panels, running while a run is.
    platform::Timer& tmrComm;
};

// What the intake calls that is made after it or that the window still holds; every hook is set.
struct IntakeHooks {
    // Made after the intake: looked up at each call.
    std::function<recording::Recorder&()> recorder;
    std::function<recording::Player&()> player;
    std::function<reception::Reception&()> reception;
    // Decodes the "!AIVDM" sentence of port Index that NmeaProcess dispatches.
    std::function<void(short Index)> aisDecode;
    // Under the network-feed rules: decodes the "!xxVDM" or "!xxVDO" sentence of port Index,
    // lGroup the line's tag-block group id (-1: none); and a port's messages in progress
    // dropped, at Start or when a playback begins.
    std::function<void(short Index, std::int32_t lGroup)> aisDecodeFeed;
    std::function<void(short Index)> aisPortRestart;
    // The message counts back to none, for a new display.
    std::function<void()> messageGridInit;
    // The station store: its one-second expiry, emptied for a new run, and the run ending
    // (where a playback's time stands; the memory saved).
    std::function<void()> stationsTick;
    std::function<void()> stationsClear;
    std::function<void()> stationsRunEnding;
    // The window's layout, after an input port was switched on or off.
    std::function<void()> layoutPass;
    std::function<void(const QString& sTitle)> setWindowTitle;
};

class Intake {
public:
    Intake(const IntakeControls& controls, platform::LogWriter& logs, core::RunFlags& run, output::Output& output,
           receiver::Receiver& receiver, position::OwnPosition& position, targets::TargetTable& targets,
           IntakeHooks hooks);
    Intake(const Intake&) = delete;
    Intake& operator=(const Intake&) = delete;

    // ---- sentence intake (src/input/Intake.cpp)
    // An event of input port Index: its characters, or a marker in its log.
    void MSComm_OnComm(short Index);
    // Appends characters that came on port Index; each CR ends a line, LF is dropped.
    void CommAssemble(short Index, const QString& sInput);
    // Once a second: the seconds since each port's last line, in panels 3 and 4.
    void tmrComm_Timer();
    // Once a second: the clock in panel 5, the stations' expiry, a real-time playback's step.
    void tmrTime_Timer();
    // Checks, logs, dispatches and forwards the current sentence of port Index.
    void NmeaProcess(short Index);
    QString NmeaChecksum(const QString& sSentence) const;
    // Appends to the input log of port Index; a highlighted line is recorded while recording.
    void CommData(short Index, const QString& sLine, bool bChecked);

    // ---- run control (src/input/RunControl.cpp)
    void Toolbar_ButtonClick(const QString& sKey);
    void CommStart();
    // Every port closed, recording and playback ended.
    void CommStop();
    void CommSetControls(bool bRunning);
    void DisplayClear();
    void chkCommEnabled_Click(short Index);
    // Shows a fault of this run in panel 2, after those shown already.
    void RunFaultShow(const QString& sFault);
    // Input port Index starts afresh for a playback: no partial line, nothing received, no
    // status report may attach to a message of an earlier run.
    void restartPort(short Index);
    // Port Index plays plain NMEA lines (marvolt-replay --nmea): the network-feed rules, and
    // a line's `c:` time is its reception time. Called after the playback has begun.
    void playNmeaAsFeed(short Index);
    // Whether port Index follows the network-feed rules in this run (a udp:// or tcp:// port,
    // or an NMEA playback): tag blocks, every talker's VDM and VDO, parts joined per channel.
    bool feedRules(short Index) const { return m_bFeedRules[Index]; }

    // ---- per input port, read by the decoders, the receiver, the stations and the player
    std::array<QString, 2> m_sCommBuffer;
    std::array<QDateTime, 2> m_dCommTime;
    std::array<bool, 2> m_bCommReceived{};
    std::array<qint32, 2> m_lCommSeconds{};
    std::array<bool, 2> m_bCommAis{};
    // The `s:` source of the current line's tag block; empty when it has none (and on a
    // port under the designed rules).
    std::array<QString, 2> m_sCommSource;
    // The fault that stopped recording or output in this run, or the station memory's note;
    // panel 2 keeps showing it beside the target counts until the next start. The Stations
    // tab holds a reference to it.
    QString m_sRunFault;

private:
    // The window's controls and ports, under their designed names.
    std::array<platform::CheckBox*, 2> chkCommEnabled;
    std::array<platform::TextBox*, 2> txtCommPort;
    std::array<platform::TextBox*, 2> txtCommSettings;
    std::array<platform::ListBox*, 2> lstCommData;
    std::array<platform::SerialComm*, 2> MSComm;
    platform::CheckBox& chkOutputEnabled;
    platform::TextBox& txtOutputPort;
    platform::TextBox& txtOutputSettings;
    platform::CheckBox& chkOutputRMC;
    platform::ListBox& lstRxData;
    platform::Toolbar& Toolbar;
    platform::StatusBar& StatusBar;
    platform::Timer& tmrComm;

    platform::LogWriter& m_logs;
    core::RunFlags& m_run;
    output::Output& m_output;
    receiver::Receiver& m_receiver;
    position::OwnPosition& m_position;
    targets::TargetTable& m_targets;
    IntakeHooks m_hooks;

    // Per input port: the device went away in this run (its panel counts on from the last
    // line), and the rest of an over-long line is being dropped up to its CR.
    std::array<bool, 2> m_bCommLost{};
    std::array<bool, 2> m_bCommDiscard{};

    // The network-feed rules per input port (see feedRules), whether a line's `c:` time is its
    // reception time, and the last `c:` time seen (ms since 1970 UTC; -1 before any).
    std::array<bool, 2> m_bFeedRules{};
    std::array<bool, 2> m_bTagTime{};
    std::array<qint64, 2> m_llLastTagTimeMs{-1, -1};
    // The group id of the last line's tag block, -1 when it had none.
    std::array<std::int32_t, 2> m_lLastGroup{-1, -1};
    // Takes the tag blocks off the current line of a feed port and keeps their fields;
    // false when a block is bad (the line is then logged as a checksum error).
    bool FeedTagBlocks(short Index, std::int32_t& lGroup);
    void FeedRulesSet(short Index, bool bFeed, bool bTagTime);
};

} // namespace input
