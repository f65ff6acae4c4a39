#pragma once
// The web view: one page (shipped in the program as a Qt resource) and a read-only JSON API
// of the station store, the reception statistics and the run's state, served over HTTP on
// the address the profile names (loopback unless it names another).
//
// Owns: the HTTP server and its listening socket. Uses: the station store and the reception
// statistics (read when a request comes, never held), and through WebHooks the stations'
// clock and the run's state. Every request is answered from memory: no file of the disk is
// served, only GET (and HEAD) are taken, and a request for anything else is 404 or 405; the one
// exception, POST /api/alarms/acknowledge, needs the profile's token (WebAlarms.h).
// What a client may take is bounded (WebLimits): a request's size, the connections open, the
// answers left unsent, and the requests a second from one address.

#include "web/WebAlarms.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QHttpServer;
class QHostAddress;

namespace reception {
class Reception;
}
namespace stations {
class StationStore;
}

namespace web {

// The [Web] keys of the profile.
struct WebSettings {
    bool bEnabled = false;
    QString sAddress = QStringLiteral("127.0.0.1");
    int iPort = 8100;
};

// An input port as the status shows it.
struct PortStatus {
    bool bEnabled = false;
    QString sPort;   // the port box's text: a device, a number or a network address
    QString sDevice; // "Open", "Closed" or the loss the window shows
};

// The run as the window shows it.
struct RunStatus {
    QString sState; // "Running", "Playback" or "Stopped"
    QString sFault; // the run's faults shown in the status bar, empty when none
    QString sTime;  // the clock's local time, "yyyy-MM-ddThh:mm:ss"
    std::vector<PortStatus> ports;
    std::optional<double> ownLatitude; // degrees, north positive
    std::optional<double> ownLongitude;
    std::optional<double> ownCog; // degrees true
    std::optional<double> ownSog; // knots
};

// What the server reads of the window. Every hook is set.
struct WebHooks {
    // The station store's time (ms, as the store's times), for ages and stale marks.
    std::function<qint64()> now;
    std::function<RunStatus()> status;
    // The reception statistics (made with the Reception tab).
    std::function<const reception::Reception&()> reception;
    // The window's alarms, newest first (/api/alarms); empty: none.
    std::function<std::vector<AlarmEntry>()> alarms;
    // POST /api/alarms/acknowledge with this token (the profile's [Web] Token; empty: refused)
    // acknowledges every active alarm; returns how many.
    QByteArray alarmToken;
    std::function<int()> acknowledgeAlarms;
};

// What one client may take of the server. Every bound holds per connection or per address,
// so that no client can make the monitor's memory grow without bound.
struct WebLimits {
    qint64 iMaxRequestBytes = 16 * 1024; // a request's head, and its body, each at most
    int iMaxConnections = 32;            // connections open at once; more are answered 503 and closed
    qint64 iMaxUnsentBytes = 4 << 20;    // answers written and not yet taken by the client
    double dRequestsPerSecond = 50;      // per client address, refilled continuously
    double dBurst = 50;                  // requests an address may send at once
    // The clock of the rate bound (ms, monotonic); the steady clock when not set.
    std::function<qint64()> now;
};

// One answer: status code, content type and body.
struct Reply {
    int iStatus = 200;
    QByteArray mimeType;
    QByteArray body;
};

class WebServer {
public:
    WebServer(const stations::StationStore& store, WebHooks hooks);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on the settings' address and port (0: any free port). Returns false with the
    // reason in *sError when the address does not read or the port cannot be bound.
    bool Listen(const WebSettings& settings, QString* sError);
    // The port listened on, 0 when not listening.
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:8100/" while listening, empty otherwise.
    QString url() const;

    // The bounds apply to the requests and connections that come after.
    void setLimits(WebLimits limits) { m_limits = std::move(limits); }
    const WebLimits& limits() const { return m_limits; }
    // Connections open now, and the bytes written to them that their clients have not taken.
    int connections() const;
    qint64 unsentBytes() const;

    // The answer to a request of `method` ("GET", ...) for `path` (the URL's path, decoded).
    Reply Respond(const QByteArray& method, const QString& path) const;

private:
    class Guard;
    // Takes one request of `address` from its bucket; false when the address is over its rate.
    bool TakeToken(const QHostAddress& address);

    Reply Stations() const;
    Reply Station(const QString& sMmsi) const;
    Reply StationsGeoJson() const;
    Reply ReceptionReply() const;
    Reply Status() const;

    const stations::StationStore& m_store;
    WebHooks m_hooks;
    std::unique_ptr<QHttpServer> m_server;
    QString m_sAddress;
    WebLimits m_limits;
    struct Bucket {
        double dTokens = 0;
        qint64 lastMs = 0;
    };
    std::map<QString, Bucket> m_buckets; // by client address
    Guard* m_guard = nullptr;            // owned by m_server
    quint16 m_port = 0;
    // The station list as last answered: browsers polling together share one build. Taken
    // again for a second of the steady clock while no station came or went, so an answer is
    // at most a second old (ages and fields of the stations listed).
    struct StationsAnswer {
        quint64 layoutRevision = 0;
        qint64 builtMs = 0;
        Reply reply;
        bool valid = false;
    };
    mutable StationsAnswer m_stationsAnswer;
};

} // namespace web
