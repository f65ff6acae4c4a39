// Start-up and shutdown.
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "recording/Recorder.h"
#include "reference/ReferenceViews.h"
#include "shell/ProfilePlace.h"
#include "shell/ProfileSettings.h"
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
    AlertsStart(files.sRead);
    ComposeWeb();
}

// Only a shown window: the replay tool, the tests and the headless service make windows they
// never show, and a profile's choice must not start a live run behind a playback.
void frmMain::FirstShown()
{
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_profile->launchSettings().dStartAtLaunch == 1)
        RunAtLaunch();
}

void frmMain::RunAtLaunch()
{
    if (tmrComm->Enabled())
        return;
    Toolbar->Click(QStringLiteral("Start"));
    // A port that did not open stopped the run; panel 2 says why.
    if (!tmrComm->Enabled())
        return;
    // A daily folder records without asking, as the Record button does with it.
    if (!m_profile->recordingSettings().sDailyFolder.trimmed().isEmpty()) {
        m_recorder->RecordStart();
        return;
    }
    const QString& sFile = m_profile->launchSettings().sRecordFile;
    if (sFile.isEmpty())
        return;
    QString sError;
    if (!m_recorder->RecordStartFile(sFile, &sError))
        m_intake->RunFaultShow(QStringLiteral("Record - %1: %2").arg(sFile, sError));
}

void frmMain::UnloadKeepingProfile()
{
    m_intake->CommStop();
    m_stationsTab->stationMemoryClose();
}

void frmMain::Form_Unload()
{
    UnloadKeepingProfile();
    m_profile->ProfileSave();
}
