#pragma once
// One connection of its own to marvolt.db (two windows in one process, as in the tests, never
// share one), opened with its table made when needed, and the reason when it is not open.

#include <QSqlDatabase>
#include <QString>

namespace storage {

class SqliteConnection {
public:
    // Opens `path` and runs `createTable` (CREATE TABLE IF NOT EXISTS ...); `name` tells the
    // connections of one kind apart.
    SqliteConnection(const QString& path, const char* name, const QString& createTable);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }
    // Closes the connection for good with "<what>: <reason>" as its error; false.
    bool Fail(const QString& what, const QString& reason);

private:
    QString m_connection;
    bool m_open = false;
    QString m_error;
};

} // namespace storage
