/*
 * Carries the byte stream of a port over the network, as a UDP socket, a TCP client or a TCP
 * server with many clients. Open() picks one of the three from the endpoint's kind and blocks
 * until it is ready or has failed. Input has its line ends turned into CR and goes out through
 * Received. A TCP client that loses its connection reports this once and retries on a timer until
 * it is connected again. Writes never wait: bytes that would push a socket's queue over a fixed
 * bound are dropped whole, and a server cuts off clients that stay full too long.
 */
#include "platform/NetworkBackend.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace platform {

namespace {
// Datagrams taken in one pass of the event loop; more wait for the next pass, so that a
// flood cannot hold the window.
constexpr int kDatagramsPerPass = 256;
// Received bytes are handed on in pieces of about this size.
constexpr qsizetype kDeliverChunk = 16 * 1024;

// One set of timings for all backends in the process. They are read at each use, so a change also
// affects ports already open.
NetworkBackend::Timings& TimingsStore()
{
    static NetworkBackend::Timings timings;
    return timings;
}

// The steady clock is not moved by changes to the system time, so differences between two readings
// stay true.
qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString SystemText(int iErrno) { return QString::fromLocal8Bit(std::strerror(iErrno)); }

// The system's words for a socket error where Qt words it its own way.
QString SocketErrorText(QAbstractSocket::SocketError error, const QString& sQtText)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return SystemText(ECONNREFUSED);
    case QAbstractSocket::AddressInUseError: return SystemText(EADDRINUSE);
    case QAbstractSocket::SocketAccessError: return SystemText(EACCES);
    case QAbstractSocket::SocketTimeoutError: return SystemText(ETIMEDOUT);
    case QAbstractSocket::SocketAddressNotAvailableError: return SystemText(EADDRNOTAVAIL);
    // This code covers several network failures, so Qt's own text is kept when there is one.
    case QAbstractSocket::NetworkError: return sQtText.isEmpty() ? SystemText(ENETUNREACH) : sQtText;
    default: return sQtText;
    }
}

QHostAddress AnyAddress() { return QHostAddress(QHostAddress::Any); }

// Line assembly ends a line at CR and ignores LF: an LF that is not the second half of
// CR LF becomes CR. bAfterCr: the byte before these was a CR (a stream's last piece).
void EndLinesWithCr(QByteArray& bytes, bool& bAfterCr)
{
    // "a\r\nb\nc" keeps its CR LF pair, and the lone LF after b becomes CR. The flag is cleared
    // after an LF, also a converted one, so that "\n\n" gives two CRs and the empty line is kept.
    for (char& c : bytes) {
        if (c == '\n') {
            if (!bAfterCr)
                c = '\r';
            bAfterCr = false;
        } else {
            bAfterCr = c == '\r';
        }
    }
}
} // namespace

void NetworkBackend::SetTimings(const Timings& timings) { TimingsStore() = timings; }
NetworkBackend::Timings NetworkBackend::CurrentTimings() { return TimingsStore(); }

NetworkBackend::NetworkBackend(const NetworkEndpoint& endpoint, CommRole role, QObject* parent)
    : CommBackend(parent), m_endpoint(endpoint), m_role(role)
{
    // Single shot, because each attempt to reconnect starts the wait for the next one itself.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &NetworkBackend::Reconnect);
}

NetworkBackend::~NetworkBackend() { Close(); }

QString NetworkBackend::Describe(const QString& sSystemText) const
{
    return QStringLiteral("%1: %2").arg(m_sName, sSystemText);
}

bool NetworkBackend::Open(const QString& sDevice, const LineSettings& settings, QString* psError)
{
    Q_UNUSED(settings);
    Close();
    // Set before the socket is opened, because Describe() puts this name in front of the error
    // texts.
    m_sName = sDevice;
    m_bLastCr = false;
    QString sError;
    bool bOk = false;
    switch (m_endpoint.kind) {
    case NetworkEndpoint::Udp: bOk = OpenUdp(&sError); break;
    case NetworkEndpoint::Tcp: bOk = OpenTcpClient(&sError); break;
    case NetworkEndpoint::TcpListen: bOk = OpenTcpServer(&sError); break;
    }
    if (!bOk) {
        // Disposes of a socket that was made before the failure.
        Close();
        if (psError)
            *psError = sError;
        return false;
    }
    // Set only after success. Until then OnTcpBroken() ignores the signals of a failing first
    // attempt, so no retry starts and no event is sent.
    m_bOpen = true;
    return true;
}

bool NetworkBackend::Resolve(QHostAddress* pAddress, QString* psError)
{
    // Without a host name the address means every local interface.
    if (m_endpoint.sHost.isEmpty()) {
        *pAddress = AnyAddress();
        return true;
    }
    if (pAddress->setAddress(m_endpoint.sHost))
        return true;
    // This lookup blocks the calling thread until the name service has answered. Numeric addresses
    // were handled above and skip it.
    const QHostInfo info = QHostInfo::fromName(m_endpoint.sHost);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        *psError = Describe(info.error() == QHostInfo::NoError ? QStringLiteral("Host not found") : info.errorString());
        return false;
    }
    // An IPv4 address where there is one: it reaches hosts without IPv6 routes too.
    const QList<QHostAddress> addresses = info.addresses();
    const auto v4 = std::find_if(addresses.begin(), addresses.end(),
                                 [](const QHostAddress& a) { return a.protocol() == QAbstractSocket::IPv4Protocol; });
    *pAddress = v4 != addresses.end() ? *v4 : addresses.first();
    return true;
}

bool NetworkBackend::OpenUdp(QString* psError)
{
    QHostAddress address;
    if (!Resolve(&address, psError))
        return false;
    m_udp = new QUdpSocket(this);
    connect(m_udp, &QUdpSocket::readyRead, this, &NetworkBackend::OnUdpReadyRead);
    if (m_role == CommRole::Input) {
        // Not shared: with a second program on the port, unicast datagrams would reach only
        // one of the two, unseen.
        if (!m_udp->bind(address, m_endpoint.iPort, QAbstractSocket::DontShareAddress)) {
            *psError = Describe(SocketErrorText(m_udp->error(), m_udp->errorString()));
            return false;
        }
        return true;
    }
    // Resolved once per Open(): each datagram goes to this address, even if the name later points
    // elsewhere.
    m_udpTarget = address;
    // The local socket must be of the target's address family, or it could not send to it.
    const QHostAddress local(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                                 : QHostAddress::AnyIPv4);
    // Port 0 lets the system choose a free port. Binding also creates the descriptor that the
    // socket option below is set on.
    if (!m_udp->bind(local, 0)) {
        *psError = Describe(SocketErrorText(m_udp->error(), m_udp->errorString()));
        return false;
    }
#ifdef Q_OS_UNIX
    // Broadcast addresses are allowed as targets.
    const int iOn = 1;
    ::setsockopt(static_cast<int>(m_udp->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &iOn, sizeof iOn);
#endif
    return true;
}

bool NetworkBackend::OpenTcpClient(QString* psError)
{
    QHostAddress address;
    if (!Resolve(&address, psError))
        return false;
    m_tcp = new QTcpSocket(this);
    connect(m_tcp, &QTcpSocket::connected, this, &NetworkBackend::OnTcpConnected);
    connect(m_tcp, &QTcpSocket::readyRead, this, &NetworkBackend::OnTcpReadyRead);
    connect(m_tcp, &QTcpSocket::disconnected, this, &NetworkBackend::OnTcpBroken);
    connect(m_tcp, &QTcpSocket::errorOccurred, this, &NetworkBackend::OnTcpBroken);
    m_tcp->connectToHost(address, m_endpoint.iPort);
    // Blocks for at most msConnect.
    if (!m_tcp->waitForConnected(TimingsStore().msConnect)) {
        *psError = Describe(SocketErrorText(m_tcp->error(), m_tcp->errorString()));
        return false;
    }
    m_bConnected = true;
    return true;
}

bool NetworkBackend::OpenTcpServer(QString* psError)
{
    QHostAddress address;
    if (!Resolve(&address, psError))
        return false;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &NetworkBackend::OnNewConnection);
    // Success means only that the port is listening; clients may come later or not at all.
    if (!m_server->listen(address, m_endpoint.iPort)) {
        *psError = Describe(SocketErrorText(m_server->serverError(), m_server->errorString()));
        return false;
    }
    return true;
}

void NetworkBackend::Close()
{
    // Close may be called from a handler of one of these sockets' signals: they go from the
    // event loop.
    m_bOpen = false;
    m_retry.stop();
    m_bConnected = false;
    m_bLost = false;
    // The list holds plain pointers to sockets that are retired below, so it is emptied first.
    m_clients.clear();
    auto retire = [this](QObject* object) {
        if (!object)
            return;
        // Disconnected before abort(), so the signals that abort() raises do not come back into
        // this object.
        object->disconnect(this);
        if (auto* socket = qobject_cast<QAbstractSocket*>(object))
            socket->abort();
        object->deleteLater();
    };
    if (m_server) {
        // The server is the parent of the sockets it accepts, so this also finds connections not
        // yet taken by OnNewConnection().
        for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
            retire(socket);
        m_server->close();
    }
    retire(m_udp);
    retire(m_tcp);
    retire(m_server);
    m_udp = nullptr;
    m_tcp = nullptr;
    m_server = nullptr;
}

// A UDP port or a listening server counts as connected whenever it is open; only a TCP client
// depends on its peer.
bool NetworkBackend::Connected() const { return m_bOpen && (m_endpoint.kind != NetworkEndpoint::Tcp || m_bConnected); }

quint16 NetworkBackend::LocalPort() const
{
    // With port 0 in the endpoint this tells which port the system chose.
    if (m_server)
        return m_server->serverPort();
    if (m_udp && m_role == CommRole::Input)
        return m_udp->localPort();
    return 0;
}

void NetworkBackend::OnUdpReadyRead()
{
    // A handler of Received may close or even delete this object, so both are checked after the
    // signal before any member is used again.
    const QPointer<NetworkBackend> self(this);
    QByteArray chunk;
    for (int n = 0; n < kDatagramsPerPass && m_udp && m_udp->hasPendingDatagrams(); ++n) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        // The datagram has already been taken from the socket's queue, so unwanted ones do not
        // pile up there.
        if (m_role != CommRole::Input || datagram.data().isEmpty())
            continue;
        // A datagram is whole: its last line ends with it, and it never continues a line of
        // the one before.
        QByteArray data = datagram.data();
        bool bAfterCr = false;
        EndLinesWithCr(data, bAfterCr);
        // "A\nB" has become "A\rB" by now and gets a final CR. An LF at the end can only be the
        // second half of CR LF, so that line is already complete.
        if (data.back() != '\r' && data.back() != '\n')
            data.append('\r');
        chunk.append(data);
        if (chunk.size() >= kDeliverChunk) {
            emit Received(chunk);
            if (!self || !m_bOpen)
                return;
            chunk.clear();
        }
    }
    if (!chunk.isEmpty())
        emit Received(chunk);
}

void NetworkBackend::OnTcpReadyRead()
{
    if (!m_tcp)
        return;
    // Read in either role, so that an output's receive buffer does not fill with data nobody
    // wants.
    QByteArray bytes = m_tcp->readAll();
    if (m_role != CommRole::Input || bytes.isEmpty())
        return;
    // m_bLastCr links the pieces of the stream: after "x\r", a piece starting with LF is seen as
    // the rest of a CR LF and adds no second line end.
    EndLinesWithCr(bytes, m_bLastCr);
    emit Received(bytes);
}

void NetworkBackend::OnTcpConnected()
{
    // A retry still due would abort the connection just made.
    m_retry.stop();
    m_bConnected = true;
    m_bLastCr = false;
    // The first connection is reported by Open() returning true; the event is sent only after a
    // loss was reported.
    if (m_bLost && m_bOpen) {
        m_bLost = false;
        emit LineEvent(comEventConnected);
    }
}

void NetworkBackend::OnTcpBroken()
{
    if (!m_bOpen || !m_tcp)
        return;
    const bool bWasConnected = m_bConnected;
    m_bConnected = false;
    // One break can raise both disconnected and errorOccurred, and each failed retry comes here
    // too. A running timer is left alone, so repeated signals do not postpone the next attempt.
    if (!m_retry.isActive())
        m_retry.start(TimingsStore().msReconnect);
    // The flags are updated before the event is sent, so a handler sees the new state, and nothing
    // is touched after the signal.
    if (bWasConnected && !m_bLost) {
        m_bLost = true;
        emit LineEvent(comEventConnectionLost);
    }
}

void NetworkBackend::Reconnect()
{
    if (!m_bOpen || !m_tcp)
        return;
    // An attempt that neither succeeds nor fails in time is given up at the next one.
    m_retry.start(TimingsStore().msReconnect);
    // The timer is already running here, so a failure signal raised by these calls finds it active
    // and does not start it again.
    m_tcp->abort();
    // Given the host name rather than the address from Open(), so the name is looked up anew, this
    // time without blocking.
    m_tcp->connectToHost(m_endpoint.sHost, m_endpoint.iPort);
}

void NetworkBackend::OnNewConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        if (!m_bOpen) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // -1 means that the client's queue has not been found full.
        m_clients.push_back(Client{socket, -1});
        // What a client says is not read by anyone.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        // Progress of any size restarts the stall clock, so a slow client that still takes data is
        // kept.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            for (Client& client : m_clients)
                if (client.socket == socket)
                    client.msFullSince = -1;
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { DropClient(socket); });
    }
}

void NetworkBackend::DropClient(QTcpSocket* socket)
{
    const auto it =
        std::find_if(m_clients.begin(), m_clients.end(), [socket](const Client& c) { return c.socket == socket; });
    // Already dropped: the socket has been handed to deleteLater() before.
    if (it == m_clients.end())
        return;
    m_clients.erase(it);
    socket->disconnect(this);
    // This may run inside the socket's own disconnected signal, so it must not be deleted on the
    // spot.
    socket->deleteLater();
}

WriteResult NetworkBackend::Write(const QByteArray& bytes, QString* psError)
{
    if (!m_bOpen) {
        if (psError)
            *psError = QStringLiteral("Port is not open");
        return WriteResult::Failed;
    }
    switch (m_endpoint.kind) {
    case NetworkEndpoint::Udp: {
        if (m_role == CommRole::Input) {
            if (psError)
                *psError = Describe(QStringLiteral("a UDP input only receives"));
            return WriteResult::Failed;
        }
        // Each call sends its bytes as one datagram.
        if (m_udp->writeDatagram(bytes, m_udpTarget, m_endpoint.iPort) == bytes.size())
            return WriteResult::Written;
        if (m_udp->error() == QAbstractSocket::TemporaryError)
            return WriteResult::Dropped; // the system's send buffer is full
        if (psError)
            *psError = Describe(SocketErrorText(m_udp->error(), m_udp->errorString()));
        return WriteResult::Failed;
    }
    case NetworkEndpoint::Tcp:
        if (!m_bConnected) {
            // An input writes only receiver commands, which must not vanish unseen.
            if (m_role == CommRole::Output)
                return WriteResult::Offline;
            if (psError)
                *psError = Describe(QStringLiteral("not connected"));
            return WriteResult::Failed;
        }
        // Takes all of the bytes or none, so the peer never gets part of a message. Were the bound
        // 1000, 200 bytes would be dropped with 900 waiting, but taken with 100 waiting.
        if (m_tcp->bytesToWrite() + bytes.size() > kWriteBound)
            return WriteResult::Dropped;
        m_tcp->write(bytes);
        // write() only queues. Past a quarter of the bound the queue is pushed to the system now,
        // without waiting for the event loop; with a bound of 1000, that is from 251 bytes on.
        if (m_tcp->bytesToWrite() > kWriteBound / 4)
            m_tcp->flush();
        return WriteResult::Written;
    case NetworkEndpoint::TcpListen: return WriteToClients(bytes);
    }
    return WriteResult::Failed;
}

WriteResult NetworkBackend::WriteToClients(const QByteArray& bytes)
{
    int nWritten = 0;
    int nDropped = 0;
    // Collected here and dropped after the loop, because DropClient() erases from the list being
    // walked.
    std::vector<QTcpSocket*> stalled;
    qint64 msNow = -1;
    for (Client& client : m_clients) {
        QTcpSocket* socket = client.socket;
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        if (socket->bytesToWrite() + bytes.size() > kWriteBound) {
            ++nDropped;
            // The clock is read at most once per call, and not at all while no client is full.
            if (msNow < 0)
                msNow = NowMs();
            // The first write that does not fit starts the clock. Were msStall 5000, a client
            // found full at 10000 that sends nothing on is dropped by the next write that does not
            // fit at 15000 or later.
            if (client.msFullSince < 0)
                client.msFullSince = msNow;
            else if (msNow - client.msFullSince >= TimingsStore().msStall)
                stalled.push_back(socket);
            continue;
        }
        socket->write(bytes);
        if (socket->bytesToWrite() > kWriteBound / 4)
            socket->flush();
        ++nWritten;
    }
    for (QTcpSocket* socket : stalled) {
        // DropClient() first cuts the signals, so abort() does not lead back here; the socket
        // itself lives until the event loop deletes it.
        DropClient(socket);
        socket->abort();
    }
    // Also the result when there are no clients: a server without listeners is not an error.
    if (nDropped == 0)
        return WriteResult::Written;
    return nWritten > 0 ? WriteResult::Partly : WriteResult::Dropped;
}

qint64 NetworkBackend::BytesToWrite() const
{
    if (m_tcp)
        return m_tcp->bytesToWrite();
    // For a server this is the longest queue of a single client, not the sum. A UDP port has no
    // clients and gives 0.
    qint64 iMost = 0;
    for (const Client& client : m_clients)
        iMost = std::max(iMost, client.socket->bytesToWrite());
    return iMost;
}

void NetworkBackend::Drain(int msBound, int msStall)
{
    QElapsedTimer timer;
    timer.start();
    auto drain = [&](QTcpSocket* socket) {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
            const qint64 msLeft = msBound - timer.elapsed();
            // msBound covers all sockets together, while msStall limits each wait without
            // progress. With a bound of 2000, 1900 already spent and a stall limit of 500, the
            // wait is 100 ms.
            if (msLeft <= 0 || !socket->waitForBytesWritten(static_cast<int>(std::min<qint64>(msLeft, msStall))))
                return;
        }
    };
    if (m_tcp && m_bConnected)
        drain(m_tcp);
    // Waiting on a socket can raise its disconnected signal, which removes the client from
    // m_clients, so the loop walks a copy whose pointers turn null when a socket is deleted.
    std::vector<QPointer<QTcpSocket>> clients;
    for (const Client& client : m_clients)
        clients.emplace_back(client.socket);
    for (const QPointer<QTcpSocket>& socket : clients)
        if (socket)
            drain(socket);
}

} // namespace platform
