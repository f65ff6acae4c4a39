#pragma once
// The main window: owner of every control, every piece of run state and all logic.
// Each subsystem's operations are defined in the .cpp files of its folder
// (src/input, src/ais, src/targets, ...); this declaration groups them.

#include "core/RunFlags.h"
#include "stations/StationStore.h"

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
class CheckBox;
class ComboBox;
class CommandButton;
class FileDialog;
class FlexGrid;
class Frame;
class Label;
struct LazyLine;
class LineShape;
class ListBox;
class LogWriter;
class PictureBox;
class SerialComm;
class StatusBar;
class TabControl;
class TextBox;
class Timer;
class Toolbar;
} // namespace platform

class QFrame;
class QTimer;

namespace ais {
class AisDecoder;
}
namespace input {
class Intake;
}
namespace output {
class Output;
}
namespace position {
class OwnPosition;
}
namespace stations {
class StationFeed;
class StationsTab;
}

namespace shell {
struct ProfileFiles;
struct ProfileSetting;
struct StationSettings;
enum class WindowStatePart;
} // namespace shell
namespace recording {
class Player;
class Recorder;
} // namespace recording

namespace pictures {
class PictureTabs;
} // namespace pictures
namespace reception {
class Reception;
} // namespace reception

namespace receiver {
class Receiver;
}
namespace targets {
class TargetTable;
}

namespace core {
class ProfileFile;
} // namespace core
namespace reference {
class ReferenceViews;
}

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Full path of the settings profile.
    QString m_sProfileFile;

    // The station store the Stations views read (fed through stations::StationFeed).
    stations::StationStore& stationStore() { return m_stationStore; }
    const stations::StationStore& stationStore() const { return m_stationStore; }

    // Coordinate texts of the own position (src/position/OwnPosition.h): 45.5 <-> "45°30.00'N",
    // -122.4 <-> "122°24.00'W". The readers also take the blank-separated "45 30.00 S"; on
    // failure they store -999, return false and, when bDisplayError, show "Unable for decode
    // Latitude <text>".
    QString LatitudeToString(double dLatitude) const;
    QString LongitudeToString(double dLongitude) const;
    bool LatitudeFromString(const QString& sLatitude, double& dLatitude, bool bDisplayError);
    bool LongitudeFromString(const QString& sLongitude, double& dLongitude, bool bDisplayError);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class frmMainTest;
    friend class ReplayDriver;

    // ==== window shell (src/shell): composition, start-up and shutdown, settings profile, frame, layout
    // ---- composition (src/shell/frmMainCompose.cpp)
    void ComposeWindow();
    void ComposeInputTab(QWidget* page);
    void ComposeReceiverTab(QWidget* page);
    void ComposeAisTab(QWidget* page);
    void ComposeGpsTab(QWidget* page);
    void ComposeTargetsTab(QWidget* page);
    void ComposeMessagesTab(QWidget* page);
    void ComposeDiagramTab(QWidget* page);
    void ComposeAboutTab(QWidget* page);
    void ComposeSpecTab(QWidget* page);
    void ComposeTimingTab(QWidget* page);
    void ComposeOutputTab(QWidget* page);
    void ConnectEvents();
    platform::Label* AddLabel(QWidget* parent, const QString& sCaption, double dLeft, double dTop, double dWidth,
                              double dHeight);
    void PlaceClientArea();

    // ---- start-up, shutdown, window events (src/shell)
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void SSTab_Click(int PreviousTab);
    void FormInit();
    void SetAboutTexts();

    // ---- settings profile (src/shell/Profile.cpp)
    // The profile this copy writes (m_sProfileFile), and the one it reads at start.
    static shell::ProfileFiles ProfilePaths();
    static QString ProfilePath();
    // When set, windows made from now on read this profile in place of ProfilePath();
    // an empty text reads none (the design values). Set by the replay tool.
    static inline std::optional<QString> s_sProfileOverride;
    // Reads sFrom, or m_sProfileFile when empty.
    void ProfileLoad(const QString& sFrom = QString());
    void ProfileSave();
    void ProfileWriteAll(core::ProfileFile& profile) const;
    // Every key the profile keeps, bound to its control (src/shell/ProfileSettings.h).
    std::vector<shell::ProfileSetting> ProfileSettings(shell::StationSettings& stations) const;
    void LoadWindowPart(char cPart, const QString& sValue);
    QRect WindowOuterTwips() const;
    void SetWindowOuterTwips(const QRect& outer);
    void PullIntoView();

    // ---- the stored outer size once the window manager's frame is known (src/shell/WindowFrame.cpp)
    void FollowFrame();
    // The available desktop of the screen under a point, and an outer size (pixels) cut to it.
    static QRect DesktopAt(const QPoint& at);
    static QSize ClampToDesktop(const QSize& outer, const QPoint& at);
    // Widens the window until every tab's caption shows in one row, within the desktop.
    void OpenWideForTabs();
    // The outer rectangle of the normal state (twips), also beneath a maximised window.
    QRect NormalOuterTwips() const;
    void LoadWindowState(shell::WindowStatePart part, const QString& sValue);
    QString WindowStateText(shell::WindowStatePart part) const;
    // While the profile loads: a width was applied, and the window is to open maximised.
    bool m_bWidthStored = false;
    bool m_bOpenMaximized = false;
    // The outer size the profile asked for and the inner size that gave, pixels, while the
    // frame is not known and the user has not resized the window.
    std::optional<std::pair<QSize, QSize>> m_pendingOuter;

    // ---- window layout (src/shell)
    void LayoutPass();
    // The port boxes of the Input and Output tabs as wide as their texts, where the tab has
    // room; the boxes after them move along.
    void PortBoxesLayout();

    // ---- window metrics (src/shell)
    // Width of a text in the main window's font, twips (single precision).
    float TextWidth(const QString& sText) const;

    // ==== controls
    QSize m_frameExtra{0, 0};    // outer minus inner window size, known once the window is shown
    QPoint m_frameOffset{0, 0};  // inner minus outer top-left, the same
    QWidget* m_client = nullptr; // the client area: toolbar, tab control and status bar are placed in it
    QFrame* lnMenu = nullptr;
    std::unique_ptr<platform::Toolbar> Toolbar;
    std::unique_ptr<platform::TabControl> SSTab;
    std::unique_ptr<platform::StatusBar> StatusBar;
    std::vector<std::unique_ptr<platform::Label>> m_labels; // fixed captions without a name of their own

    // tab 0 "Input"
    std::array<std::unique_ptr<platform::CheckBox>, 2> chkCommEnabled;
    std::array<std::unique_ptr<platform::TextBox>, 2> txtCommPort;
    std::array<std::unique_ptr<platform::TextBox>, 2> txtCommSettings;
    std::array<std::unique_ptr<platform::ListBox>, 2> lstCommData;
    std::array<platform::Label*, 2> m_lblCommPort{};     // the "Comm:" and "Settings:" captions,
    std::array<platform::Label*, 2> m_lblCommSettings{}; // over their boxes
    // tab 1 "Receiver"
    std::unique_ptr<platform::Frame> frmRxNasa;
    std::unique_ptr<platform::TextBox> txtRxNasaChannel;
    std::unique_ptr<platform::CommandButton> cmdRxNasaChannel;
    std::unique_ptr<platform::TextBox> txtRxNasaInterval;
    std::unique_ptr<platform::CommandButton> cmdRxNasaInterval;
    std::unique_ptr<platform::CheckBox> chkRxNasaPower;
    std::unique_ptr<platform::ListBox> lstRxData;
    std::unique_ptr<platform::Frame> frmRxLabel;
    // tab 2 "AIS"
    std::unique_ptr<platform::ListBox> lstAisData;
    // tab 3 "GPS"
    std::unique_ptr<platform::TextBox> txtGpsLat;
    std::unique_ptr<platform::TextBox> txtGpsLon;
    platform::Label* m_lblGpsLon = nullptr; // "Lon:", before its box
    std::unique_ptr<platform::ListBox> lstGpsData;
    // tab 4 "Targets"
    std::unique_ptr<platform::ComboBox> cmbTargetSort;
    std::unique_ptr<platform::ComboBox> cmbTargetTarget;
    std::unique_ptr<platform::CheckBox> chkTargetTrack;
    std::unique_ptr<platform::ComboBox> cmbTargetDetail;
    std::unique_ptr<platform::FlexGrid> grdTargetData;
    // tab 5 "Messages"
    std::unique_ptr<platform::FlexGrid> grdMessageData;
    // tab 6 "Diagram"
    std::unique_ptr<platform::PictureBox> pctDiagram;
    std::array<platform::LineShape*, 18> LnArrow{};
    // tab 7 "About"
    std::unique_ptr<platform::Label> picAboutIcon;
    std::unique_ptr<platform::Label> lblAboutTitle;
    std::unique_ptr<platform::Label> lblAboutDescription;
    std::unique_ptr<platform::Label> lblAboutDisclaimer;
    // tab 8 "Spec"
    std::unique_ptr<platform::FlexGrid> grdSpecData;
    // tab 9 "Timing" (label arrays indexed from 1 as designed; index 0 unused)
    std::unique_ptr<platform::TextBox> txtTimingRateTx;
    std::unique_ptr<platform::TextBox> txtTimingRateRc;
    std::unique_ptr<platform::TextBox> txtTimingTimeSpan;
    std::unique_ptr<platform::CommandButton> cmdTimingApply;
    std::unique_ptr<platform::PictureBox> pctTiming;
    std::array<std::unique_ptr<platform::Label>, 3> lblTimingChA;
    std::array<std::unique_ptr<platform::Label>, 3> lblTimingChB;
    std::array<std::unique_ptr<platform::Label>, 4> lblTimingChAlternate;
    // tab 10 "Output"
    std::unique_ptr<platform::CheckBox> chkOutputEnabled;
    std::unique_ptr<platform::TextBox> txtOutputPort;
    std::unique_ptr<platform::TextBox> txtOutputSettings;
    platform::Label* m_lblOutputSettings = nullptr;
    std::unique_ptr<platform::CheckBox> chkOutputRMC;
    std::unique_ptr<platform::ListBox> lstOutputData;
    // non-visual
    std::array<std::unique_ptr<platform::SerialComm>, 2> MSComm;
    std::unique_ptr<platform::SerialComm> MSCommOutput;
    std::unique_ptr<platform::FileDialog> cdlComm;
    std::unique_ptr<platform::Timer> tmrComm;
    std::unique_ptr<platform::Timer> tmrTime;

    // ==== sentence intake and run control (src/input/Intake.h), made once the ports and timers
    // are (src/shell/InputHooks.cpp); the log append every log list goes through, made first
    void ComposeIntake();
    std::unique_ptr<platform::LogWriter> m_logs;
    std::unique_ptr<input::Intake> m_intake;

    // ==== output (src/output): the output port's use, the output log and this run's output faults
    std::unique_ptr<output::Output> m_output;

    // ==== AIS decoding and message counts (src/ais/AisDecoder.h), made once the controls are
    // composed (src/shell/AisHooks.cpp)
    void ComposeAis();
    std::unique_ptr<ais::AisDecoder> m_ais;

    // ==== targets (src/targets/TargetTable.h), made once the Targets tab is composed
    // (src/shell/TargetHooks.cpp)
    void ComposeTargets();
    // The table's control events, and the store's selection followed by the table.
    void ConnectTargets();
    std::unique_ptr<targets::TargetTable> m_targets;

    // ==== own position (src/position/OwnPosition.h), made once the GPS tab is composed
    // (src/shell/PositionHooks.cpp); the boxes txtGpsLat / txtGpsLon are its single source
    void ComposePosition();
    std::unique_ptr<position::OwnPosition> m_position;

    // ==== recording and playback (src/recording): the run flags they set, which the
    // intake, the stations and the pictures read; both made once the controls are composed
    void ComposeRecording();
    core::RunFlags m_runFlags;
    std::unique_ptr<recording::Recorder> m_recorder;
    std::unique_ptr<recording::Player> m_player;

    // ==== stations
    // ---- the store, and its feed (src/stations/StationFeed.h): every completed message,
    // receiver signal report and own-ship change goes to the store through it; made first
    // of the stations (src/shell/StationsHooks.cpp).
    shell::StationSettings stationsSettings() const;
    void stationsApplySettings(const shell::StationSettings& settings);
    stations::StationStore m_stationStore;
    std::unique_ptr<stations::StationFeed> m_stationFeed;

    // ---- Stations tab and station memory (src/stations/view/StationsTab.h), made once the
    // controls are composed (src/shell/StationsHooks.cpp)
    void ComposeStationsTab();
    // Hears the store's selection for the Targets tab (src/targets/TargetSelect.cpp).
    std::unique_ptr<stations::StationListener> m_targetSelectionFollower;
    // Declared after the store it reads: destroyed before it.
    std::unique_ptr<stations::StationsTab> m_stationsTab;

    // ==== NASA AIS Engine receiver (src/receiver/Receiver.h), made once its tab is composed
    // (src/shell/ReceiverHooks.cpp)
    void ComposeReceiver();
    std::unique_ptr<receiver::Receiver> m_receiver;

    // ==== reference views (src/reference): reporting-rate table, timing and diagram
    std::unique_ptr<reference::ReferenceViews> m_reference;

    // ==== Plot and Reception tabs and the reception statistics (src/pictures/PictureTabs.h),
    // made after the designed tabs (src/shell/PictureHooks.cpp)
    void ComposePictureTabs();
    std::unique_ptr<pictures::PictureTabs> m_pictures;
};
