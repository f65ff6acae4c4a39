#pragma once
// The alarms as the web view serves them (/api/alarms), newest first, as the window's alarm
// list holds them when the request comes; acknowledging them only with the profile's token.

#include <QString>

#include <QByteArray>

#include <cstdint>
#include <functional>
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

// POST /api/alarms/acknowledge: acknowledges every active alarm when `authorization` (the
// request's Authorization header) is "Bearer <token>" with the profile's [Web] Token, compared
// in constant time; 403 when the profile names no token or the request does not carry it.
// Answers {"acknowledged": n}. The token is never written anywhere.
Reply AcknowledgeReply(const QByteArray& authorization, const QByteArray& token,
                       const std::function<int()>& acknowledgeAll);

// Whether a and b are the same bytes, in a time that depends on their lengths only.
bool SameSecret(const QByteArray& a, const QByteArray& b);

} // namespace web
