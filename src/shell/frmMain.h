#pragma once
// The main window: its controls (shell::WindowControls, a base, as uic's Ui:: classes are),
// the subsystem objects it owns and composes, and the window events it forwards. Each
// subsystem is made in its Compose... function (src/shell/<Subsystem>Hooks.cpp), which fills
// the hooks through which it reaches the others.

#include "core/RunFlags.h"
#include "shell/SubsystemClasses.h"
#include "shell/WindowControls.h"
#include "stations/StationStore.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class frmMain : public QMainWindow, private shell::WindowControls {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The station store the Stations views read (fed through stations::StationFeed).
    stations::StationStore& stationStore() { return m_stationStore; }
    const stations::StationStore& stationStore() const { return m_stationStore; }

    // Starts the run as the Start button does, recording into the profile's daily folder or
    // its [Options] record file when it names one; nothing when a run is on already. Done as the window is
    // first shown when the profile's [Options] say so, and by the headless service.
    void RunAtLaunch();
    // What closing the window does (the run stopped, the station memory saved and closed),
    // except that the profile is not written: the headless service's end.
    void UnloadKeepingProfile();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The one way in for tests, benchmarks, fuzzers and the replay tool.
    friend class shell::WindowAccess;

    // ==== window shell (src/shell): start-up and shutdown, window events
    void ConnectEvents();
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void SSTab_Click(int PreviousTab);
    void FormInit();
    // The first show: the run started when the profile's [Options] say so.
    void FirstShown();
    bool m_bShown = false;
    // Made before the controls are composed; declared first, so they go after the subsystems.
    std::unique_ptr<shell::WindowGeometry> m_geometry;
    std::unique_ptr<shell::WindowProfile> m_profile;

    // ==== the subsystems, each made by its Compose... once the controls it is given exist
    // The log append every log list goes through (made first), and the sentence intake and
    // run control (src/input/Intake.h), made once the ports and timers are.
    void ComposeIntake();
    std::unique_ptr<platform::LogWriter> m_logs;
    std::unique_ptr<input::Intake> m_intake;
    std::unique_ptr<output::Output> m_output;
    void ComposeAis();
    std::unique_ptr<ais::AisDecoder> m_ais;
    // ConnectTargets wires the table's control events and has it follow the store's selection.
    void ComposeTargets();
    void ConnectTargets();
    std::unique_ptr<targets::TargetTable> m_targets;
    void ComposePosition();
    std::unique_ptr<position::OwnPosition> m_position;
    // The run flags recording and playback set, which the intake, the stations and the
    // pictures read.
    void ComposeRecording();
    core::RunFlags m_runFlags;
    std::unique_ptr<recording::Recorder> m_recorder;
    std::unique_ptr<recording::Player> m_player;
    // The store, fed through its feed; the Stations tab (which holds the station memory) and
    // the target table's hold on the store's selection, declared after the store: destroyed first.
    void ComposeStationsTab();
    stations::StationStore m_stationStore;
    std::unique_ptr<stations::StationFeed> m_stationFeed;
    std::unique_ptr<stations::StationListener> m_targetSelectionFollower;
    std::unique_ptr<stations::StationsTab> m_stationsTab;
    void ComposeReceiver();
    std::unique_ptr<receiver::Receiver> m_receiver;
    std::unique_ptr<reference::ReferenceViews> m_reference;
    // The Plot and Reception tabs and the reception statistics, after the designed tabs.
    void ComposePictureTabs();
    std::unique_ptr<pictures::PictureTabs> m_pictures;
    // The alarm list, its sound, the banner and the Alarms tab (src/alerts), after Reception;
    // the title the intake sets goes through ShowWindowTitle, which puts an alarm before it.
    void ComposeAlerts();
    // The [Alarms] keys, and the kept alarms in the station memory's file when this copy holds it.
    void AlertsStart(const QString& sProfileRead);
    void ShowWindowTitle(const QString& sTitle);
    // The alarm list as the web view serves it, newest first.
    std::vector<web::AlarmEntry> WebAlarmEntries() const;
    // Acknowledges every active alarm for the web view; returns how many.
    int WebAcknowledgeAlarms();
    std::unique_ptr<alerts::Alerts> m_alerts;
    // The web view (src/web), served when the profile's [Web] section enables it; made last.
    void ComposeWeb();
    std::unique_ptr<web::WebServer> m_web;
};
