#pragma once
// What the few stations that send more than reports told last, beside the store: per
// station the clock offset of its latest UTC report (types 4, 11) and the newest message
// of each kind it sent of types 6, 7, 8, 10, 13, 15, 16, 17, 20, 22, 23, 25 and 26 (a
// binary message's kind is its type, DAC and FI), as decoded values (core/AisBinary.h);
// texts are made when the details pane asks. The store owns it: a station's entry goes
// when the station leaves the store, so it never holds more stations than the store.

#include "core/AisBinary.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace stations {

struct Station;

// Reported UTC minus the reception time, in milliseconds. The reception time is a local
// wall-clock reading (see stationTimeMs), taken to UTC in the system's time zone.
qint64 clockOffsetMs(qint64 reportedUtcMs, qint64 receptionLocalMs);

struct KeptMessage {
    qint64 timeMs = 0; // reception time, the store's clock
    core::AisMessageFields fields;
};

struct StationMessages {
    std::optional<qint64> clockOffsetMs; // of the latest UTC report; nullopt when its UTC was not available
    std::vector<KeptMessage> messages;   // in the order of their kinds' first arrival
    const KeptMessage* metHydro() const; // the newest met-hydro data, nullptr when none
};

class StationMessageTable {
public:
    // Kinds kept per station; a station sending more loses its oldest kind.
    static constexpr int kKindsPerStation = 16;

    void add(std::uint32_t mmsi, qint64 timeMs, core::AisMessageFields fields);
    void setClockOffset(std::uint32_t mmsi, std::optional<qint64> offsetMs);
    const StationMessages* find(std::uint32_t mmsi) const;
    void erase(std::uint32_t mmsi)
    {
        if (!m_entries.empty())
            m_entries.erase(mmsi);
    }
    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }
    const std::unordered_map<std::uint32_t, StationMessages>& entries() const { return m_entries; }

private:
    std::unordered_map<std::uint32_t, StationMessages> m_entries;
};

// The details pane's lines for what a station sent besides its reports: its reported UTC
// and clock offset, then each kept message's group of lines (AisMessageDetails.h).
QStringList keptMessageLines(const Station& station, const StationMessages* messages);

} // namespace stations
