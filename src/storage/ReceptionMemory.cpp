#include "storage/ReceptionMemory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace storage {

namespace {
// Each memory has a connection of its own: two windows (tests) never share one.
QString NewConnectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("marvolt-reception-%1").arg(next++);
}
} // namespace

ReceptionMemory::ReceptionMemory(const QString& path) : m_path(path), m_connection(NewConnectionName())
{
    if (path.isEmpty()) {
        m_error = QStringLiteral("no database");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        Fail(path, QStringLiteral("the SQLite driver of Qt SQL is not installed"));
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Another copy of the program writing: wait a little, then go on without the memory.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
    if (!db.open()) {
        Fail(path, db.lastError().text());
        return;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS reception_coverage ("
                                   "sector INTEGER PRIMARY KEY, range_nm REAL NOT NULL)"))) {
        Fail(path, query.lastError().text());
        return;
    }
    m_open = true;
}

ReceptionMemory::~ReceptionMemory()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool ReceptionMemory::Fail(const QString& what, const QString& reason)
{
    m_open = false;
    m_error = what + QStringLiteral(": ") + (reason.trimmed().isEmpty() ? QStringLiteral("unknown error") : reason);
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
    return false;
}

std::optional<ReceptionMemory::Ranges> ReceptionMemory::Load(int sectors)
{
    if (!m_open)
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT sector, range_nm FROM reception_coverage"))) {
        Fail(db.databaseName(), query.lastError().text());
        return std::nullopt;
    }
    Ranges ranges(static_cast<size_t>(sectors > 0 ? sectors : 0), 0.0);
    bool any = false;
    while (query.next()) {
        bool okSector = false;
        bool okRange = false;
        const int sector = query.value(0).toInt(&okSector);
        const double range = query.value(1).toDouble(&okRange);
        if (!okSector || !okRange || sector < 0 || sector >= sectors)
            continue; // a row of another kind is left alone
        ranges[static_cast<size_t>(sector)] = range;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return ranges;
}

bool ReceptionMemory::Save(const Ranges& rangesNm)
{
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return Fail(db.databaseName(), db.lastError().text());
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral("DELETE FROM reception_coverage"));
    ok = ok && query.prepare(QStringLiteral("INSERT INTO reception_coverage (sector, range_nm) VALUES (?, ?)"));
    for (size_t s = 0; ok && s < rangesNm.size(); ++s) {
        if (rangesNm[s] <= 0)
            continue;
        query.addBindValue(static_cast<int>(s));
        query.addBindValue(rangesNm[s]);
        ok = query.exec();
    }
    if (!ok) {
        const QString reason = query.lastError().text();
        db.rollback();
        return Fail(db.databaseName(), reason);
    }
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        return Fail(db.databaseName(), reason);
    }
    return true;
}

} // namespace storage
