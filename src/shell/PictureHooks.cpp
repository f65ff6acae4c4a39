// The Plot and Reception tabs' view of the window: the tab control, the station store and
// its clock, the own ship, the run state, the enabled input ports and the station memory.
#include "shell/frmMain.h"

#include "pictures/PictureTabs.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "stations/StationFeed.h"
#include "stationsview/StationsTab.h"
#include "storage/StationMemory.h"

void frmMain::ComposePictureTabs()
{
    pictures::PictureTabsHooks hooks;
    hooks.now = [this] { return m_stationsTab->stationsNowMs(); };
    hooks.liveRun = [this] { return tmrComm->Enabled() && !m_runFlags.m_bPlayback && !m_runFlags.m_bPlaybackBurst; };
    hooks.portEnabled = [this](int i) { return chkCommEnabled[static_cast<size_t>(i)]->Value() == 1; };
    hooks.heldMemoryPath = [this] {
        const storage::StationMemory* memory = m_stationsTab->stationMemory();
        if (!memory || !memory->isOpen() || memory->isReadOnly())
            return QString();
        return memory->path();
    };
    m_pictures =
        std::make_unique<pictures::PictureTabs>(*SSTab, m_stationStore, *m_position, *m_stationFeed, std::move(hooks));
}
