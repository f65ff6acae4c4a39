// The output port: sending what is forwarded, its faults and event markers, and RMC
// sentences made from GLL. Which lines are forwarded is decided by the intake (src/input).
#include "shell/frmMain.h"

#include "core/Gps.h"
#include "core/Nmea.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/SerialComm.h"

// The output log shows what was handed to the device: a line dropped because the device
// does not keep up, a line while a network connection is being made again, and any line
// after the device failed or went away are not shown. Nothing here waits for the device
// or stops input.
void frmMain::OutputLine(const QString& sLine)
{
    platform::WriteResult result = platform::WriteResult::Failed;
    try {
        result = MSCommOutput->Output(sLine + QStringLiteral("\r\n"));
    } catch (const platform::CommError& e) {
        if (!m_bOutputFailed) {
            m_bOutputFailed = true;
            RunFaultShow(QStringLiteral("Output Comm - ") + e.Description());
            OutputData(QStringLiteral("<<Output Error: %1>>").arg(e.Description()), false);
        }
        return;
    }
    if ((result == platform::WriteResult::Dropped || result == platform::WriteResult::Partly) && !m_bOutputDropped) {
        m_bOutputDropped = true;
        if (!m_bOutputFailed)
            RunFaultShow(QStringLiteral("Output - too slow, lines dropped"));
    }
    if (result == platform::WriteResult::Written || result == platform::WriteResult::Partly)
        OutputData(sLine, true);
}

void frmMain::MSCommOutput_OnComm()
{
    const int iEvent = MSCommOutput->CommEvent();
    OutputData(core::CommEventMarker(iEvent), false);
    if (iEvent == platform::comEventDeviceLost) {
        // The port is closed: nothing more is written, and panel 2 says why.
        m_bOutputFailed = true;
        RunFaultShow(QStringLiteral("Output Comm - ") + MSCommOutput->LostDescription());
    }
}

// NMEA 0183 RMC with talker EC from the last GLL fields: zero speed, course and
// variation, the local date of the computer (the time is the GLL's UTC time, so near
// midnight the two may belong to different days). Sent before the GLL line it was made
// from, since the GLL line is forwarded once the decoder and this have run.
void frmMain::OutputRmc()
{
    const QString sRmc =
        core::OutputRmcSentence(m_sGllTime, m_sGllLatitude, m_sGllLongitude, platform::Clock::Now().date());
    if (sRmc.isEmpty())
        return; // no GLL fix with status A as far as its time field
    OutputLine(sRmc);
}
