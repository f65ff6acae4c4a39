#pragma once
// What the installation has heard, for the Reception tab: the greatest range per sector of
// bearing (the last hour and all time), messages and distinct stations per minute over the
// last hour, and signal level against range over the last hour. Qt Core only; fed by the
// station store's listener calls. Every part is bounded: nothing grows with a run's length or with the stations
// heard.
//
// Times are milliseconds since the epoch from the caller's clock (the line's stamp), as in
// the station store.

#include "stations/StationStore.h"

#include <QChar>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace reception {

inline constexpr qint64 kMinuteMs = 60 * 1000;
inline constexpr qint64 kHourMs = 60 * kMinuteMs;

// Greatest range heard per 10-degree sector of true bearing from the own ship.
class Coverage {
public:
    static constexpr int kSectors = 36;
    // Ranges beyond this come from a wrong position, not from VHF reception; counting one
    // would flatten the all-time chart for good.
    static constexpr double kMaxRangeNm = 500;
    using Sectors = std::array<double, kSectors>; // nm, 0 where nothing was heard

    // Sector of a bearing: [0, 10) -> 0 ... [350, 360) -> 35; other values wrap.
    static int SectorOf(double bearingDeg);

    // Ignored unless both are finite and the range is in [0, kMaxRangeNm].
    void Add(double bearingDeg, double rangeNm, qint64 timeMs);
    // The greatest range per sector heard in the hour up to nowMs.
    Sectors LastHour(qint64 nowMs) const;
    const Sectors& AllTime() const { return m_allTime; }
    // The all-time ranges kept from earlier runs; values that are no range are taken as 0.
    void RestoreAllTime(const Sectors& sectors);
    // Forgets the last hour (a new run); the all-time ranges stay.
    void ClearRecent();
    void ClearAll();
    // Raised by every change to AllTime().
    quint64 AllTimeRevision() const { return m_allTimeRevision; }

private:
    struct Bucket {
        qint64 minute = -1; // minutes since the epoch; -1 when empty
        double rangeNm = 0;
    };
    // Per sector one bucket per minute of the hour, indexed by minute modulo 60.
    std::array<std::array<Bucket, 60>, kSectors> m_recent{};
    Sectors m_allTime{};
    quint64 m_allTimeRevision = 0;
};

// The number of distinct stations (MMSIs) of one minute, in bounded memory: exact up to
// kExact stations (an open-addressing set, at most 32 KB), beyond that estimated from a
// HyperLogLog sketch of 4,096 one-byte registers (a standard error of about 1.6 %), so a
// flood of made-up MMSIs costs no more than a busy minute.
class DistinctStations {
public:
    static constexpr int kExact = 4096;
    static constexpr int kRegisterBits = 12;

    void Add(std::uint32_t mmsi);
    int Count() const;
    bool Exact() const { return m_registers.empty(); }
    // Empties it and frees what it holds.
    void Clear();
    // Heap bytes held.
    size_t Bytes() const { return m_slots.capacity() * sizeof(std::uint32_t) + m_registers.capacity(); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu; // no MMSI (those end at 999,999,999)
    void Grow();
    void AddToSketch(std::uint64_t hash);

    std::vector<std::uint32_t> m_slots; // kEmpty where free; size a power of two
    int m_count = 0;                    // MMSIs in m_slots
    std::vector<std::uint8_t> m_registers;
};

// Messages per minute on channels A and B and distinct stations per minute, over the last
// 60 minutes. Only whole minutes are shown: the minute under way, and the minute the
// counting began in (a Start rarely falls on a minute's start), would be drawn as dips.
class Traffic {
public:
    static constexpr int kMinutes = 60;
    struct Minute {
        qint64 minute = 0; // minutes since the epoch
        int channelA = 0;
        int channelB = 0;
        int stations = 0;
    };

    void Add(qint64 timeMs, QChar channel, std::uint32_t mmsi);
    // The whole minutes of the kMinutes before the minute of nowMs, oldest first: none
    // before the first whole minute since Clear (nothing was counted then), zeros where
    // nothing was heard after it.
    std::vector<Minute> WholeMinutes(qint64 nowMs) const;
    // Forgets every minute and frees the memory of the distinct counts.
    void Clear();
    // Heap bytes held for the distinct counts.
    size_t Bytes() const;

private:
    struct Bucket {
        Minute counts; // but stations, counted when asked
        bool used = false;
        DistinctStations stations;
    };
    std::array<Bucket, kMinutes> m_buckets{};
    qint64 m_firstMinute = 0; // the minute of the first message since Clear
    bool m_any = false;
};

// Signal level against range of the messages of the last hour, at most kMaxPoints of them
// (the oldest go first).
class SignalScatter {
public:
    static constexpr size_t kMaxPoints = 5000;
    struct Point {
        qint64 timeMs;
        double dbm;
        double rangeNm;
    };

    // Ignored unless both values are finite (the range as Coverage takes it).
    void Add(qint64 timeMs, double dbm, double rangeNm);
    // The points of the hour up to nowMs.
    std::vector<Point> LastHour(qint64 nowMs) const;
    void Clear() { m_points.clear(); }
    size_t size() const { return m_points.size(); }

private:
    std::deque<Point> m_points;
};

// The three, fed by the station store.
class ReceptionStats : public stations::StationListener {
public:
    void messageAdded(const stations::Station& station, int messageType, int port, QChar channel,
                      qint64 timeMs) override;
    void signalAdded(const stations::Station& station, double dbm, int port) override;

    // A new run: everything but the all-time coverage starts again.
    void ClearRun();

    Coverage& coverage() { return m_coverage; }
    const Coverage& coverage() const { return m_coverage; }
    const Traffic& traffic() const { return m_traffic; }
    const SignalScatter& signal() const { return m_signal; }
    // The time of the latest message: the charts end there (the line's stamp, so a
    // playback shows the hour it played). 0 before any message.
    qint64 latestMs() const { return m_latestMs; }
    // Raised by every message and signal report.
    quint64 revision() const { return m_revision; }

private:
    Coverage m_coverage;
    Traffic m_traffic;
    SignalScatter m_signal;
    qint64 m_latestMs = 0;
    quint64 m_revision = 0;
};

} // namespace reception
