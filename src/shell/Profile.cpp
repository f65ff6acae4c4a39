// The settings profile: read once at load into the controls, written once at unload
// from them.
#include "shell/WindowProfile.h"

#include "core/ProfileFile.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/TextBox.h"
#include "shell/ProfilePlace.h"
#include "shell/ProfileSettings.h"
#include "shell/WindowControls.h"
#include "shell/WindowGeometry.h"
#include "stations/StationStore.h"
#include "stationsview/StationsTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace {
const QString kNmea = QStringLiteral("Nmea Data");
const QString kReceiver = QStringLiteral("Receiver Data");
const QString kGps = QStringLiteral("Gps Data");
const QString kTarget = QStringLiteral("Target Data");
const QString kOutput = QStringLiteral("Output Data");
const QString kStations = QStringLiteral("Station Data");
const QString kWindow = QStringLiteral("Window Data");
const QString kWindowState = QStringLiteral("Window State");
const QString kWeb = QStringLiteral("Web");
const QString kOptions = QStringLiteral("Options");
const QString kRecording = QStringLiteral("Recording");

// One callable of several lambdas, for std::visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A stored check-box state: a whole number 0, 1 or 2; anything else is not applied.
bool CheckValue(const QString& sText, int& iValue)
{
    bool bOk = false;
    const int v = sText.trimmed().toInt(&bOk);
    if (!bOk || v < 0 || v > 2)
        return false;
    iValue = v;
    return true;
}

// A stored window value a window can take: Qt keeps a window within QWIDGETSIZE_MAX
// pixels each way, so anything beyond that many twips is damage (99999999999 would not
// even fit an int) and is not applied.
bool WindowTwips(float fValue, int& iTwips)
{
    if (!(std::fabs(fValue) <= platform::PixelsToTwips(QWIDGETSIZE_MAX)))
        return false;
    iTwips = static_cast<int>(fValue);
    return true;
}
} // namespace

QString shell::UserProfileFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("marvolt.Ini"));
}

void shell::MakeUserFolderFor(const QString& sFile)
{
    const QString sFolder = QFileInfo(sFile).absolutePath();
    if (sFolder == QFileInfo(UserProfileFile()).absolutePath())
        QDir().mkpath(sFolder);
}

bool shell::ProfileWritable(const QString& sPath)
{
    const QFileInfo file(sPath);
    if (file.isDir() || !QFileInfo(file.absolutePath()).isWritable())
        return false;
    return !file.exists() || file.isWritable();
}

shell::ProfileFiles shell::ProfileFilesFor(const QString& sExecutable)
{
    const QFileInfo exe(sExecutable);
    const QFileInfo beside(QDir(exe.absolutePath()).filePath(exe.completeBaseName() + QStringLiteral(".Ini")));
    const QFileInfo user(UserProfileFile());
    if (ProfileWritable(beside.filePath())) {
        const bool bUserNewer = beside.exists() && user.exists() && user.lastModified() > beside.lastModified();
        return {bUserNewer ? user.filePath() : beside.filePath(), beside.filePath()};
    }
    return {user.exists() ? user.filePath() : beside.filePath(), user.filePath()};
}

QString shell::ProfileFileFor(const QString& sExecutable) { return ProfileFilesFor(sExecutable).sRead; }

namespace shell {

WindowProfile::WindowProfile(QMainWindow& window, WindowControls& controls, WindowGeometry& geometry,
                             stations::StationStore& stationStore, stations::StationsTab* stationsTab,
                             pictures::PictureTabs& pictures)
    : m_window(window), m_controls(controls), m_geometry(geometry), m_stationStore(stationStore),
      m_stationsTab(stationsTab), m_pictures(pictures), m_web(std::make_unique<WebProfileSettings>()),
      m_launch(std::make_unique<LaunchProfileSettings>()),
      m_recording(std::make_unique<RecordingProfileSettings>())
{}

WindowProfile::~WindowProfile() = default;

ProfileFiles WindowProfile::ProfilePaths()
{
    if (s_sProfileOverride)
        return {*s_sProfileOverride, *s_sProfileOverride};
    return ProfileFilesFor(QCoreApplication::applicationFilePath());
}

QString WindowProfile::ProfilePath() { return ProfilePaths().sWrite; }

std::vector<ProfileSetting> WindowProfile::ProfileSettings(StationSettings& stations) const
{
    const WindowControls& c = m_controls;
    std::vector<ProfileSetting> rows;
    for (int i = 0; i < 2; ++i) {
        const QString sNo = QString::number(i);
        rows.push_back({kNmea, QStringLiteral("Enabled #") + sNo, c.chkCommEnabled[i].get()});
        rows.push_back({kNmea, QStringLiteral("Comm Port #") + sNo, c.txtCommPort[i].get()});
        rows.push_back({kNmea, QStringLiteral("Settings #") + sNo, c.txtCommSettings[i].get()});
    }
    rows.push_back({kReceiver, QStringLiteral("Nasa Power"), c.chkRxNasaPower.get()});
    rows.push_back({kGps, QStringLiteral("Latitude"), c.txtGpsLat.get()});
    rows.push_back({kGps, QStringLiteral("Longitude"), c.txtGpsLon.get()});
    // A text naming no item changes nothing.
    rows.push_back({kTarget, QStringLiteral("Detail"), c.cmbTargetDetail.get()});
    rows.push_back({kTarget, QStringLiteral("Target"), c.cmbTargetTarget.get()});
    rows.push_back({kOutput, QStringLiteral("Enabled"), c.chkOutputEnabled.get()});
    rows.push_back({kOutput, QStringLiteral("Comm Port"), c.txtOutputPort.get()});
    rows.push_back({kOutput, QStringLiteral("Settings"), c.txtOutputSettings.get()});
    // Minutes without a message before a station is stale and before it is removed (at
    // most a week: the store keeps no station longer), and the CPA (nm) and TCPA (minutes)
    // below which a station is dangerous.
    constexpr double kWeekMinutes = 7 * 24 * 60;
    rows.push_back(
        {kStations, QStringLiteral("Stale Minutes"), NumberSetting{&stations.dStaleMinutes, 0.5, kWeekMinutes}});
    rows.push_back(
        {kStations, QStringLiteral("Remove Minutes"), NumberSetting{&stations.dRemoveMinutes, 1, kWeekMinutes}});
    rows.push_back({kStations, QStringLiteral("CPA Alarm"), NumberSetting{&stations.dCpaNm, 0, 100}});
    rows.push_back({kStations, QStringLiteral("TCPA Alarm"), NumberSetting{&stations.dTcpaMinutes, 0, 24 * 60}});
    // Stations the store holds at most; beyond them the longest unheard is dropped.
    rows.push_back({kStations, QStringLiteral("Max Stations"), NumberSetting{&stations.dMaxStations, 1, 1000000}});
    // The web view: off unless enabled, on the loopback address unless another is named.
    rows.push_back({kWeb, QStringLiteral("Enabled"), NumberSetting{&m_web->dEnabled, 0, 1}});
    rows.push_back({kWeb, QStringLiteral("Address"), TextSetting{&m_web->sAddress}});
    rows.push_back({kWeb, QStringLiteral("Port"), NumberSetting{&m_web->dPort, 0, 65535}});
    // A run started as the program starts, and the file it records into.
    rows.push_back({kOptions, QStringLiteral("Start At Launch"), NumberSetting{&m_launch->dStartAtLaunch, 0, 1}});
    rows.push_back({kOptions, QStringLiteral("Record File"), TextSetting{&m_launch->sRecordFile}});
    rows.push_back({kRecording, QStringLiteral("Daily Folder"), TextSetting{&m_recording->sDailyFolder}});
    // Window position and outer size, twips.
    for (const char* sPart : {"Top", "Left", "Height", "Width"})
        rows.push_back({kWindow, QString::fromLatin1(sPart), WindowSetting{sPart[0]}});
    // How the window was left: maximised or not, the normal rectangle beneath, the tab shown.
    for (const auto& [sKey, part] : std::initializer_list<std::pair<const char*, WindowStatePart>>{
             {"Maximized", WindowStatePart::Maximized},
             {"Normal Top", WindowStatePart::NormalTop},
             {"Normal Left", WindowStatePart::NormalLeft},
             {"Normal Height", WindowStatePart::NormalHeight},
             {"Normal Width", WindowStatePart::NormalWidth},
             {"Tab", WindowStatePart::Tab}})
        rows.push_back({kWindowState, QString::fromLatin1(sKey), WindowStateSetting{part}});
    return rows;
}

void WindowProfile::ProfileLoad(const QString& sFrom)
{
    core::ProfileFile profile;
    if (!profile.Load(sFrom.isEmpty() ? m_sProfileFile : sFrom))
        return;
    StationSettings stations = stationsSettings();
    QString sValue;
    m_bOpenMaximized = false;
    for (const ProfileSetting& row : ProfileSettings(stations)) {
        if (profile.ReadString(row.sSection, row.sKey, sValue) <= 0)
            continue;
        std::visit(Overloaded{
                       [&](platform::CheckBox* box) {
                           int iValue = 0;
                           if (CheckValue(sValue, iValue))
                               box->SetValue(iValue);
                       },
                       [&](platform::TextBox* box) { box->SetText(sValue); },
                       [&](platform::ComboBox* box) { box->SetText(sValue); },
                       [&](const NumberSetting& number) {
                           bool bOk = false;
                           const double d = sValue.trimmed().toDouble(&bOk);
                           if (bOk && d >= number.dMin && d <= number.dMax)
                               *number.pValue = d;
                       },
                       [&](const TextSetting& text) { *text.pValue = sValue.trimmed(); },
                       [&](const WindowSetting& window) { LoadWindowPart(window.cPart, sValue); },
                       [&](const WindowStateSetting& state) { LoadWindowState(state.part, sValue); },
                   },
                   row.holder);
    }
    m_geometry.PullIntoView();
    // The normal rectangle is in place: Qt keeps it beneath, and the window shows maximised.
    if (m_bOpenMaximized)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    stationsApplySettings(stations);
    if (m_stationsTab)
        m_stationsTab->stationsLayoutLoad(profile);
}

// One stored window value, applied at once: the outer rectangle changes by that value
// alone, and a size beyond the desktop is cut to it.
void WindowProfile::LoadWindowPart(char cPart, const QString& sValue)
{
    float fValue = 0;
    int iTwips = 0;
    if (!core::ProfileSingleFromText(sValue, fValue) || !WindowTwips(fValue, iTwips))
        return;
    QRect outer = m_geometry.WindowOuterTwips();
    switch (cPart) {
    case 'T': outer.moveTop(iTwips); break;
    case 'L': outer.moveLeft(iTwips); break;
    case 'H': outer.setHeight(iTwips); break;
    default: outer.setWidth(iTwips); break;
    }
    if (cPart == 'H' || cPart == 'W') {
        auto px = [](int tw) { return platform::TwipsToPixels(tw); };
        const QSize fits = m_geometry.ClampToDesktop(QSize(px(outer.width()), px(outer.height())),
                                                     QPoint(px(outer.left()), px(outer.top())));
        auto tw = [](int p) { return static_cast<int>(std::lround(platform::PixelsToTwips(p))); };
        if (fits.width() < px(outer.width()))
            outer.setWidth(tw(fits.width()));
        if (fits.height() < px(outer.height()))
            outer.setHeight(tw(fits.height()));
        if (cPart == 'W')
            m_bWidthStored = true;
    }
    m_geometry.SetWindowOuterTwips(outer);
}

// One stored value of how the window was left. The normal rectangle is applied as the
// designed keys are, and only when the window is to open maximised: otherwise the designed
// keys, written in the normal state, hold it.
void WindowProfile::LoadWindowState(WindowStatePart part, const QString& sValue)
{
    switch (part) {
    case WindowStatePart::Maximized: {
        int iValue = 0;
        if (CheckValue(sValue, iValue))
            m_bOpenMaximized = iValue == 1;
        break;
    }
    case WindowStatePart::NormalTop:
    case WindowStatePart::NormalLeft:
    case WindowStatePart::NormalHeight:
    case WindowStatePart::NormalWidth:
        if (m_bOpenMaximized) {
            const char cPart = part == WindowStatePart::NormalTop      ? 'T'
                               : part == WindowStatePart::NormalLeft   ? 'L'
                               : part == WindowStatePart::NormalHeight ? 'H'
                                                                       : 'W';
            LoadWindowPart(cPart, sValue);
        }
        break;
    case WindowStatePart::Tab:
        for (int i = 0; i < m_controls.SSTab->Tabs(); ++i)
            if (m_controls.SSTab->TabCaption(i).compare(sValue.trimmed(), Qt::CaseInsensitive) == 0) {
                m_controls.SSTab->SetTab(i);
                break;
            }
        break;
    }
}

QString WindowProfile::WindowStateText(WindowStatePart part) const
{
    const QRect normal = m_geometry.NormalOuterTwips();
    switch (part) {
    case WindowStatePart::Maximized:
        return (m_window.windowState() & Qt::WindowMaximized) ? QStringLiteral("1") : QStringLiteral("0");
    case WindowStatePart::NormalTop: return core::ProfileSingleToText(static_cast<float>(normal.top()));
    case WindowStatePart::NormalLeft: return core::ProfileSingleToText(static_cast<float>(normal.left()));
    case WindowStatePart::NormalHeight: return core::ProfileSingleToText(static_cast<float>(normal.height()));
    case WindowStatePart::NormalWidth: return core::ProfileSingleToText(static_cast<float>(normal.width()));
    case WindowStatePart::Tab: return m_controls.SSTab->TabCaption(m_controls.SSTab->Tab());
    }
    return QString();
}

void WindowProfile::ProfileWriteAll(core::ProfileFile& profile, bool bWindowKeys) const
{
    StationSettings stations = stationsSettings();
    // Minimized or maximized: the window keys keep the last normal-state values.
    const bool bNormal = !(m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect outer = bNormal ? m_geometry.WindowOuterTwips() : QRect();
    for (const ProfileSetting& row : ProfileSettings(stations)) {
        if (std::holds_alternative<WindowSetting>(row.holder) && !bNormal)
            continue;
        if (!bWindowKeys
            && (std::holds_alternative<WindowSetting>(row.holder)
                || std::holds_alternative<WindowStateSetting>(row.holder)))
            continue;
        const QString sValue =
            std::visit(Overloaded{
                           [](const platform::CheckBox* box) { return QString::number(box->Value()); },
                           [](const platform::TextBox* box) { return box->Text(); },
                           [](const platform::ComboBox* box) { return box->Text(); },
                           [](const NumberSetting& number) { return QString::number(*number.pValue, 'g', 10); },
                           [](const TextSetting& text) { return *text.pValue; },
                           [&](const WindowStateSetting& state) { return WindowStateText(state.part); },
                           [&](const WindowSetting& window) {
                               const int iTwips = window.cPart == 'T'   ? outer.top()
                                                  : window.cPart == 'L' ? outer.left()
                                                  : window.cPart == 'H' ? outer.height()
                                                                        : outer.width();
                               return core::ProfileSingleToText(static_cast<float>(iTwips));
                           },
                       },
                       row.holder);
        profile.WriteString(row.sSection, row.sKey, sValue);
    }
    if (m_stationsTab)
        m_stationsTab->stationsLayoutWrite(profile);
    m_pictures.PicturesWrite(profile);
}

void WindowProfile::ProfileSave()
{
    const QString sUser = UserProfileFile();
    // The user's configuration folder may not exist yet; a profile there makes it.
    auto save = [&](const QString& sFile, QString& sError) {
        MakeUserFolderFor(sFile);
        core::ProfileFile profile;
        if (!profile.Load(sFile, &sError))
            return false;
        ProfileWriteAll(profile);
        return profile.Save(&sError);
    };
    QString sError;
    if (save(m_sProfileFile, sError))
        return;
    // The profile beside the executable may have become unwritable while running: keep the
    // settings in the user's configuration folder rather than lose them.
    if (QFileInfo(m_sProfileFile).absoluteFilePath() != QFileInfo(sUser).absoluteFilePath()) {
        QString sUserError;
        if (save(sUser, sUserError))
            return;
        sError += QStringLiteral("; ") + sUserError;
    }
    platform::ErrorLine(QStringLiteral("settings not saved: ") + sError);
}

bool WindowProfile::ProfileSaveWithoutWindow(QString* psError)
{
    if (!ProfileWritable(m_sProfileFile)) {
        *psError = QStringLiteral("%1 cannot be written").arg(m_sProfileFile);
        return false;
    }
    core::ProfileFile profile;
    if (!profile.Load(m_sProfileFile, psError))
        return false;
    ProfileWriteAll(profile, false);
    return profile.Save(psError);
}

// The station store's limits as the profile keeps them (section "Station Data"): minutes
// rather than seconds, a stale time never beyond the removal time, and the cap in whole
// stations.
StationSettings WindowProfile::stationsSettings() const
{
    const stations::StationLimits& limits = m_stationStore.limits();
    return {limits.staleSeconds / 60.0, limits.removeSeconds / 60.0, limits.cpaAlarmNm, limits.tcpaAlarmMin,
            double(limits.maxStations)};
}

void WindowProfile::stationsApplySettings(const StationSettings& settings)
{
    stations::StationLimits limits = m_stationStore.limits();
    limits.removeSeconds = int(settings.dRemoveMinutes * 60);
    limits.staleSeconds = int(std::min(settings.dStaleMinutes, settings.dRemoveMinutes) * 60);
    limits.cpaAlarmNm = settings.dCpaNm;
    limits.tcpaAlarmMin = settings.dTcpaMinutes;
    limits.maxStations = int(std::lround(settings.dMaxStations));
    m_stationStore.setLimits(limits);
}

} // namespace shell
