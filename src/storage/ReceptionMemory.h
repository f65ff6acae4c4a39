#pragma once
// The all-time coverage kept over days, in its own table of marvolt.db beside the settings
// profile (the station memory's database), through a connection of its own. Every failure
// (no driver, a folder that cannot be written, a damaged or locked file) leaves error()
// set and the memory closed: the program goes on without it. The table is reception_coverage
// (sector, range_nm); marvolt.db's place is storage::DatabaseBesideProfile.

#include "storage/SqliteConnection.h"

#include <QString>

#include <optional>
#include <vector>

namespace storage {

class ReceptionMemory {
public:
    // The greatest range heard per sector of bearing, nm, in the caller's order of sectors; 0
    // where nothing was heard.
    using Ranges = std::vector<double>;

    // Opens (creating when needed) the database at `path`.
    explicit ReceptionMemory(const QString& path);
    ReceptionMemory(const ReceptionMemory&) = delete;
    ReceptionMemory& operator=(const ReceptionMemory&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    const QString& path() const { return m_path; }
    QString error() const { return m_db.error(); }

    // The coverage kept, or nullopt when there is none or it cannot be read. Rows of sectors
    // outside 0 to sectors - 1 are left alone.
    std::optional<Ranges> Load(int sectors);
    // Replaces what is kept (the sectors above 0), in one transaction. A failure sets error()
    // and closes the memory.
    bool Save(const Ranges& rangesNm);

private:
    QString m_path;
    SqliteConnection m_db;
};

} // namespace storage
