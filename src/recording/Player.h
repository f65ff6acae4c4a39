#pragma once
// Playback of a record file through the input path of port #1 (index 0): in real time,
// paced by the window's one-second tick, or as a burst, as fast as the lines can be
// processed, in slices between which the window answers.
//
// Owns: the playback file (PlaybackReader), the real-time pacing, the burst's slice timer,
// and the run flags m_bPlayback and m_bPlaybackBurst (in the shared core::RunFlags).
// Uses: the window (title, busy cursor, parent of its dialogs), the toolbar's buttons,
// status panels 1 and 2, the file dialog, the output's enable box and the tick of tmrComm,
// the output (a new run, its port opened for a real-time playback), the reception
// statistics (over-long lines), the current line, its time and the received mark of each
// input port, and through PlayerHooks what the window still holds: the display's
// clearing, the restart of an input port, the input log, the sentence processing of the
// intake, and stopping the run.

#include "core/RunFlags.h"
#include "recording/PlaybackReader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace platform {
class CheckBox;
class FileDialog;
class StatusBar;
class Timer;
class Toolbar;
} // namespace platform
namespace output {
class Output;
}
namespace reception {
class Reception;
}

namespace recording {

// The controls the player uses; the window owns them and outlives the player.
struct PlayerControls {
    QWidget& window;
    platform::Toolbar& Toolbar;
    platform::StatusBar& StatusBar;
    platform::FileDialog& cdlComm;
    platform::CheckBox& chkOutputEnabled;
    platform::Timer& tmrComm;
};

// The input ports' state a played line goes into, by port index: the current sentence,
// the time it was received (the record line's stamp), and the mark that a line came in
// this second.
struct PlayerPorts {
    std::array<QString, 2>& sCommBuffer;
    std::array<QDateTime, 2>& dCommTime;
    std::array<bool, 2>& bCommReceived;
};

// What the player calls that the window still holds; every hook is set.
struct PlayerHooks {
    // Empties every log and table for a new run.
    std::function<void()> displayClear;
    // Input port Index starts afresh: no partial line, nothing received, no status report
    // may attach to a message of an earlier run.
    std::function<void(short Index)> portRestart;
    // Appends a line to the input log of port Index (with the record hook).
    std::function<void(short Index, const QString& sLine, bool bChecked)> commData;
    // Processes the current sentence of port Index, as the intake does a received one.
    std::function<void(short Index)> nmeaProcess;
    // Stops the run: every port closed, recording and playback ended.
    std::function<void()> commStop;
};

class Player {
public:
    Player(PlayerControls controls, core::RunFlags& run, PlayerPorts ports, output::Output& output,
           reception::Reception& reception, PlayerHooks hooks);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Asks for the file (Open) and plays it, in real time or as a burst.
    void PlaybackStart(bool bBurst);
    // Opens sPath for playback and starts it; a burst plays from the next pass of the event
    // loop on (or at once through PlaybackBurst). False, with nothing changed and the reason
    // in *psError, when the file cannot be opened. bNmea: the file holds plain NMEA lines,
    // stamped with the time they are read (the replay tool's --nmea), not record lines.
    bool PlaybackBegin(const QString& sPath, const QString& sFileTitle, bool bBurst, bool bNmea, QString* psError);
    // The same for several files played as one, in the order given (a daily recording's days).
    bool PlaybackBegin(const QStringList& paths, const QString& sFileTitle, bool bBurst, bool bNmea, QString* psError);
    // The next line of the file into port Index; false when the playback ended on it.
    bool PlaybackReadLine(short Index);
    // The real-time playback at a tick: the lines that are due.
    void PlaybackStep(short Index);
    // The rest of the burst, now, without the event loop (the replay tool, tests).
    void PlaybackBurst(short Index);
    // The burst's lines for about iBudgetMs (negative: to its end).
    void PlaybackBurstSlice(short Index, qint64 iBudgetMs);
    // One slice of the burst at a pass of the event loop.
    void PlaybackBurstNext();
    // Closes the playback file when a playback runs (the end of a run).
    void Close();

    // Seam for tests: the length of a burst slice in ms (negative: the standard length).
    qint64 m_iPlaybackSliceMs = -1;

    // The playback file, its start on this clock and the time stamp of its first line.
    const PlaybackReader& playback() const { return m_playback; }
    const QDateTime& playbackStart() const { return m_dPlaybackStart; }
    const QDateTime& playbackFirst() const { return m_dPlaybackFirst; }

private:
    QWidget& m_window;
    platform::Toolbar& Toolbar;
    platform::StatusBar& StatusBar;
    platform::FileDialog& cdlComm;
    platform::CheckBox& chkOutputEnabled;
    platform::Timer& tmrComm;
    core::RunFlags& m_run;
    PlayerPorts m_ports;
    output::Output& m_output;
    reception::Reception& m_reception;
    PlayerHooks m_hooks;

    // The playback file.
    PlaybackReader m_playback;
    // Real-time pacing: local time the first line was read, and that line's time stamp.
    QDateTime m_dPlaybackStart;
    QDateTime m_dPlaybackFirst;
    // The timer of the burst's next slice, made at the first burst.
    std::unique_ptr<QTimer> m_pPlaybackSliceTimer;
};

} // namespace recording
