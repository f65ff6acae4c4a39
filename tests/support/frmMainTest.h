#pragma once
// The fixture the window tests derive from: it makes the window and reaches its parts through
// shell::WindowAccess. Each accessor returns the member or part of the same name. The
// accessors into a subsystem are templates, so the subsystem's class need only be complete
// where a test uses them: a test includes the header of each part it reaches.

#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "support/QtPrint.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class frmMain;
namespace platform {
class FakeCommBackend;
}

// The window's control of that name.
#define MARVOLT_CONTROL(name) \
    decltype(auto) name() { return (Access().controls().name); }
// The member `member` of the window's part `part` (a WindowAccess function), as `name`.
#define MARVOLT_PART_MEMBER(name, part, member) \
    template <typename T = void>                \
    decltype(auto) name()                       \
    {                                           \
        return (Deferred<T>().part().member);   \
    }
// The part's operation of that name.
#define MARVOLT_PART_CALL(name, part)                               \
    template <typename... A>                                        \
    decltype(auto) name(A&&... a)                                   \
    {                                                               \
        return Deferred<A...>().part().name(std::forward<A>(a)...); \
    }
// The part itself, by reference.
#define MARVOLT_PART(name, part)       \
    template <typename T = void>       \
    decltype(auto) name()              \
    {                                  \
        return (Deferred<T>().part()); \
    }
// The part, or the object `member` of the part, by address (where the window holds it by pointer).
#define MARVOLT_PART_POINTER(name, part) \
    template <typename T = void>         \
    auto name()                          \
    {                                    \
        return &Deferred<T>().part();    \
    }
#define MARVOLT_PART_MEMBER_POINTER(name, part, member) \
    template <typename T = void>                        \
    auto name()                                         \
    {                                                   \
        return &Deferred<T>().part().member;            \
    }

class frmMainTest : public ::testing::Test {
public:
    frmMainTest();
    ~frmMainTest() override;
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
    void CloseWindow();

    // The lines of a list, oldest first.
    static QStringList Lines(const platform::ListBox& list);
    // Indexes of the highlighted lines of a list.
    static std::vector<int> Highlighted(const platform::ListBox& list);
    // Feeds characters to input port Index as if they had just arrived.
    void Feed(short Index, const QString& sChars);
    // A sentence with its correct checksum: "$GPGLL,..." -> "$GPGLL,...*hh".
    static QString WithChecksum(const QString& sBody);

    std::unique_ptr<frmMain> w;
    // The way in to the parts of w.
    shell::WindowAccess Access() const { return shell::WindowAccess(*w); }

    // ---- shell
    MARVOLT_CONTROL(Toolbar)
    MARVOLT_CONTROL(SSTab)
    MARVOLT_CONTROL(StatusBar)
    MARVOLT_CONTROL(m_labels)
    MARVOLT_CONTROL(tmrComm)
    MARVOLT_CONTROL(tmrTime)
    MARVOLT_CONTROL(cdlComm)
    MARVOLT_CONTROL(m_client)
    MARVOLT_PART_POINTER(m_geometry, geometry)
    MARVOLT_PART_CALL(LayoutPass, geometry)
    MARVOLT_PART_POINTER(m_profile, profile)
    MARVOLT_PART_MEMBER(m_sProfileFile, profile, m_sProfileFile)
    MARVOLT_PART_CALL(ProfileLoad, profile)
    MARVOLT_PART_CALL(ProfileSave, profile)
    static QString ProfilePath();
    // ---- input
    MARVOLT_CONTROL(chkCommEnabled)
    MARVOLT_CONTROL(txtCommPort)
    MARVOLT_CONTROL(txtCommSettings)
    MARVOLT_CONTROL(lstCommData)
    MARVOLT_CONTROL(MSComm)
    MARVOLT_CONTROL(MSCommOutput)
    MARVOLT_PART_POINTER(m_intake, intake)
    MARVOLT_PART_MEMBER(m_sCommBuffer, intake, m_sCommBuffer)
    MARVOLT_PART_MEMBER(m_dCommTime, intake, m_dCommTime)
    MARVOLT_PART_MEMBER(m_bCommReceived, intake, m_bCommReceived)
    MARVOLT_PART_MEMBER(m_lCommSeconds, intake, m_lCommSeconds)
    MARVOLT_PART_MEMBER(m_bCommAis, intake, m_bCommAis)
    MARVOLT_PART(m_runFlags, runFlags)
    MARVOLT_PART_MEMBER(m_bRecord, runFlags, m_bRecord)
    MARVOLT_PART_MEMBER(m_bPlayback, runFlags, m_bPlayback)
    MARVOLT_PART_MEMBER(m_bPlaybackBurst, runFlags, m_bPlaybackBurst)
    MARVOLT_PART_CALL(NmeaProcess, intake)
    MARVOLT_PART_CALL(tmrComm_Timer, intake)
    MARVOLT_PART_CALL(tmrTime_Timer, intake)
    MARVOLT_PART_CALL(Toolbar_ButtonClick, intake)
    MARVOLT_PART_CALL(DisplayClear, intake)
    MARVOLT_PART_CALL(CommStart, intake)
    MARVOLT_PART_CALL(CommStop, intake)
    MARVOLT_PART_CALL(chkCommEnabled_Click, intake)
    // ---- receiver
    MARVOLT_CONTROL(frmRxNasa)
    MARVOLT_CONTROL(txtRxNasaChannel)
    MARVOLT_CONTROL(cmdRxNasaChannel)
    MARVOLT_CONTROL(txtRxNasaInterval)
    MARVOLT_CONTROL(cmdRxNasaInterval)
    MARVOLT_CONTROL(chkRxNasaPower)
    MARVOLT_CONTROL(lstRxData)
    MARVOLT_CONTROL(frmRxLabel)
    MARVOLT_PART_POINTER(m_receiver, receiver)
    MARVOLT_PART_CALL(RxNasaSend, receiver)
    MARVOLT_PART_CALL(Delay, receiver)
    // ---- ais
    MARVOLT_CONTROL(lstAisData)
    MARVOLT_CONTROL(grdMessageData)
    MARVOLT_PART_POINTER(m_ais, ais)
    MARVOLT_PART_MEMBER(m_AisBuffer, ais, aisBuffers())
    MARVOLT_PART_MEMBER(m_AisInProgress, ais, aisInProgress())
    MARVOLT_PART_MEMBER(m_sLastAisChannel, ais, lastAisChannel())
    MARVOLT_PART_MEMBER(m_dtLastAisTime, ais, lastAisTime())
    MARVOLT_PART_CALL(MessageName, ais)
    MARVOLT_PART_CALL(TextWidth, geometry)
    // ---- position
    MARVOLT_CONTROL(txtGpsLat)
    MARVOLT_CONTROL(txtGpsLon)
    MARVOLT_CONTROL(lstGpsData)
    MARVOLT_PART_POINTER(m_position, position)
    MARVOLT_PART_MEMBER(m_dGpsLatitude, position, GpsLatitude())
    MARVOLT_PART_MEMBER(m_dGpsLongitude, position, GpsLongitude())
    MARVOLT_PART_MEMBER(m_sGllLatitude, position, GllLatitude())
    MARVOLT_PART_MEMBER(m_sGllLongitude, position, GllLongitude())
    MARVOLT_PART_MEMBER(m_sGllTime, position, GllTime())
    // ---- targets
    MARVOLT_CONTROL(cmbTargetSort)
    MARVOLT_CONTROL(cmbTargetTarget)
    MARVOLT_CONTROL(chkTargetTrack)
    MARVOLT_CONTROL(cmbTargetDetail)
    MARVOLT_CONTROL(grdTargetData)
    MARVOLT_PART_POINTER(m_targets, targets)
    MARVOLT_PART_CALL(grdTargetData_Click, targets)
    MARVOLT_PART_CALL(grdTargetData_DblClick, targets)
    MARVOLT_PART_CALL(grdTargetData_MouseMove, targets)
    MARVOLT_PART_MEMBER(m_lTargetMessage, targets, m_lTargetMessage)
    MARVOLT_PART_MEMBER(m_lTargetRow, targets, m_lTargetRow)
    MARVOLT_PART_MEMBER(m_lSortCount, targets, m_lSortCount)
    MARVOLT_PART_MEMBER(m_lSortCol, targets, m_lSortCol)
    MARVOLT_PART_MEMBER(m_lSortDirection, targets, m_lSortDirection)
    MARVOLT_PART_CALL(TargetUpdate, targets)
    MARVOLT_PART_CALL(TargetSetLatLon, targets)
    MARVOLT_PART_CALL(TargetSetRangeBearing, targets)
    MARVOLT_PART_CALL(TargetSetRotSog, targets)
    MARVOLT_PART_CALL(TargetSetInterval, targets)
    MARVOLT_PART_CALL(TargetSetSignal, targets)
    MARVOLT_PART_CALL(TargetGridInit, targets)
    MARVOLT_PART_CALL(TargetSortRows, targets)
    MARVOLT_PART_CALL(TargetSort, targets)
    MARVOLT_PART_CALL(SortCompare, targets)
    static void GridGetRowCol(platform::FlexGrid& Grid, float X, float Y, qint32& iRow, qint32& iCol);
    // ---- reference
    MARVOLT_CONTROL(pctDiagram)
    MARVOLT_CONTROL(LnArrow)
    MARVOLT_CONTROL(lblAboutTitle)
    MARVOLT_CONTROL(lblAboutDescription)
    MARVOLT_CONTROL(lblAboutDisclaimer)
    MARVOLT_CONTROL(grdSpecData)
    MARVOLT_CONTROL(txtTimingRateTx)
    MARVOLT_CONTROL(txtTimingRateRc)
    MARVOLT_CONTROL(txtTimingTimeSpan)
    MARVOLT_CONTROL(cmdTimingApply)
    MARVOLT_CONTROL(pctTiming)
    MARVOLT_CONTROL(lblTimingChA)
    MARVOLT_CONTROL(lblTimingChB)
    MARVOLT_CONTROL(lblTimingChAlternate)
    MARVOLT_PART_POINTER(m_reference, reference)
    MARVOLT_PART_CALL(TimingCalc, reference)
    // ---- output
    MARVOLT_CONTROL(chkOutputEnabled)
    MARVOLT_CONTROL(txtOutputPort)
    MARVOLT_CONTROL(txtOutputSettings)
    MARVOLT_CONTROL(chkOutputRMC)
    MARVOLT_CONTROL(lstOutputData)
    MARVOLT_PART_POINTER(m_output, output)
    MARVOLT_PART_CALL(OutputRmc, output)
    // ---- log lists, recording, playback
    MARVOLT_PART_MEMBER(m_logObserver, logs, m_logObserver)
    // Collects into `sent` the lines the output log shows as sent (handed to the device).
    void WatchOutputSent(QStringList& sent);
    MARVOLT_PART_POINTER(m_recorder, recorder)
    MARVOLT_PART_POINTER(m_player, player)
    MARVOLT_PART_MEMBER(m_playback, player, playback())
    MARVOLT_PART_MEMBER(m_dPlaybackStart, player, playbackStart())
    MARVOLT_PART_MEMBER(m_dPlaybackFirst, player, playbackFirst())
    MARVOLT_PART_CALL(RecordStart, recorder)
    MARVOLT_PART_MEMBER(m_iRecordQueueLines, recorder, m_iRecordQueueLines)
    MARVOLT_PART_MEMBER(m_recordSinkWrap, recorder, m_recordSinkWrap)
    MARVOLT_PART_CALL(PlaybackStart, player)
    MARVOLT_PART_CALL(PlaybackReadLine, player)
    MARVOLT_PART_CALL(PlaybackStep, player)
    MARVOLT_PART_CALL(PlaybackBurst, player)
    MARVOLT_PART_MEMBER(m_iPlaybackSliceMs, player, m_iPlaybackSliceMs)
    // ---- Stations tab and station memory
    MARVOLT_PART_POINTER(m_stationsTab, stationsTab)
    MARVOLT_PART_MEMBER_POINTER(m_stationsView, stationsTab, stationsView())
    MARVOLT_PART_MEMBER(m_stationMemory, stationsTab, stationMemory())
    MARVOLT_PART_MEMBER(m_stationMemoryTimer, stationsTab, stationMemoryTimer())
    MARVOLT_PART_CALL(stationMemoryOpen, stationsTab)
    // The station memory of windows made from now on (empty: none).
    static void SetStationMemoryFile(const QString& sPath) { shell::WindowAccess::SetStationMemoryFile(sPath); }
    static void SetStationMemoryKept(int iKept) { shell::WindowAccess::SetStationMemoryKept(iKept); }
    // The station memory where the window keeps it: beside the profile it writes.
    static void UseStationMemoryBesideProfile() { shell::WindowAccess::SetStationMemoryFile(std::nullopt); }
    // ---- plot and reception
    MARVOLT_PART_POINTER(m_pictures, pictures)
    MARVOLT_PART_MEMBER_POINTER(m_reception, pictures, reception())
    MARVOLT_PART_MEMBER_POINTER(m_receptionTab, pictures, receptionTab())
    MARVOLT_PART_MEMBER(m_iReceptionTab, pictures, receptionTabIndex())
    MARVOLT_PART_MEMBER_POINTER(m_plotTab, pictures, plotTab())
    MARVOLT_PART_MEMBER_POINTER(m_plotSource, pictures, plotSource())
    MARVOLT_PART(m_stationStore, stationStore)
    MARVOLT_PART_POINTER(m_stationFeed, stationFeed)
    // ---- web view (null while the profile does not enable it)
    template <typename T = void>
    auto m_web()
    {
        return Deferred<T>().web();
    }
    void ComposeWeb() { Access().composeWeb(); }
    // ---- alarms
    MARVOLT_PART_POINTER(m_alerts, alerts)

private:
    // Access(), as a type that depends on T: what a template accessor does with a part is
    // checked where it is used, after the test has included the part's header.
    template <typename... T>
    std::conditional_t<sizeof...(T) >= 0, shell::WindowAccess, void> Deferred() const
    {
        return Access();
    }
};
