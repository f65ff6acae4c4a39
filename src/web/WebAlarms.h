#pragma once
// The alarms as the web view serves them (/api/alarms): read-only, newest first, as the
// window's alarm list holds them when the request comes.

#include <QString>

#include <cstdint>
#include <vector>

namespace web {

struct Reply;

struct AlarmEntry {
    QString sKind;          // "Distress", "Safety message", "CPA", "Reception"
    std::uint32_t mmsi = 0; // 0: no station
    QString sName;          // empty when not known
    QString sText;
    QString sState;            // "Active", "Acknowledged", "Cleared"
    qint64 raisedMs = 0;       // the station store's times (its local wall-clock reading)
    qint64 acknowledgedMs = 0; // 0: not set
    qint64 clearedMs = 0;
};

// A JSON list of objects: kind, mmsi, name, text, state, raised, acknowledged, cleared; times
// ISO 8601 ("yyyy-MM-ddThh:mm:ss", the store's local time); null for a station, a name or a
// time there is none of.
Reply AlarmsReply(const std::vector<AlarmEntry>& alarms);

} // namespace web
