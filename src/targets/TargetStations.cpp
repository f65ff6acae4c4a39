#include "targets/TargetStations.h"

namespace targets {

TargetStations::Place TargetStations::Find(qint32 lMmsi) const
{
    const size_t k = m_stations.LowerBound([lMmsi](const Station& s) { return s.lMmsi < lMmsi; });
    if (k < m_stations.size()) {
        const Station& s = m_stations[k];
        if (s.lMmsi == lMmsi)
            return Place{k, true, s.lSeconds};
    }
    return Place{k, false, 0};
}

void TargetStations::Heard(const Place& place, qint32 lMmsi, qint64 lSeconds)
{
    if (place.bKnown)
        m_stations.set(place.k, Station{lMmsi, lSeconds});
    else
        m_stations.insert(place.k, Station{lMmsi, lSeconds});
}

} // namespace targets
