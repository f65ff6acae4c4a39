// The station store's limits as the profile keeps them (section "Station Data", rows in
// frmMain::ProfileSettings): minutes rather than seconds, and a stale time never beyond
// the removal time.
#include "shell/frmMain.h"

#include "shell/ProfileSettings.h"

#include <algorithm>

shell::StationSettings frmMain::stationsSettings() const
{
    const stations::StationLimits& limits = m_stationStore.limits();
    return {limits.staleSeconds / 60.0, limits.removeSeconds / 60.0, limits.cpaAlarmNm, limits.tcpaAlarmMin};
}

void frmMain::stationsApplySettings(const shell::StationSettings& settings)
{
    stations::StationLimits limits = m_stationStore.limits();
    limits.removeSeconds = int(settings.dRemoveMinutes * 60);
    limits.staleSeconds = int(std::min(settings.dStaleMinutes, settings.dRemoveMinutes) * 60);
    limits.cpaAlarmNm = settings.dCpaNm;
    limits.tcpaAlarmMin = settings.dTcpaMinutes;
    m_stationStore.setLimits(limits);
}
