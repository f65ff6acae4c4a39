// The Stations tab's view of the window (the Targets tab's station box, the playback's
// clock, where the station memory is kept), and the station store's limits as the profile
// keeps them (section "Station Data", rows in frmMain::ProfileSettings): minutes rather
// than seconds, a stale time never beyond the removal time, and the cap in whole stations.
#include "shell/frmMain.h"

#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/ComboBox.h"
#include "shell/ProfilePlace.h"
#include "shell/ProfileSettings.h"
#include "stations/StationFeed.h"
#include "stations/view/StationsTab.h"
#include "storage/DatabasePlace.h"

#include <algorithm>
#include <cmath>

void frmMain::ComposeStationsTab()
{
    // Before any input: every message, signal report and own-ship change goes through it.
    m_stationFeed = std::make_unique<stations::StationFeed>(m_stationStore);
    stations::StationsTabHooks hooks;
    hooks.playbackTime = [this]() -> const QDateTime& { return m_intake->m_dCommTime[0]; };
    hooks.pick = [this](std::uint32_t mmsi) { cmbTargetTarget->SetText(QString::number(mmsi)); };
    hooks.memoryPath = [this] {
        const QString sPath = storage::DatabaseBesideProfile(m_sProfileFile);
        // Beside a profile in the user's configuration folder, which the first save at exit makes.
        if (!sPath.isEmpty())
            shell::MakeUserFolderFor(sPath);
        return sPath;
    };
    m_stationsTab = std::make_unique<stations::StationsTab>(
        stations::StationsTabParts{m_stationStore, *SSTab->AddPage(QStringLiteral("Stations")), *StatusBar,
                                   m_intake->m_sRunFault, m_runFlags},
        std::move(hooks));
}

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
