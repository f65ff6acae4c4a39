// Start-up and shutdown.
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "reference/ReferenceViews.h"
#include "shell/ProfilePlace.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowProfile.h"
#include "stationsview/StationsTab.h"

void frmMain::Form_Load() { FormInit(); }

void frmMain::FormInit()
{
    const shell::ProfileFiles files = shell::WindowProfile::ProfilePaths();
    m_profile->m_sProfileFile = files.sWrite;
    m_profile->ProfileLoad(files.sRead);
    if (!m_profile->m_bWidthStored)
        m_geometry->OpenWideForTabs();
    m_pictures->PicturesLoad(files.sRead);
    // The sort choice is not kept: every start sorts by MMSI. The click handler is
    // focus-guarded, so nothing is sorted now.
    if (cmbTargetSort->ListIndex() == -1)
        cmbTargetSort->SetListIndex(0);
    m_ais->MessageGridInit();
    SetAboutTexts();
    m_reference->SpecGridInit();
    m_reference->TimingCalc();
    m_intake->CommStop();
    m_stationsTab->stationMemoryOpen();
    m_pictures->receptionMemoryOpen();
    ComposeWeb();
}

void frmMain::Form_Unload()
{
    m_intake->CommStop();
    m_stationsTab->stationMemoryClose();
    m_profile->ProfileSave();
}
