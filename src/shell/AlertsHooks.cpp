// The alarms' view of the window: the client area (the banner over the toolbar's free right
// part), the tab control, the station store and its clock, the reception alarms, the title and
// the station memory's file; a line on standard error for each change while the headless
// service logs the status bar.
#include "shell/frmMain.h"

#include "alerts/Alerts.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "reception/Reception.h"
#include "stationsview/StationsTab.h"
#include "storage/StationMemory.h"
#include "web/WebAlarms.h"

#include <QAction>
#include <QToolBar>

void frmMain::ComposeAlerts()
{
    alerts::AlertsHooks hooks;
    hooks.now = [this] { return m_stationsTab->stationsNowMs(); };
    hooks.receptionAlarms = [this] { return m_pictures->reception().alarmTexts(); };
    hooks.setTitle = [this](const QString& sTitle) { setWindowTitle(sTitle); };
    // From the last toolbar button's right edge to the client area's right, as high as the
    // toolbar: the designed controls keep their places.
    hooks.bannerArea = [this] {
        QToolBar* bar = Toolbar->View();
        int left = bar->x();
        const QList<QAction*> actions = bar->actions();
        if (!actions.isEmpty())
            if (QWidget* button = bar->widgetForAction(actions.back()))
                left += button->geometry().right() + 8;
        return QRect(left, bar->y(), std::max(m_client->width() - left, 0), bar->height());
    };
    hooks.log = [this](const QString& sLine) {
        // The headless service observes the status bar and logs its changes: alarms go the
        // same way, in the same form ("<time, UTC> <what>: <text>").
        if (!StatusBar->m_panelObserver)
            return;
        const QString sTime = platform::Clock::Now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        platform::ErrorLine(sTime + QStringLiteral(" Alarm: ") + sLine);
    };
    m_alerts = std::make_unique<alerts::Alerts>(*m_client, *SSTab, m_stationStore, windowTitle(), std::move(hooks));
}

void frmMain::AlertsStart(const QString& sProfileRead)
{
    m_alerts->AlertsLoad(sProfileRead);
    const storage::StationMemory* memory = m_stationsTab->stationMemory();
    if (!memory || !memory->isOpen() || memory->isReadOnly())
        return;
    const QString sError = m_alerts->memoryOpen(memory->path());
    if (!sError.isEmpty())
        platform::ErrorLine(QStringLiteral("alarms not kept: ") + sError);
}

void frmMain::ShowWindowTitle(const QString& sTitle)
{
    if (m_alerts)
        m_alerts->setDesignedTitle(sTitle);
    else
        setWindowTitle(sTitle);
}

std::vector<web::AlarmEntry> frmMain::WebAlarmEntries() const
{
    std::vector<web::AlarmEntry> out;
    for (const alerts::Alarm& a : m_alerts->list().alarms())
        out.push_back({alerts::alarmKindText(a.kind), a.mmsi, a.name, a.text, alerts::alarmStateText(a.state()),
                       a.raisedMs, a.acknowledgedMs, a.clearedMs});
    return out;
}

int frmMain::WebAcknowledgeAlarms()
{
    const int n = m_alerts->list().activeCount();
    m_alerts->list().acknowledgeAll();
    return n;
}
