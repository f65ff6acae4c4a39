// The station store's limits as the profile keeps them (section "Station Data", rows in
// frmMain::ProfileSettings): minutes rather than seconds, a stale time never beyond the
// removal time, and the cap in whole stations; and the Stations tab's layout (section
// "Stations Tab").
#include "shell/frmMain.h"

#include "core/ProfileFile.h"
#include "shell/ProfileSettings.h"
#include "stations/view/StationsView.h"

#include <algorithm>
#include <cmath>

shell::StationSettings frmMain::stationsSettings() const
{
    const stations::StationLimits& limits = m_stationStore.limits();
    return {limits.staleSeconds / 60.0, limits.removeSeconds / 60.0, limits.cpaAlarmNm, limits.tcpaAlarmMin,
            double(limits.maxStations)};
}

void frmMain::stationsApplySettings(const shell::StationSettings& settings)
{
    stations::StationLimits limits = m_stationStore.limits();
    limits.removeSeconds = int(settings.dRemoveMinutes * 60);
    limits.staleSeconds = int(std::min(settings.dStaleMinutes, settings.dRemoveMinutes) * 60);
    limits.cpaAlarmNm = settings.dCpaNm;
    limits.tcpaAlarmMin = settings.dTcpaMinutes;
    limits.maxStations = int(std::lround(settings.dMaxStations));
    m_stationStore.setLimits(limits);
}

void frmMain::stationsLayoutLoad(const core::ProfileFile& profile)
{
    if (!m_stationsView)
        return;
    const QString sSection = QString::fromLatin1(stations::StationsView::kProfileSection);
    m_stationsView->applyLayoutSettings([&](const QString& sKey) -> std::optional<QString> {
        QString sValue;
        if (profile.ReadString(sSection, sKey, sValue) <= 0)
            return std::nullopt;
        return sValue;
    });
}

void frmMain::stationsLayoutWrite(core::ProfileFile& profile) const
{
    if (!m_stationsView)
        return;
    const QString sSection = QString::fromLatin1(stations::StationsView::kProfileSection);
    for (const auto& [sKey, sValue] : m_stationsView->layoutSettings())
        profile.WriteString(sSection, sKey, sValue);
}
