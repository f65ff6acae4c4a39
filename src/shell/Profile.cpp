// The settings profile: read once at load into the controls, written once at unload
// from them.
#include "shell/frmMain.h"

#include "core/ProfileFile.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/TextBox.h"
#include "shell/ProfilePlace.h"
#include "shell/ProfileSettings.h"
#include "stations/view/StationsTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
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

shell::ProfileFiles frmMain::ProfilePaths()
{
    if (s_sProfileOverride)
        return {*s_sProfileOverride, *s_sProfileOverride};
    return shell::ProfileFilesFor(QCoreApplication::applicationFilePath());
}

QString frmMain::ProfilePath() { return ProfilePaths().sWrite; }

std::vector<shell::ProfileSetting> frmMain::ProfileSettings(shell::StationSettings& stations) const
{
    std::vector<shell::ProfileSetting> rows;
    for (int i = 0; i < 2; ++i) {
        const QString sNo = QString::number(i);
        rows.push_back({kNmea, QStringLiteral("Enabled #") + sNo, chkCommEnabled[i].get()});
        rows.push_back({kNmea, QStringLiteral("Comm Port #") + sNo, txtCommPort[i].get()});
        rows.push_back({kNmea, QStringLiteral("Settings #") + sNo, txtCommSettings[i].get()});
    }
    rows.push_back({kReceiver, QStringLiteral("Nasa Power"), chkRxNasaPower.get()});
    rows.push_back({kGps, QStringLiteral("Latitude"), txtGpsLat.get()});
    rows.push_back({kGps, QStringLiteral("Longitude"), txtGpsLon.get()});
    // A text naming no item changes nothing.
    rows.push_back({kTarget, QStringLiteral("Detail"), cmbTargetDetail.get()});
    rows.push_back({kTarget, QStringLiteral("Target"), cmbTargetTarget.get()});
    rows.push_back({kOutput, QStringLiteral("Enabled"), chkOutputEnabled.get()});
    rows.push_back({kOutput, QStringLiteral("Comm Port"), txtOutputPort.get()});
    rows.push_back({kOutput, QStringLiteral("Settings"), txtOutputSettings.get()});
    // Minutes without a message before a station is stale and before it is removed (at
    // most a week: the store keeps no station longer), and the CPA (nm) and TCPA (minutes)
    // below which a station is dangerous.
    constexpr double kWeekMinutes = 7 * 24 * 60;
    rows.push_back(
        {kStations, QStringLiteral("Stale Minutes"), shell::NumberSetting{&stations.dStaleMinutes, 0.5, kWeekMinutes}});
    rows.push_back(
        {kStations, QStringLiteral("Remove Minutes"), shell::NumberSetting{&stations.dRemoveMinutes, 1, kWeekMinutes}});
    rows.push_back({kStations, QStringLiteral("CPA Alarm"), shell::NumberSetting{&stations.dCpaNm, 0, 100}});
    rows.push_back({kStations, QStringLiteral("TCPA Alarm"), shell::NumberSetting{&stations.dTcpaMinutes, 0, 24 * 60}});
    // Stations the store holds at most; beyond them the longest unheard is dropped.
    rows.push_back(
        {kStations, QStringLiteral("Max Stations"), shell::NumberSetting{&stations.dMaxStations, 1, 1000000}});
    // Window position and outer size, twips.
    for (const char* sPart : {"Top", "Left", "Height", "Width"})
        rows.push_back({kWindow, QString::fromLatin1(sPart), shell::WindowSetting{sPart[0]}});
    // How the window was left: maximised or not, the normal rectangle beneath, the tab shown.
    using shell::WindowStatePart;
    for (const auto& [sKey, part] : std::initializer_list<std::pair<const char*, WindowStatePart>>{
             {"Maximized", WindowStatePart::Maximized},
             {"Normal Top", WindowStatePart::NormalTop},
             {"Normal Left", WindowStatePart::NormalLeft},
             {"Normal Height", WindowStatePart::NormalHeight},
             {"Normal Width", WindowStatePart::NormalWidth},
             {"Tab", WindowStatePart::Tab}})
        rows.push_back({kWindowState, QString::fromLatin1(sKey), shell::WindowStateSetting{part}});
    return rows;
}

void frmMain::ProfileLoad(const QString& sFrom)
{
    core::ProfileFile profile;
    if (!profile.Load(sFrom.isEmpty() ? m_sProfileFile : sFrom))
        return;
    shell::StationSettings stations = stationsSettings();
    QString sValue;
    m_bOpenMaximized = false;
    for (const shell::ProfileSetting& row : ProfileSettings(stations)) {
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
                       [&](const shell::NumberSetting& number) {
                           bool bOk = false;
                           const double d = sValue.trimmed().toDouble(&bOk);
                           if (bOk && d >= number.dMin && d <= number.dMax)
                               *number.pValue = d;
                       },
                       [&](const shell::WindowSetting& window) { LoadWindowPart(window.cPart, sValue); },
                       [&](const shell::WindowStateSetting& state) { LoadWindowState(state.part, sValue); },
                   },
                   row.holder);
    }
    PullIntoView();
    // The normal rectangle is in place: Qt keeps it beneath, and the window shows maximised.
    if (m_bOpenMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    stationsApplySettings(stations);
    if (m_stationsTab)
        m_stationsTab->stationsLayoutLoad(profile);
}

// One stored window value, applied at once: the outer rectangle changes by that value
// alone, and a size beyond the desktop is cut to it.
void frmMain::LoadWindowPart(char cPart, const QString& sValue)
{
    float fValue = 0;
    int iTwips = 0;
    if (!core::ProfileSingleFromText(sValue, fValue) || !WindowTwips(fValue, iTwips))
        return;
    QRect outer = WindowOuterTwips();
    switch (cPart) {
    case 'T': outer.moveTop(iTwips); break;
    case 'L': outer.moveLeft(iTwips); break;
    case 'H': outer.setHeight(iTwips); break;
    default: outer.setWidth(iTwips); break;
    }
    if (cPart == 'H' || cPart == 'W') {
        auto px = [](int tw) { return platform::TwipsToPixels(tw); };
        const QSize fits =
            ClampToDesktop(QSize(px(outer.width()), px(outer.height())), QPoint(px(outer.left()), px(outer.top())));
        auto tw = [](int p) { return static_cast<int>(std::lround(platform::PixelsToTwips(p))); };
        if (fits.width() < px(outer.width()))
            outer.setWidth(tw(fits.width()));
        if (fits.height() < px(outer.height()))
            outer.setHeight(tw(fits.height()));
        if (cPart == 'W')
            m_bWidthStored = true;
    }
    SetWindowOuterTwips(outer);
}

// One stored value of how the window was left. The normal rectangle is applied as the
// designed keys are, and only when the window is to open maximised: otherwise the designed
// keys, written in the normal state, hold it.
void frmMain::LoadWindowState(shell::WindowStatePart part, const QString& sValue)
{
    using shell::WindowStatePart;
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
        for (int i = 0; i < SSTab->Tabs(); ++i)
            if (SSTab->TabCaption(i).compare(sValue.trimmed(), Qt::CaseInsensitive) == 0) {
                SSTab->SetTab(i);
                break;
            }
        break;
    }
}

QString frmMain::WindowStateText(shell::WindowStatePart part) const
{
    using shell::WindowStatePart;
    const QRect normal = NormalOuterTwips();
    switch (part) {
    case WindowStatePart::Maximized:
        return (windowState() & Qt::WindowMaximized) ? QStringLiteral("1") : QStringLiteral("0");
    case WindowStatePart::NormalTop: return core::ProfileSingleToText(static_cast<float>(normal.top()));
    case WindowStatePart::NormalLeft: return core::ProfileSingleToText(static_cast<float>(normal.left()));
    case WindowStatePart::NormalHeight: return core::ProfileSingleToText(static_cast<float>(normal.height()));
    case WindowStatePart::NormalWidth: return core::ProfileSingleToText(static_cast<float>(normal.width()));
    case WindowStatePart::Tab: return SSTab->TabCaption(SSTab->Tab());
    }
    return QString();
}

void frmMain::ProfileWriteAll(core::ProfileFile& profile) const
{
    shell::StationSettings stations = stationsSettings();
    // Minimized or maximized: the window keys keep the last normal-state values.
    const bool bNormal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect outer = bNormal ? WindowOuterTwips() : QRect();
    for (const shell::ProfileSetting& row : ProfileSettings(stations)) {
        if (std::holds_alternative<shell::WindowSetting>(row.holder) && !bNormal)
            continue;
        const QString sValue =
            std::visit(Overloaded{
                           [](const platform::CheckBox* box) { return QString::number(box->Value()); },
                           [](const platform::TextBox* box) { return box->Text(); },
                           [](const platform::ComboBox* box) { return box->Text(); },
                           [](const shell::NumberSetting& number) { return QString::number(*number.pValue, 'g', 10); },
                           [&](const shell::WindowStateSetting& state) { return WindowStateText(state.part); },
                           [&](const shell::WindowSetting& window) {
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
    m_pictures->PicturesWrite(profile);
}

void frmMain::ProfileSave()
{
    const QString sUser = shell::UserProfileFile();
    // The user's configuration folder may not exist yet; a profile there makes it.
    auto save = [&](const QString& sFile, QString& sError) {
        shell::MakeUserFolderFor(sFile);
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

// Outer window rectangle (frame included) in twips, screen coordinates.
QRect frmMain::WindowOuterTwips() const
{
    const QRect frame = frameGeometry();
    QRect r = isVisible() ? frame : QRect(geometry().topLeft(), geometry().size() + m_frameExtra);
    if (!isVisible())
        r.moveTopLeft(pos());
    auto t = [](int px) { return static_cast<int>(std::lround(platform::PixelsToTwips(px))); };
    return QRect(t(r.left()), t(r.top()), t(r.width()), t(r.height()));
}

void frmMain::SetWindowOuterTwips(const QRect& outer)
{
    auto px = [](int tw) { return platform::TwipsToPixels(tw); };
    move(px(outer.left()), px(outer.top()));
    const QSize wanted(px(outer.width()), px(outer.height()));
    resize((wanted - m_frameExtra).expandedTo(minimumSize()));
    m_pendingOuter.emplace(wanted, size());
}

// A stored position off every screen is brought back onto the primary one.
void frmMain::PullIntoView()
{
    const QRect frame(pos(), size() + m_frameExtra);
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame))
            return;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().topLeft());
}
