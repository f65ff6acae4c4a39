#pragma once
// The one fixture through which tests reach the window's private state and operations.
// Each accessor returns a reference to the member of the same name.

#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "output/Output.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/FakeCommBackend.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/PictureBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "position/OwnPosition.h"
#include "receiver/Receiver.h"
#include "recording/Player.h"
#include "recording/Recorder.h"
#include "reference/ReferenceViews.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowProfile.h"
#include "stations/StationFeed.h"
#include "stationsview/StationsTab.h"
#include "storage/StationMemory.h"
#include "support/QtPrint.h"
#include "targets/TargetTable.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#define MARVOLT_MEMBER(name) \
    decltype(auto) name() { return (w->name); }
#define MARVOLT_CALL(name)                     \
    template <typename... A>                   \
    decltype(auto) name(A&&... a)              \
    {                                          \
        return w->name(std::forward<A>(a)...); \
    }

class frmMainTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    // Window tests run on scripted ports unless a test asks for real devices.
    virtual bool RealPorts() const { return false; }
    // The station memory of the window: none unless a test asks for one (test executables
    // share a folder, and each window starts empty).
    virtual QString StationMemoryFile() const { return QString(); }
    // The scripted backend of input port 0 or 1, or of the output port (2).
    platform::FakeCommBackend& FakePort(int i);
    // Closes the window as the user does (unload: stop, then save the settings).
    void CloseWindow() { w->close(); }

    // The lines of a list, oldest first.
    static QStringList Lines(const platform::ListBox& list);
    // Indexes of the highlighted lines of a list.
    static std::vector<int> Highlighted(const platform::ListBox& list);
    // Feeds characters to input port Index as if they had just arrived.
    void Feed(short Index, const QString& sChars) { w->m_intake->CommAssemble(Index, sChars); }
    // A sentence with its correct checksum: "$GPGLL,..." -> "$GPGLL,...*hh".
    static QString WithChecksum(const QString& sBody);

    std::unique_ptr<frmMain> w;

    // ---- shell
    MARVOLT_MEMBER(Toolbar)
    MARVOLT_MEMBER(SSTab)
    MARVOLT_MEMBER(StatusBar)
    MARVOLT_MEMBER(m_labels)
    MARVOLT_MEMBER(tmrComm)
    MARVOLT_MEMBER(tmrTime)
    MARVOLT_MEMBER(cdlComm)
    MARVOLT_MEMBER(m_client)
    MARVOLT_MEMBER(m_geometry)
    void LayoutPass() { w->m_geometry->LayoutPass(); }
    MARVOLT_MEMBER(m_profile)
    decltype(auto) m_sProfileFile() { return (w->m_profile->m_sProfileFile); }
    void ProfileLoad(const QString& sFrom = QString()) { w->m_profile->ProfileLoad(sFrom); }
    void ProfileSave() { w->m_profile->ProfileSave(); }
    static QString ProfilePath() { return shell::WindowProfile::ProfilePath(); }
    // ---- input
    MARVOLT_MEMBER(chkCommEnabled)
    MARVOLT_MEMBER(txtCommPort)
    MARVOLT_MEMBER(txtCommSettings)
    MARVOLT_MEMBER(lstCommData)
    MARVOLT_MEMBER(MSComm)
    MARVOLT_MEMBER(MSCommOutput)
    MARVOLT_MEMBER(m_intake)
#define MARVOLT_INTAKE_MEMBER(name) \
    decltype(auto) name() { return (w->m_intake->name); }
#define MARVOLT_INTAKE_CALL(name)                        \
    template <typename... A>                             \
    decltype(auto) name(A&&... a)                        \
    {                                                    \
        return w->m_intake->name(std::forward<A>(a)...); \
    }
    MARVOLT_INTAKE_MEMBER(m_sCommBuffer)
    MARVOLT_INTAKE_MEMBER(m_dCommTime)
    MARVOLT_INTAKE_MEMBER(m_bCommReceived)
    MARVOLT_INTAKE_MEMBER(m_lCommSeconds)
    MARVOLT_INTAKE_MEMBER(m_bCommAis)
    MARVOLT_MEMBER(m_runFlags)
    decltype(auto) m_bRecord() { return (w->m_runFlags.m_bRecord); }
    decltype(auto) m_bPlayback() { return (w->m_runFlags.m_bPlayback); }
    decltype(auto) m_bPlaybackBurst() { return (w->m_runFlags.m_bPlaybackBurst); }
    decltype(auto) m_playback() { return (w->m_player->m_playback); }
    MARVOLT_INTAKE_CALL(NmeaProcess)
    MARVOLT_INTAKE_CALL(tmrComm_Timer)
    MARVOLT_INTAKE_CALL(tmrTime_Timer)
    MARVOLT_INTAKE_CALL(Toolbar_ButtonClick)
    MARVOLT_INTAKE_CALL(DisplayClear)
    MARVOLT_INTAKE_CALL(CommStart)
    MARVOLT_INTAKE_CALL(CommStop)
    MARVOLT_INTAKE_CALL(chkCommEnabled_Click)
#undef MARVOLT_INTAKE_MEMBER
#undef MARVOLT_INTAKE_CALL
    // ---- receiver
    MARVOLT_MEMBER(frmRxNasa)
    MARVOLT_MEMBER(txtRxNasaChannel)
    MARVOLT_MEMBER(cmdRxNasaChannel)
    MARVOLT_MEMBER(txtRxNasaInterval)
    MARVOLT_MEMBER(cmdRxNasaInterval)
    MARVOLT_MEMBER(chkRxNasaPower)
    MARVOLT_MEMBER(lstRxData)
    MARVOLT_MEMBER(frmRxLabel)
    MARVOLT_MEMBER(m_receiver)
    void RxNasaSend(short Index, const QString& sLine) { w->m_receiver->RxNasaSend(Index, sLine); }
    void Delay(double dSeconds) { w->m_receiver->Delay(dSeconds); }
    // ---- ais
    MARVOLT_MEMBER(lstAisData)
    MARVOLT_MEMBER(grdMessageData)
    MARVOLT_MEMBER(m_ais)
    decltype(auto) m_AisBuffer() { return (w->m_ais->m_AisBuffer); }
    decltype(auto) m_AisInProgress() { return (w->m_ais->m_AisInProgress); }
    decltype(auto) m_sLastAisChannel() { return (w->m_ais->m_sLastAisChannel); }
    decltype(auto) m_dtLastAisTime() { return (w->m_ais->m_dtLastAisTime); }
    QString MessageName(qint32 lMessageId) const { return w->m_ais->MessageName(lMessageId); }
    float TextWidth(const QString& sText) const { return w->m_geometry->TextWidth(sText); }
    // ---- position
    MARVOLT_MEMBER(txtGpsLat)
    MARVOLT_MEMBER(txtGpsLon)
    MARVOLT_MEMBER(lstGpsData)
    MARVOLT_MEMBER(m_position)
    decltype(auto) m_dGpsLatitude() { return (w->m_position->m_dGpsLatitude); }
    decltype(auto) m_dGpsLongitude() { return (w->m_position->m_dGpsLongitude); }
    decltype(auto) m_sGllLatitude() { return (w->m_position->m_sGllLatitude); }
    decltype(auto) m_sGllLongitude() { return (w->m_position->m_sGllLongitude); }
    decltype(auto) m_sGllTime() { return (w->m_position->m_sGllTime); }
    // ---- targets
    MARVOLT_MEMBER(cmbTargetSort)
    MARVOLT_MEMBER(cmbTargetTarget)
    MARVOLT_MEMBER(chkTargetTrack)
    MARVOLT_MEMBER(cmbTargetDetail)
    MARVOLT_MEMBER(grdTargetData)
    MARVOLT_MEMBER(m_targets)
#define MARVOLT_TARGET_MEMBER(name) \
    decltype(auto) name() { return (w->m_targets->name); }
#define MARVOLT_TARGET_CALL(name)                         \
    template <typename... A>                              \
    decltype(auto) name(A&&... a)                         \
    {                                                     \
        return w->m_targets->name(std::forward<A>(a)...); \
    }
    MARVOLT_TARGET_CALL(grdTargetData_Click)
    MARVOLT_TARGET_CALL(grdTargetData_DblClick)
    MARVOLT_TARGET_CALL(grdTargetData_MouseMove)
    MARVOLT_TARGET_MEMBER(m_lTargetMessage)
    MARVOLT_TARGET_MEMBER(m_lTargetRow)
    MARVOLT_TARGET_MEMBER(m_lSortCount)
    MARVOLT_TARGET_MEMBER(m_lSortCol)
    MARVOLT_TARGET_MEMBER(m_lSortDirection)
    MARVOLT_TARGET_CALL(TargetUpdate)
    MARVOLT_TARGET_CALL(TargetSetLatLon)
    MARVOLT_TARGET_CALL(TargetSetRangeBearing)
    MARVOLT_TARGET_CALL(TargetSetRotSog)
    MARVOLT_TARGET_CALL(TargetSetInterval)
    MARVOLT_TARGET_CALL(TargetSetSignal)
    MARVOLT_TARGET_CALL(TargetGridInit)
    MARVOLT_TARGET_CALL(TargetSortRows)
    MARVOLT_TARGET_CALL(TargetSort)
    MARVOLT_TARGET_CALL(SortCompare)
    static void GridGetRowCol(platform::FlexGrid& Grid, float X, float Y, qint32& iRow, qint32& iCol)
    {
        targets::TargetTable::GridGetRowCol(Grid, X, Y, iRow, iCol);
    }
#undef MARVOLT_TARGET_MEMBER
#undef MARVOLT_TARGET_CALL
    // ---- reference
    MARVOLT_MEMBER(pctDiagram)
    MARVOLT_MEMBER(LnArrow)
    MARVOLT_MEMBER(lblAboutTitle)
    MARVOLT_MEMBER(lblAboutDescription)
    MARVOLT_MEMBER(lblAboutDisclaimer)
    MARVOLT_MEMBER(grdSpecData)
    MARVOLT_MEMBER(txtTimingRateTx)
    MARVOLT_MEMBER(txtTimingRateRc)
    MARVOLT_MEMBER(txtTimingTimeSpan)
    MARVOLT_MEMBER(cmdTimingApply)
    MARVOLT_MEMBER(pctTiming)
    MARVOLT_MEMBER(lblTimingChA)
    MARVOLT_MEMBER(lblTimingChB)
    MARVOLT_MEMBER(lblTimingChAlternate)
    MARVOLT_MEMBER(m_reference)
    void TimingCalc() { w->m_reference->TimingCalc(); }
    // ---- output
    MARVOLT_MEMBER(chkOutputEnabled)
    MARVOLT_MEMBER(txtOutputPort)
    MARVOLT_MEMBER(txtOutputSettings)
    MARVOLT_MEMBER(chkOutputRMC)
    MARVOLT_MEMBER(lstOutputData)
    MARVOLT_MEMBER(m_output)
    void OutputRmc() { w->m_output->OutputRmc(); }
    // ---- output, recording, playback, commands
    decltype(auto) m_logObserver() { return (w->m_logs->m_logObserver); }
    // Collects into `sent` the lines the output log shows as sent (handed to the device).
    void WatchOutputSent(QStringList& sent)
    {
        m_logObserver() = [this, &sent](const platform::ListBox& list, const QString& sLine, bool bChecked) {
            if (&list == lstOutputData().get() && bChecked)
                sent << sLine;
        };
    }
    MARVOLT_MEMBER(m_recorder)
    MARVOLT_MEMBER(m_player)
    decltype(auto) m_dPlaybackStart() { return (w->m_player->m_dPlaybackStart); }
    decltype(auto) m_dPlaybackFirst() { return (w->m_player->m_dPlaybackFirst); }
    void RecordStart() { w->m_recorder->RecordStart(); }
    decltype(auto) m_iRecordQueueLines() { return (w->m_recorder->m_iRecordQueueLines); }
    decltype(auto) m_recordSinkWrap() { return (w->m_recorder->m_recordSinkWrap); }
    void PlaybackStart(bool bBurst) { w->m_player->PlaybackStart(bBurst); }
    bool PlaybackReadLine(short Index) { return w->m_player->PlaybackReadLine(Index); }
    void PlaybackStep(short Index) { w->m_player->PlaybackStep(Index); }
    void PlaybackBurst(short Index) { w->m_player->PlaybackBurst(Index); }
    decltype(auto) m_iPlaybackSliceMs() { return (w->m_player->m_iPlaybackSliceMs); }
    // ---- Stations tab and station memory
    MARVOLT_MEMBER(m_stationsTab)
    decltype(auto) m_stationsView() { return (w->m_stationsTab->m_stationsView); }
    decltype(auto) m_stationMemory() { return (w->m_stationsTab->m_stationMemory); }
    decltype(auto) m_stationMemoryTimer() { return (w->m_stationsTab->m_stationMemoryTimer); }
    // The station memory of windows made from now on (empty: none).
    static void SetStationMemoryFile(const QString& sPath) { stations::StationsTab::s_sStationMemoryFile = sPath; }
    static void SetStationMemoryKept(int iKept) { stations::StationsTab::s_iStationMemoryKept = iKept; }
    // The station memory where the window keeps it: beside the profile it writes.
    static void UseStationMemoryBesideProfile() { stations::StationsTab::s_sStationMemoryFile.reset(); }
    void stationMemoryOpen() { w->m_stationsTab->stationMemoryOpen(); }
    // ---- plot and reception
    MARVOLT_MEMBER(m_pictures)
    decltype(auto) m_reception() { return (w->m_pictures->m_reception); }
    decltype(auto) m_receptionTab() { return (w->m_pictures->m_receptionTab); }
    decltype(auto) m_iReceptionTab() { return (w->m_pictures->m_iReceptionTab); }
    decltype(auto) m_plotTab() { return (w->m_pictures->m_plotTab); }
    decltype(auto) m_plotSource() { return (w->m_pictures->m_plotSource); }
    MARVOLT_MEMBER(m_stationStore)
    MARVOLT_MEMBER(m_stationFeed)
    // ---- web view
    MARVOLT_MEMBER(m_web)
    MARVOLT_CALL(ComposeWeb)
};
