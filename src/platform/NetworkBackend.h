#pragma once
// The port backend of the network forms (NetworkPort.h), on Qt Network.
//
// What it delivers looks like a serial line to the rest: Received carries bytes whose lines
// end with CR (line assembly ends a line at CR and ignores LF), so a line ended by LF alone
// gets a CR in place of the LF, and the end of a datagram ends its last line.
//
//   udp input     bound to the port (not shared: a second program on it is refused)
//   udp output    each Write is one datagram (one line); a full send buffer drops it
//   tcp client    input or output; connected at Open (refused, unreachable: Open fails).
//                 A lost connection raises comEventConnectionLost once, is tried again
//                 every reconnect interval, and raises comEventConnected when it is back.
//                 While it is down, writes of an output are Offline; an input's
//                 (receiver commands) fail.
//   tcp-listen    output; any number of clients, each line to each of them. A client
//                 whose queue is full loses the line; one that stays full for the stall
//                 time is disconnected. Clients that go away are dropped silently.
//
// Everything said by a peer of an output is read and discarded. All work is done on the
// thread that owns the backend, from its event loop; no call waits, except Open (name
// lookup and the first connection, bounded) and Drain.

#include "platform/NetworkPort.h"
#include "platform/SerialComm.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace platform {

class NetworkBackend : public CommBackend {
    Q_OBJECT
public:
    // Time limits; tests shorten them (SetTimings), the window uses the defaults.
    struct Timings {
        int msConnect = 3000;   // the first connection of a tcp client, at Open
        int msReconnect = 5000; // between attempts after a refused or lost connection
        int msStall = 10000;    // a server client full for this long is disconnected
    };
    static void SetTimings(const Timings& timings);
    static Timings CurrentTimings();

    NetworkBackend(const NetworkEndpoint& endpoint, CommRole role, QObject* parent = nullptr);
    ~NetworkBackend() override;

    // sDevice is the port text, for messages; settings do not apply. Descriptions name the
    // port text and the system's words: "tcp://127.0.0.1:10110: Connection refused".
    bool Open(const QString& sDevice, const LineSettings& settings, QString* psError) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    WriteResult Write(const QByteArray& bytes, QString* psError) override;
    qint64 BytesToWrite() const override;
    void Drain(int msBound, int msStall) override;

    // The local port bound or listened on (udp input, tcp-listen), 0 otherwise.
    quint16 LocalPort() const;
    // Clients connected to a tcp-listen port.
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // A tcp client is connected (always true for the other kinds while open).
    bool Connected() const;

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        qint64 msFullSince = -1; // monotonic ms of its first lost line since it last took bytes
    };

    bool OpenUdp(QString* psError);
    bool OpenTcpClient(QString* psError);
    bool OpenTcpServer(QString* psError);
    bool Resolve(QHostAddress* pAddress, QString* psError);
    QString Describe(const QString& sSystemText) const;

    void OnUdpReadyRead();
    void OnTcpReadyRead();
    void OnTcpConnected();
    void OnTcpBroken();
    void Reconnect();
    void OnNewConnection();
    void DropClient(QTcpSocket* socket);
    WriteResult WriteToClients(const QByteArray& bytes);

    NetworkEndpoint m_endpoint;
    CommRole m_role;
    QString m_sName; // the port text
    bool m_bOpen = false;
    bool m_bLastCr = false; // a stream's last byte delivered was CR (its LF is no line end)

    QUdpSocket* m_udp = nullptr;
    QHostAddress m_udpTarget;

    QTcpSocket* m_tcp = nullptr;
    bool m_bConnected = false;
    bool m_bLost = false; // comEventConnectionLost raised, comEventConnected not yet
    QTimer m_retry;

    QTcpServer* m_server = nullptr;
    std::vector<Client> m_clients;
};

} // namespace platform
