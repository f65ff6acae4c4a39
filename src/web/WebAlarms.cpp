/*
 * Builds the JSON answers for listing the alarms and for acknowledging them. Both replies are made
 * from the arguments alone, and no state is kept between calls. AcknowledgeReply does its checks
 * first and calls acknowledgeAll only once SameSecret has matched the token.
 */
#include "web/WebAlarms.h"

#include "web/WebServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace web {

namespace {
QJsonValue AlarmTime(qint64 ms)
{
    if (ms == 0)
        return QJsonValue::Null;
    // Formatted as UTC because the value already is a local reading, and a zone conversion would
    // shift it again: 43200000 gives 1970-01-01T12:00:00 on any machine.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}
Reply JsonObjectReply(int iStatus, const QJsonObject& object)
{
    return {iStatus, QByteArrayLiteral("application/json"), QJsonDocument(object).toJson(QJsonDocument::Compact)};
}
} // namespace

bool SameSecret(const QByteArray& a, const QByteArray& b)
{
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::max(a.size(), b.size());
    // Runs to the longer length without an early exit, reading missing bytes as 0. Since "ab" and
    // "ab" plus a zero byte would then look alike, differ starts at 1 for unequal lengths.
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        differ |= static_cast<unsigned char>(x ^ y);
    }
    return differ == 0;
}

Reply AcknowledgeReply(const QByteArray& authorization, const QByteArray& token,
                       const std::function<int()>& acknowledgeAll)
{
    // An empty token has to be refused before the comparison, because a request without the header
    // presents an empty value too.
    if (token.isEmpty() || !acknowledgeAll)
        return JsonObjectReply(
            403, {{QStringLiteral("error"), QStringLiteral("acknowledging over the web is off: no [Web] Token")}});
    const QByteArray prefix = QByteArrayLiteral("Bearer ");
    // Without the exact, case-sensitive prefix, presented stays empty and cannot match.
    const QByteArray presented =
        authorization.startsWith(prefix) ? authorization.mid(prefix.size()).trimmed() : QByteArray();
    if (!SameSecret(presented, token))
        return JsonObjectReply(403, {{QStringLiteral("error"), QStringLiteral("no valid token")}});
    return JsonObjectReply(200, {{QStringLiteral("acknowledged"), acknowledgeAll()}});
}

Reply AlarmsReply(const std::vector<AlarmEntry>& alarms)
{
    QJsonArray list;
    for (const AlarmEntry& a : alarms)
        list.append(QJsonObject{
            {QStringLiteral("kind"), a.sKind},
            {QStringLiteral("mmsi"), a.mmsi ? QJsonValue(double(a.mmsi)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("name"), a.sName.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(a.sName)},
            {QStringLiteral("text"), a.sText},
            {QStringLiteral("state"), a.sState},
            {QStringLiteral("raised"), AlarmTime(a.raisedMs)},
            {QStringLiteral("acknowledged"), AlarmTime(a.acknowledgedMs)},
            {QStringLiteral("cleared"), AlarmTime(a.clearedMs)}});
    return {200, QByteArrayLiteral("application/json"), QJsonDocument(list).toJson(QJsonDocument::Compact)};
}

} // namespace web
