// Status reports of the NASA AIS Engine ("$PNMLS"): the receiver log line, the indented
// line under the AIS message it follows, and signal and threshold for that message's row.
#include "shell/frmMain.h"

#include "core/RxNasa.h"
#include "platform/BasicControls.h"

void frmMain::RxNasaDecode(short Index)
{
    const core::RxNasaReport r =
        core::RxNasaDecode(m_sCommBuffer[Index], chkRxNasaPower->Value() == 1, m_bCommAis[Index], m_dtLastAisTime,
                           m_sLastAisChannel, m_dCommTime[Index]);
    RxData(r.sRxLine);
    if (!r.bOk)
        return;
    AisData(r.sAisLine);
    if (r.bSetTarget) {
        TargetSetSignal(r.sSignal, r.sThreshold);
        stationsAddSignal(Index);
    }
}

double frmMain::RxNasaDbm(const QString& sLevel) const { return core::RxNasaDbm(sLevel); }
