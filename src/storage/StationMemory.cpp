#include "storage/StationMemory.h"

#include "core/AisTables.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace storage {

namespace {
// SQLite result codes (sqlite3.h) as QSqlError::nativeErrorCode() gives them.
constexpr int kSqliteBusy = 5; // another process holds SQLite's own lock
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

// 1: the stations table alone, every row kept at open. 2: the time the voyage data was
// heard, the count of rows kept by triggers, an index on last heard for forgetting.
constexpr int kSchemaVersion = 2;

// Forgotten in one save beyond those the save added, so that a file over the bound
// (written by an earlier version, or kept under a higher bound) shrinks by steps that each
// take a fraction of a second.
constexpr qint64 kTrimStep = 50000;
// Compacted when at least this many pages (4 KB each) and a quarter of the file are free.
constexpr qint64 kCompactMinPages = 256;
// Pages given back in one save when the file is in incremental mode (the rest at close).
constexpr qint64 kCompactStepPages = 2560;

// Station times are milliseconds since the epoch; a time past the year 3000 is no time.
constexpr qint64 kMaxTimeMs = 32503680000000LL;

const QStringList& ColumnsVersion1()
{
    static const QStringList columns = {
        QStringLiteral("mmsi"),           QStringLiteral("class"),       QStringLiteral("name"),
        QStringLiteral("call_sign"),      QStringLiteral("imo"),         QStringLiteral("ship_type"),
        QStringLiteral("ship_type_text"), QStringLiteral("length"),      QStringLiteral("beam"),
        QStringLiteral("draught"),        QStringLiteral("destination"), QStringLiteral("eta"),
        QStringLiteral("flag"),           QStringLiteral("vendor_id"),   QStringLiteral("mother_ship"),
        QStringLiteral("first_heard"),    QStringLiteral("last_heard"),  QStringLiteral("messages")};
    return columns;
}

const QStringList& ColumnsVersion2()
{
    static const QStringList columns = ColumnsVersion1() + QStringList{QStringLiteral("voyage_heard")};
    return columns;
}

// Tables other parts of the program keep in the same file.
bool IsKnownTable(const QString& sName)
{
    return sName == QLatin1String("stations") || sName == QLatin1String("station_count")
           || sName == QLatin1String("reception_coverage") || sName.startsWith(QLatin1String("sqlite_"));
}

const char* const kCreate[] = {
    "CREATE TABLE stations ("
    " mmsi INTEGER PRIMARY KEY,"
    " class INTEGER NOT NULL,"
    " name TEXT, call_sign TEXT, imo INTEGER,"
    " ship_type INTEGER, ship_type_text TEXT,"
    " length REAL, beam REAL, draught REAL,"
    " destination TEXT, eta TEXT, flag TEXT,"
    " vendor_id TEXT, mother_ship INTEGER,"
    " first_heard INTEGER NOT NULL, last_heard INTEGER NOT NULL,"
    " messages INTEGER NOT NULL, voyage_heard INTEGER)",
};

// From version 1 on: what version 2 adds. The count starts from the rows there are.
const char* const kToVersion2[] = {
    "CREATE INDEX stations_last_heard ON stations (last_heard)",
    "CREATE TABLE station_count (n INTEGER NOT NULL)",
    "INSERT INTO station_count SELECT COUNT(*) FROM stations",
    "CREATE TRIGGER stations_added AFTER INSERT ON stations BEGIN UPDATE station_count SET n = n + 1; END",
    "CREATE TRIGGER stations_removed AFTER DELETE ON stations BEGIN UPDATE station_count SET n = n - 1; END",
    "PRAGMA user_version = 2",
};

// An unknown identity value never replaces a known one. The voyage data (destination,
// ETA, draught) is one message's: replaced together when the station sent it (voyage
// heard set); a row of version 1 had none of its own time, and takes its last heard.
const char* const kUpsert =
    "INSERT INTO stations (mmsi, class, name, call_sign, imo, ship_type, ship_type_text, length, beam,"
    " draught, destination, eta, flag, vendor_id, mother_ship, first_heard, last_heard, messages, voyage_heard)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (mmsi) DO UPDATE SET"
    " class = excluded.class,"
    " name = COALESCE(NULLIF(excluded.name, ''), name),"
    " call_sign = COALESCE(NULLIF(excluded.call_sign, ''), call_sign),"
    " imo = COALESCE(excluded.imo, imo),"
    " ship_type = COALESCE(excluded.ship_type, ship_type),"
    " ship_type_text = COALESCE(NULLIF(excluded.ship_type_text, ''), ship_type_text),"
    " length = COALESCE(excluded.length, length),"
    " beam = COALESCE(excluded.beam, beam),"
    " draught = CASE WHEN excluded.voyage_heard > 0 THEN excluded.draught ELSE draught END,"
    " destination = CASE WHEN excluded.voyage_heard > 0 THEN excluded.destination ELSE destination END,"
    " eta = CASE WHEN excluded.voyage_heard > 0 THEN excluded.eta ELSE eta END,"
    " flag = COALESCE(NULLIF(excluded.flag, ''), flag),"
    " vendor_id = COALESCE(NULLIF(excluded.vendor_id, ''), vendor_id),"
    " mother_ship = COALESCE(excluded.mother_ship, mother_ship),"
    " first_heard = CASE WHEN excluded.first_heard > 0 AND excluded.first_heard < first_heard"
    "   THEN excluded.first_heard ELSE first_heard END,"
    " last_heard = MAX(excluded.last_heard, last_heard),"
    " messages = messages + excluded.messages,"
    " voyage_heard = CASE WHEN excluded.voyage_heard > 0 THEN excluded.voyage_heard"
    "   ELSE COALESCE(voyage_heard, last_heard) END";

QString SelectColumns(int iVersion)
{
    return QStringLiteral("SELECT mmsi, class, name, call_sign, imo, ship_type, ship_type_text, length, beam, draught,"
                          " destination, eta, vendor_id, mother_ship, first_heard, last_heard, messages, %1"
                          " FROM stations")
        .arg(iVersion >= 2 ? QStringLiteral("voyage_heard") : QStringLiteral("NULL"));
}

template <typename T>
QVariant Optional(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

QVariant Text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// ---- values read back, checked as a received message's are

bool IsInteger(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::ULongLong || t == QMetaType::UInt;
}

std::optional<qint64> Integer(const QVariant& v, qint64 lo, qint64 hi)
{
    if (v.isNull() || !IsInteger(v))
        return std::nullopt;
    const qint64 x = v.toLongLong();
    return x >= lo && x <= hi ? std::optional<qint64>(x) : std::nullopt;
}

std::optional<double> Real(const QVariant& v, double lo, double hi)
{
    if (v.isNull() || (v.typeId() != QMetaType::Double && !IsInteger(v)))
        return std::nullopt;
    const double x = v.toDouble();
    return std::isfinite(x) && x >= lo && x <= hi ? std::optional<double>(x) : std::nullopt;
}

// A text as a message carries it: at most `maxChars` of the AIS character set (space to
// underscore); anything else is no text.
QString AisText(const QVariant& v, int maxChars)
{
    if (v.isNull() || v.typeId() != QMetaType::QString)
        return QString();
    QString s = v.toString();
    if (s.size() > maxChars)
        return QString();
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x5f)
            return QString();
    return s;
}

// "MM-DD" or "MM-DD hh:mm", as the store writes an ETA.
QString EtaText(const QVariant& v)
{
    const QString s = v.isNull() || v.typeId() != QMetaType::QString ? QString() : v.toString();
    if (s.size() != 5 && s.size() != 11)
        return QString();
    const auto number = [&](int at, int lo, int hi) {
        const QChar a = s[at], b = s[at + 1];
        if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9')
            return false;
        const int n = (a.unicode() - '0') * 10 + (b.unicode() - '0');
        return n >= lo && n <= hi;
    };
    if (!number(0, 1, 12) || s[2] != QChar('-') || !number(3, 1, 31))
        return QString();
    if (s.size() == 11 && (s[5] != QChar(' ') || !number(6, 0, 23) || s[8] != QChar(':') || !number(9, 0, 59)))
        return QString();
    return s;
}

// Lengths a message can give: bow + stern of 9 bits each, port + starboard of 6 bits each.
constexpr double kMaxLength = 511 + 511;
constexpr double kMaxBeam = 63 + 63;
// The longest name: 20 characters, 34 with an aid to navigation's name extension.
constexpr int kMaxName = 34;

// One row of SelectColumns into a station; false when its MMSI is none.
bool FromRow(const QSqlQuery& q, stations::Station& s)
{
    using stations::StationClass;
    const std::optional<qint64> mmsi = Integer(q.value(0), 0, StationMemory::kMaxMmsi);
    if (!mmsi)
        return false;
    s = stations::Station();
    s.mmsi = std::uint32_t(*mmsi);
    s.stationClass =
        StationClass(Integer(q.value(1), 0, int(StationClass::Other)).value_or(qint64(StationClass::Other)));
    const bool bAid = s.stationClass == StationClass::AidToNavigation;
    s.name = AisText(q.value(2), kMaxName);
    s.callSign = AisText(q.value(3), 7);
    if (const std::optional<qint64> imo = Integer(q.value(4), 1, 1073741823))
        s.imo = std::uint32_t(*imo);
    // The type's text is that of its code, as decoding gives it; an aid of type 0 has a
    // text and no code.
    if (const std::optional<qint64> code = Integer(q.value(5), 1, bAid ? 31 : 99)) {
        s.shipTypeCode = int(*code);
        s.shipType = bAid ? core::AisAidTypeText(int(*code)) : core::AisShipTypeText(int(*code));
    } else if (bAid && !q.value(6).isNull() && q.value(6).toString() == core::AisAidTypeText(0)) {
        s.shipType = core::AisAidTypeText(0);
    }
    s.length = Real(q.value(7), 1, kMaxLength);
    s.beam = Real(q.value(8), 1, kMaxBeam);
    s.vendorId = AisText(q.value(12), 7);
    if (const std::optional<qint64> mother = Integer(q.value(13), 1, 1073741823))
        s.motherShip = std::uint32_t(*mother);
    s.flag = core::AisMidCountry(core::AisMmsiMid(s.mmsi));
    s.firstHeardMs = Integer(q.value(14), 0, kMaxTimeMs).value_or(0);
    s.lastHeardMs = Integer(q.value(15), 0, kMaxTimeMs).value_or(0);
    s.messages = std::uint32_t(Integer(q.value(16), 0, 0xffffffffLL).value_or(0));

    // Voyage data of an earlier run: remembered apart, with when it was heard; without a
    // time it cannot be told when, and is left out.
    stations::RememberedVoyage& voyage = s.remembered;
    voyage.draught = Real(q.value(9), 0.1, 25.5);
    voyage.destination = AisText(q.value(10), 20);
    voyage.eta = EtaText(q.value(11));
    voyage.heardMs = Integer(q.value(17), 1, kMaxTimeMs).value_or(s.lastHeardMs);
    if (!voyage.heardMs || (!voyage.draught && voyage.destination.isEmpty() && voyage.eta.isEmpty()))
        voyage = stations::RememberedVoyage();
    return true;
}

bool CanWrite(const QString& sPath) { return ::access(QFile::encodeName(sPath).constData(), W_OK) == 0; }

QString NewConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("marvolt-station-memory-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

StationMemory::StationMemory() : m_sConnection(NewConnectionName()) {}

StationMemory::~StationMemory() { close(); }

bool StationMemory::fail(const QString& sWhat, const QSqlError& error)
{
    const int iCode = error.nativeErrorCode().toInt();
    const QString sFile = QFileInfo(m_sPath).absoluteFilePath();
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
    close();
    m_sPath = sPath;
    m_sError.clear();
    m_iKept = std::max(1, iKept);
    m_forgotten = 0;
    const QFileInfo info(sPath);
    const QString sFile = info.absoluteFilePath();
    if (info.isDir()) {
        m_sError = QStringLiteral("%1: cannot open (a folder of that name is in the way)").arg(sFile);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_sError = QStringLiteral("%1: cannot open (the SQLite driver of Qt SQL is not installed)").arg(sFile);
        return false;
    }
    // A file there that this user cannot change, or in a folder that takes no journal, is
    // read as it is.
    m_bReadOnly = info.isFile() && (!CanWrite(sFile) || !CanWrite(info.absolutePath()));
    m_bOpen = openChecked();
    if (!m_bOpen)
        shut();
    return m_bOpen;
}

bool StationMemory::openChecked()
{
    const QString sFile = QFileInfo(m_sPath).absoluteFilePath();
    // One copy of the program at a time writes: a lock file beside the database, held
    // while it is open. A lock left by a copy that died is taken over (its process is
    // gone). A read-only memory takes none: it writes nothing, and SQLite's own locks keep
    // its reads whole beside a copy that writes.
    if (!m_bReadOnly) {
        m_lock = std::make_unique<QLockFile>(m_sPath + QStringLiteral(".lock"));
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            if (m_lock->error() == QLockFile::LockFailedError)
                m_sError = QStringLiteral("%1 is in use by another copy of the program").arg(sFile);
            else
                m_sError = QStringLiteral("%1: cannot open (its folder is missing or cannot be written)").arg(sFile);
            return false;
        }
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_sConnection);
    db.setDatabaseName(m_sPath);
    // Other connections of this copy (the reception memory keeps its own table here)
    // write only briefly.
    db.setConnectOptions(m_bReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=500")
                                     : QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
    if (!db.open())
        return fail(QStringLiteral("open"), db.lastError());

    QSqlQuery q(db);
    // Damage in a page is found when the page is read.
    q.exec(QStringLiteral("PRAGMA cell_size_check = ON"));
    // A new file gives freed pages back to the file system (PRAGMA incremental_vacuum)
    // without a rewrite: set before its first page is written, outside a transaction.
    if (!m_bReadOnly && QFileInfo(m_sPath).size() == 0)
        q.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    // A write transaction from the start: a file or folder that cannot be written fails
    // here, not at the first save. Nothing is written before the schema is known to be ours.
    if (!q.exec(m_bReadOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return fail(m_bReadOnly ? QStringLiteral("read") : QStringLiteral("write"), q.lastError());
    bool bOk = true;
    const Schema schema = inspect(q, bOk);
    if (!bOk)
        return false;
    switch (schema) {
    case Schema::Foreign:
        m_sError = QStringLiteral("%1 is not a station memory of this program").arg(sFile);
        return false;
    case Schema::Newer:
        m_sError = QStringLiteral("%1 was written by a newer version of the program").arg(sFile);
        return false;
    case Schema::Empty:
        m_iVersion = 0;
        if (!m_bReadOnly && !create(q))
            return false;
        break;
    case Schema::Version1:
        m_iVersion = 1;
        if (!m_bReadOnly && !migrate(q))
            return false;
        break;
    case Schema::Version2: m_iVersion = 2; break;
    }
    // The pages an open reads (the table's and the index's first and last) are checked;
    // a file is not read whole at start. One aggregate a query: so each is a walk down the
    // tree, not a scan.
    if (m_iVersion >= 1) {
        QStringList probes = {QStringLiteral("SELECT MAX(mmsi) FROM stations"),
                              QStringLiteral("SELECT MIN(mmsi) FROM stations")};
        if (m_iVersion >= 2)
            probes << QStringLiteral("SELECT MIN(last_heard) FROM stations")
                   << QStringLiteral("SELECT MAX(last_heard) FROM stations")
                   << QStringLiteral("SELECT n FROM station_count");
        for (const QString& sProbe : probes)
            if (!q.exec(sProbe) || !q.next())
                return fail(QStringLiteral("read"), q.lastError());
    }
    q.finish();
    if (!q.exec(QStringLiteral("COMMIT")))
        return fail(m_bReadOnly ? QStringLiteral("read") : QStringLiteral("write"), q.lastError());
    if (m_iVersion >= 1) {
        m_recall = std::make_unique<QSqlQuery>(db);
        m_recall->setForwardOnly(true);
        if (!m_recall->prepare(SelectColumns(m_iVersion) + QStringLiteral(" WHERE mmsi = ?")))
            return fail(QStringLiteral("read"), m_recall->lastError());
    }
    return true;
}

StationMemory::Schema StationMemory::inspect(QSqlQuery& q, bool& bOk)
{
    bOk = false;
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        fail(QStringLiteral("read"), q.lastError());
        return Schema::Foreign;
    }
    const int iVersion = q.value(0).toInt();
    QSet<QString> tables;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        fail(QStringLiteral("read"), q.lastError());
        return Schema::Foreign;
    }
    while (q.next())
        tables.insert(q.value(0).toString());
    bOk = true;
    if (!tables.contains(QStringLiteral("stations"))) {
        // A file of no version with none but the tables of this program is new.
        if (iVersion != 0)
            return Schema::Foreign;
        for (const QString& sTable : tables)
            if (!IsKnownTable(sTable))
                return Schema::Foreign;
        return Schema::Empty;
    }
    QStringList columns;
    if (!q.exec(QStringLiteral("PRAGMA table_info(stations)"))) {
        bOk = fail(QStringLiteral("read"), q.lastError());
        return Schema::Foreign;
    }
    while (q.next())
        columns << q.value(1).toString();
    if (iVersion > kSchemaVersion)
        return Schema::Newer;
    if (iVersion == 1 && columns == ColumnsVersion1())
        return Schema::Version1;
    if (iVersion == 2 && columns == ColumnsVersion2() && tables.contains(QStringLiteral("station_count")))
        return Schema::Version2;
    return Schema::Foreign;
}

bool StationMemory::create(QSqlQuery& q)
{
    for (const char* sStatement : kCreate)
        if (!q.exec(QString::fromLatin1(sStatement)))
            return fail(QStringLiteral("write"), q.lastError());
    for (const char* sStatement : kToVersion2)
        if (!q.exec(QString::fromLatin1(sStatement)))
            return fail(QStringLiteral("write"), q.lastError());
    m_iVersion = 2;
    return true;
}

bool StationMemory::migrate(QSqlQuery& q)
{
    if (!q.exec(QStringLiteral("ALTER TABLE stations ADD COLUMN voyage_heard INTEGER")))
        return fail(QStringLiteral("write"), q.lastError());
    for (const char* sStatement : kToVersion2)
        if (!q.exec(QString::fromLatin1(sStatement)))
            return fail(QStringLiteral("write"), q.lastError());
    m_iVersion = 2;
    return true;
}

bool StationMemory::recall(std::uint32_t mmsi, stations::Station& out)
{
    if (!m_bOpen || !m_recall || mmsi > kMaxMmsi)
        return false;
    m_recall->addBindValue(qint64(mmsi));
    if (!m_recall->exec()) {
        fail(QStringLiteral("read"), m_recall->lastError());
        shut();
        return false;
    }
    const bool bFound = m_recall->next() && FromRow(*m_recall, out);
    if (!bFound && m_recall->lastError().isValid()) {
        fail(QStringLiteral("read"), m_recall->lastError());
        shut();
        return false;
    }
    // Done with the row: the read lock goes, so the other connections of the file may write.
    m_recall->finish();
    return bFound;
}

std::vector<stations::Station> StationMemory::load()
{
    std::vector<stations::Station> out;
    if (!m_bOpen || m_iVersion < 1)
        return out;
    QSqlQuery q(QSqlDatabase::database(m_sConnection, false));
    q.setForwardOnly(true);
    if (!q.exec(SelectColumns(m_iVersion) + QStringLiteral(" ORDER BY last_heard DESC"))) {
        fail(QStringLiteral("read"), q.lastError());
        q = QSqlQuery();
        shut();
        return {};
    }
    stations::Station s;
    while (q.next())
        if (FromRow(q, s))
            out.push_back(s);
    if (q.lastError().isValid()) { // a page on the way could not be read
        fail(QStringLiteral("read"), q.lastError());
        q = QSqlQuery();
        shut();
        return {};
    }
    return out;
}

qint64 StationMemory::count()
{
    if (!m_bOpen || m_iVersion < 1)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_sConnection, false));
    const QString sCount = m_iVersion >= 2 ? QStringLiteral("SELECT n FROM station_count")
                                           : QStringLiteral("SELECT COUNT(*) FROM stations");
    if (!q.exec(sCount) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

bool StationMemory::save(const std::vector<stations::Station>& list)
{
    if (!m_bOpen)
        return false;
    if (m_bReadOnly || list.empty())
        return true;
    if (!saveChecked(list)) {
        shut();
        return false;
    }
    compact(false);
    return true;
}

bool StationMemory::saveChecked(const std::vector<stations::Station>& list)
{
    QSqlDatabase db = QSqlDatabase::database(m_sConnection, false);
    if (!db.transaction())
        return fail(QStringLiteral("write"), db.lastError());
    QSqlQuery q(db);
    const auto rollback = [&] {
        q.finish();
        db.rollback();
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT n FROM station_count")) || !q.next()) {
        fail(QStringLiteral("read"), q.lastError());
        return rollback();
    }
    const qint64 countBefore = q.value(0).toLongLong();
    if (!q.prepare(QString::fromLatin1(kUpsert))) {
        fail(QStringLiteral("write"), q.lastError());
        return rollback();
    }
    for (const stations::Station& s : list) {
        if (s.mmsi > kMaxMmsi)
            continue;
        const bool bVoyage = s.voyageTimeMs > 0;
        q.addBindValue(qint64(s.mmsi));
        q.addBindValue(int(s.stationClass));
        q.addBindValue(Text(s.name));
        q.addBindValue(Text(s.callSign));
        q.addBindValue(Optional(s.imo));
        q.addBindValue(Optional(s.shipTypeCode));
        q.addBindValue(Text(s.shipType));
        q.addBindValue(Optional(s.length));
        q.addBindValue(Optional(s.beam));
        q.addBindValue(bVoyage ? Optional(s.draught) : QVariant());
        q.addBindValue(bVoyage ? Text(s.destination) : QVariant());
        q.addBindValue(bVoyage ? Text(s.eta) : QVariant());
        q.addBindValue(Text(s.flag));
        q.addBindValue(Text(s.vendorId));
        q.addBindValue(Optional(s.motherShip));
        q.addBindValue(s.firstHeardMs);
        q.addBindValue(s.lastHeardMs);
        q.addBindValue(qint64(s.messages));
        q.addBindValue(bVoyage ? QVariant(s.voyageTimeMs) : QVariant());
        if (!q.exec()) {
            fail(QStringLiteral("write"), q.lastError());
            return rollback();
        }
    }
    if (!trim(q, countBefore))
        return rollback();
    q.finish();
    if (!db.commit()) {
        fail(QStringLiteral("write"), db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

// The longest unheard beyond the bound are forgotten: as many as the save added, and a step
// more of a file that was over the bound already.
bool StationMemory::trim(QSqlQuery& q, qint64 countBefore)
{
    if (!q.exec(QStringLiteral("SELECT n FROM station_count")) || !q.next())
        return fail(QStringLiteral("read"), q.lastError());
    const qint64 n = q.value(0).toLongLong();
    const qint64 excess = n - m_iKept;
    if (excess <= 0)
        return true;
    const qint64 forget = std::min(excess, std::max<qint64>(0, n - countBefore) + kTrimStep);
    q.prepare(QStringLiteral("DELETE FROM stations WHERE mmsi IN"
                             " (SELECT mmsi FROM stations ORDER BY last_heard LIMIT ?)"));
    q.addBindValue(forget);
    if (!q.exec())
        return fail(QStringLiteral("write"), q.lastError());
    m_forgotten += forget;
    return true;
}

// When a quarter of the file (and at least a megabyte) is free: a file in incremental mode
// gives the free pages back (a step in a save, all at close); an older file is rewritten
// once at close (VACUUM), into incremental mode. A failure here costs only the space.
void StationMemory::compact(bool bFull)
{
    QSqlDatabase db = QSqlDatabase::database(m_sConnection, false);
    QSqlQuery q(db);
    const auto pragma = [&](const char* sName) -> qint64 {
        return q.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(sName))) && q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 mode = pragma("auto_vacuum");
    const qint64 freePages = pragma("freelist_count");
    const qint64 pages = pragma("page_count");
    q.finish();
    if (freePages < kCompactMinPages || freePages * 4 < pages)
        return;
    if (mode == 2) { // incremental
        // Each step of the statement gives back one page (and makes a row Qt does not
        // fetch): one run of it a page, all in one transaction.
        if (!db.transaction())
            return;
        const qint64 n = bFull ? freePages : std::min(freePages, kCompactStepPages);
        if (q.prepare(QStringLiteral("PRAGMA incremental_vacuum(1)")))
            for (qint64 i = 0; i < n && q.exec(); ++i)
                q.finish();
        q.finish();
        if (!db.commit())
            db.rollback();
    } else if (bFull) {
        q.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
        q.exec(QStringLiteral("VACUUM"));
    }
    q.finish();
}

void StationMemory::close()
{
    if (m_bOpen && !m_bReadOnly)
        compact(true);
    shut();
}

void StationMemory::shut()
{
    m_recall.reset();
    if (!QSqlDatabase::contains(m_sConnection)) {
        m_bOpen = false;
        m_lock.reset();
        return;
    }
    QSqlDatabase::database(m_sConnection, false).close();
    QSqlDatabase::removeDatabase(m_sConnection);
    m_bOpen = false;
    m_lock.reset();
}

} // namespace storage
