// The Stations tab's view of the window: the Targets tab's station box, the playback's
// clock, where the station memory is kept.
#include "shell/frmMain.h"

#include "platform/Bars.h"
#include "platform/ComboBox.h"
#include "shell/ProfilePlace.h"
#include "shell/WindowProfile.h"
#include "stations/view/StationsTab.h"
#include "storage/DatabasePlace.h"

void frmMain::ComposeStationsTab()
{
    stations::StationsTabHooks hooks;
    hooks.playbackTime = [this]() -> const QDateTime& { return m_dCommTime[0]; };
    hooks.pick = [this](std::uint32_t mmsi) { cmbTargetTarget->SetText(QString::number(mmsi)); };
    hooks.memoryPath = [this] {
        const QString sPath =
            s_sStationMemoryFile ? *s_sStationMemoryFile : storage::DatabaseBesideProfile(m_profile->m_sProfileFile);
        // Beside a profile in the user's configuration folder, which the first save at exit makes.
        if (!sPath.isEmpty() && !s_sStationMemoryFile)
            shell::MakeUserFolderFor(sPath);
        return sPath;
    };
    hooks.memoryKept = [] { return s_iStationMemoryKept; };
    m_stationsTab = std::make_unique<stations::StationsTab>(
        stations::StationsTabParts{m_stationStore, *SSTab->AddPage(QStringLiteral("Stations")), *StatusBar, m_sRunFault,
                                   m_runFlags, m_stationMemory},
        std::move(hooks));
}

qint64 frmMain::stationsNowMs() { return m_stationsTab->stationsNowMs(); }
void frmMain::stationsRunEnding() { m_stationsTab->stationsRunEnding(); }
