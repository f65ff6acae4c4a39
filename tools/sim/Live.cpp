/*
 * Sends simulated traffic in real time to a pseudo-terminal, a device, a UDP peer or TCP clients,
 * and feeds commands read back into the traffic. One of the Open functions fills a LiveTarget,
 * whose kind and descriptors then steer RunLive. That loop wakes every kSliceMs, moves simulated
 * time on by the elapsed wall time, steps the Traffic up to it and writes as much of a pending
 * buffer as the line speed allows. One thread does it all, so a call that blocks would stall time,
 * output and commands together; the descriptors opened here are therefore non-blocking.
 */
#include "sim/Live.h"

#include "sim/Record.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

// Written by the signal handler and polled by RunLive; sig_atomic_t is the type a handler may
// portably write. Nothing here sets it back to 0, so after a stop a further RunLive returns at
// once.
volatile std::sig_atomic_t g_bStop = 0;

void OnStop(int) { g_bStop = 1; }

// Wake-ups a second: at 38400 baud a wake-up sends about 38 characters.
constexpr int kSliceMs = 10;

// B0 is the answer for a speed not in the list. MakeRaw then keeps the terminal's present speed,
// because setting B0 would ask the line to hang up.
speed_t SpeedOf(int iBaud)
{
    switch (iBaud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// Starts from the terminal's current settings, so what raw mode does not touch is kept. When they
// cannot be read, nothing is changed.
void MakeRaw(int fd, int iBaud)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect still works; CREAD
    // turns the receiver on, without which no command would come in.
    tio.c_cflag |= CLOCAL | CREAD;
    const speed_t speed = SpeedOf(iBaud);
    if (speed != B0) {
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
    }
    ::tcsetattr(fd, TCSANOW, &tio);
}

// Receiver commands in what came from the target; consumed lines are removed.
void TakeCommands(QByteArray& input, Traffic& traffic)
{
    // Takes one line a round; an unfinished rest stays in input for the next read to complete.
    for (;;) {
        // LF is looked for first, CR only when there is no LF. When CR LF arrives whole, LF ends
        // the line and trimmed() drops the CR. When the read stops after the CR, that ends the
        // line, and the late LF makes an empty line that matches nothing.
        const qsizetype iEnd = input.indexOf('\n') >= 0 ? input.indexOf('\n') : input.indexOf('\r');
        if (iEnd < 0) {
            // A sender that never ends a line must not make the buffer grow without bound.
            if (input.size() > 4096)
                input.clear();
            return;
        }
        const QByteArray line = input.left(iEnd).trimmed();
        input.remove(0, iEnd + 1);
        // The prefix has 7 characters, so line[7] is the first one after the comma and needs a
        // size of at least 8.
        if (line.startsWith("$PNMLC,") && line.size() >= 8) {
            const char c = line[7];
            if (c == 'A' || c == 'B' || c == 'S')
                traffic.SetChannel(c);
        } else if (line.startsWith("$PNMLT,") && line.size() >= 8) {
            // The interval is the value of the byte, not a digit: byte 5 sets 5, while the
            // character '5' is 53 and is ignored.
            const int iInterval = static_cast<unsigned char>(line[7]);
            if (iInterval >= 1 && iInterval <= 7)
                traffic.SetInterval(iInterval);
        }
    }
}

// Serve depends on this mode: it calls accept, send and recv until they fail, and on a blocking
// socket the last of those calls would hang.
void SetNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Sends whole lines of at most about iWant bytes, one datagram each; the first line goes
// even when it is longer than iWant, so that slow paces still send. Returns the bytes
// consumed. A line the system cannot take now, or that nobody receives, is lost, as UDP is.
qsizetype SendDatagrams(int fd, const QByteArray& pending, qsizetype iFrom, qsizetype iWant)
{
    qsizetype iDone = 0;
    // With iWant 38 and lines of 48 and 30 bytes, the first goes because 0 < 38; then 48 ends the
    // loop and is returned. RunLive's credit falls about 10 below zero, and later slices make that
    // up before the next line goes.
    while (iDone < iWant) {
        const qsizetype iStart = iFrom + iDone;
        const qsizetype iEnd = pending.indexOf('\n', iStart);
        // Without a line feed ahead there is no whole line to send, so the rest stays in pending.
        if (iEnd < 0)
            break;
        const qsizetype iLength = iEnd + 1 - iStart;
        ::send(fd, pending.constData() + iStart, std::size_t(iLength), MSG_NOSIGNAL);
        iDone += iLength;
    }
    return iDone;
}

// The clients of a TCP server: each gets every byte, in order, from when it connected; a
// client that falls more than this far behind loses what does not fit.
constexpr qsizetype kClientBacklog = 256 * 1024;

// Input is kept for each client on its own, so that halves of commands from two clients never join
// into one line.
struct ServerClient {
    // -1 marks a closed client, which Serve removes at its end.
    int fd = -1;
    QByteArray queued;
    QByteArray input;
};

// Runs once a slice. With iSize 0 it still takes connections, sends backlogs and reads commands.
void Serve(int iListenFd, std::vector<ServerClient>& clients, const char* pData, qsizetype iSize, Traffic& traffic)
{
    // Connections are taken before the bytes are shared out, so a new client already gets those of
    // this slice.
    for (;;) {
        const int fd = ::accept(iListenFd, nullptr, nullptr);
        if (fd < 0)
            break;
        SetNonBlocking(fd);
        clients.push_back(ServerClient{fd, {}, {}});
    }
    for (ServerClient& client : clients) {
        // A slice that would push the queue past the limit is left out whole for this client; the
        // others still get it.
        if (client.queued.size() + iSize <= kClientBacklog)
            client.queued.append(pData, iSize);
        while (!client.queued.isEmpty()) {
            const ssize_t n =
                ::send(client.fd, client.queued.constData(), std::size_t(client.queued.size()), MSG_NOSIGNAL);
            if (n > 0) {
                // send may take only a part; the rest stays at the front of the queue, which keeps
                // the bytes in order.
                client.queued.remove(0, n);
                continue;
            }
            // A full socket or an interrupted call leaves the queue for the next slice; any other
            // error ends the connection.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                ::close(client.fd);
                client.fd = -1;
            }
            break;
        }
        char buffer[512];
        // Not entered when the sending above has closed the client.
        while (client.fd >= 0) {
            const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                client.input.append(buffer, n);
                TakeCommands(client.input, traffic);
                continue;
            }
            // recv gives 0 once the peer has closed its end; errno means something only when n is
            // negative, so 0 is tested first.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                ::close(client.fd);
                client.fd = -1;
            }
            break;
        }
    }
    // Removed only after the loop, since erasing inside it would invalidate its iterators.
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](const ServerClient& c) { return c.fd < 0; }),
                  clients.end());
}

} // namespace

bool OpenUdp(const QString& sHostPort, LiveTarget& target, QString& sError)
{
    QString sHost;
    QString sPort;
    // The last colon splits off the port, because an IPv6 address has colons of its own:
    // "[::1]:10110" gives "[::1]" and "10110", and the brackets then go.
    const qsizetype iColon = sHostPort.lastIndexOf(QLatin1Char(':'));
    if (iColon > 0) {
        sHost = sHostPort.left(iColon);
        sPort = sHostPort.mid(iColon + 1);
        if (sHost.startsWith(QLatin1Char('[')) && sHost.endsWith(QLatin1Char(']')))
            sHost = sHost.mid(1, sHost.size() - 2);
    }
    bool bOk = false;
    const int iPort = sPort.toInt(&bOk);
    if (sHost.isEmpty() || !bOk || iPort < 1 || iPort > 65535) {
        sError = QStringLiteral("--udp wants HOST:PORT (port 1 to 65535), not \"%1\"").arg(sHostPort);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int iLookup = ::getaddrinfo(sHost.toLocal8Bit().constData(), sPort.toLatin1().constData(), &hints, &found);
    // getaddrinfo returns codes of its own, which gai_strerror explains, not strerror.
    if (iLookup != 0) {
        sError = QStringLiteral("%1: %2").arg(sHost, QString::fromLocal8Bit(::gai_strerror(iLookup)));
        return false;
    }
    int fd = -1;
    int iErrno = 0;
    // Tries the addresses in the order found and keeps the first that connects; if none does, the
    // last error is the one reported.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) {
            iErrno = errno;
            continue;
        }
        // Has to come before connect, which refuses a broadcast address without it.
        const int iOn = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &iOn, sizeof iOn);
        // On a UDP socket connect sends nothing; it fixes the peer, so that SendDatagrams needs no
        // address.
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            // Saved here because close may change errno.
            iErrno = errno;
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        sError = QStringLiteral("%1: %2").arg(sHostPort, QString::fromLocal8Bit(std::strerror(iErrno)));
        return false;
    }
    SetNonBlocking(fd);
    target.kind = LiveTarget::Kind::Datagram;
    target.iWriteFd = fd;
    target.iReadFd = -1;
    target.bDropWhenFull = true;
    return true;
}

bool OpenTcpListen(int iPort, LiveTarget& target, int& iBoundPort, QString& sError)
{
    // The message is built before close, which could overwrite errno.
    auto fail = [&](int fd) {
        sError = QStringLiteral("tcp port %1: %2").arg(iPort).arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    // Both IPv6 and IPv4 clients where the system has IPv6, else IPv4 alone.
    int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    const int iOn = 1;
    const int iOff = 0;
    // Both options have to be set before bind. With IPV6_V6ONLY off, IPv4 clients reach this same
    // socket as mapped addresses; SO_REUSEADDR allows a restart while old connections are still in
    // TIME_WAIT.
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &iOff, sizeof iOff);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(std::uint16_t(iPort));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            // Only a lack of usable IPv6 leads on to IPv4. Any other error, such as a port in use,
            // is reported.
            if (errno != EAFNOSUPPORT && errno != EADDRNOTAVAIL)
                return fail(fd);
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return fail(fd);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(std::uint16_t(iPort));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return fail(fd);
    }
    if (::listen(fd, 16) != 0)
        return fail(fd);
    // Asks the socket for its port, since with iPort 0 only the system knows which one it chose.
    sockaddr_storage bound{};
    socklen_t iLength = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &iLength);
    iBoundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                             : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    SetNonBlocking(fd);
    target.kind = LiveTarget::Kind::Server;
    target.iListenFd = fd;
    target.iWriteFd = -1;
    target.iReadFd = -1;
    return true;
}

void InstallStopSignals()
{
    // sa_flags stays 0, without SA_RESTART, so a waiting system call can return with EINTR instead
    // of being resumed.
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // Writing to a closed pipe then fails with EPIPE, which RunLive takes as a normal end, instead
    // of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_bStop != 0; }

// Sets no kind, so the target passed in must still be a Stream. Both descriptors stay open and
// belong to the target.
bool OpenPty(LiveTarget& target, QString& sSlavePath, QString& sError)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        sError = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw, so that nothing is echoed or changed before the monitor sets its own mode.
    MakeRaw(slave, 38400);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    target.iWriteFd = master;
    target.iReadFd = master;
    target.iHeldSlaveFd = slave; // keeps the terminal alive while the monitor closes and reopens it
    target.bDropWhenFull = true;
    sSlavePath = QString::fromLocal8Bit(name);
    return true;
}

bool OpenDevice(const QString& sPath, int iBaud, LiveTarget& target, QString& sError)
{
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal. Without O_CREAT, a path that does not exist is an error.
    const int fd = ::open(QFile::encodeName(sPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        sError = QStringLiteral("%1: %2").arg(sPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::isatty(fd))
        MakeRaw(fd, iBaud);
    target.iWriteFd = fd;
    // Only a terminal is read for commands. In a regular file, reads and writes share one offset,
    // so reading would move the place of the next write.
    target.iReadFd = ::isatty(fd) ? fd : -1;
    // What the device cannot take yet stays in pending, and RunLive holds simulated time back
    // meanwhile.
    target.bDropWhenFull = false;
    return true;
}

// Returns 1 only for a write error other than EPIPE. Client sockets are closed at the end; the
// target's own descriptors are left open for the caller.
int RunLive(Traffic& traffic, const LiveTarget& target, int iBaud, const LiveLimits& limits)
{
    using Clock = std::chrono::steady_clock;
    const double dBytesPerMs = iBaud > 0 ? iBaud / 10.0 / 1000.0 : 0.0;
    // Simulated time waits while this much is queued: a quarter second of the line.
    const qsizetype iBacklog = iBaud > 0 ? std::max<qsizetype>(256, qsizetype(iBaud / 40)) : 65536;

    std::vector<Line> lines;
    std::vector<ServerClient> clients;
    // Bytes from iPendingAt on are still to be sent. Sent ones are only skipped and cut off later,
    // so the buffer is not shifted in every slice.
    QByteArray pending;
    qsizetype iPendingAt = 0;
    QByteArray input;
    double dSimMs = 0;
    // Bytes the line may carry now; the fraction left over counts towards the next slice.
    double dCredit = 0;
    std::int64_t iLinesSent = 0;
    bool bGenerating = true;
    int iFinalSlices = 0;
    Clock::time_point last = Clock::now();

    while (!g_bStop) {
        const Clock::time_point now = Clock::now();
        const double dElapsedMs = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;

        // At 38400 baud time stands still from 960 queued bytes on. The wait is not made up later,
        // because last has already moved on.
        if (pending.size() - iPendingAt < iBacklog)
            dSimMs += dElapsedMs;
        while (bGenerating && double(traffic.NextMs()) <= dSimMs) {
            // An event exactly at the limit is not run, so a limit of 0 gives no lines.
            if (limits.iDurationMs >= 0 && traffic.NextMs() >= limits.iDurationMs) {
                bGenerating = false;
                break;
            }
            lines.clear();
            traffic.Step(lines);
            for (const Line& line : lines) {
                // Checked for each line, so the limit can fall in the middle of one step's lines.
                // Lines count when queued, not when written.
                if (limits.iLines >= 0 && iLinesSent >= limits.iLines) {
                    bGenerating = false;
                    break;
                }
                if (line.Sent()) {
                    pending.append(WireBytes(line));
                    ++iLinesSent;
                }
            }
        }

        qsizetype iWant = pending.size() - iPendingAt;
        if (dBytesPerMs > 0) {
            // No more than the line carries; after a stall, no burst beyond one slice.
            dCredit = std::min(dCredit + dElapsedMs * dBytesPerMs, dBytesPerMs * kSliceMs * 2 + 16);
            // At 38400 baud the cap is 3.84 * 10 * 2 + 16 = 92.8, so iWant is at most 92 bytes.
            iWant = std::min<qsizetype>(iWant, qsizetype(dCredit));
        }
        if (target.kind == LiveTarget::Kind::Server) {
            // Clients are taken and heard in every slice, with or without traffic.
            Serve(target.iListenFd, clients, pending.constData() + iPendingAt, std::max<qsizetype>(iWant, 0), traffic);
            iPendingAt += std::max<qsizetype>(iWant, 0);
            dCredit -= double(std::max<qsizetype>(iWant, 0));
        } else if (target.kind == LiveTarget::Kind::Datagram) {
            if (iWant > 0) {
                const qsizetype n = SendDatagrams(target.iWriteFd, pending, iPendingAt, iWant);
                iPendingAt += n;
                dCredit -= double(n);
            }
        } else if (iWant > 0) {
            const ssize_t n = ::write(target.iWriteFd, pending.constData() + iPendingAt, std::size_t(iWant));
            if (n > 0) {
                iPendingAt += n;
                dCredit -= double(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (target.bDropWhenFull) {
                    // Nobody reads the terminal: what it holds is stale, and what the line
                    // carries meanwhile is lost, as on a serial line with nobody listening.
                    if (target.iHeldSlaveFd >= 0)
                        ::tcflush(target.iHeldSlaveFd, TCIFLUSH);
                    iPendingAt += iWant;
                    dCredit -= double(iWant);
                }
            } else if (n < 0 && errno != EINTR) {
                if (errno != EPIPE)
                    std::fprintf(stderr, "marvolt-sim: write: %s\n", std::strerror(errno));
                // EPIPE means that the reader of the pipe has gone, which counts as a normal end.
                return errno == EPIPE ? 0 : 1;
            }
        }
        if (target.iHeldSlaveFd >= 0) {
            // More than a second of the line unread: nobody has the terminal open. Drop it,
            // so that a monitor opening it later starts with the traffic of now.
            int iUnread = 0;
            if (::ioctl(target.iHeldSlaveFd, FIONREAD, &iUnread) == 0
                && iUnread > std::max(1024, int(dBytesPerMs * 1000)))
                ::tcflush(target.iHeldSlaveFd, TCIFLUSH);
        }
        if (iPendingAt > 65536) {
            pending.remove(0, iPendingAt);
            iPendingAt = 0;
        }
        // After the last line the loop runs on until pending is empty.
        if (!bGenerating && iPendingAt >= pending.size()) {
            // A server's clients get what they still have queued, for a second at most.
            const bool bQueued =
                std::any_of(clients.begin(), clients.end(), [](const ServerClient& c) { return !c.queued.isEmpty(); });
            // 1000 / 10 allows 100 more slices, so a client that stopped reading cannot hold up
            // the end.
            if (!bQueued || ++iFinalSlices > 1000 / kSliceMs)
                break;
        }

        if (target.iReadFd >= 0) {
            char buffer[512];
            const ssize_t n = ::read(target.iReadFd, buffer, sizeof buffer);
            if (n > 0) {
                input.append(buffer, n);
                TakeCommands(input, traffic);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
    for (const ServerClient& client : clients)
        ::close(client.fd);
    return 0;
}

} // namespace sim
