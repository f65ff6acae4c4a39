/*
 * Keeps alarms as rows of an SQLite table, through a connection that each call first checks is
 * open. Save writes one alarm and hands its new key back in the caller's struct, so passing that
 * same struct again changes its row instead of adding another. Load turns the newest rows back
 * into such structs, keys included, so loaded alarms can be saved again too. A failed statement
 * goes through Fail with the database's error text.
 */
#include "storage/AlarmMemory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace storage {

namespace {
QVariant Optional(const std::optional<qint64>& v)
{
    // An unset time becomes a null variant that still has the integer type, which is bound as SQL
    // NULL, so it stays distinct from a time of 0.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong));
}
} // namespace

AlarmMemory::AlarmMemory(const QString& path, int kept)
    : m_path(path),
      m_db(path, "alarms",
           QStringLiteral("CREATE TABLE IF NOT EXISTS alarms (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, "
                          "mmsi INTEGER NOT NULL, text TEXT NOT NULL, raised INTEGER NOT NULL, "
                          "acknowledged INTEGER, cleared INTEGER)")),
      m_kept(kept)
{}

bool AlarmMemory::Save(KeptAlarm& alarm)
{
    if (!m_db.isOpen())
        return false;
    QSqlDatabase db = m_db.database();
    QSqlQuery query(db);
    bool ok;
    if (alarm.row == 0) {
        ok = query.prepare(QStringLiteral(
            "INSERT INTO alarms (kind, mmsi, text, raised, acknowledged, cleared) VALUES (?, ?, ?, ?, ?, ?)"));
        query.addBindValue(alarm.kind);
        query.addBindValue(qint64(alarm.mmsi));
        query.addBindValue(alarm.text);
        query.addBindValue(alarm.raisedMs);
        query.addBindValue(Optional(alarm.acknowledgedMs));
        query.addBindValue(Optional(alarm.clearedMs));
        ok = ok && query.exec();
        if (ok) {
            // The key is stored before the trim runs, so the alarm keeps it even when the trim
            // fails and Save returns false.
            alarm.row = query.lastInsertId().toLongLong();
            // The bound: the newest m_kept rows by key, which rises with each insert.
            QSqlQuery trim(db);
            trim.prepare(QStringLiteral("DELETE FROM alarms WHERE id <= ?"));
            // With m_kept 10000, inserting row 10005 deletes ids up to 5 and leaves 6 to 10005;
            // while the difference is 0 or less, no row matches.
            trim.addBindValue(alarm.row - m_kept);
            ok = trim.exec();
            if (!ok)
                return m_db.Fail(m_path, trim.lastError().text());
        }
    } else {
        // Only the two times change after the insert; edits to kind, mmsi, text or raisedMs in the
        // struct are not written.
        ok = query.prepare(QStringLiteral("UPDATE alarms SET acknowledged = ?, cleared = ? WHERE id = ?"));
        query.addBindValue(Optional(alarm.acknowledgedMs));
        query.addBindValue(Optional(alarm.clearedMs));
        query.addBindValue(alarm.row);
        ok = ok && query.exec();
    }
    if (!ok)
        return m_db.Fail(m_path, query.lastError().text());
    return true;
}

std::vector<KeptAlarm> AlarmMemory::Load(int limit)
{
    std::vector<KeptAlarm> out;
    if (!m_db.isOpen())
        return out;
    QSqlDatabase db = m_db.database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT id, kind, mmsi, text, raised, acknowledged, cleared FROM alarms ORDER BY id DESC LIMIT ?"));
    query.addBindValue(limit);
    if (!query.exec()) {
        m_db.Fail(m_path, query.lastError().text());
        return out;
    }
    while (query.next()) {
        KeptAlarm a;
        bool okRow = false;
        bool okMmsi = false;
        bool okRaised = false;
        a.row = query.value(0).toLongLong(&okRow);
        a.kind = query.value(1).toString();
        const qint64 mmsi = query.value(2).toLongLong(&okMmsi);
        a.text = query.value(3).toString();
        a.raisedMs = query.value(4).toLongLong(&okRaised);
        // An MMSI has at most nine digits, and the range check comes before the narrowing cast to
        // 32 bits.
        if (!okRow || !okMmsi || !okRaised || mmsi < 0 || mmsi > 999999999)
            continue;
        a.mmsi = std::uint32_t(mmsi);
        for (auto [column, target] : {std::pair{5, &a.acknowledgedMs}, std::pair{6, &a.clearedMs}}) {
            const QVariant v = query.value(column);
            bool okTime = false;
            const qint64 ms = v.toLongLong(&okTime);
            // NULL leaves the optional empty, and a time that does not convert is treated the same
            // way without dropping the alarm.
            if (!v.isNull() && okTime)
                *target = ms;
        }
        out.push_back(std::move(a));
    }
    return out;
}

} // namespace storage
