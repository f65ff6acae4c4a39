// The recorder's and the player's view of the window: the toolbar, the status bar, the file
// dialog, the input ports' state, the output and the reception statistics they were given,
// and the intake's operations they call.
#include "shell/frmMain.h"

#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "recording/Player.h"
#include "recording/Recorder.h"
#include "shell/ProfileSettings.h"
#include "shell/WindowProfile.h"

void frmMain::ComposeRecording()
{
    m_recorder = std::make_unique<recording::Recorder>(
        recording::RecorderControls{*this, *Toolbar, *StatusBar, *cdlComm}, m_runFlags,
        [this](const QString& sFault) { m_intake->RunFaultShow(sFault); });
    m_recorder->m_dailyFolder = [this] { return m_profile->recordingSettings().sDailyFolder; };
    recording::PlayerHooks hooks;
    hooks.displayClear = [this] { m_intake->DisplayClear(); };
    hooks.portRestart = [this](short Index) { m_intake->restartPort(Index); };
    hooks.commData = [this](short Index, const QString& sLine, bool bChecked) {
        m_intake->CommData(Index, sLine, bChecked);
    };
    hooks.nmeaProcess = [this](short Index) { m_intake->NmeaProcess(Index); };
    hooks.commStop = [this] { m_intake->CommStop(); };
    m_player = std::make_unique<recording::Player>(
        recording::PlayerControls{*this, *Toolbar, *StatusBar, *cdlComm, *chkOutputEnabled, *tmrComm}, m_runFlags,
        recording::PlayerPorts{m_intake->m_sCommBuffer, m_intake->m_dCommTime, m_intake->m_bCommReceived}, *m_output,
        m_pictures->reception(), std::move(hooks));
}
