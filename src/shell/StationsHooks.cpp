// The Stations tab's view of the window: the Targets tab's station box, the playback's
// clock, where the station memory is kept.
#include "shell/frmMain.h"

#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/ComboBox.h"
#include "shell/ProfilePlace.h"
#include "shell/WindowProfile.h"
#include "stations/StationFeed.h"
#include "stationsview/StationsTab.h"
#include "storage/DatabasePlace.h"

void frmMain::ComposeStationsTab()
{
    // Before any input: every message, signal report and own-ship change goes through it.
    m_stationFeed = std::make_unique<stations::StationFeed>(m_stationStore);
    stations::StationsTabHooks hooks;
    hooks.playbackTime = [this]() -> const QDateTime& { return m_intake->m_dCommTime[0]; };
    hooks.pick = [this](std::uint32_t mmsi) { cmbTargetTarget->SetText(QString::number(mmsi)); };
    hooks.memoryPath = [this] {
        const QString sPath = storage::DatabaseBesideProfile(m_profile->m_sProfileFile);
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
