#pragma once
// The one list of alarms a watch-keeper acknowledges: distress, safety messages, dangerous
// CPA/TCPA and the installation's reception alarms. Qt Core logic: it is told what happens
// (as a listener of the station store, and by the caller's one-second poll) and reads the
// time from the clock it is given (ms, the station store's times).
//
// Rules:
// - A condition that holds raises one alarm, not one per message; a condition that comes back
//   after its alarm cleared raises a new one.
// - Distress: raised when a station's distress state becomes Active; cleared when it leaves
//   Active, or the station goes stale or leaves the store.
// - Safety message: one alarm per message; cleared when acknowledged.
// - CPA: raised when the store calls a station dangerous; cleared once it has not been
//   dangerous for kCpaClearMs in a row (so a station on the edge does not flap), or at once
//   when it goes stale or leaves the store.
// - Reception: one alarm per distinct text of reception::AlarmWatch::Current; cleared when
//   the text leaves it.
// - Acknowledged alarms stay until they clear; a cleared alarm leaves the list kLingerMs
//   after it cleared.

#include "stations/StationStore.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace alerts {

// The values are kept in marvolt.db by their text (alarmKindText).
enum class AlarmKind { Distress, Safety, Cpa, Reception };

enum class AlarmState { Active, Acknowledged, Cleared };

struct Alarm {
    quint64 id = 0;            // unique in the run, rising
    qint64 raisedMs = 0;       // the clock's times
    qint64 acknowledgedMs = 0; // 0: not acknowledged
    qint64 clearedMs = 0;      // 0: its condition holds
    AlarmKind kind = AlarmKind::Reception;
    std::uint32_t mmsi = 0; // 0: no station
    QString name;           // the station's name when known
    QString stationClass;   // "AIS-SART", "MOB", "EPIRB" for a distress device, else empty
    QString text;

    AlarmState state() const
    {
        return clearedMs ? AlarmState::Cleared : acknowledgedMs ? AlarmState::Acknowledged : AlarmState::Active;
    }
    bool active() const { return state() == AlarmState::Active; }
};

// "Distress", "Safety message", "CPA", "Reception".
QString alarmKindText(AlarmKind kind);
// The kind from its text; false when the text names none.
bool alarmKindFromText(const QString& sText, AlarmKind* kind);
// "Active", "Acknowledged", "Cleared".
QString alarmStateText(AlarmState state);
// What the banner and the title call the alarm: the device's class for a distress device,
// else the kind, then the station (its MMSI, and its name when known).
QString alarmLabel(const Alarm& alarm);

class AlarmList : public stations::StationListener {
public:
    static constexpr qint64 kLingerMs = 60 * 1000;
    static constexpr qint64 kCpaClearMs = 30 * 1000;

    enum class Change { Raised, Acknowledged, Cleared, Removed };

    AlarmList(const stations::StationStore& store, std::function<qint64()> now);

    // Told of every raise, acknowledgement, clearing and removal, after the list changed.
    std::function<void(const Alarm&, Change)> onChange;

    // ---- from the station store
    void distressChanged(const stations::Station& station) override;
    void safetyMessageAdded(const stations::SafetyMessage& message, const stations::Station& from) override;
    void stationRemoved(const stations::Station& station) override;
    void stationsCleared() override;
    // Polls when a second of message time has passed since the last poll, so that a burst
    // playback (which runs no timer) is polled as it goes.
    void messageAdded(const stations::Station& station, int messageType, int port, QChar channel,
                      qint64 timeMs) override;
    // Whether messageAdded polls (on by default). A poll reads every station's CPA, which a
    // burst of hours of recording does thousands of times a second: a reader that never
    // shows the alarms (marvolt-replay without --alarms) turns it off.
    void setPollByMessageTime(bool bPoll) { m_bPollByMessageTime = bPoll; }

    // Once a second: dangerous stations, stale distress devices, lingering alarms.
    void poll();
    // The reception alarms that hold now.
    void receptionAlarms(const QStringList& current);

    void acknowledge(quint64 id);
    void acknowledgeAll();

    // Newest first.
    const std::deque<Alarm>& alarms() const { return m_alarms; }
    const Alarm* find(quint64 id) const;
    int activeCount() const;
    // The newest active alarm, null when none.
    const Alarm* newestActive() const;
    // The active alarm a watch-keeper must see first: distress, then a dangerous CPA, then a
    // safety message, then the installation's; the newest of its kind.
    const Alarm* mostUrgentActive() const;
    // Raised by every change.
    quint64 revision() const { return m_revision; }

private:
    Alarm* open(AlarmKind kind, std::uint32_t mmsi, const QString& sText = QString());
    Alarm& raise(AlarmKind kind, const stations::Station* station, const QString& sText);
    void clear(Alarm& alarm);
    void clearStation(std::uint32_t mmsi);
    void changed(const Alarm& alarm, Change change);

    const stations::StationStore& m_store;
    std::function<qint64()> m_now;
    std::deque<Alarm> m_alarms; // newest first
    // Per MMSI with an open CPA alarm: when the station was last seen dangerous.
    std::unordered_map<std::uint32_t, qint64> m_cpaDangerousMs;
    quint64 m_nextId = 1;
    quint64 m_revision = 0;
    qint64 m_lastPollMs = 0;
    bool m_polling = false;
    bool m_bPollByMessageTime = true;
};

} // namespace alerts
