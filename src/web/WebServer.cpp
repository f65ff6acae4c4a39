/*
 * Serves the station store, the reception counts, the run status and the alarms as JSON over HTTP,
 * along with the page's files. A connection first meets Guard, which peeks at the incoming bytes
 * and refuses or drops it when a bound is broken. Requests that pass reach the one handler set in
 * Listen, which takes a token from the address's bucket, has AcknowledgeReply or Respond build a
 * Reply, and writes it out. The replies read the store and the hooks while the request is handled;
 * only the station list is kept, for less than a second.
 */
#include "web/WebServer.h"

#include "reception/Reception.h"
#include "stations/StationColumns.h"
#include "stations/StationStore.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

namespace web {
namespace {

using stations::Column;

// The JSON key of each station column, in the columns' order.
constexpr std::array<const char*, stations::kColumnCount> kColumnKeys = {
    "name", "mmsi", "flag", "class",   "type",        "status", "range",    "bearing", "sog",      "cog",    "heading",
    "cpa",  "tcpa", "size", "draught", "destination", "eta",    "callSign", "imo",     "messages", "signal", "age"};

const QByteArray kJson = QByteArrayLiteral("application/json");
const QByteArray kGeoJson = QByteArrayLiteral("application/geo+json");

// An empty optional becomes null, so a client can tell a missing value from a real 0.
QJsonValue Optional(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
// One template serves the different whole-number types of the station fields by way of double,
// which holds whole numbers exactly up to 2^53.
template <typename T>
QJsonValue OptionalWhole(const std::optional<T>& v)
{
    return v ? QJsonValue(double(*v)) : QJsonValue(QJsonValue::Null);
}
QJsonValue OptionalBool(const std::optional<bool>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue TextOrNull(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }

// A store time (the local wall-clock reading in ms) as "yyyy-MM-ddThh:mm:ss"; null for none.
QJsonValue StoreTime(qint64 ms)
{
    if (ms == 0)
        return QJsonValue::Null;
    // UTC here means that no zone offset is added, since the reading already contains it: 43200000
    // gives 1970-01-01T12:00:00 on any machine.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}
// A clock time (ms since the epoch) as the local time; null for none.
QJsonValue ClockTime(qint64 ms)
{
    if (ms == 0)
        return QJsonValue::Null;
    // With no zone named, Qt converts to the machine's local time: 43200000 gives 14:00:00 where
    // that is two hours ahead of UTC. A store time passed here would get the offset twice.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}

// The columns of the Stations tab, as the replay tool's station records give them: numbers
// as numbers (with the record's decimals), texts as texts, null where not available; and
// what the views mark.
QJsonObject StationFields(const stations::StationStore& store, const stations::Station& s, qint64 nowMs)
{
    QJsonObject o;
    // The same number selects the Column and its key in kColumnKeys, so a new column needs its key
    // at the same position, or the values go out under another column's name.
    for (int c = 0; c < stations::kColumnCount; ++c) {
        const Column column = Column(c);
        const QString sRaw = stations::columnRawText(s, column, nowMs);
        if (sRaw.isEmpty())
            o.insert(QLatin1String(kColumnKeys[size_t(c)]), QJsonValue::Null);
        else if (stations::columnIsNumber(column))
            o.insert(QLatin1String(kColumnKeys[size_t(c)]), sRaw.toDouble());
        else
            o.insert(QLatin1String(kColumnKeys[size_t(c)]), sRaw);
    }
    o.insert(QStringLiteral("sizeText"), TextOrNull(stations::columnText(s, Column::Size, nowMs)));
    o.insert(QStringLiteral("latitude"), Optional(s.latitude));
    o.insert(QStringLiteral("longitude"), Optional(s.longitude));
    o.insert(QStringLiteral("stale"), store.isStale(s, nowMs));
    o.insert(QStringLiteral("deadReckoned"), s.deadReckoned());
    o.insert(QStringLiteral("dangerous"), store.isDangerous(s));
    // Any value other than Active and Test goes out as null, so a further distress state would
    // read as none until it gets a case here.
    o.insert(QStringLiteral("distress"), s.distress == stations::Distress::Active ? QJsonValue(QStringLiteral("active"))
                                         : s.distress == stations::Distress::Test ? QJsonValue(QStringLiteral("test"))
                                                                                  : QJsonValue(QJsonValue::Null));
    return o;
}

// Everything the store keeps of one station.
QJsonObject StationDetails(const stations::StationStore& store, const stations::Station& s, qint64 nowMs)
{
    // Starting from the list's fields makes this answer a superset of the station's entry in the
    // list. Inserting one of those keys again below would replace its value.
    QJsonObject o = StationFields(store, s, nowMs);
    o.insert(QStringLiteral("shipTypeCode"), OptionalWhole(s.shipTypeCode));
    o.insert(QStringLiteral("length"), Optional(s.length));
    o.insert(QStringLiteral("beam"), Optional(s.beam));
    o.insert(QStringLiteral("rateOfTurn"), Optional(s.rateOfTurn));
    o.insert(QStringLiteral("navStatusCode"), OptionalWhole(s.navStatusCode));
    o.insert(QStringLiteral("accuracy"), OptionalBool(s.accuracy));
    o.insert(QStringLiteral("timeStamp"), OptionalWhole(s.timeStamp));
    o.insert(QStringLiteral("positionTime"), StoreTime(s.positionTimeMs));
    o.insert(QStringLiteral("firstHeard"), StoreTime(s.firstHeardMs));
    o.insert(QStringLiteral("lastHeard"), StoreTime(s.lastHeardMs));
    o.insert(QStringLiteral("channel"),
             s.channel.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString(s.channel)));
    // Ports count from 0 in the store and from 1 in the answers. Before the first message there is
    // no port to name, which s.port alone could not show.
    o.insert(QStringLiteral("port"), s.messages > 0 ? QJsonValue(s.port + 1) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("snr"), Optional(s.snr));
    o.insert(QStringLiteral("vendorId"), TextOrNull(s.vendorId));
    o.insert(QStringLiteral("motherShip"), OptionalWhole(s.motherShip));
    o.insert(QStringLiteral("altitude"), Optional(s.altitude));
    o.insert(QStringLiteral("offPosition"), OptionalBool(s.offPosition));
    o.insert(QStringLiteral("virtualAid"), OptionalBool(s.virtualAid));
    o.insert(QStringLiteral("aisVersion"), OptionalWhole(s.aisVersion));
    o.insert(QStringLiteral("epfd"), OptionalWhole(s.epfd));
    // Unlike the times above, this one is real UTC, hence the Z at its end.
    o.insert(
        QStringLiteral("reportedUtc"),
        s.reportedUtcMs ? QJsonValue(
            QDateTime::fromMSecsSinceEpoch(*s.reportedUtcMs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ")))
                        : QJsonValue(QJsonValue::Null));
    QJsonArray types;
    // Lists the set bits of the mask: 34 has bits 1 and 5 and becomes [1,5]. The 1 must be 64 bits
    // wide, since shifting a 32-bit int by 32 or more is undefined.
    for (int t = 0; t < 64; ++t)
        if (s.messageTypes & (std::uint64_t(1) << t))
            types.append(t);
    o.insert(QStringLiteral("messageTypes"), types);
    // heardMs also marks whether a voyage is remembered at all; within one, single values can
    // still be null.
    if (s.remembered.heardMs != 0) {
        QJsonObject r;
        r.insert(QStringLiteral("destination"), TextOrNull(s.remembered.destination));
        r.insert(QStringLiteral("eta"), TextOrNull(s.remembered.eta));
        r.insert(QStringLiteral("draught"), Optional(s.remembered.draught));
        r.insert(QStringLiteral("heard"), StoreTime(s.remembered.heardMs));
        o.insert(QStringLiteral("rememberedVoyage"), r);
    } else {
        o.insert(QStringLiteral("rememberedVoyage"), QJsonValue::Null);
    }
    return o;
}

// The stations by MMSI, as the replay tool lists them.
std::vector<const stations::Station*> ByMmsi(const stations::StationStore& store)
{
    // These point into the store, so the list must be used up before the store changes. The
    // callers build their reply from it at once and do not keep it.
    std::vector<const stations::Station*> sorted;
    sorted.reserve(size_t(store.size()));
    for (int i = 0; i < store.size(); ++i)
        sorted.push_back(&store.at(i));
    std::sort(sorted.begin(), sorted.end(),
              [](const stations::Station* a, const stations::Station* b) { return a->mmsi < b->mmsi; });
    return sorted;
}

QJsonArray Sectors(const reception::Coverage::Sectors& sectors)
{
    QJsonArray a;
    for (double d : sectors)
        a.append(d);
    return a;
}

Reply JsonReply(const QJsonDocument& doc, int iStatus = 200, const QByteArray& mimeType = kJson)
{
    return {iStatus, mimeType, doc.toJson(QJsonDocument::Compact)};
}

Reply ErrorReply(int iStatus, const QString& sText)
{
    return JsonReply(QJsonDocument(QJsonObject{{QStringLiteral("error"), sText}}), iStatus);
}

// A file of the page, from the program's resources.
Reply PageFile(const QString& sName, const QByteArray& mimeType)
{
    // Respond passes fixed names here, not parts of the request's path. A file that does not open
    // is the program's own lack, hence 500 and not 404.
    QFile file(QStringLiteral(":/web/") + sName);
    if (!file.open(QIODevice::ReadOnly))
        return ErrorReply(500, QStringLiteral("the page is missing from the program"));
    return {200, mimeType, file.readAll()};
}

// An answer the guard writes itself, ahead of the HTTP server, before it closes the connection.
QByteArray Refusal(int iStatus, const char* sReason)
{
    // This goes to the socket as it is, so it has to be a complete answer with status line,
    // headers and the closing blank line. The zero length tells the client to wait for no body.
    return "HTTP/1.1 " + QByteArray::number(iStatus) + ' ' + sReason
           + "\r\nContent-Length: 0\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n";
}

// Where a connection's current request stands, as the guard reads it ahead of the server.
struct RequestScan {
    QByteArray head;      // the head so far (at most the bound)
    qint64 iBodyLeft = 0; // bytes of the body still to come
};

// The value of a header of a complete head, empty when absent.
QByteArray HeaderValue(const QByteArray& head, const QByteArray& name)
{
    // Pass the name in lower case, as only the line's own name is lowered. Trimming the value also
    // removes the carriage return that splitting at the newline leaves behind.
    for (const QByteArray& line : head.split('\n')) {
        const int iColon = line.indexOf(':');
        if (iColon > 0 && line.left(iColon).trimmed().toLower() == name)
            return line.mid(iColon + 1).trimmed();
    }
    return QByteArray();
}

qint64 SteadyMs()
{
    using namespace std::chrono;
    // A steady clock does not jump when the system time is set. Its zero point is arbitrary, so
    // only the difference of two readings means anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Takes the connections ahead of the HTTP server (which bounds nothing itself): refuses those
// beyond the bound on open connections, reads each request's size ahead of the server and
// answers one too large itself, and drops a connection whose client leaves too much unsent.
class WebServer::Guard : public QTcpServer {
public:
    explicit Guard(WebServer& web) : m_web(web) {}
    int connections() const { return int(m_open.size()); }
    // Sums what the counted connections still have to send; sockets turned away at the connection
    // bound are not in m_open and so not included.
    qint64 unsentBytes() const
    {
        qint64 i = 0;
        for (const QTcpSocket* socket : m_open)
            i += socket->bytesToWrite();
        return i;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        const WebLimits& limits = m_web.m_limits;
        // Connected before the bound is tested, so that a refused socket frees itself too.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // With a bound of 2 and two sockets open, the third gets the 503. It enters neither m_open
        // nor the server's queue, and disconnectFromHost still sends the pending answer before it
        // closes.
        if (connections() >= limits.iMaxConnections) {
            socket->write(Refusal(503, "Service Unavailable"));
            socket->disconnectFromHost();
            return;
        }
        m_open.push_back(socket);
        // The place is given back when the socket object goes, not already at the disconnect, so
        // m_open holds no pointer to a deleted socket. The lambda only compares the address,
        // because the object is being destroyed by then.
        QObject::connect(socket, &QObject::destroyed, this,
                         [this, socket] { m_open.erase(std::find(m_open.begin(), m_open.end(), socket)); });
        // A head and a body at their bounds fit; beyond, the socket stops reading from the system.
        socket->setReadBufferSize(2 * limits.iMaxRequestBytes + 4096);
        // Shared with the lambda below, so a head or body that comes in pieces is carried from one
        // readyRead to the next.
        auto scan = std::make_shared<RequestScan>();
        // Connected before the server takes the socket, so this runs ahead of its reading.
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, scan] { Scan(socket, *scan); });
        addPendingConnection(socket);
    }

private:
    // Reads the bytes that came (the server has not read them yet) without taking them.
    void Scan(QTcpSocket* socket, RequestScan& scan)
    {
        const WebLimits& limits = m_web.m_limits;
        // Checked whenever bytes come, so a client that goes on asking while its answers pile up
        // is cut off here.
        if (socket->bytesToWrite() > limits.iMaxUnsentBytes)
            return Drop(socket);
        // peek leaves the bytes for the server, which reads them after this. The progress is kept
        // in scan, so each call has to start at bytes it has not seen before.
        const QByteArray data = socket->peek(socket->bytesAvailable());
        qint64 i = 0;
        // One read may hold the end of a body, a whole request and the start of another. The loop
        // therefore switches between two states: skipping a body while iBodyLeft is above 0, and
        // collecting a head otherwise.
        while (i < data.size()) {
            if (scan.iBodyLeft > 0) {
                // Body bytes are counted, not kept. With 100 left and 60 here, 40 remain for the
                // next call; with 150 here, the last 50 begin a new head.
                const qint64 iTake = std::min(scan.iBodyLeft, qint64(data.size()) - i);
                scan.iBodyLeft -= iTake;
                i += iTake;
                continue;
            }
            // One byte beyond the room is taken so that a head over the bound can be told from one
            // that just fills it. At a bound of 8192 with 8000 held, up to 193 bytes are added,
            // and 8193 without an end gives the 431.
            const qint64 iRoom = limits.iMaxRequestBytes - scan.head.size();
            const qint64 iOld = scan.head.size();
            scan.head += data.mid(i, std::min(iRoom + 1, qint64(data.size()) - i));
            // The blank line can be split between two reads, so the search begins three bytes back
            // in what was already held.
            const qint64 iEnd = scan.head.indexOf("\r\n\r\n", std::max<qint64>(0, iOld - 3));
            if (iEnd < 0) {
                if (scan.head.size() > limits.iMaxRequestBytes)
                    return Refuse(socket, Refusal(431, "Request Header Fields Too Large"));
                return;
            }
            // iEnd counts from the start of the head but i from the start of this read. With 100
            // bytes held and the blank line at 98, i moves on by 98 + 4 - 100 = 2.
            i += iEnd + 4 - iOld;
            const QByteArray head = scan.head.left(iEnd);
            // Emptied for the next request on the same connection; the checks below work on the
            // copy.
            scan.head.clear();
            if (const int iStatus = HeadFault(head); iStatus == 400)
                return Refuse(socket, Refusal(400, "Bad Request"));
            else if (iStatus == 505)
                return Refuse(socket, Refusal(505, "HTTP Version Not Supported"));
            // A body in a transfer encoding does not state its size beforehand, so iBodyLeft could
            // not be set and the start of the next head would be unknown.
            if (!HeaderValue(head, "transfer-encoding").isEmpty())
                return Refuse(socket, Refusal(411, "Length Required"));
            const QByteArray length = HeaderValue(head, "content-length");
            bool bOk = true;
            // A missing length means no body, and bOk then stays true. Text that is no number, a
            // negative number and one above the bound all end in the 413. The bound applies to
            // head and body separately.
            const qint64 iLength = length.isEmpty() ? 0 : length.toLongLong(&bOk);
            if (!bOk || iLength < 0 || iLength > limits.iMaxRequestBytes)
                return Refuse(socket, Refusal(413, "Content Too Large"));
            scan.iBodyLeft = iLength;
        }
    }
    // What is wrong with a request's head as HTTP/1.x has it (0: nothing): a request line of
    // a method, a target from the root and the version, then header lines of a name and a
    // colon. The server would close the connection on such a head without a word.
    static int HeadFault(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        // Only the request line loses its carriage return, which would otherwise count as part of
        // the version. In the header lines it belongs to the value, which is not looked at here.
        const QByteArray line = lines.front().endsWith('\r') ? lines.front().chopped(1) : lines.front();
        const QList<QByteArray> parts = line.split(' ');
        // Splitting keeps empty parts, so two spaces in a row make four parts and fail. The lone *
        // is the target HTTP has for OPTIONS on the whole server.
        if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || (parts[1][0] != '/' && parts[1] != "*"))
            return 400;
        for (char c : parts[0])
            if (c < 'A' || c > 'Z')
                return 400;
        if (!parts[2].startsWith("HTTP/"))
            return 400;
        // The form is right at this point and only the version is not served: HTTP/2.0 gets the
        // 505 here, while HTTX/1.1 got the 400 above.
        if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
            return 505;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype iColon = lines[i].indexOf(':');
            // A colon that is missing or comes first leaves no name. The space test looks only
            // before the colon, so "Host : x" fails and "Host: a b" passes.
            if (iColon <= 0 || lines[i].left(iColon).contains(' '))
                return 400;
        }
        return 0;
    }
    // Answers ahead of the server, which then sees nothing more of the connection.
    void Refuse(QTcpSocket* socket, const QByteArray& answer)
    {
        // This cuts off every receiver of readyRead, the scan and the server alike. The discarding
        // lambda has to be connected afterwards, or it would be cut off too.
        QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
        QObject::connect(socket, &QIODevice::readyRead, this, [socket] { Discard(socket); });
        Discard(socket);
        socket->write(answer);
        // Waits until the answer is written and then closes; bytes that still come in meanwhile go
        // to the lambda above.
        socket->disconnectFromHost();
    }
    // Drops what came: read and thrown away, so that the client's answer is not lost to a reset.
    static void Discard(QTcpSocket* socket)
    {
        // During a transaction a QIODevice keeps what is read so that it can restore it, so
        // readAll alone would not free the bytes. Rolling back ends the transaction first.
        if (socket->isTransactionStarted())
            socket->rollbackTransaction();
        socket->readAll();
    }
    static void Drop(QTcpSocket* socket)
    {
        Discard(socket);
        // Closes at once and gives up the unsent bytes, where disconnectFromHost would wait for a
        // client that is not reading them.
        socket->abort();
    }

    WebServer& m_web;
    // Holds the sockets accepted within the bound, each until it is destroyed. It does not own
    // them: their parent and deleteLater see to that.
    std::vector<QTcpSocket*> m_open;
};

// The replies call the now, reception and status hooks without testing them, so these must be set.
// The alarms and acknowledgeAlarms hooks may be left empty.
WebServer::WebServer(const stations::StationStore& store, WebHooks hooks) : m_store(store), m_hooks(std::move(hooks)) {}

WebServer::~WebServer() = default;

// The members are set only once the socket listens, so a failed call leaves them as they were.
// sError may be null.
bool WebServer::Listen(const WebSettings& settings, QString* sError)
{
    QHostAddress address;
    // Takes addresses in figures only; a host name such as localhost is not looked up and fails
    // here.
    if (!address.setAddress(settings.sAddress.trimmed())) {
        if (sError)
            *sError = QStringLiteral("%1 is not an IP address").arg(settings.sAddress);
        return false;
    }
    auto tcp = std::make_unique<Guard>(*this);
    // A bounded queue of connections not yet taken.
    tcp->setMaxPendingConnections(16);
    if (!tcp->listen(address, quint16(settings.iPort))) {
        if (sError)
            *sError = tcp->errorString();
        return false;
    }
    // Read back from the socket and not from the settings, because for port 0 the system picks a
    // free one.
    m_port = tcp->serverPort();
    // A URL needs brackets around an IPv6 address to keep its colons apart from the one before the
    // port: ::1 becomes [::1].
    m_sAddress = address.protocol() == QAbstractSocket::IPv6Protocol
                     ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                     : address.toString();
    m_server = std::make_unique<QHttpServer>();
    // No routes are registered on the server, so the requests it parses all fall through to this
    // handler.
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        QByteArray method;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get: method = "GET"; break;
        case QHttpServerRequest::Method::Head: method = "HEAD"; break;
        case QHttpServerRequest::Method::Post: method = "POST"; break;
        // PUT, DELETE and the like need no names of their own, since Respond answers whatever is
        // not GET or HEAD with 405.
        default: method = "OTHER"; break;
        }
        // The one path that takes a POST. A GET on it goes to Respond and ends in the 404.
        const bool bAcknowledge = method == "POST" && request.url().path() == QLatin1String("/api/alarms/acknowledge");
        // The token is taken before any other work, so wrong alarm tokens and unknown paths use up
        // the allowance as well, and a 429 is answered without touching the store.
        const Reply reply =
            TakeToken(request.remoteAddress())
                ? (bAcknowledge
                       ? AcknowledgeReply(request.value("Authorization"), m_hooks.alarmToken, m_hooks.acknowledgeAlarms)
                       : Respond(method, request.url().path()))
                : ErrorReply(429,
                             QStringLiteral("too many requests: at most %1 a second").arg(m_limits.dRequestsPerSecond));
        const QByteArray length = QByteArray::number(reply.body.size());
        const auto status = QHttpServerResponder::StatusCode(reply.iStatus);
        responder.writeStatusLine(status);
        responder.writeHeader("Content-Type", reply.mimeType);
        responder.writeHeader("Content-Length", length);
        responder.writeHeader("Cache-Control", "no-store");
        responder.writeHeader("X-Content-Type-Options", "nosniff");
        // The page runs only its own script and reaches only this server.
        responder.writeHeader("Content-Security-Policy", "default-src 'self'; img-src 'self' data:");
        if (reply.iStatus == 429)
            responder.writeHeader("Retry-After", "1");
        // HTTP asks for an Allow header with every 405.
        if (reply.iStatus == 405)
            responder.writeHeader("Allow", "GET, HEAD");
        if (method != "HEAD")
            responder.writeBody(reply.body);
    });
    // Must be read before release() empties tcp. The pointer serves connections() and
    // unsentBytes() and is good as long as m_server, the owner, lives.
    m_guard = tcp.get();
    m_server->bind(tcp.release()); // the HTTP server owns it from here
    return true;
}

int WebServer::connections() const { return m_guard ? m_guard->connections() : 0; }

qint64 WebServer::unsentBytes() const { return m_guard ? m_guard->unsentBytes() : 0; }

// Each address has a bucket: a request takes one token, and tokens come back with time up to
// dBurst. Short bursts pass, while the lasting rate stays at dRequestsPerSecond.
bool WebServer::TakeToken(const QHostAddress& address)
{
    const qint64 nowMs = m_limits.now ? m_limits.now() : SteadyMs();
    const auto refill = [&](Bucket& b) {
        // Division by 1000 gives the gain per millisecond: at 10 requests a second, 250 ms add 2.5
        // tokens, and the fraction is kept. lastMs has to move along, or the same time would be
        // credited again.
        b.dTokens =
            std::min(m_limits.dBurst, b.dTokens + double(nowMs - b.lastMs) * m_limits.dRequestsPerSecond / 1000);
        b.lastMs = nowMs;
    };
    // The addresses kept stay few: one whose bucket is full again is the same as a new one.
    if (m_buckets.size() > 1024) {
        // Buckets not yet full stay, as dropping one would give its address a fresh allowance; the
        // map can therefore hold more than 1024. erase returns the next entry, which keeps the
        // loop valid.
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            refill(it->second);
            it = it->second.dTokens >= m_limits.dBurst ? m_buckets.erase(it) : std::next(it);
        }
    }
    // A new address starts with a full bucket. For a known one try_emplace changes nothing, and
    // the time since its last request is credited below.
    auto [it, bNew] = m_buckets.try_emplace(address.toString(), Bucket{m_limits.dBurst, nowMs});
    Bucket& b = it->second;
    if (!bNew)
        refill(b);
    // A refused request takes nothing, so asking again too early does not lengthen the wait.
    if (b.dTokens < 1)
        return false;
    b.dTokens -= 1;
    return true;
}

QString WebServer::url() const
{
    if (m_port == 0)
        return QString();
    return QStringLiteral("http://%1:%2/").arg(m_sAddress).arg(m_port);
}

Reply WebServer::Respond(const QByteArray& method, const QString& path) const
{
    // The method is tested before the path, so a POST to an unknown path gets 405 and not 404.
    if (method != "GET" && method != "HEAD")
        return ErrorReply(405, QStringLiteral("read only: GET and HEAD only"));
    if (path == QLatin1String("/") || path == QLatin1String("/index.html"))
        return PageFile(QStringLiteral("index.html"), "text/html; charset=utf-8");
    if (path == QLatin1String("/app.js"))
        return PageFile(QStringLiteral("app.js"), "text/javascript; charset=utf-8");
    if (path == QLatin1String("/style.css"))
        return PageFile(QStringLiteral("style.css"), "text/css; charset=utf-8");
    if (path == QLatin1String("/api/stations"))
        return Stations();
    if (path == QLatin1String("/api/stations.geojson"))
        return StationsGeoJson();
    if (path == QLatin1String("/api/reception"))
        return ReceptionReply();
    if (path == QLatin1String("/api/status"))
        return Status();
    // Without the hook the answer is an empty list, not an error.
    if (path == QLatin1String("/api/alarms"))
        return AlarmsReply(m_hooks.alarms ? m_hooks.alarms() : std::vector<AlarmEntry>());
    // The closing slash keeps this apart from /api/stations and /api/stations.geojson, which are
    // matched whole above.
    const QLatin1String stationPrefix("/api/stations/");
    if (path.startsWith(stationPrefix))
        return Station(path.mid(stationPrefix.size()));
    return ErrorReply(404, QStringLiteral("no such page"));
}

Reply WebServer::Stations() const
{
    StationsAnswer& kept = m_stationsAnswer;
    // The age of the kept answer runs on the limits' clock; the store's time from m_hooks.now() is
    // used only for the content.
    const qint64 steadyMs = m_limits.now ? m_limits.now() : SteadyMs();
    // Reused under the same layout revision for less than a second: built at 5000, it serves up to
    // 5999. A negative age, from a clock that went back, forces a new build, as the answer could
    // otherwise be kept far too long.
    if (kept.valid && kept.layoutRevision == m_store.layoutRevision() && steadyMs - kept.builtMs >= 0
        && steadyMs - kept.builtMs < 1000)
        return kept.reply;
    const qint64 nowMs = m_hooks.now();
    QJsonArray list;
    for (const stations::Station* s : ByMmsi(m_store))
        list.append(StationFields(m_store, *s, nowMs));
    kept = {m_store.layoutRevision(), steadyMs, JsonReply(QJsonDocument(list)), true};
    return kept.reply;
}

Reply WebServer::Station(const QString& sMmsi) const
{
    // Nine digits at most: an MMSI, and nothing a number could overflow on.
    bool bOk = sMmsi.size() >= 1 && sMmsi.size() <= 9;
    // Only ASCII digits pass, so a sign or a space makes the text invalid.
    for (QChar c : sMmsi)
        bOk = bOk && c >= u'0' && c <= u'9';
    // find is called for a valid number only; malformed and unknown MMSIs end in the same 404.
    const stations::Station* s = bOk ? m_store.find(sMmsi.toUInt()) : nullptr;
    if (!s)
        return ErrorReply(404, QStringLiteral("no station with that MMSI"));
    return JsonReply(QJsonDocument(StationDetails(m_store, *s, m_hooks.now())));
}

Reply WebServer::StationsGeoJson() const
{
    const qint64 nowMs = m_hooks.now();
    QJsonArray features;
    for (const stations::Station* s : ByMmsi(m_store)) {
        // A point needs both coordinates, so stations without a position are missing here although
        // /api/stations lists them.
        if (!s->latitude || !s->longitude)
            continue;
        // GeoJSON wants the longitude before the latitude; swapped, the points would land in the
        // wrong place.
        features.append(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                        {QStringLiteral("id"), double(s->mmsi)},
                        {QStringLiteral("geometry"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("Point")},
                                     {QStringLiteral("coordinates"), QJsonArray{*s->longitude, *s->latitude}}}},
                        {QStringLiteral("properties"), StationFields(m_store, *s, nowMs)}});
    }
    return JsonReply(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                               {QStringLiteral("features"), features}}),
                     200, kGeoJson);
}

Reply WebServer::ReceptionReply() const
{
    const reception::Reception& r = m_hooks.reception();
    QJsonArray ports;
    for (int i = 0; i < reception::PortCounter::kPorts; ++i) {
        const reception::PortCounts& p = r.ports().at(i);
        ports.append(QJsonObject{{QStringLiteral("port"), i + 1},
                                 {QStringLiteral("received"), double(p.received)},
                                 {QStringLiteral("accepted"), double(p.accepted)},
                                 {QStringLiteral("checksumErrors"), double(p.checksumErrors)},
                                 {QStringLiteral("sizeErrors"), double(p.sizeErrors)},
                                 {QStringLiteral("parityErrors"), double(p.parityErrors)},
                                 {QStringLiteral("framingErrors"), double(p.framingErrors)},
                                 {QStringLiteral("overruns"), double(p.overruns)},
                                 {QStringLiteral("breaks"), double(p.breaks)},
                                 {QStringLiteral("tooLong"), double(p.tooLong)},
                                 {QStringLiteral("deviceLosses"), double(p.deviceLosses)},
                                 {QStringLiteral("statusReports"), double(p.statusReports)},
                                 {QStringLiteral("lastLine"), ClockTime(p.lastLineMs)},
                                 {QStringLiteral("lastStatus"), ClockTime(p.lastStatusMs)}});
    }
    // The charts end at the latest message, as the Reception tab's do.
    const reception::ReceptionStats& stats = r.stats();
    const qint64 latestMs = stats.latestMs();
    QJsonArray traffic;
    // m.minute is a count of minutes, which kMinuteMs turns into the milliseconds StoreTime
    // expects.
    for (const reception::Traffic::Minute& m : stats.traffic().WholeMinutes(latestMs))
        traffic.append(QJsonObject{{QStringLiteral("minute"), StoreTime(m.minute * reception::kMinuteMs)},
                                   {QStringLiteral("channelA"), m.channelA},
                                   {QStringLiteral("channelB"), m.channelB},
                                   {QStringLiteral("stations"), m.stations}});
    // This is a whole-number division, so kSectors should divide 360 evenly; 36 sectors, for
    // example, give 10 degrees.
    QJsonObject coverage{{QStringLiteral("sectorDegrees"), 360 / reception::Coverage::kSectors},
                         {QStringLiteral("lastHour"), Sectors(stats.coverage().LastHour(latestMs))},
                         {QStringLiteral("allTime"), Sectors(stats.coverage().AllTime())}};
    return JsonReply(
        QJsonDocument(QJsonObject{{QStringLiteral("ports"), ports},
                                  {QStringLiteral("traffic"), traffic},
                                  {QStringLiteral("coverage"), coverage},
                                  {QStringLiteral("latest"), StoreTime(latestMs)},
                                  {QStringLiteral("alarms"), QJsonArray::fromStringList(r.alarmTexts())}}));
}

Reply WebServer::Status() const
{
    const RunStatus run = m_hooks.status();
    const reception::Reception& r = m_hooks.reception();
    const qint64 nowMs = m_hooks.now();
    QJsonArray ports;
    for (size_t i = 0; i < run.ports.size(); ++i) {
        const PortStatus& p = run.ports[i];
        QJsonObject o{{QStringLiteral("port"), int(i) + 1},
                      {QStringLiteral("enabled"), p.bEnabled},
                      {QStringLiteral("name"), p.sPort},
                      {QStringLiteral("device"), p.sDevice}};
        // The run may list more ports than the counter has. Those beyond kPorts still appear, but
        // without the received and accepted keys.
        if (int(i) < reception::PortCounter::kPorts) {
            o.insert(QStringLiteral("received"), double(r.ports().at(int(i)).received));
            o.insert(QStringLiteral("accepted"), double(r.ports().at(int(i)).accepted));
        }
        ports.append(o);
    }
    int iStale = 0;
    int iDangerous = 0;
    // The two counts are independent, so a station that is both stale and dangerous adds to each.
    for (int i = 0; i < m_store.size(); ++i) {
        const stations::Station& s = m_store.at(i);
        iStale += m_store.isStale(s, nowMs) ? 1 : 0;
        iDangerous += m_store.isDangerous(s) ? 1 : 0;
    }
    QJsonObject own{{QStringLiteral("latitude"), Optional(run.ownLatitude)},
                    {QStringLiteral("longitude"), Optional(run.ownLongitude)},
                    {QStringLiteral("cog"), Optional(run.ownCog)},
                    {QStringLiteral("sog"), Optional(run.ownSog)}};
    // stationsTime is the moment the stale count was judged by, while time is passed on from the
    // run status as it stands.
    return JsonReply(
        QJsonDocument(QJsonObject{{QStringLiteral("state"), run.sState},
                                  {QStringLiteral("fault"), TextOrNull(run.sFault)},
                                  {QStringLiteral("time"), run.sTime},
                                  {QStringLiteral("stationsTime"), StoreTime(nowMs)},
                                  {QStringLiteral("ports"), ports},
                                  {QStringLiteral("stations"), m_store.size()},
                                  {QStringLiteral("stale"), iStale},
                                  {QStringLiteral("dangerous"), iDangerous},
                                  {QStringLiteral("ownShip"), own},
                                  {QStringLiteral("alarms"), QJsonArray::fromStringList(r.alarmTexts())}}));
}

} // namespace web
