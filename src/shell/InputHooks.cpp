// The intake's view of the window: the Input tab, the ports, the Output tab's boxes, the
// toolbar, the status bar and tmrComm; the subsystems it dispatches to; and through hooks the
// recorder, the player and the reception statistics (made after it), the AIS decoder and its
// message grid, the station store's hand-offs, the layout pass and the title.
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/SerialComm.h"
#include "shell/WindowGeometry.h"
#include "stations/StationFeed.h"
#include "stationsview/StationsTab.h"

#include <utility>

void frmMain::ComposeIntake()
{
    input::IntakeHooks hooks;
    hooks.recorder = [this]() -> recording::Recorder& { return *m_recorder; };
    hooks.player = [this]() -> recording::Player& { return *m_player; };
    hooks.reception = [this]() -> reception::Reception& { return m_pictures->reception(); };
    hooks.aisDecode = [this](short Index) { m_ais->AisDecode(Index); };
    hooks.aisDecodeFeed = [this](short Index, std::int32_t lGroup) { m_ais->AisDecodeFeed(Index, lGroup); };
    hooks.aisPortRestart = [this](short Index) { m_ais->AisFeedRestart(Index); };
    hooks.messageGridInit = [this] { m_ais->MessageGridInit(); };
    // A live run ages its stations by the clock; a playback by its lines' times.
    hooks.stationsTick = [this] {
        m_stationFeed->stationsTick(platform::Clock::Now(),
                                    !m_runFlags.m_bPlayback && (MSComm[0]->PortOpen() || MSComm[1]->PortOpen()));
    };
    hooks.stationsClear = [this] {
        m_stationsTab->stationsRunStarting();
        m_stationFeed->stationsClear();
    };
    hooks.stationsRunEnding = [this] { m_stationsTab->stationsRunEnding(); };
    hooks.layoutPass = [this] { m_geometry->LayoutPass(); };
    hooks.setWindowTitle = [this](const QString& sTitle) { ShowWindowTitle(sTitle); };
    m_intake = std::make_unique<input::Intake>(
        input::IntakeControls{{chkCommEnabled[0].get(), chkCommEnabled[1].get()},
                              {txtCommPort[0].get(), txtCommPort[1].get()},
                              {txtCommSettings[0].get(), txtCommSettings[1].get()},
                              {lstCommData[0].get(), lstCommData[1].get()},
                              {MSComm[0].get(), MSComm[1].get()},
                              *chkOutputEnabled,
                              *txtOutputPort,
                              *txtOutputSettings,
                              *chkOutputRMC,
                              *lstRxData,
                              *Toolbar,
                              *StatusBar,
                              *tmrComm},
        *m_logs, m_runFlags, *m_output, *m_receiver, *m_position, *m_targets, std::move(hooks));
}
