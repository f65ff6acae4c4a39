/*
 * Keeps stations sorted by MMSI for binary search, and beside them a lazily built heap of ages
 * that yields the one heard longest ago. A changed age is pushed as a new entry and the old one
 * stays behind; Oldest drops such leftovers by checking each top entry against the list.
 */
#include "targets/TargetStations.h"

#include "targets/TargetRows.h"

#include "core/Format.h"

#include <algorithm>
#include <utility>

namespace targets {

namespace {
// The heap's order of ages: the oldest on top.
constexpr auto kOldestOnTop = [](const auto& a, const auto& b) { return b < a; };
} // namespace

TargetStations::Place TargetStations::Find(qint32 lMmsi) const
{
    // The first station not below lMmsi: either the station itself or the place where inserting it
    // keeps the order, which may be the end.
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
    if (!m_bAges)
        return;
    m_ages.push_back(age);
    std::push_heap(m_ages.begin(), m_ages.end(), kOldestOnTop);
    // Bounds the leftovers: with 10 stations the 85th entry triggers a rebuild down to 10.
    if (m_ages.size() > 2 * m_stations.size() + 64)
        MakeHeap();
}

void TargetStations::MakeHeap() const
{
    m_ages.clear();
    m_ages.reserve(m_stations.size() + m_stations.size() / 2 + 64);
    for (size_t k = 0; k < m_stations.size(); ++k)
        m_ages.push_back(AgeOf(std::as_const(m_stations)[k]));
    std::make_heap(m_ages.begin(), m_ages.end(), kOldestOnTop);
    m_bAges = true;
}

size_t TargetStations::Oldest() const
{
    if (!m_bAges)
        MakeHeap();
    for (;;) {
        const Age age = m_ages.front();
        const Place place = Find(age.lMmsi);
        // Every station has an entry of its current age, and the others are older or of
        // stations gone: the first on top that is a station's current age is the oldest.
        if (place.bKnown && AgeOf(place.station).lSeconds == age.lSeconds)
            return place.k;
        // A dropped entry is not missed later, since a station that takes this age again pushes a
        // new one.
        std::pop_heap(m_ages.begin(), m_ages.end(), kOldestOnTop);
        m_ages.pop_back();
    }
}

void TargetStations::SetData(int i, qint32 lData)
{
    // Only the time changes; a station with kNoDay keeps the lowest age whatever its time.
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
    // Fresh objects rather than clear(), which would keep the heap vector's capacity.
    m_stations = core::ChunkedVector<Station>();
    m_ages = std::vector<Age>();
    m_bAges = false;
}

bool TargetStations::Insert(int i, const QString& sText, qint32 lData)
{
    const qint32 lMmsi = TargetRows::MmsiKey(sText);
    if (lMmsi == TargetRows::kMmsiText)
        return false;
    // Place i is taken as given, so it must keep the MMSIs ascending or Find's search fails.
    Add(static_cast<size_t>(i), Station{lMmsi, lData, kNoDay});
    return true;
}

QString TargetStations::MmsiText(qint32 lMmsi) { return core::IntegerText(lMmsi); }

} // namespace targets
