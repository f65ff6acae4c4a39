/*
 * Turns the station store's messages and signal reports into the figures behind the charts.
 * Coverage and traffic keep rings of 60 minute buckets, each marked with its absolute minute, so
 * an outdated bucket is recognised when read and replaced when its slot is next needed, with no
 * sweep. Each traffic bucket also counts its distinct stations, in a hash set that gives way to an
 * estimate when it grows too large. Signal points wait in a queue trimmed as new ones arrive.
 */
#include "reception/ReceptionStats.h"

#include <algorithm>
#include <cmath>

namespace reception {

namespace {
// Stamp -1 gives -((1 + 59999) / 60000) = -1, where plain division would give 0 and merge it with
// the first minute of 1970.
qint64 MinuteOf(qint64 timeMs)
{
    // Floor division: stamps before 1970 still fall in their own minute.
    return timeMs >= 0 ? timeMs / kMinuteMs : -((-timeMs + kMinuteMs - 1) / kMinuteMs);
}

size_t SlotOf(qint64 minute, size_t count)
{
    const qint64 n = static_cast<qint64>(count);
    // The remainder keeps the sign of the minute: -1 % 60 is -1, and adding 60 before the second
    // remainder gives slot 59.
    return static_cast<size_t>(((minute % n) + n) % n);
}

bool RangeTaken(double rangeNm) { return std::isfinite(rangeNm) && rangeNm >= 0 && rangeNm <= Coverage::kMaxRangeNm; }
} // namespace

int Coverage::SectorOf(double bearingDeg)
{
    if (!std::isfinite(bearingDeg))
        return 0;
    double b = std::fmod(bearingDeg, 360.0);
    // fmod keeps the sign too: -5 becomes 355, sector 35.
    if (b < 0)
        b += 360.0;
    // A tiny negative bearing plus 360 can round to exactly 360.0, which would give sector 36, one
    // past the end.
    return std::min(kSectors - 1, static_cast<int>(b / 10.0));
}

void Coverage::Add(double bearingDeg, double rangeNm, qint64 timeMs)
{
    if (!std::isfinite(bearingDeg) || !RangeTaken(rangeNm))
        return;
    const int sector = SectorOf(bearingDeg);
    const qint64 minute = MinuteOf(timeMs);
    Bucket& bucket = m_recent[static_cast<size_t>(sector)][SlotOf(minute, 60)];
    // Minutes 5 and 65 share slot 5, so a range from another minute is replaced, not compared.
    if (bucket.minute != minute)
        bucket = Bucket{minute, rangeNm};
    else
        bucket.rangeNm = std::max(bucket.rangeNm, rangeNm);
    double& all = m_allTime[static_cast<size_t>(sector)];
    // Strictly greater, so a range that only equals the record does not raise the revision and
    // cause a write to disk.
    if (rangeNm > all) {
        all = rangeNm;
        ++m_allTimeRevision;
    }
}

Coverage::Sectors Coverage::LastHour(qint64 nowMs) const
{
    const qint64 now = MinuteOf(nowMs);
    Sectors out{};
    // With now at minute 1000 this takes minutes 941 to 1000. Buckets never filled hold range 0
    // and cannot change the maximum.
    for (size_t s = 0; s < out.size(); ++s)
        for (const Bucket& bucket : m_recent[s])
            if (bucket.minute > now - 60 && bucket.minute <= now)
                out[s] = std::max(out[s], bucket.rangeNm);
    return out;
}

void Coverage::RestoreAllTime(const Sectors& sectors)
{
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

namespace {
// A 64-bit mix of an MMSI (the finaliser of SplitMix64): neighbouring MMSIs land far apart.
std::uint64_t Hash(std::uint32_t mmsi)
{
    std::uint64_t z = std::uint64_t(mmsi) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// A power of two, and Grow doubles it, because the probes wrap with size - 1 as a bit mask.
constexpr size_t kFirstSlots = 64;
} // namespace

void DistinctStations::Add(std::uint32_t mmsi)
{
    const std::uint64_t hash = Hash(mmsi);
    // Registers in use mean the set has been given up; only Clear brings exact counting back.
    if (!m_registers.empty()) {
        AddToSketch(hash);
        return;
    }
    if (m_slots.empty())
        m_slots.assign(kFirstSlots, kEmpty);
    const size_t mask = m_slots.size() - 1;
    // Linear probing: it ends because at least half the slots are free whenever an Add begins.
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == mmsi)
            return;
        if (m_slots[i] == kEmpty) {
            m_slots[i] = mmsi;
            break;
        }
    }
    // The 4,097th station is already in its slot here, so the loop below carries it into the
    // sketch with the rest.
    if (++m_count > kExact) {
        // Too many to hold: the sketch takes over, from every MMSI held.
        m_registers.assign(size_t(1) << kRegisterBits, 0);
        for (std::uint32_t held : m_slots)
            if (held != kEmpty)
                AddToSketch(Hash(held));
        std::vector<std::uint32_t>().swap(m_slots);
        m_count = 0;
        return;
    }
    // The 33rd station in 64 slots doubles the table; 4,096 stations fill exactly half of 8,192
    // slots, so it grows no further.
    if (size_t(m_count) * 2 > m_slots.size())
        Grow();
}

void DistinctStations::Grow()
{
    std::vector<std::uint32_t> old(m_slots.size() * 2, kEmpty);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (std::uint32_t held : old) {
        if (held == kEmpty)
            continue;
        size_t i = size_t(Hash(held)) & mask;
        // The held MMSIs are distinct, so a free slot is all that needs finding.
        while (m_slots[i] != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = held;
    }
}

void DistinctStations::AddToSketch(std::uint64_t hash)
{
    // The register is chosen by the top bits; its value is the longest run of leading
    // zeros (plus one) seen in the remaining bits.
    const size_t index = size_t(hash >> (64 - kRegisterBits));
    // The 52 remaining bits move to the top and a guard bit is set just below them, so the loop
    // ends even when all are zero, with rank 53. Bits starting 001 give rank 3.
    const std::uint64_t rest = (hash << kRegisterBits) | (std::uint64_t(1) << (kRegisterBits - 1));
    std::uint8_t rank = 1;
    for (std::uint64_t bit = std::uint64_t(1) << 63; !(rest & bit); bit >>= 1)
        ++rank;
    m_registers[index] = std::max(m_registers[index], rank);
}

int DistinctStations::Count() const
{
    if (m_registers.empty())
        return m_count;
    // Flajolet et al. 2007, with linear counting while registers are still empty.
    const double m = double(m_registers.size());
    double sum = 0;
    int zeros = 0;
    for (std::uint8_t r : m_registers) {
        sum += std::ldexp(1.0, -int(r));
        zeros += r == 0 ? 1 : 0;
    }
    double estimate = 0.7213 / (1 + 1.079 / m) * m * m / sum;
    // Up to 10,240 the count comes from the empty registers: 1,024 empty of 4,096 gives 4096 * ln
    // 4, about 5,678. With none empty the division is avoided.
    if (estimate <= 2.5 * m && zeros > 0)
        estimate = m * std::log(m / zeros);
    // Never fewer than were counted exactly before the sketch took over.
    return std::max(kExact + 1, int(std::lround(estimate)));
}

void DistinctStations::Clear()
{
    std::vector<std::uint32_t>().swap(m_slots);
    std::vector<std::uint8_t>().swap(m_registers);
    m_count = 0;
}

void Traffic::Add(qint64 timeMs, QChar channel, std::uint32_t mmsi)
{
    const qint64 minute = MinuteOf(timeMs);
    if (!m_any || minute < m_firstMinute)
        m_firstMinute = minute;
    m_any = true;
    Bucket& bucket = m_buckets[SlotOf(minute, m_buckets.size())];
    // The flag is needed because Clear leaves the old minute in place, and a fresh bucket's minute
    // 0 is a valid one.
    if (!bucket.used || bucket.counts.minute != minute) {
        bucket.counts = Minute{minute, 0, 0, 0};
        bucket.used = true;
        bucket.stations.Clear();
    }
    if (channel == QChar('A'))
        ++bucket.counts.channelA;
    else if (channel == QChar('B'))
        ++bucket.counts.channelB;
    // A message on neither channel still counts its station.
    bucket.stations.Add(mmsi);
}

std::vector<Traffic::Minute> Traffic::WholeMinutes(qint64 nowMs) const
{
    const qint64 now = MinuteOf(nowMs);
    std::vector<Minute> out;
    if (!m_any)
        return out;
    out.reserve(kMinutes);
    // With the first message in minute 100 and now 105, this gives 101 to 104; at now 200 it gives
    // 140 to 199.
    for (qint64 m = std::max(now - kMinutes, m_firstMinute + 1); m < now; ++m) {
        const Bucket& bucket = m_buckets[SlotOf(m, m_buckets.size())];
        if (bucket.used && bucket.counts.minute == m) {
            out.push_back(bucket.counts);
            out.back().stations = bucket.stations.Count();
        } else
            out.push_back(Minute{m, 0, 0, 0});
    }
    return out;
}

void Traffic::Clear()
{
    for (Bucket& bucket : m_buckets) {
        bucket.used = false;
        bucket.stations.Clear();
    }
    m_any = false;
}

size_t Traffic::Bytes() const
{
    size_t bytes = 0;
    for (const Bucket& bucket : m_buckets)
        bytes += bucket.stations.Bytes();
    return bytes;
}

void SignalScatter::Add(qint64 timeMs, double dbm, double rangeNm)
{
    if (!std::isfinite(dbm) || !RangeTaken(rangeNm))
        return;
    // Points arrive in time order but for a stamp that goes back (a second file played):
    // the hour is then measured from the newest.
    while (!m_points.empty() && (m_points.size() >= kMaxPoints || m_points.front().timeMs <= timeMs - kHourMs))
        m_points.pop_front();
    // The loop left at most kMaxPoints - 1 points, so this one keeps within the limit.
    m_points.push_back(Point{timeMs, dbm, rangeNm});
}

std::vector<SignalScatter::Point> SignalScatter::LastHour(qint64 nowMs) const
{
    std::vector<Point> out;
    out.reserve(m_points.size());
    // Checks every point at both ends, since stamps that went back leave the queue out of order.
    for (const Point& p : m_points)
        if (p.timeMs > nowMs - kHourMs && p.timeMs <= nowMs)
            out.push_back(p);
    return out;
}

void ReceptionStats::messageAdded(const stations::Station& station, int /*messageType*/, int /*port*/, QChar channel,
                                  qint64 timeMs)
{
    m_latestMs = std::max(m_latestMs, timeMs);
    m_traffic.Add(timeMs, channel, station.mmsi);
    // Only a message that brought the position says how far the station was heard.
    if (station.positionTimeMs == timeMs && station.rangeNm && station.bearingDeg)
        m_coverage.Add(*station.bearingDeg, *station.rangeNm, timeMs);
    ++m_revision;
}

void ReceptionStats::signalAdded(const stations::Station& station, double dbm, int /*port*/)
{
    // The report has no time of its own, so the station's last-heard time is used; without a range
    // there is nothing to plot.
    if (station.rangeNm)
        m_signal.Add(station.lastHeardMs, dbm, *station.rangeNm);
    ++m_revision;
}

void ReceptionStats::ClearRun()
{
    m_coverage.ClearRecent();
    m_traffic.Clear();
    m_signal.Clear();
    // Without this, a playback of older lines would leave the charts ending at the previous run's
    // time, as messageAdded only moves it forward.
    m_latestMs = 0;
    ++m_revision;
}

} // namespace reception
