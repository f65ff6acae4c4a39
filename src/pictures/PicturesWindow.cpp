// The window's Plot and Reception tabs: their composition after the designed tabs and the
// settings they read.
#include "shell/frmMain.h"

#include "core/ProfileFile.h"
#include "pictures/Reception.h"
#include "pictures/ReceptionView.h"
#include "platform/Bars.h"
#include "platform/SerialComm.h"

#include <QTabBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {
// The page of a tab after the designed ones, filled by one widget.
template <typename W, typename... A>
W* FillPage(QWidget* page, A&&... a)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* widget = new W(std::forward<A>(a)..., page);
    layout->addWidget(widget);
    return widget;
}
} // namespace

void frmMain::ComposePictureTabs()
{
    m_reception = std::make_unique<pictures::Reception>();
    m_reception->openPorts = [this] {
        std::array<bool, 2> open{};
        for (size_t i = 0; i < open.size(); ++i)
            open[i] = MSComm[i] && MSComm[i]->PortOpen();
        return open;
    };
    m_receptionTab = FillPage<pictures::ReceptionTab>(SSTab->AddPage(QStringLiteral("Reception")), *m_reception);
    m_iReceptionTab = SSTab->Tabs() - 1;
    m_reception->onAlarms = [this](const QStringList& alarms) {
        m_receptionTab->ShowAlarms(alarms);
        SSTab->Bar()->setTabToolTip(m_iReceptionTab, alarms.join(QChar('\n')));
    };
}

void frmMain::PicturesLoad()
{
    // [Reception] No Line Alarm / No AIS Alarm / No Fix Alarm: seconds, each at least 1.
    pictures::AlarmThresholds thresholds;
    core::ProfileFile profile;
    if (!m_sProfileFile.isEmpty() && profile.Load(m_sProfileFile)) {
        const std::pair<const char*, int*> keys[] = {{"No Line Alarm", &thresholds.noLineSeconds},
                                                     {"No AIS Alarm", &thresholds.noAisSeconds},
                                                     {"No Fix Alarm", &thresholds.noFixSeconds}};
        for (const auto& [sKey, piValue] : keys) {
            QString sValue;
            bool bOk = false;
            if (profile.ReadString(u"Reception", QString::fromLatin1(sKey), sValue) > 0) {
                const int iValue = sValue.trimmed().toInt(&bOk);
                if (bOk && iValue >= 1 && iValue <= 24 * 3600)
                    *piValue = iValue;
            }
        }
    }
    m_reception->alarms().SetThresholds(thresholds);
    // The replay tool and other windows given a profile to read keep nothing.
    if (s_sProfileOverride)
        return;
    const QString sError = m_reception->OpenMemory(pictures::ReceptionMemory::PathBesideProfile(m_sProfileFile));
    if (!sError.isEmpty())
        std::fprintf(stderr, "marvolt: reception statistics not kept: %s\n", qPrintable(sError));
}
