#include "storage/StationMemory.h"

#include "core/AisTables.h"
#include "stations/IdentityFields.h"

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
#include <type_traits>

#include <unistd.h>

namespace storage {

namespace {
// SQLite result codes (sqlite3.h) as QSqlError::nativeErrorCode() gives them.
constexpr int kSqliteBusy = 5; // another process holds SQLite's own lock
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
// The file is no SQLite database at all; fail() words this the same way as a corrupt one.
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

using stations::ForEachIdentityField;
using stations::IsOptional;
using stations::Kept;

static_assert(StationMemory::kMaxMmsi == std::get<0>(stations::kIdentityFields).hi, "the key's range");

// The columns of schema iVersion, in the table's order.
QStringList Columns(int iVersion)
{
    QStringList columns;
    ForEachIdentityField([&](const auto& f) {
        if (f.since <= iVersion)
            columns << QLatin1String(f.column);
    });
    return columns;
}

QString ColumnOf(Kept kept)
{
    QString sColumn;
    ForEachIdentityField([&](const auto& f) {
        if (f.kept == kept && sColumn.isEmpty())
            sColumn = QLatin1String(f.column);
    });
    return sColumn;
}

// Tables other parts of the program keep in the same file.
bool IsKnownTable(const QString& sName)
{
    return sName == QLatin1String("stations") || sName == QLatin1String("station_count")
           || sName == QLatin1String("reception_coverage") || sName.startsWith(QLatin1String("sqlite_"));
}

QString CreateTable()
{
    QStringList columns;
    ForEachIdentityField([&](const auto& f) {
        if (f.since <= kSchemaVersion)
            columns << QStringLiteral("%1 %2").arg(QLatin1String(f.column), QLatin1String(f.sqlType));
    });
    return QStringLiteral("CREATE TABLE stations (%1)").arg(columns.join(QStringLiteral(", ")));
}

// From version 1 on: what version 2 adds. The count starts from the rows there are.
const char* const kToVersion2[] = {
    "CREATE INDEX stations_last_heard ON stations (last_heard)",
    "CREATE TABLE station_count (n INTEGER NOT NULL)",
    "INSERT INTO station_count SELECT COUNT(*) FROM stations",
    "CREATE TRIGGER stations_added AFTER INSERT ON stations BEGIN UPDATE station_count SET n = n + 1; END",
    "CREATE TRIGGER stations_removed AFTER DELETE ON stations BEGIN UPDATE station_count SET n = n - 1; END",
    "PRAGMA user_version = 2",
};

// Each field merged as what it is: an unknown identity value never replaces a known one. The
// voyage data (destination, ETA, draught) is one message's: replaced together when the
// station sent it (voyage heard set); a row of version 1 had none of its own time, and takes
// its last heard.
QString Upsert()
{
    const QString sVoyageTime = ColumnOf(Kept::VoyageTime), sLastHeard = ColumnOf(Kept::LastHeard);
    QStringList columns, values, updates;
    ForEachIdentityField([&](const auto& f) {
        using T = std::decay_t<decltype(stations::Station().*f.member)>;
        const QString c = QLatin1String(f.column);
        columns << c;
        values << QStringLiteral("?");
        QString sTo;
        switch (f.kept) {
        case Kept::Key: return;
        case Kept::Class: sTo = QStringLiteral("excluded.%1").arg(c); break;
        case Kept::Identity:
        case Kept::TypeCode:
        case Kept::TypeText:
        case Kept::OfMmsi:
            sTo = (std::is_same_v<T, QString> ? QStringLiteral("COALESCE(NULLIF(excluded.%1, ''), %1)")
                                              : QStringLiteral("COALESCE(excluded.%1, %1)"))
                      .arg(c);
            break;
        case Kept::Voyage:
            sTo = QStringLiteral("CASE WHEN excluded.%2 > 0 THEN excluded.%1 ELSE %1 END").arg(c, sVoyageTime);
            break;
        case Kept::VoyageTime:
            sTo = QStringLiteral("CASE WHEN excluded.%1 > 0 THEN excluded.%1 ELSE COALESCE(%1, %2) END")
                      .arg(c, sLastHeard);
            break;
        case Kept::FirstHeard:
            sTo = QStringLiteral("CASE WHEN excluded.%1 > 0 AND excluded.%1 < %1 THEN excluded.%1 ELSE %1 END").arg(c);
            break;
        case Kept::LastHeard: sTo = QStringLiteral("MAX(excluded.%1, %1)").arg(c); break;
        case Kept::Messages: sTo = QStringLiteral("%1 + excluded.%1").arg(c); break;
        }
        updates << c + QStringLiteral(" = ") + sTo;
    });
    return QStringLiteral("INSERT INTO stations (%1) VALUES (%2) ON CONFLICT (%3) DO UPDATE SET %4")
        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), ColumnOf(Kept::Key),
             updates.join(QStringLiteral(", ")));
}

// The columns FromRow reads, of schema iVersion: one not in the file yet reads as NULL. The
// flag is not read: the MMSI gives it.
QString SelectColumns(int iVersion)
{
    QStringList columns;
    ForEachIdentityField([&](const auto& f) {
        if (f.kept != Kept::OfMmsi)
            columns << (f.since <= iVersion ? QString::fromLatin1(f.column) : QStringLiteral("NULL"));
    });
    return QStringLiteral("SELECT %1 FROM stations").arg(columns.join(QStringLiteral(", ")));
}

// An empty optional becomes SQL NULL, which COALESCE in the upsert skips: a stored length of 120
// survives a save that does not know the length.
template <typename T>
QVariant Optional(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

QVariant Text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// A member as saved: an unknown value (empty, nullopt) as NULL; the MMSI, counts and times
// as 64-bit integers, the class by its number.
template <typename T>
QVariant Bound(const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return Text(v);
    else if constexpr (IsOptional<T>::value)
        return Optional(v);
    else if constexpr (std::is_enum_v<T>)
        return QVariant(int(v));
    else
        return QVariant(qint64(v));
}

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

// A value read back into a member of type T, by the field's check: unknown (empty, nullopt,
// 0) when it fails.
template <typename T>
T Checked(const QVariant& v, stations::Check check, double lo, double hi)
{
    if constexpr (std::is_same_v<T, QString>) {
        return check == stations::Check::Eta ? EtaText(v) : AisText(v, int(hi));
    } else if constexpr (IsOptional<T>::value) {
        using U = typename T::value_type;
        if constexpr (std::is_floating_point_v<U>) {
            return Real(v, lo, hi);
        } else {
            const std::optional<qint64> x = Integer(v, qint64(lo), qint64(hi));
            return x ? T(U(*x)) : T();
        }
    } else {
        return T(Integer(v, qint64(lo), qint64(hi)).value_or(0));
    }
}

// One row of SelectColumns into a station; false when its MMSI is none.
bool FromRow(const QSqlQuery& q, stations::Station& s)
{
    using stations::StationClass;
    s = stations::Station();
    int iColumn = 0;
    bool bRow = true;
    bool bAid = false;
    std::uint32_t mmsi = 0;
    qint64 lastHeardMs = 0;
    std::optional<int> typeCode;
    ForEachIdentityField([&](const auto& f) {
        using T = std::decay_t<decltype(s.*f.member)>;
        if (!bRow)
            return;
        if (f.kept == Kept::OfMmsi) {
            if constexpr (std::is_same_v<T, QString>)
                s.*f.member = core::AisMidCountry(core::AisMmsiMid(mmsi));
            return;
        }
        const QVariant v = q.value(iColumn++);
        switch (f.kept) {
        case Kept::Key:
            if constexpr (std::is_same_v<T, std::uint32_t>) {
                const std::optional<qint64> key = Integer(v, qint64(f.lo), qint64(f.hi));
                bRow = key.has_value();
                mmsi = s.*f.member = T(key.value_or(0));
            }
            break;
        case Kept::Class:
            if constexpr (std::is_same_v<T, StationClass>) {
                s.*f.member =
                    StationClass(Integer(v, qint64(f.lo), qint64(f.hi)).value_or(qint64(StationClass::Other)));
                bAid = s.*f.member == StationClass::AidToNavigation;
            }
            break;
        case Kept::TypeCode:
            s.*f.member = Checked<T>(v, f.check, f.lo, bAid ? stations::kMaxAidType : f.hi);
            if constexpr (std::is_same_v<T, std::optional<int>>)
                typeCode = s.*f.member;
            break;
        case Kept::TypeText:
            // The text of the code before it, as decoding gives it; an aid of type 0 has a text
            // and no code.
            if constexpr (std::is_same_v<T, QString>) {
                if (typeCode)
                    s.*f.member = bAid ? core::AisAidTypeText(*typeCode) : core::AisShipTypeText(*typeCode);
                else if (bAid && !v.isNull() && v.toString() == core::AisAidTypeText(0))
                    s.*f.member = core::AisAidTypeText(0);
            }
            break;
        case Kept::Voyage:
            // Voyage data of an earlier run: remembered apart, with when it was heard.
            s.remembered.*f.remembered = Checked<T>(v, f.check, f.lo, f.hi);
            break;
        case Kept::VoyageTime:
            if constexpr (std::is_same_v<T, qint64>)
                s.remembered.*f.remembered = Integer(v, qint64(f.lo), qint64(f.hi)).value_or(lastHeardMs);
            break;
        case Kept::LastHeard:
            s.*f.member = Checked<T>(v, f.check, f.lo, f.hi);
            if constexpr (std::is_same_v<T, qint64>)
                lastHeardMs = s.*f.member;
            break;
        case Kept::Identity:
        case Kept::FirstHeard:
        case Kept::Messages: s.*f.member = Checked<T>(v, f.check, f.lo, f.hi); break;
        case Kept::OfMmsi: break;
        }
    });
    if (!bRow)
        return false;
    // Without a time it cannot be told when the voyage data was heard: it is left out.
    stations::RememberedVoyage& voyage = s.remembered;
    bool bAny = false;
    ForEachIdentityField([&](const auto& f) {
        if (f.kept == Kept::Voyage)
            bAny = bAny || stations::Known(voyage.*f.remembered);
    });
    if (!voyage.heardMs || !bAny)
        voyage = stations::RememberedVoyage();
    return true;
}

bool CanWrite(const QString& sPath) { return ::access(QFile::encodeName(sPath).constData(), W_OK) == 0; }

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
    if (iVersion == 1 && columns == Columns(1))
        return Schema::Version1;
    if (iVersion == 2 && columns == Columns(2) && tables.contains(QStringLiteral("station_count")))
        return Schema::Version2;
    return Schema::Foreign;
}

bool StationMemory::create(QSqlQuery& q)
{
    if (!q.exec(CreateTable()))
        return fail(QStringLiteral("write"), q.lastError());
    return toVersion2(q);
}

bool StationMemory::toVersion2(QSqlQuery& q)
{
    for (const char* sStatement : kToVersion2)
        if (!q.exec(QString::fromLatin1(sStatement)))
            return fail(QStringLiteral("write"), q.lastError());
    m_iVersion = 2;
    return true;
}

bool StationMemory::migrate(QSqlQuery& q)
{
    QStringList added;
    ForEachIdentityField([&](const auto& f) {
        if (f.since > m_iVersion && f.since <= kSchemaVersion)
            added << QStringLiteral("ALTER TABLE stations ADD COLUMN %1 %2")
                         .arg(QLatin1String(f.column), QLatin1String(f.sqlType));
    });
    for (const QString& sStatement : added)
        if (!q.exec(sStatement))
            return fail(QStringLiteral("write"), q.lastError());
    return toVersion2(q);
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
    static const QString sUpsert = Upsert();
    if (!q.prepare(sUpsert)) {
        fail(QStringLiteral("write"), q.lastError());
        return rollback();
    }
    for (const stations::Station& s : list) {
        if (s.mmsi > kMaxMmsi)
            continue;
        // The voyage data only with its time: without one the row keeps its own.
        const bool bVoyage = s.voyageTimeMs > 0;
        ForEachIdentityField([&](const auto& f) {
            const bool bVoyageField = f.kept == Kept::Voyage || f.kept == Kept::VoyageTime;
            q.addBindValue(bVoyageField && !bVoyage ? QVariant() : Bound(s.*f.member));
        });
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
