/*
 * Joins the alarm list to what a person sees and hears, and to the database that keeps alarms. The
 * store's events and the one-second tick drive the list, which reports each change to changed();
 * that updates the run's record, saves the alarm, logs it and calls show() to bring sound, banner,
 * title and tab up to date. m_keptRows links an alarm's id to its database row, so that later
 * changes overwrite the same row and history() can leave out alarms still in the list.
 */
#include "alerts/Alerts.h"

#include "alerts/AlarmBanner.h"
#include "alerts/AlarmListView.h"
#include "core/ProfileFile.h"
#include "platform/Bars.h"
#include "storage/AlarmMemory.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace alerts {

namespace {
QString ChangeText(AlarmList::Change change)
{
    switch (change) {
    case AlarmList::Change::Raised: return QStringLiteral("raised");
    case AlarmList::Change::Acknowledged: return QStringLiteral("acknowledged");
    case AlarmList::Change::Cleared: return QStringLiteral("cleared");
    case AlarmList::Change::Removed: return QStringLiteral("removed");
    }
    return QString();
}

// Builds the record to save. Row 0 marks an alarm that has no row yet; Save leaves the row it used
// in the record, where the callers pick it up.
storage::KeptAlarm Kept(const Alarm& a, qint64 row)
{
    storage::KeptAlarm k;
    k.row = row;
    k.kind = alarmKindText(a.kind);
    k.mmsi = a.mmsi;
    k.text = a.text;
    k.raisedMs = a.raisedMs;
    if (a.acknowledgedMs)
        k.acknowledgedMs = a.acknowledgedMs;
    if (a.clearedMs)
        k.clearedMs = a.clearedMs;
    return k;
}
} // namespace

// m_list is built from m_hooks.now, so m_hooks must stay declared before m_list in the class.
Alerts::Alerts(QWidget& client, platform::TabControl& tabs, stations::StationStore& store, QString sDesignedTitle,
               AlertsHooks hooks)
    : m_store(store), m_hooks(std::move(hooks)), m_list(store, m_hooks.now), m_sound(std::make_unique<TonePlayer>()),
      m_sDesignedTitle(std::move(sDesignedTitle))
{
    m_banner = new AlarmBanner(&client, m_hooks.bannerArea);
    QWidget* page = tabs.AddPage(QStringLiteral("Alarms"));
    m_iTab = tabs.Tabs() - 1;
    m_view = new AlarmListView(
        page, m_list, [this] { return history(); }, [this](std::uint32_t mmsi) { m_store.setSelected(mmsi); });
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // Connected before the list starts to listen to the store, so that no change goes by
    // unreported.
    m_list.onChange = [this](const Alarm& alarm, AlarmList::Change change) { changed(alarm, change); };
    QObject::connect(m_banner, &AlarmBanner::acknowledgeAll, this, [this] { m_list.acknowledgeAll(); });
    m_store.addListener(&m_list);
    m_tick.setInterval(1000);
    QObject::connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
    m_tick.start();
}

Alerts::~Alerts()
{
    // Cut first, so that nothing the list does from here on calls into an object being destroyed.
    m_list.onChange = nullptr;
    m_store.removeListener(&m_list);
}

void Alerts::AlertsLoad(const QString& sProfileRead)
{
    core::ProfileFile profile;
    // Cleared before the load, so that a profile that fails to load or has no token leaves none
    // from an earlier one.
    m_webToken.clear();
    if (!sProfileRead.isEmpty() && profile.Load(sProfileRead)) {
        m_sound.setSettings(ReadSoundSettings(profile));
        QString sToken;
        if (profile.ReadString(u"Web", u"Token", sToken) > 0)
            m_webToken = sToken.trimmed().toUtf8();
    } else {
        m_sound.setSettings(SoundSettings{});
    }
}

QString Alerts::memoryOpen(const QString& path)
{
    // The row numbers belong to the database being closed, so both go together, even when the new
    // path is empty or fails to open.
    m_memory.reset();
    m_keptRows.clear();
    if (path.isEmpty())
        return QString();
    auto memory = std::make_unique<storage::AlarmMemory>(path);
    if (!memory->isOpen())
        return memory->error();
    m_memory = std::move(memory);
    // Alarms raised before the memory opened are kept from now on.
    for (auto it = m_list.alarms().rbegin(); it != m_list.alarms().rend(); ++it) {
        // The list is newest first; walking it backwards saves the oldest alarm first.
        storage::KeptAlarm k = Kept(*it, 0);
        if (m_memory->Save(k))
            m_keptRows[it->id] = k.row;
    }
    m_view->refresh();
    return QString();
}

void Alerts::setDesignedTitle(const QString& sTitle)
{
    m_sDesignedTitle = sTitle;
    show();
}

void Alerts::tick()
{
    if (m_hooks.receptionAlarms)
        m_list.receptionAlarms(m_hooks.receptionAlarms());
    m_list.poll();
    m_view->refresh();
}

void Alerts::changed(const Alarm& alarm, AlarmList::Change change)
{
    if (change == AlarmList::Change::Raised) {
        m_run.push_back(alarm);
        // At 10001 alarms the oldest goes, which keeps the run sorted and at its limit.
        if (m_run.size() > kRunKept)
            m_run.erase(m_run.begin());
    } else {
        // Ids rise: the run is sorted by id.
        auto it = std::lower_bound(m_run.begin(), m_run.end(), alarm.id,
                                   [](const Alarm& a, quint64 id) { return a.id < id; });
        // The search gives the first id not below the one sought, which may be a later alarm when
        // this one has already dropped out of the run; hence the comparison.
        if (it != m_run.end() && it->id == alarm.id)
            *it = alarm;
    }
    if (m_memory && m_memory->isOpen()) {
        if (change == AlarmList::Change::Removed) {
            // The database row stays. With its id forgotten, history() no longer filters it out
            // and the alarm moves to the History rows.
            m_keptRows.erase(alarm.id);
        } else {
            auto row = m_keptRows.find(alarm.id);
            // If a save fails, no row is noted, and the alarm's next change tries again with row
            // 0.
            storage::KeptAlarm k = Kept(alarm, row == m_keptRows.end() ? 0 : row->second);
            if (m_memory->Save(k))
                m_keptRows[alarm.id] = k.row;
        }
    } else if (change == AlarmList::Change::Removed) {
        m_keptRows.erase(alarm.id);
    }
    if (change != AlarmList::Change::Removed && m_hooks.log)
        m_hooks.log(ChangeText(change) + QLatin1Char(' ') + alarmLabel(alarm) + QStringLiteral(": ") + alarm.text);
    show();
}

void Alerts::show()
{
    m_sound.update(m_list);
    m_banner->update(m_list);
    const QString sTitle = alarmTitle(m_sDesignedTitle, m_list);
    // The title is compared with the last one sent, so a change that leaves it alone does not
    // touch the window.
    if (sTitle != m_sShownTitle && m_hooks.setTitle) {
        m_sShownTitle = sTitle;
        m_hooks.setTitle(sTitle);
    }
    m_view->refresh();
}

std::vector<storage::KeptAlarm> Alerts::history() const
{
    if (!m_memory || !m_memory->isOpen())
        return {};
    std::unordered_set<qint64> current;
    // Collects the rows of the alarms in the list now; the tab shows those already, and they would
    // otherwise appear twice with History on.
    for (const Alarm& a : m_list.alarms())
        if (auto it = m_keptRows.find(a.id); it != m_keptRows.end())
            current.insert(it->second);
    std::vector<storage::KeptAlarm> rows = const_cast<storage::AlarmMemory&>(*m_memory).Load();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const storage::KeptAlarm& k) { return current.count(k.row) != 0; }),
               rows.end());
    return rows;
}

} // namespace alerts
