// The receiver's view of the window: the input ports' current lines, the AIS log and the
// last decoded AIS message, the target table, the station store and the run control.
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "platform/LogWriter.h"
#include "platform/SerialComm.h"
#include "receiver/Receiver.h"
#include "stations/StationFeed.h"
#include "targets/TargetTable.h"

void frmMain::ComposeReceiver()
{
    receiver::ReceiverHooks hooks;
    hooks.line = [this](short iPort) -> const QString& { return m_intake->m_sCommBuffer[iPort]; };
    hooks.lineTime = [this](short iPort) -> const QDateTime& { return m_intake->m_dCommTime[iPort]; };
    hooks.afterAis = [this](short iPort) { return m_intake->m_bCommAis[iPort]; };
    hooks.lastAisTime = [this]() -> const QDateTime& { return m_ais->lastAisTime(); };
    hooks.lastAisChannel = [this]() -> const QString& { return m_ais->lastAisChannel(); };
    hooks.log = [this](platform::ListBox& list, const QString& sLine) { m_logs->Append(list, sLine, false); };
    hooks.aisData = [this](const QString& sLine) { m_ais->AisData(sLine); };
    hooks.targetSetSignal = [this](const QString& sSignal, const QString& sThreshold) {
        m_targets->TargetSetSignal(sSignal, sThreshold);
    };
    hooks.stationsAddSignal = [this](short iPort) { m_stationFeed->stationsAddSignal(iPort, m_intake->m_sCommBuffer[iPort]); };
    // The ports are made after the tabs: looked up when a command is written.
    hooks.inputPort = [this](short iPort) -> platform::SerialComm& { return *MSComm[iPort]; };
    hooks.commStop = [this] { m_intake->CommStop(); };
    m_receiver = std::make_unique<receiver::Receiver>(
        receiver::ReceiverControls{*txtRxNasaChannel, *cmdRxNasaChannel, *txtRxNasaInterval, *cmdRxNasaInterval,
                                   *chkRxNasaPower, *lstRxData, *StatusBar},
        std::move(hooks));
}
