#pragma once
// The alarms that reach a person: the alarm list (AlarmList, a listener of the station store
// and polled once a second), its sound (AlarmSound), the banner over the toolbar and the
// window's title, the Alarms tab, and the alarms kept in marvolt.db (storage::AlarmMemory).
//
// Owns: the list, the sound, the banner, the tab's view, the kept alarms' memory, the alarms
// of the run (for marvolt-replay) and a one-second tick. Uses: the station store (listened to,
// read at each poll), the tab control (its page), the window's client area (the banner's
// parent), and through AlertsHooks the stations' clock, the reception alarms, the window's
// title, the shared selection and a log line for each change.

#include "alerts/AlarmList.h"
#include "alerts/AlarmSound.h"

#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QWidget;

namespace platform {
class TabControl;
}
namespace storage {
class AlarmMemory;
struct KeptAlarm;
} // namespace storage

namespace alerts {

class AlarmBanner;
class AlarmListView;

struct AlertsHooks {
    // The stations' clock (ms, the store's times). Set.
    std::function<qint64()> now;
    // The reception alarms that hold now (reception::AlarmWatch::Current). Set.
    std::function<QStringList()> receptionAlarms;
    // Shows the window's title. Set.
    std::function<void(const QString&)> setTitle;
    // Where the banner goes in the client area's pixels. Set.
    std::function<QRect()> bannerArea;
    // Told of each raise, acknowledgement and clearing as one line of text; may be empty.
    std::function<void(const QString&)> log;
};

class Alerts : public QObject {
public:
    // The alarms of a run kept for marvolt-replay, at most.
    static constexpr size_t kRunKept = 10000;

    Alerts(QWidget& client, platform::TabControl& tabs, stations::StationStore& store, QString sDesignedTitle,
           AlertsHooks hooks);
    ~Alerts() override;

    // The [Alarms] keys of the profile read at start (empty: the defaults), and [Web] Token.
    void AlertsLoad(const QString& sProfileRead);
    // The token that lets the web view acknowledge alarms; empty: it may not. Never shown.
    const QByteArray& webToken() const { return m_webToken; }
    // Keeps the alarms in the database at `path` (empty: none) and reads the kept ones back
    // for the History view; returns the failure, empty when all went well.
    QString memoryOpen(const QString& path);
    // The title the window would show without alarms; shown with the alarm's prefix.
    void setDesignedTitle(const QString& sTitle);
    const QString& designedTitle() const { return m_sDesignedTitle; }

    // Once a second: the poll, the reception alarms, the views.
    void tick();

    AlarmList& list() { return m_list; }
    const AlarmList& list() const { return m_list; }
    AlarmSound& sound() { return m_sound; }
    AlarmBanner& banner() { return *m_banner; }
    AlarmListView& view() { return *m_view; }
    int tabIndex() const { return m_iTab; }
    const storage::AlarmMemory* memory() const { return m_memory.get(); }
    // Every alarm of the run as it stands, oldest first (at most kRunKept, the newest).
    const std::vector<Alarm>& runAlarms() const { return m_run; }

private:
    void changed(const Alarm& alarm, AlarmList::Change change);
    void show();
    std::vector<storage::KeptAlarm> history() const;

    stations::StationStore& m_store;
    AlertsHooks m_hooks;
    AlarmList m_list;
    AlarmSound m_sound;
    AlarmBanner* m_banner; // owned by the client area
    AlarmListView* m_view; // owned by its page
    int m_iTab = -1;
    QString m_sDesignedTitle;
    QString m_sShownTitle;
    QByteArray m_webToken;
    std::unique_ptr<storage::AlarmMemory> m_memory;
    std::unordered_map<quint64, qint64> m_keptRows; // alarm id -> its row in the memory
    std::vector<Alarm> m_run;
    QTimer m_tick;
};

} // namespace alerts
