#pragma once
// Files for the station memory's tests: raw SQL on a database file, its bytes, and a
// process that sees file permissions as an ordinary user does; a station with every kept
// field known.

#include "stations/IdentityFields.h"

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

namespace storagetest {

// Runs statements on the database at sPath through a connection of its own, in one
// transaction; false (and a test failure) when one fails.
inline bool Sql(const QString& sPath, const QStringList& statements)
{
    bool bOk = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("storagetest-sql"));
        db.setDatabaseName(sPath);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        bOk = q.exec(QStringLiteral("BEGIN"));
        for (const QString& s : statements) {
            if (!bOk)
                break;
            bOk = q.exec(s);
            EXPECT_TRUE(bOk) << s.toStdString() << ": " << q.lastError().text().toStdString();
        }
        if (bOk)
            bOk = q.exec(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("storagetest-sql"));
    return bOk;
}

// The first column of the first row of a query; invalid when it fails.
inline QVariant Scalar(const QString& sPath, const QString& sQuery)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("storagetest-scalar"));
        db.setDatabaseName(sPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sQuery) && q.next())
                v = q.value(0);
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("storagetest-scalar"));
    return v;
}

inline QByteArray Bytes(const QString& sPath)
{
    QFile f(sPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While it lives, the process sees permissions as the user "nobody" does, when it runs as
// root (for whom no permission binds); as anyone else it changes nothing. The saved user
// stays root, so the process takes root back at the end.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (::geteuid() == 0)
            m_bSwitched = ::setresuid(65534, 65534, 0) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (m_bSwitched) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_bSwitched = false;
};

// A class B station (class 0 is A, the default) with every field of the kept list known and
// state that is not kept. A field added to the list fails the check below until it is set
// here.
// The identity and voyage of one cargo ship, as its type 5 gives them.
inline void SetNordicStar(stations::Station& s)
{
    s.name = QStringLiteral("NORDIC STAR");
    s.callSign = QStringLiteral("PD1234");
    s.imo = 9123456;
    s.shipTypeCode = 70;
    s.shipType = QStringLiteral("Cargo");
    s.length = 180;
    s.beam = 28;
    s.draught = 9.4;
    s.destination = QStringLiteral("ROTTERDAM");
    s.eta = QStringLiteral("05-17 14:30");
}

inline stations::Station EveryFieldKnown()
{
    stations::Station s;
    s.mmsi = 244123456;
    s.stationClass = stations::StationClass::B;
    SetNordicStar(s);
    s.voyageTimeMs = 4000;
    s.flag = QStringLiteral("Netherlands");
    s.vendorId = QStringLiteral("ACM");
    s.motherShip = 244000001;
    s.firstHeardMs = 1000;
    s.lastHeardMs = 5000;
    s.messages = 42;
    s.sog = 12.5; // state: not kept
    stations::ForEachIdentityField([&](const auto& f) {
        EXPECT_TRUE(stations::Known(s.*f.member)) << f.column << ": the fixture sets every kept field";
    });
    return s;
}

} // namespace storagetest
