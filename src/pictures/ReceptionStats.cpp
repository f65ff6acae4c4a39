/*
 * Keeps rolling per-minute and per-point records of what was heard, plus an all-time range per
 * sector. Coverage and traffic use rings of 60 minute buckets: a bucket carries its own minute, is
 * overwritten when another minute lands in its slot, and is checked against the asked hour when
 * read, so no cleanup pass is needed. Signal points sit in a bounded queue trimmed on insertion.
 * ReceptionStats feeds all three from the store's calls.
 */
#include "pictures/ReceptionStats.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {
// At -1 ms the second branch gives -(60000 / 60000) = -1, where plain division would give 0 and
// merge it with the first minute after 1970.
qint64 MinuteOf(qint64 timeMs)
{
    // Floor division: stamps before 1970 still fall in their own minute.
    return timeMs >= 0 ? timeMs / kMinuteMs : -((-timeMs + kMinuteMs - 1) / kMinuteMs);
}

size_t SlotOf(qint64 minute, size_t count)
{
    const qint64 n = static_cast<qint64>(count);
    // The remainder of a negative number is negative in C++, so n is added before the second
    // modulo: minute -1 of 60 gives slot 59.
    return static_cast<size_t>(((minute % n) + n) % n);
}

bool RangeTaken(double rangeNm) { return std::isfinite(rangeNm) && rangeNm >= 0 && rangeNm <= Coverage::kMaxRangeNm; }
} // namespace

int Coverage::SectorOf(double bearingDeg)
{
    if (!std::isfinite(bearingDeg))
        return 0;
    // A bearing of 725 becomes 5 and falls in sector 0; -15 becomes 345 and falls in sector 34.
    double b = std::fmod(bearingDeg, 360.0);
    if (b < 0)
        b += 360.0;
    // A tiny negative bearing plus 360 can round to exactly 360, which would give index 36; the
    // limit holds it in the last sector.
    return std::min(kSectors - 1, static_cast<int>(b / 10.0));
}

void Coverage::Add(double bearingDeg, double rangeNm, qint64 timeMs)
{
    if (!std::isfinite(bearingDeg) || !RangeTaken(rangeNm))
        return;
    const int sector = SectorOf(bearingDeg);
    const qint64 minute = MinuteOf(timeMs);
    // Minutes 65 and 125 share slot 5, so a bucket of another minute is replaced, not merged.
    Bucket& bucket = m_recent[static_cast<size_t>(sector)][SlotOf(minute, 60)];
    if (bucket.minute != minute)
        bucket = Bucket{minute, rangeNm};
    else
        bucket.rangeNm = std::max(bucket.rangeNm, rangeNm);
    double& all = m_allTime[static_cast<size_t>(sector)];
    // Only a new record raises the revision, so ordinary messages don't cause a write to disk.
    if (rangeNm > all) {
        all = rangeNm;
        ++m_allTimeRevision;
    }
}

Coverage::Sectors Coverage::LastHour(qint64 nowMs) const
{
    // The window is the current minute and the 59 before it. Older buckets stay in the ring until
    // overwritten, so each is tested by its minute.
    const qint64 now = MinuteOf(nowMs);
    Sectors out{};
    for (size_t s = 0; s < out.size(); ++s)
        for (const Bucket& bucket : m_recent[s])
            if (bucket.minute > now - 60 && bucket.minute <= now)
                out[s] = std::max(out[s], bucket.rangeNm);
    return out;
}

void Coverage::RestoreAllTime(const Sectors& sectors)
{
    // Replaces the all-time ranges rather than merging, so anything heard before the restore is
    // lost from them.
    for (size_t s = 0; s < sectors.size(); ++s)
        m_allTime[s] = RangeTaken(sectors[s]) ? sectors[s] : 0.0;
    ++m_allTimeRevision;
}

void Coverage::ClearRecent() { m_recent = {}; }

void Coverage::ClearAll()
{
    ClearRecent();
    m_allTime = {};
    ++m_allTimeRevision;
}

void Traffic::Add(qint64 timeMs, QChar channel, std::uint32_t mmsi)
{
    const qint64 minute = MinuteOf(timeMs);
    Bucket& bucket = m_buckets[SlotOf(minute, m_buckets.size())];
    // The flag is needed because an untouched bucket has minute 0, which is also a real minute,
    // and because Clear() leaves the old counts behind.
    if (!bucket.used || bucket.counts.minute != minute) {
        bucket.counts = Minute{minute, 0, 0, 0};
        bucket.used = true;
        bucket.mmsis.clear();
    }
    // A message on any other channel adds to neither count, but its station is still counted
    // below.
    if (channel == QChar('A'))
        ++bucket.counts.channelA;
    else if (channel == QChar('B'))
        ++bucket.counts.channelB;
    if (bucket.mmsis.insert(mmsi).second)
        bucket.counts.stations = static_cast<int>(bucket.mmsis.size());
}

std::vector<Traffic::Minute> Traffic::LastHour(qint64 nowMs) const
{
    const qint64 now = MinuteOf(nowMs);
    std::vector<Minute> out;
    out.reserve(kMinutes);
    // Gives exactly kMinutes entries: with now at 100, minutes 41 to 100. A slot holding another
    // minute yields a zero entry.
    for (qint64 m = now - kMinutes + 1; m <= now; ++m) {
        const Bucket& bucket = m_buckets[SlotOf(m, m_buckets.size())];
        if (bucket.used && bucket.counts.minute == m)
            out.push_back(bucket.counts);
        else
            out.push_back(Minute{m, 0, 0, 0});
    }
    return out;
}

void Traffic::Clear()
{
    for (Bucket& bucket : m_buckets) {
        bucket.used = false;
        bucket.mmsis = {};
    }
}

void SignalScatter::Add(qint64 timeMs, double dbm, double rangeNm)
{
    if (!std::isfinite(dbm) || !RangeTaken(rangeNm))
        return;
    // Points arrive in time order but for a stamp that goes back (a second file played):
    // the hour is then measured from the newest.
    while (!m_points.empty() && (m_points.size() >= kMaxPoints || m_points.front().timeMs <= timeMs - kHourMs))
        m_points.pop_front();
    m_points.push_back(Point{timeMs, dbm, rangeNm});
}

std::vector<SignalScatter::Point> SignalScatter::LastHour(qint64 nowMs) const
{
    std::vector<Point> out;
    out.reserve(m_points.size());
    // Scans all points instead of stopping at the first match, since stamps can be out of order.
    for (const Point& p : m_points)
        if (p.timeMs > nowMs - kHourMs && p.timeMs <= nowMs)
            out.push_back(p);
    return out;
}

void ReceptionStats::messageAdded(const stations::Station& station, int /*messageType*/, int /*port*/, QChar channel,
                                  qint64 timeMs)
{
    // A message with an earlier stamp does not pull the end of the charts back.
    m_latestMs = std::max(m_latestMs, timeMs);
    m_traffic.Add(timeMs, channel, station.mmsi);
    // Only a message that brought the position says how far the station was heard.
    if (station.positionTimeMs == timeMs && station.rangeNm && station.bearingDeg)
        m_coverage.Add(*station.bearingDeg, *station.rangeNm, timeMs);
    ++m_revision;
}

void ReceptionStats::signalAdded(const stations::Station& station, double dbm, int /*port*/)
{
    // This call brings no time of its own, so the station's last heard time dates the point.
    if (station.rangeNm)
        m_signal.Add(station.lastHeardMs, dbm, *station.rangeNm);
    ++m_revision;
}

void ReceptionStats::ClearRun()
{
    m_coverage.ClearRecent();
    m_traffic.Clear();
    m_signal.Clear();
    // Without this, the maximum in messageAdded() would hold on to the old run's time when a
    // recording with earlier stamps is played.
    m_latestMs = 0;
    ++m_revision;
}

} // namespace pictures
