/*
 * Keeps the alarms in one deque, newest first, and moves them through raised, acknowledged,
 * cleared and removed. Store callbacks, receptionAlarms and poll decide when a condition starts or
 * ends; they work through raise and clear, which stamp the time and report through changed. poll
 * alone finds dangerous CPAs, stale stations and alarms due for removal, so without regular calls
 * those never move on. A clearedMs of 0 means an alarm is still open, acknowledged or not, and an
 * open alarm is what keeps a lasting condition from being raised twice.
 */
#include "alerts/AlarmList.h"

#include <algorithm>
#include <cmath>

namespace alerts {

namespace {
QString DeviceClass(const stations::Station& s)
{
    switch (s.stationClass) {
    case stations::StationClass::AisSart: return QStringLiteral("AIS-SART");
    case stations::StationClass::Mob: return QStringLiteral("MOB");
    case stations::StationClass::Epirb: return QStringLiteral("EPIRB");
    default: return QString();
    }
}

// ", 2.1 nm 045°" when the range and bearing are known.
QString Where(const stations::Station& s)
{
    if (!s.rangeNm || !s.bearingDeg)
        return QString();
    // The modulo comes after rounding: 359.6 rounds to 360 and is shown as 000, and 7.2 as 007.
    return QStringLiteral(", %1 nm %2°")
        .arg(*s.rangeNm, 0, 'f', 1)
        .arg(int(std::lround(*s.bearingDeg)) % 360, 3, 10, QLatin1Char('0'));
}
} // namespace

QString alarmKindText(AlarmKind kind)
{
    switch (kind) {
    case AlarmKind::Distress: return QStringLiteral("Distress");
    case AlarmKind::Safety: return QStringLiteral("Safety message");
    case AlarmKind::Cpa: return QStringLiteral("CPA");
    case AlarmKind::Reception: return QStringLiteral("Reception");
    }
    return QString();
}

// Compares with the texts alarmKindText makes, case included, so the two cannot drift apart. On
// false *kind keeps its old value.
bool alarmKindFromText(const QString& sText, AlarmKind* kind)
{
    for (AlarmKind k : {AlarmKind::Distress, AlarmKind::Safety, AlarmKind::Cpa, AlarmKind::Reception})
        if (alarmKindText(k) == sText) {
            *kind = k;
            return true;
        }
    return false;
}

QString alarmStateText(AlarmState state)
{
    switch (state) {
    case AlarmState::Active: return QStringLiteral("Active");
    case AlarmState::Acknowledged: return QStringLiteral("Acknowledged");
    case AlarmState::Cleared: return QStringLiteral("Cleared");
    }
    return QString();
}

QString alarmLabel(const Alarm& alarm)
{
    // A MOB device with MMSI 972000001 and no name gives "MOB 972000001"; a reception alarm, which
    // has no station, gives just "Reception".
    QString s = alarm.stationClass.isEmpty() ? alarmKindText(alarm.kind) : alarm.stationClass;
    if (alarm.mmsi)
        s += QLatin1Char(' ') + QString::number(alarm.mmsi);
    if (!alarm.name.isEmpty())
        s += QLatin1Char(' ') + alarm.name;
    return s;
}

AlarmList::AlarmList(const stations::StationStore& store, std::function<qint64()> now)
    : m_store(store), m_now(std::move(now))
{}

// Acknowledged alarms count as open too, so a condition already acknowledged is not raised again.
// A null text matches any text.
Alarm* AlarmList::open(AlarmKind kind, std::uint32_t mmsi, const QString& sText)
{
    for (Alarm& a : m_alarms)
        if (!a.clearedMs && a.kind == kind && a.mmsi == mmsi && (sText.isNull() || a.text == sText))
            return &a;
    return nullptr;
}

// Name, class and text are set once here and do not follow later changes of the station. Putting
// the alarm in front keeps the newest-first order that newestActive and mostUrgentActive rely on.
Alarm& AlarmList::raise(AlarmKind kind, const stations::Station* station, const QString& sText)
{
    Alarm a;
    a.id = m_nextId++;
    a.raisedMs = m_now();
    a.kind = kind;
    if (station) {
        a.mmsi = station->mmsi;
        a.name = station->name;
        a.stationClass = DeviceClass(*station);
    }
    a.text = sText;
    m_alarms.push_front(std::move(a));
    changed(m_alarms.front(), Change::Raised);
    return m_alarms.front();
}

void AlarmList::clear(Alarm& alarm)
{
    if (alarm.clearedMs)
        return;
    // 0 stands for not cleared, so a clock reading of 0 is stored as 1.
    alarm.clearedMs = std::max<qint64>(m_now(), 1);
    // Forgetting the station lets the next dangerous poll raise a new alarm; a leftover entry
    // would make it look already known.
    if (alarm.kind == AlarmKind::Cpa)
        m_cpaDangerousMs.erase(alarm.mmsi);
    changed(alarm, Change::Cleared);
}

void AlarmList::clearStation(std::uint32_t mmsi)
{
    for (Alarm& a : m_alarms)
        if (a.mmsi == mmsi && (a.kind == AlarmKind::Distress || a.kind == AlarmKind::Cpa))
            clear(a);
}

void AlarmList::changed(const Alarm& alarm, Change change)
{
    // Counted before the callback, so a listener that reads revision sees the new value.
    ++m_revision;
    if (onChange)
        onChange(alarm, change);
}

void AlarmList::distressChanged(const stations::Station& station)
{
    if (station.ownShip)
        return;
    Alarm* a = open(AlarmKind::Distress, station.mmsi);
    if (station.distress != stations::Distress::Active) {
        if (a)
            clear(*a);
        return;
    }
    if (a)
        return;
    const QString sClass = DeviceClass(station);
    raise(AlarmKind::Distress, &station,
          (sClass.isEmpty() ? QStringLiteral("Distress") : sClass) + QStringLiteral(" active") + Where(station));
}

void AlarmList::safetyMessageAdded(const stations::SafetyMessage& message, const stations::Station& from)
{
    QString sText = message.text;
    // The number goes in first and the message text last, so a %1 in the text is not replaced.
    if (message.destination)
        sText = QStringLiteral("To %1: %2").arg(*message.destination).arg(message.text);
    raise(AlarmKind::Safety, &from, sText);
}

void AlarmList::stationRemoved(const stations::Station& station) { clearStation(station.mmsi); }

void AlarmList::stationsCleared()
{
    for (Alarm& a : m_alarms)
        if (a.kind == AlarmKind::Distress || a.kind == AlarmKind::Cpa)
            clear(a);
}

void AlarmList::messageAdded(const stations::Station&, int, int, QChar, qint64 timeMs)
{
    // A time before the last poll polls as well; otherwise times that jump back would hold off
    // polling until they caught up.
    if (m_bPollByMessageTime && (timeMs - m_lastPollMs >= 1000 || timeMs < m_lastPollMs))
        poll();
}

void AlarmList::poll()
{
    // at() may bring CPA up to date, which tells no listener; guarded all the same.
    if (m_polling)
        return;
    m_polling = true;
    const qint64 nowMs = m_now();
    m_lastPollMs = nowMs;
    // Dangerous stations: one pass over the store, at() bringing CPA/TCPA up to date.
    const int n = m_store.size();
    for (int i = 0; i < n; ++i) {
        const stations::Station& s = m_store.at(i);
        if (!s.cpaNm || !m_store.isDangerous(s) || m_store.isStale(s, nowMs))
            continue;
        // The entry's time moves on with each dangerous poll, and only a station without an entry
        // can raise an alarm.
        auto [it, bNew] = m_cpaDangerousMs.try_emplace(s.mmsi, nowMs);
        it->second = nowMs;
        if (bNew && !open(AlarmKind::Cpa, s.mmsi))
            raise(AlarmKind::Cpa, &s,
                  QStringLiteral("CPA %1 nm in %2 min").arg(*s.cpaNm, 0, 'f', 2).arg(*s.tcpaMin, 0, 'f', 1));
    }
    // Open alarms whose condition ended.
    for (Alarm& a : m_alarms) {
        if (a.clearedMs || !a.mmsi || (a.kind != AlarmKind::Distress && a.kind != AlarmKind::Cpa))
            continue;
        const stations::Station* s = m_store.find(a.mmsi);
        if (!s || m_store.isStale(*s, nowMs)) {
            clear(a);
            continue;
        }
        // A distress alarm's state comes from distressChanged; here only its station's age.
        if (a.kind == AlarmKind::Cpa) {
            auto it = m_cpaDangerousMs.find(a.mmsi);
            // Last dangerous at 100000 ms: a poll at 129000 keeps the alarm, one at 130000 clears
            // it. Danger in between restarts the 30 seconds.
            if (it == m_cpaDangerousMs.end() || nowMs - it->second >= kCpaClearMs)
                clear(a);
        }
    }
    // Cleared alarms leave a while after they cleared.
    for (auto it = m_alarms.begin(); it != m_alarms.end();) {
        if (it->clearedMs && nowMs - it->clearedMs >= kLingerMs) {
            // The copy outlives the erase, since the listener is told of the removal after the
            // alarm has left the list.
            const Alarm gone = *it;
            it = m_alarms.erase(it);
            changed(gone, Change::Removed);
        } else {
            ++it;
        }
    }
    m_polling = false;
}

namespace {
// The condition a reception alarm's text names: its text less a measured figure at its end
// ("Clock differs from base stations by 42 s" holds as one alarm while the figure moves).
QStringView ReceptionCondition(const QString& sText)
{
    QStringView v(sText);
    if (v.endsWith(QLatin1String(" s"))) {
        // Steps back over the digits before " s": "by 42 s" leaves "by ". With no digits there the
        // whole text counts.
        qsizetype i = v.size() - 2;
        while (i > 0 && v[i - 1].isDigit())
            --i;
        if (i < v.size() - 2)
            return v.left(i);
    }
    return v;
}
} // namespace

void AlarmList::receptionAlarms(const QStringList& current)
{
    // Clears first, then raises. An open alarm keeps the figure it was raised with: 42 s becoming
    // 43 s changes nothing in the list.
    for (Alarm& a : m_alarms) {
        if (a.kind != AlarmKind::Reception || a.clearedMs)
            continue;
        const QStringView condition = ReceptionCondition(a.text);
        const auto holds = std::find_if(current.begin(), current.end(),
                                        [&](const QString& t) { return ReceptionCondition(t) == condition; });
        if (holds == current.end())
            clear(a);
    }
    for (const QString& sText : current) {
        const QStringView condition = ReceptionCondition(sText);
        const bool bOpen = std::any_of(m_alarms.begin(), m_alarms.end(), [&](const Alarm& a) {
            return a.kind == AlarmKind::Reception && !a.clearedMs && ReceptionCondition(a.text) == condition;
        });
        if (!bOpen)
            raise(AlarmKind::Reception, nullptr, sText);
    }
}

void AlarmList::acknowledge(quint64 id)
{
    for (Alarm& a : m_alarms) {
        if (a.id != id)
            continue;
        if (a.acknowledgedMs || a.clearedMs)
            return;
        a.acknowledgedMs = std::max<qint64>(m_now(), 1);
        changed(a, Change::Acknowledged);
        // A safety message's alarm has no condition that holds: read is done.
        if (a.kind == AlarmKind::Safety)
            clear(a);
        return;
    }
}

void AlarmList::acknowledgeAll()
{
    // Ids are gathered first because acknowledge changes alarms and calls the listener, which
    // should not happen in the middle of this walk.
    std::vector<quint64> ids;
    for (const Alarm& a : m_alarms)
        if (a.active())
            ids.push_back(a.id);
    for (quint64 id : ids)
        acknowledge(id);
}

const Alarm* AlarmList::find(quint64 id) const
{
    for (const Alarm& a : m_alarms)
        if (a.id == id)
            return &a;
    return nullptr;
}

int AlarmList::activeCount() const
{
    return int(std::count_if(m_alarms.begin(), m_alarms.end(), [](const Alarm& a) { return a.active(); }));
}

const Alarm* AlarmList::newestActive() const
{
    for (const Alarm& a : m_alarms)
        if (a.active())
            return &a;
    return nullptr;
}

const Alarm* AlarmList::mostUrgentActive() const
{
    const auto urgency = [](AlarmKind k) {
        switch (k) {
        case AlarmKind::Distress: return 0;
        case AlarmKind::Cpa: return 1;
        case AlarmKind::Safety: return 2;
        case AlarmKind::Reception: break;
        }
        return 3;
    };
    const Alarm* best = nullptr;
    // The strict comparison keeps the earlier find among equals, which is the newest. From newest
    // to oldest safety 9, CPA 7, distress 5, distress 3, the answer is 5.
    for (const Alarm& a : m_alarms) // newest first
        if (a.active() && (!best || urgency(a.kind) < urgency(best->kind)))
            best = &a;
    return best;
}

} // namespace alerts
