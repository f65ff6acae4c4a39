/*
 * Stores one range per sector in an SQLite table and reads them back as a vector indexed by
 * sector. Save replaces the whole table inside one transaction, and Load fills whatever has no row
 * with 0. Both do nothing on a closed connection, and database errors go through Fail.
 */
#include "storage/ReceptionMemory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace storage {

ReceptionMemory::ReceptionMemory(const QString& path)
    : m_path(path), m_db(path, "reception",
                         QStringLiteral("CREATE TABLE IF NOT EXISTS reception_coverage ("
                                        "sector INTEGER PRIMARY KEY, range_nm REAL NOT NULL)"))
{}

std::optional<ReceptionMemory::Ranges> ReceptionMemory::Load(int sectors)
{
    if (!m_db.isOpen())
        return std::nullopt;
    QSqlDatabase db = m_db.database();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT sector, range_nm FROM reception_coverage"))) {
        m_db.Fail(db.databaseName(), query.lastError().text());
        return std::nullopt;
    }
    // A negative count gives an empty vector rather than a huge size after the cast.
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
    // An empty table, or one with no usable row, gives nullopt, so the caller can tell it from
    // stored ranges.
    if (!any)
        return std::nullopt;
    return ranges;
}

bool ReceptionMemory::Save(const Ranges& rangesNm)
{
    if (!m_db.isOpen())
        return false;
    QSqlDatabase db = m_db.database();
    if (!db.transaction())
        return m_db.Fail(db.databaseName(), db.lastError().text());
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral("DELETE FROM reception_coverage"));
    ok = ok && query.prepare(QStringLiteral("INSERT INTO reception_coverage (sector, range_nm) VALUES (?, ?)"));
    // Sectors without a positive range get no row: {0, 12.5, 0} writes only sector 1, and Load(3)
    // gives the same three values back.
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
        return m_db.Fail(db.databaseName(), reason);
    }
    if (!db.commit()) {
        // The error text is read before the rollback, which runs on the same connection and could
        // replace it.
        const QString reason = db.lastError().text();
        db.rollback();
        return m_db.Fail(db.databaseName(), reason);
    }
    return true;
}

} // namespace storage
