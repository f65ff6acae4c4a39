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
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

volatile std::sig_atomic_t g_bStop = 0;

void OnStop(int) { g_bStop = 1; }

// Wake-ups a second: at 38400 baud a wake-up sends about 38 characters.
constexpr int kSliceMs = 10;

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

void MakeRaw(int fd, int iBaud)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;
    ::cfmakeraw(&tio);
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
    for (;;) {
        const qsizetype iEnd = input.indexOf('\n') >= 0 ? input.indexOf('\n') : input.indexOf('\r');
        if (iEnd < 0) {
            if (input.size() > 4096)
                input.clear();
            return;
        }
        const QByteArray line = input.left(iEnd).trimmed();
        input.remove(0, iEnd + 1);
        if (line.startsWith("$PNMLC,") && line.size() >= 8) {
            const char c = line[7];
            if (c == 'A' || c == 'B' || c == 'S')
                traffic.SetChannel(c);
        } else if (line.startsWith("$PNMLT,") && line.size() >= 8) {
            const int iInterval = static_cast<unsigned char>(line[7]);
            if (iInterval >= 1 && iInterval <= 7)
                traffic.SetInterval(iInterval);
        }
    }
}

} // namespace

void InstallStopSignals()
{
    struct sigaction sa{};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_bStop != 0; }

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
    const int fd = ::open(QFile::encodeName(sPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        sError = QStringLiteral("%1: %2").arg(sPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::isatty(fd))
        MakeRaw(fd, iBaud);
    target.iWriteFd = fd;
    target.iReadFd = ::isatty(fd) ? fd : -1;
    target.bDropWhenFull = false;
    return true;
}

int RunLive(Traffic& traffic, const LiveTarget& target, int iBaud, const LiveLimits& limits)
{
    using Clock = std::chrono::steady_clock;
    const double dBytesPerMs = iBaud > 0 ? iBaud / 10.0 / 1000.0 : 0.0;
    // Simulated time waits while this much is queued: a quarter second of the line.
    const qsizetype iBacklog = iBaud > 0 ? std::max<qsizetype>(256, qsizetype(iBaud / 40)) : 65536;

    std::vector<Line> lines;
    QByteArray pending;
    qsizetype iPendingAt = 0;
    QByteArray input;
    double dSimMs = 0;
    double dCredit = 0;
    std::int64_t iLinesSent = 0;
    bool bGenerating = true;
    Clock::time_point last = Clock::now();

    while (!g_bStop) {
        const Clock::time_point now = Clock::now();
        const double dElapsedMs = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;

        if (pending.size() - iPendingAt < iBacklog)
            dSimMs += dElapsedMs;
        while (bGenerating && double(traffic.NextMs()) <= dSimMs) {
            if (limits.iDurationMs >= 0 && traffic.NextMs() >= limits.iDurationMs) {
                bGenerating = false;
                break;
            }
            lines.clear();
            traffic.Step(lines);
            for (const Line& line : lines) {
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
            iWant = std::min<qsizetype>(iWant, qsizetype(dCredit));
        }
        if (iWant > 0) {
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
        if (!bGenerating && iPendingAt >= pending.size())
            break;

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
    return 0;
}

} // namespace sim
