/*
 * Opens one SQLite connection under a name of its own and runs the table statement, ending either
 * open or closed with a reason. Failures are kept as text for the owner to read, and the
 * destructor drops the connection's registration.
 */
#include "storage/SqliteConnection.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace storage {

SqliteConnection::SqliteConnection(const QString& path, const char* name, const QString& createTable)
{
    static std::atomic<int> next{0};
    // The counter is shared by all names: "a" then "b" give marvolt-a-0 and marvolt-b-1. Qt would
    // replace a connection registered under a repeated name.
    m_connection = QStringLiteral("marvolt-%1-%2").arg(QLatin1String(name)).arg(next++);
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
    if (!query.exec(createTable)) {
        Fail(path, query.lastError().text());
        return;
    }
    m_open = true;
}

SqliteConnection::~SqliteConnection()
{
    // An empty path or a missing driver returns before addDatabase, leaving nothing to remove.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool SqliteConnection::Fail(const QString& what, const QString& reason)
{
    m_open = false;
    m_error = what + QStringLiteral(": ") + (reason.trimmed().isEmpty() ? QStringLiteral("unknown error") : reason);
    // The name stays registered, so database() still finds the closed connection.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
    return false;
}

} // namespace storage
