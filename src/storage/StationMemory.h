#pragma once
// What the station store learned, kept on disk between runs: per station (MMSI) its class,
// identity, latest voyage data with the time it was heard, first and last heard and
// message count, in an SQLite database. Static data arrives only every six minutes; recalled
// when a station is heard, it lets a station heard again show its name at once.
//
// Nothing is read at open but the file's schema: a station's row is read when it is asked
// for (recall), so opening a memory of a million stations costs what opening one of a
// thousand does. The memory keeps at most kept() stations, those heard most recently; a save
// that takes it past the bound forgets the longest unheard (forgotten() counts them), and the
// file is compacted when much of it is free.
//
// The columns, how a save merges each and how each is read back come from one list,
// stations::kIdentityFields. Values read back are checked as received ones are: a value no
// message can carry (an IMO past 30 bits, a draught of inf, a name longer than a message
// holds, a character outside the AIS set) is left unknown, and a row whose MMSI lies outside
// 0..999,999,999 is ignored.
//
// One connection per object. While open it holds a lock file beside the database
// (<file>.lock), so that a second copy of the program finds it in use and goes on without
// memory rather than the two overwriting each other; other connections of the same copy
// (other tables of the same file) work beside it. A file that this user cannot write (or
// whose folder cannot be written) is opened read-only, without a lock: stations are
// recalled, nothing is written. A file that holds another program's data is refused and left as it is. Each save
// is one transaction. Any failure leaves the object closed with a one-line reason; the
// caller goes on without memory.

#include "stations/StationStore.h"

#include <QString>

#include <memory>
#include <vector>

class QLockFile;
class QSqlError;
class QSqlQuery;

namespace storage {

class StationMemory {
public:
    // Most stations kept (those heard most recently): about 115 bytes each on disk.
    static constexpr int kDefaultKept = 1000000;
    // Highest MMSI kept (nine digits).
    static constexpr std::uint32_t kMaxMmsi = 999999999;

    StationMemory();
    ~StationMemory();
    StationMemory(const StationMemory&) = delete;
    StationMemory& operator=(const StationMemory&) = delete;

    // Opens the database at sPath, creating it (not its folder) when absent, checks its
    // schema and locks it; read-only when the file or its folder cannot be written. False
    // when it cannot be opened, is locked by another copy, is damaged or is not a station
    // memory; error() then says which, naming the file.
    bool open(const QString& sPath, int iKept = kDefaultKept);
    bool isOpen() const { return m_bOpen; }
    bool isReadOnly() const { return m_bReadOnly; }
    QString path() const { return m_sPath; }
    int kept() const { return m_iKept; }
    // The reason of the last failure, one line without a final full stop; empty when none.
    QString error() const { return m_sError; }

    // The station `mmsi` as remembered: class, identity, the voyage data as remembered
    // (Station::remembered, with the time it was heard), firstHeardMs, lastHeardMs and
    // messages; false when it is not remembered. A read that fails closes the memory.
    bool recall(std::uint32_t mmsi, stations::Station& out);
    // Every station kept, the most recently heard first, as recall gives them. For tools
    // and checks: the program recalls stations one at a time.
    std::vector<stations::Station> load();

    // Writes the identity, first and last heard of each station in one transaction, and
    // adds its `messages` (those heard since its last save) to the count kept. A known
    // identity value is never replaced by an unknown one; the voyage data is replaced as a
    // whole by a station's own (voyageTimeMs set). First heard keeps the earliest, last
    // heard the latest. Then the longest unheard beyond kept() are forgotten. False (and
    // closed) on failure; true, writing nothing, when read-only.
    bool save(const std::vector<stations::Station>& list);
    // Stations forgotten for the bound since open.
    qint64 forgotten() const { return m_forgotten; }
    // Stations in the file.
    qint64 count();

    // Compacts the file when much of it is free, then closes it.
    void close();

private:
    enum class Schema { Empty, Version1, Version2, Newer, Foreign };

    bool openChecked();
    Schema inspect(QSqlQuery& q, bool& bOk);
    bool create(QSqlQuery& q);
    bool migrate(QSqlQuery& q);
    // The indexes, the row count and its triggers of version 2, after the table is there.
    bool toVersion2(QSqlQuery& q);
    bool saveChecked(const std::vector<stations::Station>& list);
    bool trim(QSqlQuery& q, qint64 countBefore);
    void compact(bool bFull);
    std::vector<stations::Station> select(const QString& sWhere, std::uint32_t mmsi);
    // Records the reason of a failed step; returns false.
    bool fail(const QString& sWhat, const QSqlError& error);
    // Closes without compacting (after a failure).
    void shut();

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QSqlQuery> m_recall;
    QString m_sConnection;
    QString m_sPath;
    QString m_sError;
    int m_iKept = kDefaultKept;
    int m_iVersion = 0; // schema of the open file; 0: no table yet (read-only only)
    qint64 m_forgotten = 0;
    bool m_bOpen = false;
    bool m_bReadOnly = false;
};

} // namespace storage
