/*
 * Serves one sorted store to the table by MMSI and to the list by item index. Find gives the place
 * that Heard updates or Add fills, which holds only until the next insertion or removal.
 */
#include "targets/TargetStations.h"

#include "targets/TargetRows.h"

#include "core/Format.h"

#include <utility>

namespace targets {

TargetStations::Place TargetStations::Find(qint32 lMmsi) const
{
    const size_t k = m_stations.LowerBound([lMmsi](const Station& s) { return s.lMmsi < lMmsi; });
    if (k < m_stations.size()) {
        const Station& s = m_stations[k];
        if (s.lMmsi == lMmsi)
            return Place{k, true, s};
    }
    return Place{k, false, Station{lMmsi, 0, kNoDay}};
}

void TargetStations::Heard(size_t k, qint32 lDay, qint32 iTime)
{
    const Station s = std::as_const(m_stations)[k];
    m_stations.set(k, Station{s.lMmsi, iTime, lDay});
}

void TargetStations::SetData(int i, qint32 lData)
{
    const Station s = std::as_const(m_stations)[static_cast<size_t>(i)];
    // The day stays as it was, so Seconds() combines it with the new time.
    m_stations.set(static_cast<size_t>(i), Station{s.lMmsi, lData, s.lDay});
}

bool TargetStations::Insert(int i, const QString& sText, qint32 lData)
{
    const qint32 lMmsi = TargetRows::MmsiKey(sText);
    if (lMmsi == TargetRows::kMmsiText)
        return false;
    // Place i is taken as given: the caller must keep the ascending order that Find's search
    // relies on.
    m_stations.insert(static_cast<size_t>(i), Station{lMmsi, lData, kNoDay});
    return true;
}

QString TargetStations::MmsiText(qint32 lMmsi) { return core::IntegerText(lMmsi); }

} // namespace targets
