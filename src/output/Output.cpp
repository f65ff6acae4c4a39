// The output port: RMC sentences made from GLL. Forwarding of the accepted input lines,
// the output log and the port's event markers are part of the intake (src/input).
#include "shell/frmMain.h"

#include "core/Gps.h"
#include "platform/Clock.h"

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
    OutputSend(sRmc + QStringLiteral("\r\n"));
    OutputData(sRmc, true);
}
