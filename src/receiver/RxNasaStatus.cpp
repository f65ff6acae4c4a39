// Status reports of the NASA AIS Engine ("$PNMLS"): the receiver log line, the indented
// line under the AIS message it follows, and signal and threshold for that message's row.
#include "receiver/Receiver.h"

#include "core/RxNasaReport.h"
#include "platform/BasicControls.h"

namespace receiver {

void Receiver::RxNasaDecode(short Index)
{
    const core::RxNasaReport r =
        core::RxNasaDecode(m_hooks.line(Index), m_controls.chkRxNasaPower.Value() == 1, m_hooks.afterAis(Index),
                           m_hooks.lastAisTime(), m_hooks.lastAisChannel(), m_hooks.lineTime(Index));
    RxData(r.sRxLine);
    if (!r.bOk)
        return;
    m_hooks.aisData(r.sAisLine);
    if (r.bSetTarget) {
        m_hooks.targetSetSignal(r.sSignal, r.sThreshold);
        m_hooks.stationsAddSignal(Index);
    }
}

void Receiver::RxData(const QString& sLine) { m_hooks.log(m_controls.lstRxData, sLine); }

} // namespace receiver
