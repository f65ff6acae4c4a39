// The recorder's and the player's view of the window: the toolbar, the status bar, the file
// dialog, the input ports' state, the output and the reception statistics they were given,
// and the intake's operations they call.
#include "shell/frmMain.h"

#include "pictures/PictureTabs.h"
#include "recording/Player.h"
#include "recording/Recorder.h"

void frmMain::ComposeRecording()
{
    m_recorder =
        std::make_unique<recording::Recorder>(recording::RecorderControls{*this, *Toolbar, *StatusBar, *cdlComm},
                                              m_runFlags, [this](const QString& sFault) { RunFaultShow(sFault); });
    recording::PlayerHooks hooks;
    hooks.displayClear = [this] { DisplayClear(); };
    hooks.portRestart = [this](short Index) {
        m_bCommAis[Index] = false;
        m_bCommReceived[Index] = false;
        m_sCommBuffer[Index].clear();
        m_lCommSeconds[Index] = 0;
    };
    hooks.commData = [this](short Index, const QString& sLine, bool bChecked) { CommData(Index, sLine, bChecked); };
    hooks.nmeaProcess = [this](short Index) { NmeaProcess(Index); };
    hooks.commStop = [this] { CommStop(); };
    m_player = std::make_unique<recording::Player>(
        recording::PlayerControls{*this, *Toolbar, *StatusBar, *cdlComm, *chkOutputEnabled, *tmrComm}, m_runFlags,
        recording::PlayerPorts{m_sCommBuffer, m_dCommTime, m_bCommReceived}, *m_output, m_pictures->reception(),
        std::move(hooks));
}
