#pragma once
// The alarms kept over days in the table `alarms` of marvolt.db (the station memory's
// database), through a connection of its own, so that an overnight watch can be read in the
// morning. Times are ms as the station store keeps them (the local wall-clock reading);
// NULL where not set. Bounded to the newest kKept rows. Every failure leaves error() set and
// the memory closed: the program goes on without it.

#include "storage/SqliteConnection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace storage {

struct KeptAlarm {
    qint64 row = 0; // the table's key; 0: not written yet
    QString kind;   // "Distress", "Safety message", "CPA", "Reception"
    std::uint32_t mmsi = 0;
    QString text;
    qint64 raisedMs = 0;
    std::optional<qint64> acknowledgedMs;
    std::optional<qint64> clearedMs;
};

class AlarmMemory {
public:
    static constexpr int kKept = 10000;

    // Opens (creating the table when needed) the database at `path`.
    explicit AlarmMemory(const QString& path, int kept = kKept);
    AlarmMemory(const AlarmMemory&) = delete;
    AlarmMemory& operator=(const AlarmMemory&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    const QString& path() const { return m_path; }
    QString error() const { return m_db.error(); }

    // Inserts an alarm with row 0 (setting its row), updates one with a row; drops the
    // oldest rows beyond the bound. False on a failure, which closes the memory.
    bool Save(KeptAlarm& alarm);
    // The newest `limit` alarms, newest first; rows that do not read as an alarm are left out.
    std::vector<KeptAlarm> Load(int limit = kKept);

private:
    QString m_path;
    SqliteConnection m_db;
    int m_kept;
};

} // namespace storage
