/*
 * Sends one request with a manager that lives for that call only, and holds the caller in a local
 * event loop until the reply has finished. HttpGet and HttpPost both go through Send.
 */
#include "support/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace testsupport {

namespace {
// The pointer picks the method: null sends a GET, anything else a POST, even when it points to an
// empty array.
HttpAnswer Send(quint16 port, const QString& sPath, const QByteArray* postAuthorization)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(sPath)));
    if (postAuthorization && !postAuthorization->isEmpty())
        request.setRawHeader("Authorization", *postAuthorization);
    QNetworkReply* reply = postAuthorization ? manager.post(request, QByteArray()) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // With no HTTP response the attribute is invalid and iStatus becomes 0.
    HttpAnswer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    reply->deleteLater();
    return a;
}
} // namespace

HttpAnswer HttpGet(quint16 port, const QString& sPath) { return Send(port, sPath, nullptr); }

HttpAnswer HttpPost(quint16 port, const QString& sPath, const QByteArray& authorization)
{
    return Send(port, sPath, &authorization);
}

} // namespace testsupport
