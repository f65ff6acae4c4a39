// The stations of the target table's station list cmbTargetTarget, beside the list: in list
// order (ascending MMSI: only the table adds to the list, and in place), each with the full
// reception time of its latest message in seconds of the reception clock (Julian day *
// 86400 + time of day). A message costs the same with a million stations heard. No widget:
// the window mirrors each change to the list.
#pragma once

#include "core/ChunkedVector.h"

#include <QtGlobal>

#include <cstddef>

namespace targets {

class TargetStations {
public:
    struct Station {
        qint32 lMmsi;
        qint64 lSeconds;
    };

    size_t Size() const { return m_stations.size(); }
    void Clear() { m_stations.clear(); }

    // Where lMmsi stands in the list, or would go: bKnown tells which; lSeconds is the
    // known station's time.
    struct Place {
        size_t k;
        bool bKnown;
        qint64 lSeconds;
    };
    Place Find(qint32 lMmsi) const;

    // A message from lMmsi at lSeconds, at place: a known station takes the time, a new one
    // goes in at place.k.
    void Heard(const Place& place, qint32 lMmsi, qint64 lSeconds);

    // The index made again from a list of n stations in list order: station(i) gives the
    // i-th, for a list changed by other means than Heard.
    template <typename StationAt>
    void Rebuild(size_t n, StationAt station)
    {
        m_stations.clear();
        for (size_t i = 0; i < n; ++i)
            m_stations.push_back(station(i));
    }

    Station At(size_t k) const { return m_stations[k]; }

    // Stations per chunk: an insert moves at most this many (16 bytes each), and a chunk
    // split moves the chunk list (one entry per half-full chunk at least).
    static constexpr size_t kChunk = 512;

private:
    core::ChunkedVector<Station, kChunk> m_stations;
};

} // namespace targets
