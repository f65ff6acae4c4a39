// Start-up and shutdown.
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "reference/ReferenceViews.h"
#include "shell/ProfilePlace.h"
#include "stations/view/StationsTab.h"

void frmMain::Form_Load() { FormInit(); }

void frmMain::FormInit()
{
    const shell::ProfileFiles files = ProfilePaths();
    m_sProfileFile = files.sWrite;
    ProfileLoad(files.sRead);
    if (!m_bWidthStored)
        OpenWideForTabs();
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
}

void frmMain::SetAboutTexts()
{
    lblAboutDescription->SetCaption(
        QStringLiteral("Version %1.%2").arg(MARVOLT_VERSION_MAJOR).arg(MARVOLT_VERSION_MINOR)
        + QStringLiteral("\r\rMarvolt Data for NMEA 0183 Interface"));
    lblAboutDisclaimer->SetCaption(
        QStringLiteral("Marvolt is provided as is, without warranty of any kind.\r"
                       "It is an aid to the watch, never a replacement for a proper lookout.\r"
                       "Positions and ranges are only as good as the AIS and GPS data received.\r"
                       "Copyright (c) 2026 the Marvolt developers."));
}

void frmMain::Form_Unload()
{
    m_intake->CommStop();
    m_stationsTab->stationMemoryClose();
    ProfileSave();
}
