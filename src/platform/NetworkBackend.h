#pragma once
// The port backend of the network forms (NetworkPort.h), on Qt Network and the system's
// sockets.
//
// What it delivers looks like a serial line to the rest: Received carries bytes whose lines
// end with one CR each. Any run of CR and LF ends one line, and empty lines are left out
// (network sources end lines with CR LF, LF, CR or even LF CR). A datagram is read whole and
// ends its last line: it never continues a line of the one before.
//
//   udp input     bound to the port (not shared: a second program on it is refused), with a
//                 receive buffer of kUdpReceiveBuffer where the system allows it. Datagrams
//                 the system dropped for a full buffer are reported (SystemDropped) before
//                 the next one delivered.
//   udp output    each Write is one datagram (one line); a full send buffer drops it. A host
//                 name is looked up in the background; until it is known, writes are Offline.
//   tcp client    input or output; the name lookup and the connection are made in the
//                 background, from Open. An attempt that fails before the first connection
//                 raises comEventConnecting once; a lost connection raises
//                 comEventConnectionLost once; either way it is tried again every reconnect
//                 interval, one connection at a time, and comEventConnected is raised when it
//                 is made. While it is down, writes of an output are Offline; an input's
//                 (receiver commands) fail. Keepalive finds a peer that vanished without a
//                 word within about kDeadPeerSeconds. An input reads only what the receiver
//                 of Received has room for and leaves the rest to TCP's flow control.
//   tcp-listen    output; any number of clients, each line to each of them, with a listen
//                 backlog as large as the system allows. A client's kernel send buffer is
//                 bounded near kWriteBound. A client whose queue is full loses the line; one
//                 that stays full for the stall time is ended with a reset. A client that
//                 only stops sending (half close) is served on; one that went away is
//                 dropped at the first write that fails.
//
// Everything said by a peer of an output is read and discarded. All work is done on the
// thread that owns the backend, from its event loop, in passes bounded by bytes and time;
// no call waits, except Drain.

#include "platform/NetworkPort.h"
#include "platform/SerialComm.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;
class QTcpSocket;
class QUdpSocket;

namespace platform {

class NetworkBackend : public CommBackend {
    Q_OBJECT
public:
    // Receive buffer asked of the system for a udp input (it may grant less).
    static constexpr int kUdpReceiveBuffer = 4 * 1024 * 1024;
    // A tcp peer that answers nothing is given up after about this long.
    static constexpr int kDeadPeerSeconds = 25;

    // Time limits; tests shorten them (SetTimings), the window uses the defaults.
    struct Timings {
        int msConnect = 3000;          // one connection attempt of a tcp client
        int msReconnect = 5000;        // between attempts after a failed or lost connection
        int msStall = 10000;           // a server client full for this long is ended
        qint64 passBytes = 256 * 1024; // bytes received in one pass of the event loop
        int msPass = 20;               // and the time it may take
    };
    static void SetTimings(const Timings& timings);
    static Timings CurrentTimings();

    NetworkBackend(const NetworkEndpoint& endpoint, CommRole role, QObject* parent = nullptr);
    ~NetworkBackend() override;

    // sDevice is the port text, for messages; settings do not apply. Fails only for what
    // the local system refuses (an address in use, a bind address unknown); descriptions
    // name the port text and the system's words: "udp://:10110: Address already in use".
    bool Open(const QString& sDevice, const LineSettings& settings, QString* psError) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    WriteResult Write(const QByteArray& bytes, QString* psError) override;
    qint64 BytesToWrite() const override;
    void Drain(int msBound, int msStall) override;
    void RoomMade() override;

    // The local port bound or listened on (udp input, tcp-listen), 0 otherwise.
    quint16 LocalPort() const;
    // Clients connected to a tcp-listen port.
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // A tcp client is connected, a udp output knows its target (always true for the other
    // kinds while open).
    bool Connected() const;
    // The system sockets that carry data (the udp socket, the tcp connection, each server
    // client), for checks of their options.
    QList<int> DataSockets() const;

private:
    struct Client;

    bool OpenUdpInput(QString* psError);
    bool OpenUdpOutput(QString* psError);
    bool BindUdpOutput(QString* psError);
    bool OpenTcpServer(QString* psError);
    bool ResolveLocal(QHostAddress* pAddress, QString* psError) const;
    QString Describe(const QString& sSystemText) const;

    // Name lookup and connection, in the background.
    void StartAttempt();
    void OnResolved(const QList<QHostAddress>& addresses);
    void ConnectTo(const QHostAddress& address);
    void OnTcpConnected();
    void OnTcpError();
    void AttemptFailed();
    void ConnectionLost();
    void RetireTcp();

    void OnUdpReadable();
    void TcpReadPass();
    void Deliver(QByteArray& chunk);

    void OnAcceptable();
    void OnClientReadable(Client* client);
    void OnClientWritable(Client* client);
    bool SendQueued(Client& client);
    void EndClient(Client* client, bool bReset);
    WriteResult WriteToClients(const QByteArray& bytes);

    NetworkEndpoint m_endpoint;
    CommRole m_role;
    QString m_sName; // the port text
    bool m_bOpen = false;
    bool m_bAtLineStart = true; // a stream's last byte delivered ended a line (or none yet)
    bool m_bHeld = false;       // a pass stopped for want of room; RoomMade goes on
    QTimer m_pass;              // the next pass of a stream or datagrams left waiting

    // udp input: the system socket; udp output: a Qt socket.
    int m_udpFd = -1;
    QSocketNotifier* m_udpNotifier = nullptr;
    quint32 m_nSystemDrops = 0; // the system's count of drops as last seen
    QByteArray m_heldDatagram;  // read, line ends made, waiting for room
    QUdpSocket* m_udp = nullptr;
    QHostAddress m_target; // udp output, tcp client: the address resolved
    bool m_bTargetKnown = false;

    // tcp client
    QTcpSocket* m_tcp = nullptr;
    int m_iLookup = -1; // a name lookup in progress
    bool m_bConnected = false;
    bool m_bEverConnected = false;
    bool m_bAttempting = false;
    bool m_bDownRaised = false; // comEventConnecting or comEventConnectionLost raised, not yet comEventConnected
    QTimer m_retry;
    QTimer m_attemptTimeout;

    // tcp-listen
    int m_listenFd = -1;
    QSocketNotifier* m_acceptNotifier = nullptr;
    QTimer m_acceptPause; // out of descriptors: accepting waits a moment
    quint16 m_iListenPort = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
};

} // namespace platform
