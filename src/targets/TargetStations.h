// The stations of the target table, as the items of its station list cmbTargetTarget: in
// list order (ascending MMSI: only the table adds to the list, each station in its place),
// each with the time of day of its latest message (the item datum) and its Julian day: the
// full reception time in seconds of the reception clock is day * 86400 + time of day. An
// item's text is its MMSI's decimal, made when asked. Twelve bytes a station and one sorted
// store for the list and the table's lookup, so a message costs about the same with a
// million stations heard as with ten thousand. No widget.
//
// The table bounds the list: beyond its limit the station heard longest ago (Oldest) goes.
// Oldest keeps a heap of the stations' ages from its first call on, one entry pushed for each
// station heard or added since; entries of stations gone or heard since are passed over when
// they come to the top, and the heap is made again from the list once it holds twice as many
// entries as stations. So a flood of new stations at the limit costs a few dozen comparisons
// per station, however many stations share a second, and a list never at its limit no heap.
#pragma once

#include "core/ChunkedVector.h"
#include "platform/ComboBoxItems.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <vector>

namespace targets {

class TargetStations final : public platform::ComboBoxItems {
public:
    // The day of a station whose item came from elsewhere than the table.
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min();

    struct Station {
        qint32 lMmsi;
        qint32 iTime; // the item datum: second of the day of the latest message
        qint32 lDay;  // its Julian day, kNoDay when not known
        // Seconds of the reception clock; with kNoDay, iTime on day lOtherDay.
        qint64 Seconds(qint64 lOtherDay) const { return (lDay == kNoDay ? lOtherDay : lDay) * 86400 + iTime; }
    };

    size_t Size() const { return m_stations.size(); }
    Station At(size_t k) const { return m_stations[k]; }

    // Where lMmsi stands in the list, or would go: bKnown tells which; station is the
    // known station.
    struct Place {
        size_t k;
        bool bKnown;
        Station station;
    };
    Place Find(qint32 lMmsi) const;
    // A known station's message on Julian day lDay, second iTime of the day.
    void Heard(size_t k, qint32 lDay, qint32 iTime);
    // A new station at place k (Find's), for the list to be told of (ComboBox::ItemInserted).
    void Add(size_t k, const Station& station);
    // The place of the station heard longest ago: the earliest full time, a station without
    // a day before all others, the lower MMSI first among equals. The list is not empty.
    size_t Oldest() const;

    // An MMSI's decimal, the text of its item (core::IntegerText keeps the recent ones).
    static QString MmsiText(qint32 lMmsi);

    // As the list's store: an item's text must be an MMSI's decimal (TargetRows::MmsiKey),
    // and a station added so has no full time yet.
    int Count() const override { return static_cast<int>(m_stations.size()); }
    QString Text(int i) const override { return MmsiText(m_stations[static_cast<size_t>(i)].lMmsi); }
    qint32 Data(int i) const override { return m_stations[static_cast<size_t>(i)].iTime; }
    void SetData(int i, qint32 lData) override;
    void Remove(int i) override;
    bool Insert(int i, const QString& sText, qint32 lData) override;
    void Clear() override;

private:
    // The order of Oldest: full time (kNoDay first), then MMSI.
    struct Age {
        qint64 lSeconds;
        qint32 lMmsi;
        bool operator<(const Age& o) const { return lSeconds != o.lSeconds ? lSeconds < o.lSeconds : lMmsi < o.lMmsi; }
    };
    static Age AgeOf(const Station& s)
    {
        return Age{s.lDay == kNoDay ? std::numeric_limits<qint64>::min() : s.Seconds(0), s.lMmsi};
    }
    // A station took this age.
    void Aged(const Age& age);
    void MakeHeap() const;

    core::ChunkedVector<Station> m_stations;
    // Once Oldest was asked: a heap (the oldest on top) holding each station's current age
    // and older entries of stations since heard or gone.
    mutable std::vector<Age> m_ages;
    mutable bool m_bAges = false;
};

} // namespace targets
