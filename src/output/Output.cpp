// The output port: sending what is forwarded, its faults and event markers, and RMC
// sentences made from GLL. Which lines are forwarded is decided by the intake (src/input).
#include "output/Output.h"

#include "core/Gps.h"
#include "core/Nmea.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"

#include <utility>

namespace output {

Output::Output(platform::CheckBox& chkOutputEnabled_, platform::TextBox& txtOutputPort_,
               platform::TextBox& txtOutputSettings_, platform::ListBox& lstOutputData_,
               platform::SerialComm& MSCommOutput_, platform::StatusBar& StatusBar_, OutputHooks hooks)
    : chkOutputEnabled(chkOutputEnabled_), txtOutputPort(txtOutputPort_), txtOutputSettings(txtOutputSettings_),
      lstOutputData(lstOutputData_), MSCommOutput(MSCommOutput_), StatusBar(StatusBar_), m_hooks(std::move(hooks))
{}

void Output::OutputData(const QString& sLine, bool bChecked) { m_hooks.logAppend(lstOutputData, sLine, bChecked); }

// The output log shows what was handed to the device: a line dropped because the device
// does not keep up, a line while a network connection is being made again, and any line
// after the device failed or went away are not shown. Nothing here waits for the device
// or stops input.
void Output::OutputLine(const QString& sLine)
{
    platform::WriteResult result = platform::WriteResult::Failed;
    try {
        result = MSCommOutput.Output(sLine + QStringLiteral("\r\n"));
    } catch (const platform::CommError& e) {
        if (!m_bOutputFailed) {
            m_bOutputFailed = true;
            m_hooks.runFaultShow(QStringLiteral("Output Comm - ") + e.Description());
            OutputData(QStringLiteral("<<Output Error: %1>>").arg(e.Description()), false);
        }
        return;
    }
    if ((result == platform::WriteResult::Dropped || result == platform::WriteResult::Partly) && !m_bOutputDropped) {
        m_bOutputDropped = true;
        if (!m_bOutputFailed)
            m_hooks.runFaultShow(QStringLiteral("Output - too slow, lines dropped"));
    }
    if (result == platform::WriteResult::Written || result == platform::WriteResult::Partly)
        OutputData(sLine, true);
}

bool Output::OutputOpen()
{
    if (chkOutputEnabled.Value() != 1)
        return true;
    try {
        MSCommOutput.SetCommPort(txtOutputPort.Text());
        MSCommOutput.SetSettings(txtOutputSettings.Text());
        MSCommOutput.SetPortOpen(true);
    } catch (const platform::CommError& e) {
        StatusBar.SetPanelText(2, QStringLiteral("Output Comm - ") + e.Description());
        m_hooks.commStop();
        return false;
    }
    return true;
}

void Output::MSCommOutput_OnComm()
{
    const int iEvent = MSCommOutput.CommEvent();
    OutputData(core::CommEventMarker(iEvent), false);
    if (iEvent == platform::comEventDeviceLost) {
        // The port is closed until the device is back: nothing is written meanwhile, and
        // panel 2 says why.
        m_bOutputFailed = true;
        m_hooks.runFaultShow(QStringLiteral("Output Comm - ") + MSCommOutput.LostDescription());
    }
    // The device is open again: the lines from now on are written (none of those lost
    // meanwhile); a later failure is reported again.
    if (iEvent == platform::comEventDeviceBack)
        m_bOutputFailed = false;
}

// NMEA 0183 RMC with talker EC from the last GLL fields: zero speed, course and
// variation, the local date of the computer (the time is the GLL's UTC time, so near
// midnight the two may belong to different days). Sent before the GLL line it was made
// from, since the GLL line is forwarded once the decoder and this have run.
void Output::OutputRmc()
{
    const GllFields gll = m_hooks.lastGll();
    const QString sRmc =
        core::OutputRmcSentence(gll.sTime, gll.sLatitude, gll.sLongitude, platform::Clock::Now().date());
    if (sRmc.isEmpty())
        return; // no GLL fix with status A as far as its time field
    OutputLine(sRmc);
}

void Output::Close()
{
    if (MSCommOutput.PortOpen() || MSCommOutput.Reopening()) // a lost device is tried no more
        MSCommOutput.SetPortOpen(false);
}

void Output::DisplayClear()
{
    lstOutputData.Clear();
    m_bOutputDropped = false;
}

} // namespace output
