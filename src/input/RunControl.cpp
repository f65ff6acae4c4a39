// Port control and the run state.
#include "shell/frmMain.h"

#include "output/Output.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "recording/Player.h"
#include "recording/Recorder.h"
#include "stations/StationFeed.h"
#include "stations/view/StationsTab.h"
#include "targets/TargetTable.h"

void frmMain::Toolbar_ButtonClick(const QString& sKey)
{
    if (sKey == QLatin1String("Start")) {
        setWindowTitle(QStringLiteral("Marvolt"));
        CommStart();
    } else if (sKey == QLatin1String("Stop")) {
        setWindowTitle(QStringLiteral("Marvolt"));
        CommStop();
    } else if (sKey == QLatin1String("Record")) {
        m_recorder->RecordStart();
    } else if (sKey == QLatin1String("Playback")) {
        m_player->PlaybackStart(false);
    } else if (sKey == QLatin1String("Playback Burst")) {
        m_player->PlaybackStart(true);
    }
}

void frmMain::CommStart()
{
    DisplayClear();
    m_output->RunStarted();
    try {
        for (short i = 0; i < 2; ++i) {
            if (chkCommEnabled[i]->Value() == 1) {
                MSComm[i]->SetCommPort(txtCommPort[i]->Text());
                MSComm[i]->SetSettings(txtCommSettings[i]->Text());
                MSComm[i]->SetPortOpen(true);
                m_bCommAis[i] = false;
                m_bCommReceived[i] = false;
                m_sCommBuffer[i].clear();
                m_bCommDiscard[i] = false;
            }
            m_lCommSeconds[i] = 0;
        }
    } catch (const platform::CommError& e) {
        StatusBar->SetPanelText(2, QStringLiteral("Input Comm - ") + e.Description());
        CommStop();
        return;
    }
    if (!m_output->OutputOpen())
        return;
    CommSetControls(true);
}

void frmMain::CommStop()
{
    m_stationsTab->stationsRunEnding();
    for (auto& port : MSComm)
        if (port->PortOpen())
            port->SetPortOpen(false);
    m_player->Close();
    m_recorder->RecordFinish();
    m_output->Close();
    CommSetControls(false);
}

void frmMain::CommSetControls(bool bRunning)
{
    StatusBar->SetPanelText(1, bRunning ? QStringLiteral("Running") : QStringLiteral("Stopped"));
    for (int i = 0; i < 2; ++i) {
        chkCommEnabled[i]->SetEnabled(!bRunning);
        txtCommPort[i]->SetEnabled(!bRunning);
        txtCommSettings[i]->SetEnabled(!bRunning);
    }
    chkOutputEnabled->SetEnabled(!bRunning);
    txtOutputPort->SetEnabled(!bRunning);
    txtOutputSettings->SetEnabled(!bRunning);
    chkOutputRMC->SetEnabled(!bRunning);

    struct ButtonState {
        const char* sKey;
        bool bEnabled;
        bool bPressed;
    };
    for (const ButtonState& b : {ButtonState{"Start", !bRunning, bRunning}, ButtonState{"Stop", bRunning, !bRunning},
                                 ButtonState{"Record", bRunning, false}, ButtonState{"Playback", !bRunning, false},
                                 ButtonState{"Playback Burst", !bRunning, false}}) {
        Toolbar->SetButtonEnabled(QString::fromLatin1(b.sKey), b.bEnabled);
        Toolbar->SetButtonValue(QString::fromLatin1(b.sKey), b.bPressed ? 1 : 0);
    }
    m_runFlags.m_bRecord = false;
    m_runFlags.m_bPlayback = false;
    m_runFlags.m_bPlaybackBurst = false;
    tmrComm->SetEnabled(bRunning);
}

void frmMain::DisplayClear()
{
    lstCommData[0]->Clear();
    lstCommData[1]->Clear();
    tmrComm->SetEnabled(false);
    lstRxData->Clear();
    m_targets->TargetGridInit(true);
    MessageGridInit();
    m_output->DisplayClear();
    StatusBar->SetPanelText(2, QString());
    StatusBar->SetPanelText(3, QString());
    m_sRunFault.clear();
    m_bCommLost = {};
    m_stationsTab->stationsRunStarting();
    m_stationFeed->stationsClear();
    m_pictures->reception().RunStarted();
}

void frmMain::chkCommEnabled_Click(short Index)
{
    if (chkCommEnabled[Index]->HasFocus())
        LayoutPass();
}
