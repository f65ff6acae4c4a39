// Port control and the run state.
#include "input/Intake.h"

#include "core/RunFlags.h"
#include "output/Output.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "platform/NetworkPort.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "recording/Player.h"
#include "recording/Recorder.h"
#include "targets/TargetTable.h"

namespace input {

// Compares sKey exactly, case included, with the keys CommSetControls also uses for enabling
// buttons; a key that matches none does nothing.
void Intake::Toolbar_ButtonClick(const QString& sKey)
{
    if (sKey == QLatin1String("Start")) {
        m_hooks.setWindowTitle(QStringLiteral("Marvolt"));
        CommStart();
    } else if (sKey == QLatin1String("Stop")) {
        m_hooks.setWindowTitle(QStringLiteral("Marvolt"));
        CommStop();
    } else if (sKey == QLatin1String("Record")) {
        m_hooks.recorder().RecordStart();
    } else if (sKey == QLatin1String("Playback")) {
        m_hooks.player().PlaybackStart(false);
    } else if (sKey == QLatin1String("Playback Burst")) {
        m_hooks.player().PlaybackStart(true);
    }
}

// Opens the enabled input ports, then the output, and switches the controls to running only once
// all of that succeeded. A failure on the way ends in the stopped state.
void Intake::CommStart()
{
    // Comes before the ports are opened because it empties panel 2, where a failed opening is
    // reported.
    DisplayClear();
    m_output.RunStarted();
    try {
        for (short i = 0; i < 2; ++i) {
            if (chkCommEnabled[i]->Value() == 1) {
                MSComm[i]->SetCommPort(txtCommPort[i]->Text());
                MSComm[i]->SetSettings(txtCommSettings[i]->Text());
                MSComm[i]->SetPortOpen(true);
                // A network port follows the feed rules, but the c: times of its lines are not
                // taken as reception times; only playNmeaAsFeed asks for that.
                FeedRulesSet(i, platform::IsNetworkPort(txtCommPort[i]->Text()), false);
                m_bCommAis[i] = false;
                m_bCommReceived[i] = false;
                m_sCommBuffer[i].clear();
                m_bCommDiscard[i] = false;
            }
            m_lCommSeconds[i] = 0;
        }
    } catch (const platform::CommError& e) {
        // If port 0 opened and port 1 throws, CommStop closes port 0 again, so no input port stays
        // open after a failed start.
        StatusBar.SetPanelText(2, QStringLiteral("Input Comm - ") + e.Description());
        CommStop();
        return;
    }
    // OutputOpen has already reported the fault and stopped the run when it returns false; with
    // the output disabled it returns true.
    if (!m_output.OutputOpen())
        return;
    CommSetControls(true);
}

void Intake::CommStop()
{
    // Runs before the player is closed, since the stations still need to know where a playback's
    // time stands.
    m_hooks.stationsRunEnding();
    for (auto& port : MSComm)
        if (port->PortOpen() || port->Reopening()) // a lost device is tried no more
            port->SetPortOpen(false);
    m_hooks.player().Close();
    m_hooks.recorder().RecordFinish();
    m_output.Close();
    CommSetControls(false);
}

// While running, Start is pressed and disabled, Stop and Record are enabled and both playback
// buttons are disabled; stopped reverses each enabled state.
void Intake::CommSetControls(bool bRunning)
{
    StatusBar.SetPanelText(1, bRunning ? QStringLiteral("Running") : QStringLiteral("Stopped"));
    for (int i = 0; i < 2; ++i) {
        chkCommEnabled[i]->SetEnabled(!bRunning);
        txtCommPort[i]->SetEnabled(!bRunning);
        txtCommSettings[i]->SetEnabled(!bRunning);
    }
    chkOutputEnabled.SetEnabled(!bRunning);
    txtOutputPort.SetEnabled(!bRunning);
    txtOutputSettings.SetEnabled(!bRunning);
    chkOutputRMC.SetEnabled(!bRunning);

    struct ButtonState {
        const char* sKey;
        bool bEnabled;
        bool bPressed;
    };
    for (const ButtonState& b : {ButtonState{"Start", !bRunning, bRunning}, ButtonState{"Stop", bRunning, !bRunning},
                                 ButtonState{"Record", bRunning, false}, ButtonState{"Playback", !bRunning, false},
                                 ButtonState{"Playback Burst", !bRunning, false}}) {
        Toolbar.SetButtonEnabled(QString::fromLatin1(b.sKey), b.bEnabled);
        Toolbar.SetButtonValue(QString::fromLatin1(b.sKey), b.bPressed ? 1 : 0);
    }
    // Cleared in both directions, so a recording or playback flag has to be set after this call or
    // it is lost.
    m_run.m_bRecord = false;
    m_run.m_bPlayback = false;
    m_run.m_bPlaybackBurst = false;
    tmrComm.SetEnabled(bRunning);
}

void Intake::DisplayClear()
{
    lstCommData[0]->Clear();
    lstCommData[1]->Clear();
    // The ticks stay off until CommSetControls(true).
    tmrComm.SetEnabled(false);
    lstRxData.Clear();
    m_targets.TargetGridInit(true);
    m_hooks.messageGridInit();
    m_output.DisplayClear();
    StatusBar.SetPanelText(2, QString());
    StatusBar.SetPanelText(3, QString());
    // Cleared together with panel 2, or an old fault would reappear beside the target counts.
    m_sRunFault.clear();
    m_bCommLost = {};
    m_hooks.stationsClear();
    m_hooks.reception().RunStarted();
}

void Intake::chkCommEnabled_Click(short Index)
{
    // A value changed while the focus is elsewhere does not trigger a layout pass.
    if (chkCommEnabled[Index]->HasFocus())
        m_hooks.layoutPass();
}

void Intake::restartPort(short Index)
{
    // Turns the feed rules off, which is why playNmeaAsFeed has to come after this.
    FeedRulesSet(Index, false, false);
    m_bCommAis[Index] = false;
    m_bCommReceived[Index] = false;
    m_sCommBuffer[Index].clear();
    m_lCommSeconds[Index] = 0;
}

void Intake::playNmeaAsFeed(short Index) { FeedRulesSet(Index, true, true); }

void Intake::FeedRulesSet(short Index, bool bFeed, bool bTagTime)
{
    m_bFeedRules[Index] = bFeed;
    m_bTagTime[Index] = bTagTime;
    // With -1 and an empty source, the first line of the new run inherits no time, group or source
    // from the previous one.
    m_llLastTagTimeMs[Index] = -1;
    m_lLastGroup[Index] = -1;
    m_sCommSource[Index].clear();
    m_hooks.aisPortRestart(Index);
}

} // namespace input
