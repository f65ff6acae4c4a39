#include "web/WebAlarms.h"

#include "web/WebServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace web {

namespace {
QJsonValue AlarmTime(qint64 ms)
{
    if (ms == 0)
        return QJsonValue::Null;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}
} // namespace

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
