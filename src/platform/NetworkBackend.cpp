#include "platform/NetworkBackend.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

struct NetworkBackend::Client {
    int fd = -1;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    QByteArray queue; // queue.mid(sent) waits for the system
    qsizetype sent = 0;
    qint64 msFullSince = -1; // monotonic ms of its first lost line since it last took bytes
    qint64 Waiting() const { return queue.size() - sent; }
};

namespace {
// Received bytes are handed on in pieces of at most this size.
constexpr qsizetype kDeliverChunk = 16 * 1024;
// What Qt may hold of a tcp input beyond what was handed on; the rest waits in the system
// and TCP's flow control slows the sender.
constexpr qint64 kTcpReadBuffer = 64 * 1024;
// The largest datagram: IPv6's payload limit (IPv4's is 65,507).
constexpr int kDatagramMax = 65535;
// Keepalive: probes after this much silence, at this interval, this many unanswered.
constexpr int kKeepIdleSeconds = 10;
constexpr int kKeepIntervalSeconds = 5;
constexpr int kKeepProbes = 3;
static_assert(kKeepIdleSeconds + kKeepIntervalSeconds * kKeepProbes <= NetworkBackend::kDeadPeerSeconds);
// Accepting waits this long when the process has no descriptor left.
constexpr int kAcceptPauseMs = 1000;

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

// Makes each run of CR and LF in bytes one CR and leaves out empty lines, in place.
// bAtLineStart: nothing of a line came before these bytes; it is kept for the next piece.
void EndLines(QByteArray& bytes, bool& bAtLineStart)
{
    char* out = bytes.data();
    const char* in = out;
    const char* const end = in + bytes.size();
    for (; in < end; ++in) {
        const char c = *in;
        if (c == '\r' || c == '\n') {
            if (!bAtLineStart) {
                *out++ = '\r';
                bAtLineStart = true;
            }
        } else {
            *out++ = c;
            bAtLineStart = false;
        }
    }
    bytes.truncate(out - bytes.data());
}

// A datagram's lines: its last line ends with it.
QByteArray DatagramLines(const char* data, qsizetype n)
{
    QByteArray bytes(data, n);
    bool bAtLineStart = true;
    EndLines(bytes, bAtLineStart);
    if (!bAtLineStart)
        bytes.append('\r');
    return bytes;
}

// An IPv4 address where there is one: it reaches hosts without IPv6 routes too. One address,
// so that an attempt is one connection.
QHostAddress Preferred(const QList<QHostAddress>& addresses)
{
    const auto v4 = std::find_if(addresses.begin(), addresses.end(),
                                 [](const QHostAddress& a) { return a.protocol() == QAbstractSocket::IPv4Protocol; });
    return v4 != addresses.end() ? *v4 : addresses.first();
}

// A socket of the type bound to the address (QHostAddress::Any: every IPv6 and IPv4
// address where the system has IPv6). Returns the descriptor, or -1 with *pErrno set.
int BoundSocket(int iType, const QHostAddress& address, quint16 iPort, bool bReuseAddress, int* pErrno)
{
    const bool bAny = address == QHostAddress(QHostAddress::Any);
    const bool bV6 = bAny || address.protocol() == QAbstractSocket::IPv6Protocol;
    int fd = ::socket(bV6 ? AF_INET6 : AF_INET, iType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool bFamilyV6 = bV6;
    if (fd < 0 && bAny) {
        fd = ::socket(AF_INET, iType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        bFamilyV6 = false;
    }
    if (fd < 0) {
        *pErrno = errno;
        return -1;
    }
    const int iOn = 1;
    const int iOff = 0;
    if (bReuseAddress)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (bFamilyV6) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&storage);
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(iPort);
        if (bAny) {
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &iOff, sizeof iOff);
            a6->sin6_addr = in6addr_any;
        } else {
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&a6->sin6_addr, bytes.c, sizeof bytes.c);
            bool bOk = false;
            const uint iScope = address.scopeId().toUInt(&bOk);
            a6->sin6_scope_id = bOk ? iScope : 0;
        }
        length = sizeof(sockaddr_in6);
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&storage);
        a4->sin_family = AF_INET;
        a4->sin_port = htons(iPort);
        a4->sin_addr.s_addr = bAny ? htonl(INADDR_ANY) : htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
        *pErrno = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 BoundPort(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return 0;
    if (storage.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

// A peer that vanished (a host gone, a link down, no reset) is found by keepalive when the
// connection is quiet and by the user timeout when sent data stays unanswered.
void SetDeadPeerTimes(int fd)
{
    const int iOn = 1;
    const int iIdle = kKeepIdleSeconds;
    const int iInterval = kKeepIntervalSeconds;
    const int iProbes = kKeepProbes;
    const unsigned int msUser = NetworkBackend::kDeadPeerSeconds * 1000u;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &iOn, sizeof iOn);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &iIdle, sizeof iIdle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &iInterval, sizeof iInterval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &iProbes, sizeof iProbes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &msUser, sizeof msUser);
}

void RetireNotifier(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
    notifier = nullptr;
}
} // namespace

void NetworkBackend::SetTimings(const Timings& timings) { TimingsStore() = timings; }
NetworkBackend::Timings NetworkBackend::CurrentTimings() { return TimingsStore(); }

NetworkBackend::NetworkBackend(const NetworkEndpoint& endpoint, CommRole role, QObject* parent)
    : CommBackend(parent), m_endpoint(endpoint), m_role(role)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &NetworkBackend::StartAttempt);
    m_attemptTimeout.setSingleShot(true);
    connect(&m_attemptTimeout, &QTimer::timeout, this, [this] {
        if (m_bAttempting && !m_bConnected)
            AttemptFailed();
    });
    m_pass.setSingleShot(true);
    m_pass.setInterval(0);
    connect(&m_pass, &QTimer::timeout, this, [this] {
        if (m_udpFd >= 0) {
            if (m_udpNotifier)
                m_udpNotifier->setEnabled(true);
            OnUdpReadable();
        } else if (m_tcp) {
            TcpReadPass();
        }
    });
    m_acceptPause.setSingleShot(true);
    connect(&m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_acceptNotifier)
            m_acceptNotifier->setEnabled(true);
    });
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
    m_sName = sDevice;
    m_bAtLineStart = true;
    QString sError;
    bool bOk = true;
    switch (m_endpoint.kind) {
    case NetworkEndpoint::Udp: bOk = m_role == CommRole::Input ? OpenUdpInput(&sError) : OpenUdpOutput(&sError); break;
    case NetworkEndpoint::Tcp: m_retry.start(0); break; // the first attempt, from the event loop
    case NetworkEndpoint::TcpListen: bOk = OpenTcpServer(&sError); break;
    }
    if (!bOk) {
        Close();
        if (psError)
            *psError = sError;
        return false;
    }
    m_bOpen = true;
    return true;
}

// Where we bind or listen the address is local: a name there is looked up at once (the
// hosts file answers such names).
bool NetworkBackend::ResolveLocal(QHostAddress* pAddress, QString* psError) const
{
    if (m_endpoint.sHost.isEmpty()) {
        *pAddress = QHostAddress(QHostAddress::Any);
        return true;
    }
    if (pAddress->setAddress(m_endpoint.sHost))
        return true;
    const QHostInfo info = QHostInfo::fromName(m_endpoint.sHost);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        *psError = Describe(info.error() == QHostInfo::NoError ? QStringLiteral("Host not found") : info.errorString());
        return false;
    }
    *pAddress = Preferred(info.addresses());
    return true;
}

bool NetworkBackend::OpenUdpInput(QString* psError)
{
    QHostAddress address;
    if (!ResolveLocal(&address, psError))
        return false;
    // Not shared: with a second program on the port, unicast datagrams would reach only
    // one of the two, unseen.
    int iErrno = 0;
    m_udpFd = BoundSocket(SOCK_DGRAM, address, m_endpoint.iPort, false, &iErrno);
    if (m_udpFd < 0) {
        *psError = Describe(SystemText(iErrno));
        return false;
    }
    // Room for bursts while the window is busy: the forced size needs privileges, the
    // ordinary one is capped by the system (net.core.rmem_max).
    const int iBuffer = kUdpReceiveBuffer;
    if (::setsockopt(m_udpFd, SOL_SOCKET, SO_RCVBUFFORCE, &iBuffer, sizeof iBuffer) != 0)
        ::setsockopt(m_udpFd, SOL_SOCKET, SO_RCVBUF, &iBuffer, sizeof iBuffer);
    // Each datagram then carries the count of those dropped for a full buffer.
    const int iOn = 1;
    ::setsockopt(m_udpFd, SOL_SOCKET, SO_RXQ_OVFL, &iOn, sizeof iOn);
    m_nSystemDrops = 0;
    m_udpNotifier = new QSocketNotifier(m_udpFd, QSocketNotifier::Read, this);
    connect(m_udpNotifier, &QSocketNotifier::activated, this, &NetworkBackend::OnUdpReadable);
    return true;
}

bool NetworkBackend::OpenUdpOutput(QString* psError)
{
    if (!m_target.setAddress(m_endpoint.sHost)) {
        m_retry.start(0); // the name is looked up from the event loop
        return true;
    }
    return BindUdpOutput(psError);
}

bool NetworkBackend::BindUdpOutput(QString* psError)
{
    m_udp = new QUdpSocket(this);
    // What arrives on the sending socket is nobody's.
    connect(m_udp, &QUdpSocket::readyRead, this, [this] {
        while (m_udp && m_udp->hasPendingDatagrams())
            m_udp->receiveDatagram(0);
    });
    const QHostAddress local(m_target.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                                  : QHostAddress::AnyIPv4);
    if (!m_udp->bind(local, 0)) {
        *psError = Describe(SocketErrorText(m_udp->error(), m_udp->errorString()));
        return false;
    }
    // Broadcast addresses are allowed as targets.
    const int iOn = 1;
    ::setsockopt(static_cast<int>(m_udp->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &iOn, sizeof iOn);
    m_bTargetKnown = true;
    return true;
}

bool NetworkBackend::OpenTcpServer(QString* psError)
{
    QHostAddress address;
    if (!ResolveLocal(&address, psError))
        return false;
    int iErrno = 0;
    m_listenFd = BoundSocket(SOCK_STREAM, address, m_endpoint.iPort, true, &iErrno);
    // The system caps the backlog at its own limit (net.core.somaxconn): as many clients as
    // it allows may connect at once and wait to be accepted.
    if (m_listenFd >= 0 && ::listen(m_listenFd, INT_MAX) != 0)
        iErrno = errno;
    if (m_listenFd < 0 || iErrno != 0) {
        *psError = Describe(SystemText(iErrno));
        return false;
    }
    m_iListenPort = BoundPort(m_listenFd);
    m_acceptNotifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &NetworkBackend::OnAcceptable);
    return true;
}

void NetworkBackend::Close()
{
    // Close may be called from a handler of one of these sockets' signals: Qt's sockets go
    // from the event loop.
    m_bOpen = false;
    m_retry.stop();
    m_attemptTimeout.stop();
    m_pass.stop();
    m_acceptPause.stop();
    if (m_iLookup >= 0) {
        QHostInfo::abortHostLookup(m_iLookup);
        m_iLookup = -1;
    }
    m_bConnected = false;
    m_bEverConnected = false;
    m_bAttempting = false;
    m_bDownRaised = false;
    m_bHeld = false;
    m_bTargetKnown = false;
    m_heldDatagram.clear();
    RetireTcp();
    if (m_udp) {
        m_udp->disconnect(this);
        m_udp->abort();
        m_udp->deleteLater();
        m_udp = nullptr;
    }
    RetireNotifier(m_udpNotifier);
    if (m_udpFd >= 0) {
        ::close(m_udpFd);
        m_udpFd = -1;
    }
    while (!m_clients.empty())
        EndClient(m_clients.back().get(), false);
    RetireNotifier(m_acceptNotifier);
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    m_iListenPort = 0;
}

bool NetworkBackend::Connected() const
{
    if (!m_bOpen)
        return false;
    if (m_endpoint.kind == NetworkEndpoint::Tcp)
        return m_bConnected;
    if (m_endpoint.kind == NetworkEndpoint::Udp && m_role == CommRole::Output)
        return m_bTargetKnown;
    return true;
}

quint16 NetworkBackend::LocalPort() const
{
    if (m_listenFd >= 0)
        return m_iListenPort;
    if (m_udpFd >= 0)
        return BoundPort(m_udpFd);
    return 0;
}

QList<int> NetworkBackend::DataSockets() const
{
    QList<int> fds;
    if (m_udpFd >= 0)
        fds << m_udpFd;
    if (m_udp)
        fds << static_cast<int>(m_udp->socketDescriptor());
    if (m_tcp && m_bConnected)
        fds << static_cast<int>(m_tcp->socketDescriptor());
    for (const auto& client : m_clients)
        fds << client->fd;
    return fds;
}

// ---- name lookup and connection (tcp client, udp output to a name)

void NetworkBackend::StartAttempt()
{
    if (!m_bOpen)
        return;
    m_bAttempting = true;
    QHostAddress address;
    if (address.setAddress(m_endpoint.sHost)) {
        ConnectTo(address);
        return;
    }
    m_iLookup = QHostInfo::lookupHost(m_endpoint.sHost, this, [this](const QHostInfo& info) {
        if (info.lookupId() != m_iLookup)
            return;
        m_iLookup = -1;
        OnResolved(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
    });
}

void NetworkBackend::OnResolved(const QList<QHostAddress>& addresses)
{
    if (!m_bAttempting)
        return;
    if (addresses.isEmpty()) {
        AttemptFailed();
        return;
    }
    const QHostAddress address = Preferred(addresses);
    if (m_endpoint.kind == NetworkEndpoint::Tcp) {
        ConnectTo(address);
        return;
    }
    m_target = address;
    QString sError;
    if (!BindUdpOutput(&sError)) {
        Close(); // not a state to retry: the system has no socket for us
        emit Lost(sError);
        return;
    }
    m_bAttempting = false;
    if (m_bDownRaised) {
        m_bDownRaised = false;
        emit LineEvent(comEventConnected);
    }
}

void NetworkBackend::ConnectTo(const QHostAddress& address)
{
    RetireTcp();
    m_target = address;
    m_tcp = new QTcpSocket(this);
    QTcpSocket* socket = m_tcp;
    if (m_role == CommRole::Input) {
        socket->setReadBufferSize(kTcpReadBuffer);
        connect(socket, &QTcpSocket::readyRead, this, &NetworkBackend::TcpReadPass);
    } else {
        // What the server says to an output is not read by anyone.
        connect(socket, &QTcpSocket::readyRead, this, [socket] { socket->readAll(); });
    }
    connect(socket, &QTcpSocket::connected, this, &NetworkBackend::OnTcpConnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkBackend::OnTcpError);
    connect(socket, &QTcpSocket::disconnected, this, &NetworkBackend::OnTcpError);
    m_attemptTimeout.start(TimingsStore().msConnect);
    socket->connectToHost(address, m_endpoint.iPort);
}

void NetworkBackend::OnTcpConnected()
{
    if (!m_tcp || sender() != m_tcp)
        return;
    m_attemptTimeout.stop();
    m_bAttempting = false;
    m_bConnected = true;
    m_bEverConnected = true;
    m_bAtLineStart = true;
    SetDeadPeerTimes(static_cast<int>(m_tcp->socketDescriptor()));
    if (m_bDownRaised && m_bOpen) {
        m_bDownRaised = false;
        emit LineEvent(comEventConnected);
    }
}

void NetworkBackend::OnTcpError()
{
    if (!m_bOpen || !m_tcp || sender() != m_tcp)
        return;
    if (m_bConnected)
        ConnectionLost();
    else if (m_bAttempting)
        AttemptFailed();
}

void NetworkBackend::AttemptFailed()
{
    m_attemptTimeout.stop();
    m_bAttempting = false;
    RetireTcp();
    m_retry.start(TimingsStore().msReconnect);
    if (!m_bEverConnected && !m_bDownRaised) {
        m_bDownRaised = true;
        emit LineEvent(comEventConnecting);
    }
}

void NetworkBackend::ConnectionLost()
{
    const QPointer<NetworkBackend> self(this);
    // What arrived before the loss is handed on first; the line it leaves open is the
    // receiver's to drop at the event.
    if (m_role == CommRole::Input) {
        QTcpSocket* socket = m_tcp;
        while (m_tcp == socket && m_bOpen && socket->bytesAvailable() > 0) {
            const qsizetype room = ReceiveRoom();
            if (room <= 0)
                break;
            QByteArray bytes = socket->read(std::min(room, kDeliverChunk));
            EndLines(bytes, m_bAtLineStart);
            Deliver(bytes);
            if (!self)
                return;
        }
        if (m_tcp != socket || !m_bOpen)
            return;
    }
    m_bConnected = false;
    m_bHeld = false;
    m_pass.stop();
    m_bAtLineStart = true;
    RetireTcp();
    m_retry.start(TimingsStore().msReconnect);
    if (!m_bDownRaised) {
        m_bDownRaised = true;
        emit LineEvent(comEventConnectionLost);
    }
}

void NetworkBackend::RetireTcp()
{
    if (!m_tcp)
        return;
    QTcpSocket* socket = m_tcp;
    m_tcp = nullptr;
    m_bConnected = false;
    socket->disconnect(this);
    // Possibly inside one of the socket's own signals: it is ended from the event loop.
    QTimer::singleShot(0, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

// ---- receiving

void NetworkBackend::Deliver(QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    emit Received(chunk);
    chunk.clear();
}

void NetworkBackend::RoomMade()
{
    if (m_bHeld) {
        m_bHeld = false;
        m_pass.start();
    }
}

void NetworkBackend::OnUdpReadable()
{
    const int fd = m_udpFd;
    if (fd < 0 || m_bHeld)
        return;
    const QPointer<NetworkBackend> self(this);
    const auto alive = [&] { return self && m_bOpen && m_udpFd == fd; };
    const Timings timings = TimingsStore();
    QElapsedTimer timer;
    timer.start();
    qint64 nTaken = 0;
    QByteArray chunk;
    static thread_local std::vector<char> buffer(kDatagramMax + 1);
    for (;;) {
        if (m_heldDatagram.isEmpty()) {
            iovec iov{buffer.data(), buffer.size()};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(quint32))];
            msghdr message{};
            message.msg_iov = &iov;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                break; // nothing waits (or an error the socket reports once)
            }
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SO_RXQ_OVFL)
                    continue;
                quint32 nDrops = 0;
                std::memcpy(&nDrops, CMSG_DATA(c), sizeof nDrops);
                if (nDrops == m_nSystemDrops)
                    continue;
                // Those were dropped before this datagram came: reported in stream order.
                const quint32 nNew = nDrops - m_nSystemDrops; // the count wraps
                m_nSystemDrops = nDrops;
                Deliver(chunk);
                if (!alive())
                    return;
                emit SystemDropped(nNew);
                if (!alive())
                    return;
            }
            nTaken += n;
            if (m_role != CommRole::Input || n == 0)
                continue;
            m_heldDatagram = DatagramLines(buffer.data(), std::min<qsizetype>(n, kDatagramMax));
            if (m_heldDatagram.isEmpty())
                continue;
        }
        if (!chunk.isEmpty()
            && chunk.size() + m_heldDatagram.size() > std::min<qsizetype>(ReceiveRoom(), kDeliverChunk)) {
            Deliver(chunk);
            if (!alive())
                return;
        }
        if (m_heldDatagram.size() > ReceiveRoom()) {
            // Whole or not at all: it waits for room, and the system's buffer holds the rest.
            m_bHeld = true;
            m_udpNotifier->setEnabled(false);
            break;
        }
        chunk.append(m_heldDatagram);
        m_heldDatagram.clear();
        if (nTaken >= timings.passBytes || timer.elapsed() >= timings.msPass)
            break; // the rest at the next pass of the event loop
    }
    Deliver(chunk);
}

void NetworkBackend::TcpReadPass()
{
    QTcpSocket* socket = m_tcp;
    if (!socket || !m_bConnected || m_bHeld)
        return;
    const QPointer<NetworkBackend> self(this);
    const Timings timings = TimingsStore();
    QElapsedTimer timer;
    timer.start();
    qint64 nTaken = 0;
    while (socket->bytesAvailable() > 0) {
        const qsizetype room = ReceiveRoom();
        if (room <= 0) {
            // What is not taken stays with Qt and the system; TCP slows the sender.
            m_bHeld = true;
            return;
        }
        QByteArray bytes = socket->read(std::min(room, kDeliverChunk));
        nTaken += bytes.size();
        EndLines(bytes, m_bAtLineStart);
        Deliver(bytes);
        if (!self || m_tcp != socket || !m_bOpen)
            return;
        if (nTaken >= timings.passBytes || timer.elapsed() >= timings.msPass) {
            if (socket->bytesAvailable() > 0)
                m_pass.start();
            return;
        }
    }
}

// ---- tcp-listen

void NetworkBackend::OnAcceptable()
{
    while (m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The connection waits in the backlog until a descriptor is free.
                m_acceptNotifier->setEnabled(false);
                m_acceptPause.start(kAcceptPauseMs);
            }
            return;
        }
        if (!m_bOpen) {
            ::close(fd);
            continue;
        }
        // The system's queue for a client stays near the program's own, so a client that
        // does not read is found full, and dropped, before it has minutes of data waiting.
        const int iSendBuffer = static_cast<int>(kWriteBound / 2); // the system doubles it
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &iSendBuffer, sizeof iSendBuffer);
        SetDeadPeerTimes(fd);
        auto client = std::make_unique<Client>();
        Client* c = client.get();
        c->fd = fd;
        c->reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        c->writer = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        c->writer->setEnabled(false);
        connect(c->reader, &QSocketNotifier::activated, this, [this, c] { OnClientReadable(c); });
        connect(c->writer, &QSocketNotifier::activated, this, [this, c] { OnClientWritable(c); });
        m_clients.push_back(std::move(client));
    }
}

void NetworkBackend::OnClientReadable(Client* client)
{
    // What a client says is not read by anyone. The end of its sending is not the end of its
    // reading: it is served until a write fails.
    char buffer[4096];
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n == 0) {
            client->reader->setEnabled(false);
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            EndClient(client, false);
        return;
    }
}

void NetworkBackend::OnClientWritable(Client* client)
{
    if (!SendQueued(*client))
        EndClient(client, false);
}

bool NetworkBackend::SendQueued(Client& client)
{
    while (client.Waiting() > 0) {
        const ssize_t n = ::send(client.fd, client.queue.constData() + client.sent,
                                 static_cast<size_t>(client.Waiting()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            client.sent += n;
            client.msFullSince = -1;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false; // the client went away
    }
    if (client.Waiting() == 0) {
        client.queue.clear();
        client.sent = 0;
    } else if (client.sent > client.queue.size() / 2) {
        client.queue.remove(0, client.sent);
        client.sent = 0;
    }
    client.writer->setEnabled(client.Waiting() > 0);
    return true;
}

void NetworkBackend::EndClient(Client* client, bool bReset)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const std::unique_ptr<Client>& c) { return c.get() == client; });
    if (it == m_clients.end())
        return;
    RetireNotifier(client->reader);
    RetireNotifier(client->writer);
    if (bReset) {
        // A reset, not an orderly end: what waits for the client is thrown away at both
        // ends, and it does not go on reading stale data.
        const linger abortive{1, 0};
        ::setsockopt(client->fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    ::close(client->fd);
    m_clients.erase(it);
}

// ---- sending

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
        if (!m_bTargetKnown)
            return WriteResult::Offline;
        if (m_udp->writeDatagram(bytes, m_target, m_endpoint.iPort) == bytes.size())
            return WriteResult::Written;
        if (m_udp->error() == QAbstractSocket::TemporaryError)
            return WriteResult::Dropped; // the system's send buffer is full
        if (psError)
            *psError = Describe(SocketErrorText(m_udp->error(), m_udp->errorString()));
        return WriteResult::Failed;
    }
    case NetworkEndpoint::Tcp:
        if (!m_bConnected || !m_tcp) {
            // An input writes only receiver commands, which must not vanish unseen.
            if (m_role == CommRole::Output)
                return WriteResult::Offline;
            if (psError)
                *psError = Describe(QStringLiteral("not connected"));
            return WriteResult::Failed;
        }
        if (m_tcp->bytesToWrite() + bytes.size() > kWriteBound)
            return WriteResult::Dropped;
        m_tcp->write(bytes);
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
    std::vector<Client*> stalled;
    std::vector<Client*> gone;
    qint64 msNow = -1;
    for (const auto& c : m_clients) {
        Client& client = *c;
        if (client.Waiting() + bytes.size() > kWriteBound) {
            ++nDropped;
            if (msNow < 0)
                msNow = NowMs();
            if (client.msFullSince < 0)
                client.msFullSince = msNow;
            else if (msNow - client.msFullSince >= TimingsStore().msStall)
                stalled.push_back(&client);
            continue;
        }
        client.queue.append(bytes);
        if (SendQueued(client))
            ++nWritten;
        else
            gone.push_back(&client);
    }
    for (Client* client : stalled)
        EndClient(client, true);
    for (Client* client : gone)
        EndClient(client, false);
    if (nDropped == 0)
        return WriteResult::Written;
    return nWritten > 0 ? WriteResult::Partly : WriteResult::Dropped;
}

qint64 NetworkBackend::BytesToWrite() const
{
    if (m_tcp)
        return m_tcp->bytesToWrite();
    qint64 iMost = 0;
    for (const auto& client : m_clients)
        iMost = std::max(iMost, client->Waiting());
    return iMost;
}

void NetworkBackend::Drain(int msBound, int msStall)
{
    QElapsedTimer timer;
    timer.start();
    if (m_tcp && m_bConnected) {
        QTcpSocket* socket = m_tcp;
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
            const qint64 msLeft = msBound - timer.elapsed();
            if (msLeft <= 0 || !socket->waitForBytesWritten(static_cast<int>(std::min<qint64>(msLeft, msStall))))
                break;
        }
    }
    // Server clients: until every queue is with the system, the bound is reached, or no
    // client took anything for msStall.
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Client*> clients;
        for (const auto& client : m_clients) {
            if (client->Waiting() > 0) {
                fds.push_back(pollfd{client->fd, POLLOUT, 0});
                clients.push_back(client.get());
            }
        }
        const qint64 msLeft = msBound - timer.elapsed();
        if (fds.empty() || msLeft <= 0)
            return;
        const int n = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<qint64>(msLeft, msStall)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            if ((fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 || !SendQueued(*clients[i]))
                EndClient(clients[i], false);
        }
    }
}

} // namespace platform
