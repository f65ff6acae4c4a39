#pragma once
// The all-time coverage kept over days, in its own table of marvolt.db beside the settings
// profile (the station memory's database), through a connection of its own. Every failure
// (no driver, a folder that cannot be written, a damaged or locked file) leaves error()
// set and the memory closed: the program goes on without it.

#include "pictures/ReceptionStats.h"

#include <QString>

#include <optional>

namespace pictures {

class ReceptionMemory {
public:
    // The database beside a settings profile; empty for an empty profile path (no profile:
    // no memory).
    static QString PathBesideProfile(const QString& profileFile);

    // Opens (creating when needed) the database at `path`.
    explicit ReceptionMemory(const QString& path);
    ~ReceptionMemory();
    ReceptionMemory(const ReceptionMemory&) = delete;
    ReceptionMemory& operator=(const ReceptionMemory&) = delete;

    bool isOpen() const { return m_open; }
    const QString& path() const { return m_path; }
    QString error() const { return m_error; }

    // The coverage kept, or nullopt when there is none or it cannot be read.
    std::optional<Coverage::Sectors> Load();
    // Replaces what is kept, in one transaction. A failure sets error() and closes the
    // memory.
    bool Save(const Coverage::Sectors& sectors);

private:
    bool Fail(const QString& what, const QString& reason);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    QString m_error;
};

} // namespace pictures
