#pragma once
// The main window: its controls (shell::WindowControls, a base), the subsystem objects it
// owns and composes, and the window events it forwards. An operation declared here is
// defined in its subsystem's folder (src/input, src/ais, ...) or in src/shell.

#include "core/AisPayload.h"
#include "core/RunFlags.h"
#include "core/Vdm.h"
#include "shell/WindowControls.h"
#include "stations/StationStore.h"
#include "storage/StationMemory.h"

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
struct LazyLine;
class ListBox;
} // namespace platform
namespace output {
class Output;
}
namespace pictures {
class PictureTabs;
}
namespace position {
class OwnPosition;
}
namespace receiver {
class Receiver;
}
namespace recording {
class Player;
class Recorder;
} // namespace recording
namespace reference {
class ReferenceViews;
}
namespace shell {
class WindowGeometry;
class WindowProfile;
} // namespace shell
namespace stations {
class StationsTab;
}
namespace targets {
class TargetTable;
}

class frmMain : public QMainWindow, private shell::WindowControls {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Run control.
    void CommStart();
    void CommStop();
    void CommSetControls(bool bRunning);
    // Log lists with the record hook.
    void CommData(short Index, const QString& sLine, bool bChecked);
    void OutputData(const QString& sLine, bool bChecked);

    // The station store the Stations views read (fed by src/shell/StationHook.cpp).
    stations::StationStore& stationStore() { return m_stationStore; }
    const stations::StationStore& stationStore() const { return m_stationStore; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class frmMainTest;
    friend class ReplayDriver;

    // ==== window shell (src/shell): start-up and shutdown, window events
    void ConnectEvents();
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void SSTab_Click(int PreviousTab);
    void FormInit();
    // The layout and text metric of shell::WindowGeometry, as the subsystems' hooks call them.
    void LayoutPass();
    void PortBoxesLayout();
    float TextWidth(const QString& sText) const;
    // Made before the controls are composed; declared first, so they go after the subsystems.
    std::unique_ptr<shell::WindowGeometry> m_geometry;
    std::unique_ptr<shell::WindowProfile> m_profile;

    // ==== sentence intake and run control (src/input)
    // ---- sentence intake (src/input)
    void MSComm_OnComm(short Index);
    void CommAssemble(short Index, const QString& sInput);
    void tmrComm_Timer();
    void tmrTime_Timer();
    void NmeaProcess(short Index);
    QString NmeaChecksum(const QString& sSentence) const;
    void AisData(const QString& sLine);
    void AisData(platform::LazyLine&& line); // made into text when the log is read
    void LogAppend(platform::ListBox& list, const QString& sLine, bool bChecked);
    void LogAppend(platform::ListBox& list, platform::LazyLine&& line, bool bChecked);
    // Sees every line appended to a log list, as it is appended (the replay tool, tests);
    // empty in the window.
    std::function<void(const platform::ListBox& list, const QString& sLine, bool bChecked)> m_logObserver;

    // ---- run control (src/input)
    void Toolbar_ButtonClick(const QString& sKey);
    void chkCommEnabled_Click(short Index);
    void DisplayClear();
    // Shows a fault of this run in panel 2, after those shown already.
    void RunFaultShow(const QString& sFault);
    // The fault that stopped recording or output in this run; panel 2 keeps showing it
    // beside the target counts until the next start.
    QString m_sRunFault;

    // ---- per input port
    std::array<QString, 2> m_sCommBuffer;
    std::array<QDateTime, 2> m_dCommTime;
    std::array<bool, 2> m_bCommReceived{};
    std::array<qint32, 2> m_lCommSeconds{};
    std::array<bool, 2> m_bCommAis{};
    // ---- input faults (src/input): per input port, the device went away in this run
    // (its panel counts on from the last line), and the rest of an over-long line is being
    // dropped up to its CR
    std::array<bool, 2> m_bCommLost{};
    std::array<bool, 2> m_bCommDiscard{};

    // ==== output (src/output): the output port's use, the output log and this run's output faults
    std::unique_ptr<output::Output> m_output;

    // ==== AIS decoding and statistics (src/ais)
    void AisDecode(short Index);
    void AisDecodeMessage(short Index, const QString& sChannel);
    void AisDecodePosition(const core::AisDecoded& Values);
    void AisDecodeRotSog(const core::AisDecoded& Values, qint32 lMessageId);
    void AisDecodeSog(const core::AisDecoded& Values, qint32 lMessageId);
    void AisDecodeCourse(const core::AisDecoded& Values);
    qint32 AisGetMmsi(const core::AisDecoded& Values) const;
    QString AisGetRot(const core::AisDecoded& Values) const;
    QString AisGetSog(const core::AisDecoded& Values) const;
    QString AisGetCog(const core::AisDecoded& Values) const;
    QString AisGetHeading(const core::AisDecoded& Values) const;
    void AisGetLatitude(const core::AisDecoded& Values, double& dLatitude, QString& sLatitude) const;
    void AisGetLongitude(const core::AisDecoded& Values, double& dLongitude, QString& sLongitude) const;
    void RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                              double dTargetLongitude, QString& sRange, QString& sBearing) const;
    void MessageGridInit();
    void MessageCount(qint32 lMessageId);
    QString MessageName(qint32 lMessageId) const;
    void MessageGridSetRow(qint32 lRow, const QString& sText0, short iAlignment0, const QString& sText1,
                           short iAlignment1);
    // Per input port the six-bit buffer and the message in progress
    // (its sentence count, its sequential id, -1 when empty, and the number of the last
    // sentence appended, 0 when no message is in progress); channel and reception time of
    // the last decoded message.
    std::array<core::AisBuffer, 2> m_AisBuffer{};
    std::array<core::AisAssembly, 2> m_AisInProgress{};
    QString m_sLastAisChannel;
    QDateTime m_dtLastAisTime{QDate(1899, 12, 30), QTime(0, 0)};
    // The counts grdMessageData shows in column 1, by row, and two texts per row taken in
    // turn: the grid holds one, the other is moved on for the next count (src/ais/MessageGrid.cpp).
    std::array<qint64, 35> m_lMessageCounts{};
    std::array<std::array<QString, 2>, 35> m_sMessageCountTexts;

    // ==== targets (src/targets/TargetTable.h; src/shell/TargetHooks.cpp); ConnectTargets wires
    // the table's control events and has it follow the store's selection
    void ComposeTargets();
    void ConnectTargets();
    std::unique_ptr<targets::TargetTable> m_targets;

    // ==== own position (src/position/OwnPosition.h; src/shell/PositionHooks.cpp)
    void ComposePosition();
    std::unique_ptr<position::OwnPosition> m_position;

    // ==== recording and playback (src/recording; src/shell/RecordingHooks.cpp): the run flags
    // they set, which the intake, the stations and the pictures read
    void ComposeRecording();
    core::RunFlags m_runFlags;
    std::unique_ptr<recording::Recorder> m_recorder;
    std::unique_ptr<recording::Player> m_player;

    // ==== stations
    // ---- the store (src/shell/StationHook.cpp): every completed message, receiver signal
    // report and own-ship change goes to it; own course and speed of the latest RMC.
    void stationsAddMessage(short Index, const QString& sChannel, const core::AisDecoded& message);
    void stationsAddSignal(short Index);
    void stationsRmc(short Index);
    void stationsOwnShip();
    void stationsTick();
    void stationsClear();
    stations::StationStore m_stationStore;
    std::optional<double> m_ownCog;
    std::optional<double> m_ownSog;

    // ---- Stations tab and station memory (src/stations/view/StationsTab.h), made once the
    // controls are composed (src/shell/StationsHooks.cpp)
    void ComposeStationsTab();
    qint64 stationsNowMs();   // the store's clock, which the pictures also read
    void stationsRunEnding(); // where a playback's time stands; the memory saved
    // When set, windows made from now on keep their station memory in this file in place
    // of marvolt.db beside the profile; an empty text keeps none. Set by the replay tool.
    static inline std::optional<QString> s_sStationMemoryFile;
    // Stations the memory keeps (storage::StationMemory::kDefaultKept); lower in tests.
    static inline int s_iStationMemoryKept = storage::StationMemory::kDefaultKept;
    // Hears the store's selection for the Targets tab (src/targets/TargetSelect.cpp).
    std::unique_ptr<stations::StationListener> m_targetSelectionFollower;
    // Opened and saved by the Stations tab; the reception statistics keep theirs in its file.
    std::unique_ptr<storage::StationMemory> m_stationMemory;
    // Declared after the store it reads and the memory it saves to: destroyed before them.
    std::unique_ptr<stations::StationsTab> m_stationsTab;

    // ==== NASA AIS Engine receiver (src/receiver/Receiver.h; src/shell/ReceiverHooks.cpp)
    void ComposeReceiver();
    std::unique_ptr<receiver::Receiver> m_receiver;

    // ==== reference views (src/reference): reporting-rate table, timing and diagram
    std::unique_ptr<reference::ReferenceViews> m_reference;

    // ==== Plot and Reception tabs, reception statistics (src/pictures; src/shell/PictureHooks.cpp)
    void ComposePictureTabs();
    std::unique_ptr<pictures::PictureTabs> m_pictures;
};
