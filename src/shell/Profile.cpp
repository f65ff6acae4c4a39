// The settings profile: read once at load into the controls, written once at unload
// from them.
#include "shell/frmMain.h"

#include "core/ProfileFile.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/TextBox.h"
#include "shell/ProfilePlace.h"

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

namespace {
const QString kNmea = QStringLiteral("Nmea Data");
const QString kReceiver = QStringLiteral("Receiver Data");
const QString kGps = QStringLiteral("Gps Data");
const QString kTarget = QStringLiteral("Target Data");
const QString kOutput = QStringLiteral("Output Data");
const QString kWindow = QStringLiteral("Window Data");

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

void frmMain::ProfileLoad(const QString& sFrom)
{
    core::ProfileFile profile;
    if (!profile.Load(sFrom.isEmpty() ? m_sProfileFile : sFrom))
        return;
    QString sValue;
    auto read = [&](const QString& sSection, const QString& sKey) {
        return profile.ReadString(sSection, sKey, sValue) > 0;
    };
    auto loadCheck = [&](const QString& sSection, const QString& sKey, platform::CheckBox& box) {
        int iValue = 0;
        if (read(sSection, sKey) && CheckValue(sValue, iValue))
            box.SetValue(iValue);
    };
    auto loadText = [&](const QString& sSection, const QString& sKey, platform::TextBox& box) {
        if (read(sSection, sKey))
            box.SetText(sValue);
    };

    for (int i = 0; i < 2; ++i) {
        const QString sNo = QString::number(i);
        loadCheck(kNmea, QStringLiteral("Enabled #") + sNo, *chkCommEnabled[i]);
        loadText(kNmea, QStringLiteral("Comm Port #") + sNo, *txtCommPort[i]);
        loadText(kNmea, QStringLiteral("Settings #") + sNo, *txtCommSettings[i]);
    }
    loadCheck(kReceiver, QStringLiteral("Nasa Power"), *chkRxNasaPower);
    loadText(kGps, QStringLiteral("Latitude"), *txtGpsLat);
    loadText(kGps, QStringLiteral("Longitude"), *txtGpsLon);
    if (read(kTarget, QStringLiteral("Detail")))
        cmbTargetDetail->SetText(sValue); // a text naming no item changes nothing
    if (read(kTarget, QStringLiteral("Target")))
        cmbTargetTarget->SetText(sValue);
    loadCheck(kOutput, QStringLiteral("Enabled"), *chkOutputEnabled);
    loadText(kOutput, QStringLiteral("Comm Port"), *txtOutputPort);
    loadText(kOutput, QStringLiteral("Settings"), *txtOutputSettings);

    // Window position and outer size, twips; each applied as it is read.
    const char* const kWindowKeys[] = {"Top", "Left", "Height", "Width"};
    for (const char* sKey : kWindowKeys) {
        float fValue = 0;
        int iTwips = 0;
        if (!read(kWindow, QString::fromLatin1(sKey)) || !core::ProfileSingleFromText(sValue, fValue)
            || !WindowTwips(fValue, iTwips))
            continue;
        QRect outer = WindowOuterTwips();
        switch (sKey[0]) {
        case 'T': outer.moveTop(iTwips); break;
        case 'L': outer.moveLeft(iTwips); break;
        case 'H': outer.setHeight(iTwips); break;
        default: outer.setWidth(iTwips); break;
        }
        const QSize pixels(platform::TwipsToPixels(outer.width()), platform::TwipsToPixels(outer.height()));
        if ((sKey[0] == 'H' || sKey[0] == 'W') && !FitsDesktop(pixels))
            continue;
        SetWindowOuterTwips(outer);
    }
    PullIntoView();
    stationsProfileLoad(profile);
}

void frmMain::ProfileWriteAll(core::ProfileFile& profile) const
{
    auto check = [](const platform::CheckBox& box) { return QString::number(box.Value()); };
    for (int i = 0; i < 2; ++i) {
        const QString sNo = QString::number(i);
        profile.WriteString(kNmea, QString(QStringLiteral("Enabled #") + sNo), check(*chkCommEnabled[i]));
        profile.WriteString(kNmea, QString(QStringLiteral("Comm Port #") + sNo), txtCommPort[i]->Text());
        profile.WriteString(kNmea, QString(QStringLiteral("Settings #") + sNo), txtCommSettings[i]->Text());
    }
    profile.WriteString(kReceiver, QStringLiteral("Nasa Power"), check(*chkRxNasaPower));
    profile.WriteString(kGps, QStringLiteral("Latitude"), txtGpsLat->Text());
    profile.WriteString(kGps, QStringLiteral("Longitude"), txtGpsLon->Text());
    profile.WriteString(kTarget, QStringLiteral("Detail"), cmbTargetDetail->Text());
    profile.WriteString(kTarget, QStringLiteral("Target"), cmbTargetTarget->Text());
    profile.WriteString(kOutput, QStringLiteral("Enabled"), check(*chkOutputEnabled));
    profile.WriteString(kOutput, QStringLiteral("Comm Port"), txtOutputPort->Text());
    profile.WriteString(kOutput, QStringLiteral("Settings"), txtOutputSettings->Text());
    stationsProfileWrite(profile);
    // Minimized or maximized: the window keys keep the last normal-state values.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect outer = WindowOuterTwips();
    profile.WriteString(kWindow, QStringLiteral("Top"), core::ProfileSingleToText(static_cast<float>(outer.top())));
    profile.WriteString(kWindow, QStringLiteral("Left"), core::ProfileSingleToText(static_cast<float>(outer.left())));
    profile.WriteString(kWindow, QStringLiteral("Height"),
                        core::ProfileSingleToText(static_cast<float>(outer.height())));
    profile.WriteString(kWindow, QStringLiteral("Width"),
                        core::ProfileSingleToText(static_cast<float>(outer.width())));
}

void frmMain::ProfileSave()
{
    const QString sUser = shell::UserProfileFile();
    // The user's configuration folder may not exist yet; a profile there makes it.
    auto save = [&](const QString& sFile, QString& sError) {
        if (QFileInfo(sFile).absoluteFilePath() == QFileInfo(sUser).absoluteFilePath())
            QDir().mkpath(QFileInfo(sUser).absolutePath());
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
    std::fprintf(stderr, "marvolt: settings not saved: %s\n", qPrintable(sError));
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
