#pragma once
// What the station store learned, kept on disk between runs: per station (MMSI) its class,
// identity, first and last heard and message count, in an SQLite database. Static data
// arrives only every six minutes; read back at start, it lets a station heard again show
// its name at once.
//
// One connection per object. While open it holds a lock file beside the database
// (<file>.lock), so that a second copy of the program finds it in use and goes on without
// memory rather than the two overwriting each other; other connections of the same copy
// (other tables of the same file) work beside it. Each save is one transaction. Any failure leaves the object closed with a one-line reason; the caller
// goes on without memory.

#include "stations/StationStore.h"

#include <QString>

#include <memory>

class QLockFile;
class QSqlError;

#include <vector>

namespace storage {

class StationMemory {
public:
    // Most stations kept: at open, all but the most recently heard this many are dropped.
    static constexpr int kDefaultKept = 10000;

    StationMemory();
    ~StationMemory();
    StationMemory(const StationMemory&) = delete;
    StationMemory& operator=(const StationMemory&) = delete;

    // Opens the database at sPath, creating it (not its folder) when absent, checks it and
    // locks it. False when it cannot be opened or written, is locked by another copy, or
    // is damaged; error() then says which, naming the file.
    bool open(const QString& sPath, int iKept = kDefaultKept);
    bool isOpen() const { return m_bOpen; }
    QString path() const { return m_sPath; }
    // The reason of the last failure, one line without a final full stop; empty when none.
    QString error() const { return m_sError; }

    // The stations kept, the most recently heard first: mmsi, class, identity,
    // firstHeardMs, lastHeardMs and messages (all ever saved) set, everything else at its
    // default.
    std::vector<stations::Station> load();

    // Writes the identity, first and last heard of each station in one transaction, and
    // adds its `messages` (those heard since its last save) to the count kept. A known
    // value is never replaced by an unknown one; first heard keeps the earliest, last
    // heard the latest. False (and closed) on failure.
    bool save(const std::vector<stations::Station>& list);

    void close();

private:
    bool openChecked(int iKept);
    bool saveChecked(const std::vector<stations::Station>& list);
    // Records the reason of a failed step; returns false.
    bool fail(const QString& sWhat, const QSqlError& error);

    std::unique_ptr<QLockFile> m_lock;
    QString m_sConnection;
    QString m_sPath;
    QString m_sError;
    bool m_bOpen = false;
};

} // namespace storage
