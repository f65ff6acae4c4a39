/*
 * Turns a station's reported UTC into a clock offset, keeps its latest messages by kind, and
 * writes both out as text lines. While decoding a message, the store passes the result of
 * clockOffsetMs to setClockOffset, or the decoded fields to add. Both write to one map keyed by
 * MMSI, which find reads without adding to it. keptMessageLines takes the station and its entry
 * together, since the reported UTC is held in the station and the offset in the entry.
 */
#include "stations/StationMessages.h"

#include "core/AisMessageDetails.h"
#include "stations/StationStore.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace stations {

qint64 clockOffsetMs(qint64 reportedUtcMs, qint64 receptionLocalMs)
{
    // A local reading is UTC plus the zone's offset at that time. The offset is probed a few
    // hours either side, so that both readings of the hour that repeats when summer time
    // ends are found; the one nearer the reported UTC is taken, so that a change of offset
    // is never taken for a clock error.
    constexpr qint64 kDayMs = 86400000, kProbeMs = 3 * 3600000;
    // Rounds down before the epoch too, so the time of day is never negative: -1 ms gives day -1
    // and 86399999 ms.
    const qint64 days = receptionLocalMs >= 0 ? receptionLocalMs / kDayMs : (receptionLocalMs - kDayMs + 1) / kDayMs;
    const qint64 guess =
        QDateTime(QDate::fromJulianDay(2440588 + days),
                  QTime::fromMSecsSinceStartOfDay(int(receptionLocalMs - days * kDayMs)), Qt::LocalTime)
            .toMSecsSinceEpoch();
    const auto localAt = [](qint64 utcMs) {
        return stationTimeMs(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime));
    };
    std::optional<qint64> best;
    for (const qint64 probe : {guess - kProbeMs, guess, guess + kProbeMs}) {
        // Each probe lends its zone offset to the reading, and a candidate counts only if it reads
        // back as the same local time. If clocks go from UTC+2 to UTC+1 at 01:00 UTC, local 02:30
        // is both 00:30 and 01:30 UTC; a report of 01:30:05 then gives 5 s, not 3605 s.
        const qint64 utc = receptionLocalMs - (localAt(probe) - probe);
        if (localAt(utc) != receptionLocalMs)
            continue;
        if (!best || std::llabs(reportedUtcMs - utc) < std::llabs(reportedUtcMs - *best))
            best = utc;
    }
    // A reading in the hour skipped in spring matches no candidate, so Qt's own conversion stands.
    return reportedUtcMs - best.value_or(guess);
}

const KeptMessage* StationMessages::metHydro() const
{
    const KeptMessage* newest = nullptr;
    // On equal times the later element wins. The pointer returned is into the vector, so a later
    // add may invalidate it.
    for (const KeptMessage& k : messages)
        if (k.fields.application == core::AisApplication::MetHydro && (!newest || k.timeMs >= newest->timeMs))
            newest = &k;
    return newest;
}

void StationMessageTable::add(std::uint32_t mmsi, qint64 timeMs, core::AisMessageFields fields)
{
    std::vector<KeptMessage>& kept = m_entries[mmsi].messages;
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const KeptMessage& k) {
        return k.fields.type == fields.type && k.fields.dac == fields.dac && k.fields.fi == fields.fi;
    });
    // A known kind is replaced in its place, so a repeat never pushes out another kind, even when
    // the list is full.
    if (same != kept.end()) {
        same->timeMs = timeMs;
        same->fields = std::move(fields);
        return;
    }
    if (int(kept.size()) >= kKindsPerStation)
        kept.erase(std::min_element(kept.begin(), kept.end(),
                                    [](const KeptMessage& a, const KeptMessage& b) { return a.timeMs < b.timeMs; }));
    kept.push_back(KeptMessage{timeMs, std::move(fields)});
}

void StationMessageTable::setClockOffset(std::uint32_t mmsi, std::optional<qint64> offsetMs)
{
    if (!offsetMs) {
        // Nothing to keep for a station that never gave a UTC.
        const auto it = m_entries.find(mmsi);
        if (it != m_entries.end())
            it->second.clockOffsetMs.reset();
        return;
    }
    m_entries[mmsi].clockOffsetMs = offsetMs;
}

const StationMessages* StationMessageTable::find(std::uint32_t mmsi) const
{
    const auto it = m_entries.find(mmsi);
    return it == m_entries.end() ? nullptr : &it->second;
}

QStringList keptMessageLines(const Station& s, const StationMessages* messages)
{
    QStringList lines;
    if (s.reportedUtcMs)
        lines << QStringLiteral("UTC reported: ")
                     + QDateTime::fromMSecsSinceEpoch(*s.reportedUtcMs, Qt::UTC)
                           .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!messages)
        return lines;
    if (s.reportedUtcMs && messages->clockOffsetMs) {
        const double seconds = double(*messages->clockOffsetMs) / 1000.0;
        // Only the plus sign is added, as a negative number brings its own: 1500 ms gives "+1.5
        // s", -2300 ms "-2.3 s".
        lines << QStringLiteral("Clock offset: %1%2 s")
                     .arg(seconds >= 0 ? QStringLiteral("+") : QString())
                     .arg(QString::number(seconds, 'f', 1));
    }
    // Pointers are sorted, which leaves the kept messages uncopied and in their stored order.
    std::vector<const KeptMessage*> order;
    for (const KeptMessage& k : messages->messages)
        order.push_back(&k);
    std::stable_sort(order.begin(), order.end(), [](const KeptMessage* a, const KeptMessage* b) {
        return std::tie(a->fields.type, a->fields.dac, a->fields.fi)
               < std::tie(b->fields.type, b->fields.dac, b->fields.fi);
    });
    for (const KeptMessage* k : order)
        lines << core::AisMessageLines(k->fields);
    return lines;
}

} // namespace stations
