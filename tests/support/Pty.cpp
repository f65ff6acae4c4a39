#include "support/Pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

namespace {
// Longest single wait for events, so that a condition met outside Qt's view (data on the
// master) is seen soon.
constexpr int kSliceMs = 10;

// Waits for the next event, or at most one slice.
void WaitForEvents()
{
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(kSliceMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
} // namespace

bool RunEventsUntil(const std::function<bool()>& done, int iDeadlineMs)
{
    QDeadlineTimer deadline(iDeadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        WaitForEvents();
    }
    return true;
}

void RunEventsFor(int iMs)
{
    QDeadlineTimer deadline(iMs);
    while (!deadline.hasExpired())
        WaitForEvents();
}

Pty::Pty()
{
    char name[256] = {};
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        m_sError = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Raw, so nothing written before the program sets its own mode is echoed or changed.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slave = slave;
    m_sSlavePath = QString::fromLocal8Bit(name);
}

Pty::~Pty()
{
    CloseMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool Pty::Write(const QByteArray& bytes, int iDeadlineMs)
{
    QDeadlineTimer deadline(iDeadlineMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (m_master < 0)
            return false;
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        // The terminal is full: let the program under test read.
        if (deadline.hasExpired())
            return false;
        Drain();
        WaitForEvents();
    }
    return true;
}

QByteArray Pty::Read(int iCount, int iDeadlineMs)
{
    RunEventsUntil(
        [&] {
            Drain();
            return m_pending.size() >= iCount || m_master < 0;
        },
        iDeadlineMs);
    Drain();
    QByteArray out;
    out.swap(m_pending);
    return out;
}

bool Pty::Drain()
{
    if (m_master < 0)
        return false;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_pending.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing more now; EIO: no slave open at the moment.
        return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EIO;
    }
}

void Pty::CloseMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

} // namespace testsupport
