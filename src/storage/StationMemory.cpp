/*
 * Keeps stations in a table of an SQLite file between runs. open() takes a lock file, checks the
 * database and trims it; load() then reads the rows back, and save() merges a list of stations
 * into them in one transaction. A failure in any of these leaves its reason in m_sError and closes
 * the connection, after which load() gives nothing and save() returns false until open() succeeds
 * again. The connection is found by its name, m_sConnection, and Qt allows its use only in the
 * thread that made it.
 */
#include "storage/StationMemory.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace storage {

namespace {
// SQLite result codes (sqlite3.h) as QSqlError::nativeErrorCode() gives them.
constexpr int kSqliteBusy = 5; // another process holds SQLite's own lock
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
// The file is no SQLite database at all; fail() words this the same way as a corrupt one.
constexpr int kSqliteNotADb = 26;

// Stored in the file as user_version. CREATE TABLE IF NOT EXISTS leaves an existing table as it
// is, so a change to the columns needs a step of its own for older files, not just a higher
// number.
constexpr int kSchemaVersion = 1;

// The times and the message count are NOT NULL because the upsert compares and adds them, and a
// NULL would make the sum or the MAX NULL. The descriptive columns may be NULL, meaning unknown.
const char* const kCreate = "CREATE TABLE IF NOT EXISTS stations ("
                            " mmsi INTEGER PRIMARY KEY,"
                            " class INTEGER NOT NULL,"
                            " name TEXT, call_sign TEXT, imo INTEGER,"
                            " ship_type INTEGER, ship_type_text TEXT,"
                            " length REAL, beam REAL, draught REAL,"
                            " destination TEXT, eta TEXT, flag TEXT,"
                            " vendor_id TEXT, mother_ship INTEGER,"
                            " first_heard INTEGER NOT NULL, last_heard INTEGER NOT NULL,"
                            " messages INTEGER NOT NULL)";

// An unknown value never replaces a known one.
const char* const kUpsert =
    "INSERT INTO stations (mmsi, class, name, call_sign, imo, ship_type, ship_type_text, length, beam,"
    " draught, destination, eta, flag, vendor_id, mother_ship, first_heard, last_heard, messages)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (mmsi) DO UPDATE SET"
    " class = excluded.class,"
    " name = COALESCE(NULLIF(excluded.name, ''), name),"
    " call_sign = COALESCE(NULLIF(excluded.call_sign, ''), call_sign),"
    " imo = COALESCE(excluded.imo, imo),"
    " ship_type = COALESCE(excluded.ship_type, ship_type),"
    " ship_type_text = COALESCE(NULLIF(excluded.ship_type_text, ''), ship_type_text),"
    " length = COALESCE(excluded.length, length),"
    " beam = COALESCE(excluded.beam, beam),"
    " draught = COALESCE(excluded.draught, draught),"
    " destination = COALESCE(NULLIF(excluded.destination, ''), destination),"
    " eta = COALESCE(NULLIF(excluded.eta, ''), eta),"
    " flag = COALESCE(NULLIF(excluded.flag, ''), flag),"
    " vendor_id = COALESCE(NULLIF(excluded.vendor_id, ''), vendor_id),"
    " mother_ship = COALESCE(excluded.mother_ship, mother_ship),"
    " first_heard = CASE WHEN excluded.first_heard > 0 AND excluded.first_heard < first_heard"
    "   THEN excluded.first_heard ELSE first_heard END,"
    " last_heard = MAX(excluded.last_heard, last_heard),"
    " messages = messages + excluded.messages";

// An empty optional becomes SQL NULL, which COALESCE in the upsert skips: a stored length of 120
// survives a save that does not know the length.
template <typename T>
QVariant Optional(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// The way back: NULL gives an empty optional, so an unknown value is not read as 0.
template <typename T>
std::optional<T> FromColumn(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.value<T>();
}

QString NewConnectionName()
{
    // Connection names are shared by the whole program, and adding a name again replaces the
    // earlier connection. The counter gives each object its own name, starting at 0.
    static QAtomicInt counter;
    return QStringLiteral("marvolt-station-memory-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

StationMemory::StationMemory() : m_sConnection(NewConnectionName()) {}

StationMemory::~StationMemory() { close(); }

// Turns a database error into the one-line text in m_sError. sWhat is a verb that completes
// "cannot ...", such as "write". The result is false in every case, so callers can return it
// directly.
bool StationMemory::fail(const QString& sWhat, const QSqlError& error)
{
    const int iCode = error.nativeErrorCode().toInt();
    const QString sFile = QFileInfo(m_sPath).absoluteFilePath();
    // databaseText() is SQLite's own wording; text() serves when that is empty.
    QString sReason = error.databaseText();
    if (sReason.isEmpty())
        sReason = error.text();
    sReason = sReason.simplified(); // one line
    if (iCode == kSqliteBusy || iCode == kSqliteLocked)
        m_sError = QStringLiteral("%1 is in use by another copy of the program").arg(sFile);
    else if (iCode == kSqliteCorrupt || iCode == kSqliteNotADb)
        m_sError = QStringLiteral("%1 is damaged (%2)").arg(sFile, sReason);
    else
        m_sError = QStringLiteral("%1: cannot %2 (%3)").arg(sFile, sWhat, sReason);
    return false;
}

bool StationMemory::open(const QString& sPath, int iKept)
{
    // Lets go of a file opened earlier, so the same object can be opened again with another path.
    close();
    m_sPath = sPath;
    m_sError.clear();
    const QString sFile = QFileInfo(sPath).absoluteFilePath();
    // Tested up front to give a clearer reason than SQLite's general failure to open the file.
    if (QFileInfo(sPath).isDir()) {
        m_sError = QStringLiteral("%1: cannot open (a folder of that name is in the way)").arg(sFile);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_sError = QStringLiteral("%1: cannot open (the SQLite driver of Qt SQL is not installed)").arg(sFile);
        return false;
    }
    m_bOpen = openChecked(iKept);
    // Drops whatever openChecked() had reached: the connection, with any transaction still open on
    // it, and the lock. close() does not touch m_sError, so the reason remains.
    if (!m_bOpen)
        close();
    return m_bOpen;
}

bool StationMemory::openChecked(int iKept)
{
    const QString sFile = QFileInfo(m_sPath).absoluteFilePath();
    // One copy of the program at a time: a lock file beside the database, held while it
    // is open. A lock left by a copy that died is taken over (its process is gone).
    m_lock = std::make_unique<QLockFile>(m_sPath + QStringLiteral(".lock"));
    // 0 turns off expiry by age, so the lock holds however long the program runs.
    m_lock->setStaleLockTime(0);
    // Does not wait. LockFailedError means another process holds the lock; other errors mean the
    // lock file itself could not be made.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            m_sError = QStringLiteral("%1 is in use by another copy of the program").arg(sFile);
        else
            m_sError = QStringLiteral("%1: cannot open (its folder is missing or cannot be written)").arg(sFile);
        return false;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_sConnection);
    db.setDatabaseName(m_sPath);
    // Other connections of this copy (the reception memory keeps its own table here)
    // write only briefly.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
    // The options above count only because they are set before open(). They make a statement wait
    // up to 500 ms for another writer before SQLite reports busy.
    if (!db.open())
        return fail(QStringLiteral("open"), db.lastError());

    QSqlQuery q(db);
    // A write transaction from the start: a file or folder that cannot be written fails
    // here, not at the first save.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(QStringLiteral("write"), q.lastError());
    // A sound database answers with the single row "ok". The check runs inside the write
    // transaction, so no other connection changes the file meanwhile.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
        return fail(QStringLiteral("read"), q.lastError());
    if (const QString sCheck = q.value(0).toString(); sCheck != QLatin1String("ok")) {
        // quick_check lists every fault it finds, one row each; the start of the first
        // tells enough.
        m_sError = QStringLiteral("%1 is damaged (%2)").arg(sFile, sCheck.simplified().left(100));
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return fail(QStringLiteral("read"), q.lastError());
    // A new file has user_version 0, so 0 and 1 go on and 2 is refused. This comes before the
    // first change to tables or rows, so a newer file is left as it was.
    if (q.value(0).toInt() > kSchemaVersion) {
        m_sError = QStringLiteral("%1 was written by a newer version of the program").arg(sFile);
        return false;
    }
    if (!q.exec(QString::fromLatin1(kCreate))
        || !q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
        return fail(QStringLiteral("write"), q.lastError());
    q.prepare(QStringLiteral("DELETE FROM stations WHERE mmsi NOT IN"
                             " (SELECT mmsi FROM stations ORDER BY last_heard DESC LIMIT ?)"));
    // Keeps the iKept stations heard last: with 1200 rows and iKept 1000, the 200 heard longest
    // ago go. 0 would empty the table, and a negative number is no limit to SQLite.
    q.addBindValue(iKept);
    if (!q.exec())
        return fail(QStringLiteral("write"), q.lastError());
    // Until here nothing is permanent; a return before this point leaves the file's contents
    // unchanged once open() closes the connection.
    if (!q.exec(QStringLiteral("COMMIT")))
        return fail(QStringLiteral("write"), q.lastError());
    return true;
}

std::vector<stations::Station> StationMemory::load()
{
    std::vector<stations::Station> out;
    if (!m_bOpen)
        return out;
    // The false keeps Qt from reopening a closed connection by itself.
    QSqlQuery q(QSqlDatabase::database(m_sConnection, false));
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT mmsi, class, name, call_sign, imo, ship_type, ship_type_text, length, beam, draught,"
                           " destination, eta, flag, vendor_id, mother_ship, first_heard, last_heard, messages"
                           " FROM stations ORDER BY last_heard DESC"))) {
        fail(QStringLiteral("read"), q.lastError());
        // The query must let go of the connection before close() removes it; Qt warns of a
        // connection still in use otherwise. The empty list looks like that of an empty table, and
        // only m_sError tells the two apart.
        q = QSqlQuery();
        close();
        return {};
    }
    while (q.next()) {
        stations::Station s;
        s.mmsi = q.value(0).toUInt();
        const int iClass = q.value(1).toInt();
        // Only numbers from 0 to Other are cast; a value outside, such as -1, is read as Other.
        // The numbers are stored in the file, so the order of the enumeration must not change.
        s.stationClass = iClass >= 0 && iClass <= int(stations::StationClass::Other) ? stations::StationClass(iClass)
                                                                                     : stations::StationClass::Other;
        s.name = q.value(2).toString();
        s.callSign = q.value(3).toString();
        // The numbers passed to value() follow the order of the SELECT list; a column added in the
        // middle shifts the ones after it.
        s.imo = FromColumn<std::uint32_t>(q.value(4));
        s.shipTypeCode = FromColumn<int>(q.value(5));
        s.shipType = q.value(6).toString();
        s.length = FromColumn<double>(q.value(7));
        s.beam = FromColumn<double>(q.value(8));
        s.draught = FromColumn<double>(q.value(9));
        s.destination = q.value(10).toString();
        s.eta = q.value(11).toString();
        s.flag = q.value(12).toString();
        s.vendorId = q.value(13).toString();
        s.motherShip = FromColumn<std::uint32_t>(q.value(14));
        s.firstHeardMs = q.value(15).toLongLong();
        s.lastHeardMs = q.value(16).toLongLong();
        s.messages = q.value(17).toUInt();
        out.push_back(std::move(s));
    }
    return out;
}

bool StationMemory::save(const std::vector<stations::Station>& list)
{
    // Tested before the empty list, so a closed memory fails even with nothing to write. The
    // caller thus learns of a load() that failed earlier, with its reason still in m_sError.
    if (!m_bOpen)
        return false;
    if (list.empty())
        return true;
    if (!saveChecked(list)) {
        close();
        return false;
    }
    return true;
}

bool StationMemory::saveChecked(const std::vector<stations::Station>& list)
{
    QSqlDatabase db = QSqlDatabase::database(m_sConnection, false);
    // One transaction for the whole list: either all stations are written or none, and the disk is
    // synced once rather than per station.
    if (!db.transaction())
        return fail(QStringLiteral("write"), db.lastError());
    QSqlQuery q(db);
    if (!q.prepare(QString::fromLatin1(kUpsert))) {
        fail(QStringLiteral("write"), q.lastError());
        db.rollback();
        return false;
    }
    for (const stations::Station& s : list) {
        // The 18 values are bound by position, in the order of the column list in kUpsert. After
        // each exec() the binding starts again at the first place, so the prepared statement
        // serves all stations.
        q.addBindValue(qint64(s.mmsi));
        // The class replaces the stored one without a test, unlike the fields that keep a known
        // value.
        q.addBindValue(int(s.stationClass));
        q.addBindValue(s.name);
        q.addBindValue(s.callSign);
        q.addBindValue(Optional(s.imo));
        q.addBindValue(Optional(s.shipTypeCode));
        q.addBindValue(s.shipType);
        q.addBindValue(Optional(s.length));
        q.addBindValue(Optional(s.beam));
        q.addBindValue(Optional(s.draught));
        q.addBindValue(s.destination);
        q.addBindValue(s.eta);
        q.addBindValue(s.flag);
        q.addBindValue(s.vendorId);
        q.addBindValue(Optional(s.motherShip));
        // The earlier positive time wins: with 5000 stored, 3000 replaces it, while 0 or 7000 does
        // not. For the last-heard time the later one wins.
        q.addBindValue(s.firstHeardMs);
        q.addBindValue(s.lastHeardMs);
        // Added to the stored count, so the list must carry the messages heard since the last
        // save, not the total: 40 stored and 3 given make 43.
        q.addBindValue(qint64(s.messages));
        if (!q.exec()) {
            // The reason is taken before the rollback, and finish() ends the statement so that it
            // is not still in progress when the transaction is undone.
            fail(QStringLiteral("write"), q.lastError());
            q.finish();
            db.rollback();
            return false;
        }
    }
    q.finish();
    if (!db.commit()) {
        fail(QStringLiteral("write"), db.lastError());
        // A failed commit can leave the transaction open, so it is ended here.
        db.rollback();
        return false;
    }
    return true;
}

void StationMemory::close()
{
    // No connection was made, as on the first open() or when the lock was refused; at most the
    // lock is there to release.
    if (!QSqlDatabase::contains(m_sConnection)) {
        m_lock.reset();
        return;
    }
    // The handle is a temporary that is gone by the end of this line, as removeDatabase() needs no
    // handle or query left on the connection.
    QSqlDatabase::database(m_sConnection, false).close();
    QSqlDatabase::removeDatabase(m_sConnection);
    m_bOpen = false;
    // Released last, so another copy of the program cannot take the file while this one still has
    // it open.
    m_lock.reset();
}

} // namespace storage
