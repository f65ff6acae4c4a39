#pragma once
// HTTP requests of the tests to a server of this process on the loopback address: the event
// loop runs until the answer is in, so that the server answers.

#include <QByteArray>
#include <QString>

namespace testsupport {

struct HttpAnswer {
    int iStatus = 0;
    QByteArray contentType;
    QByteArray body;
};

// GET http://127.0.0.1:<port><path>.
HttpAnswer HttpGet(quint16 port, const QString& sPath);
// POST with an empty body, and the Authorization header when one is given.
HttpAnswer HttpPost(quint16 port, const QString& sPath, const QByteArray& authorization = QByteArray());

} // namespace testsupport
