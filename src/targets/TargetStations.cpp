#include "targets/TargetStations.h"

#include "targets/TargetRows.h"

#include "core/Format.h"

#include <algorithm>
#include <utility>

namespace targets {

namespace {
// Stations gathered at a time: a sixteenth of the list, so each gathering pass over the
// list is shared by that many removals.
constexpr size_t kLeastBatch = 64;
constexpr size_t kBatchShare = 16;
} // namespace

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
    const Station s{std::as_const(m_stations)[k].lMmsi, iTime, lDay};
    m_stations.set(k, s);
    Aged(AgeOf(s));
}

void TargetStations::Add(size_t k, const Station& station)
{
    m_stations.insert(k, station);
    Aged(AgeOf(station));
}

void TargetStations::Aged(const Age& age)
{
    // m_oldest.front() is the newest of the batch.
    if (!m_oldest.empty() && age < m_oldest.front())
        m_oldest.clear();
}

void TargetStations::Gather() const
{
    const size_t n = m_stations.size();
    const size_t batch = std::min(n, std::max(kLeastBatch, n / kBatchShare));
    m_oldest.clear();
    m_oldest.reserve(batch);
    // A heap of the oldest seen so far, its newest on top.
    for (size_t k = 0; k < n; ++k) {
        const Age age = AgeOf(std::as_const(m_stations)[k]);
        if (m_oldest.size() < batch) {
            m_oldest.push_back(age);
            std::push_heap(m_oldest.begin(), m_oldest.end());
        } else if (age < m_oldest.front()) {
            std::pop_heap(m_oldest.begin(), m_oldest.end());
            m_oldest.back() = age;
            std::push_heap(m_oldest.begin(), m_oldest.end());
        }
    }
    std::sort(m_oldest.begin(), m_oldest.end(), [](const Age& a, const Age& b) { return b < a; });
}

size_t TargetStations::Oldest() const
{
    for (;;) {
        if (m_oldest.empty())
            Gather();
        const Age age = m_oldest.back();
        const Place place = Find(age.lMmsi);
        // A station the batch does not hold is at least as new as the batch's newest, so
        // the oldest of the batch still here and not heard since is the oldest of all.
        if (place.bKnown && AgeOf(place.station).lSeconds == age.lSeconds)
            return place.k;
        m_oldest.pop_back();
    }
}

void TargetStations::SetData(int i, qint32 lData)
{
    const Station s{std::as_const(m_stations)[static_cast<size_t>(i)].lMmsi, lData,
                    std::as_const(m_stations)[static_cast<size_t>(i)].lDay};
    m_stations.set(static_cast<size_t>(i), s);
    Aged(AgeOf(s));
}

void TargetStations::Remove(int i)
{
    m_stations.erase(static_cast<size_t>(i));
    if (m_stations.empty())
        Clear(); // the last item gone: its chunks and index go too
}

void TargetStations::Clear()
{
    m_stations = core::ChunkedVector<Station>();
    m_oldest = std::vector<Age>();
}

bool TargetStations::Insert(int i, const QString& sText, qint32 lData)
{
    const qint32 lMmsi = TargetRows::MmsiKey(sText);
    if (lMmsi == TargetRows::kMmsiText)
        return false;
    Add(static_cast<size_t>(i), Station{lMmsi, lData, kNoDay});
    return true;
}

QString TargetStations::MmsiText(qint32 lMmsi) { return core::IntegerText(lMmsi); }

} // namespace targets
