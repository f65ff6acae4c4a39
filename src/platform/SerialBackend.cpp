/*
 * Runs a serial port through QSerialPort and turns what arrives into three signals: Received for
 * bytes, LineEvent for conditions on the line, Lost when the device is gone. Open applies the
 * settings, then on Linux asks the terminal driver to mark damaged bytes in the stream;
 * OnReadyRead has the parser split those marks from the data. Everything to report passes through
 * m_queue, which Deliver empties one item at a time, so the order holds even if a handler brings
 * in more work. OnError decides which failures end the connection and which are passed to the next
 * Write.
 */
#include "platform/SerialBackend.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace platform {

namespace {
// Read errors in a row, without data and without a hang-up, after which the device is
// given up rather than polled for ever.
constexpr int kMaxReadErrors = 16;

// Explains a refused open. With access missing, it names the group to join, but only if that group
// may both read and write and is not group 0; otherwise the text stays general. When access is not
// what is missing, the device is taken to be in use.
QString PermissionOrBusy(const QString& sDevice)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(sDevice);
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        struct stat st {};
        if (::stat(path.constData(), &st) == 0 && st.st_gid != 0
            && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
            if (const group* g = ::getgrgid(st.st_gid)) {
                const QString sGroup = QString::fromLocal8Bit(g->gr_name);
                return QStringLiteral("%1: permission denied; the user must be in the group \"%2\" that owns "
                                      "the device (sudo usermod -aG %2 $USER, then log in again)")
                    .arg(sDevice, sGroup);
            }
        }
        return QStringLiteral("%1: permission denied; the user needs read and write access to the device").arg(sDevice);
    }
#endif
    return QStringLiteral("%1: the device is in use by another program").arg(sDevice);
}

bool DeviceMissing(const QString& sDevice)
{
#ifdef Q_OS_WIN
    Q_UNUSED(sDevice);
    return false; // COM ports are not files
#else
    return !QFileInfo::exists(sDevice);
#endif
}

#ifdef Q_OS_LINUX
bool ReadCounters(int fd, LineCounters* pCounters)
{
    serial_icounter_struct c{};
    if (::ioctl(fd, TIOCGICOUNT, &c) != 0)
        return false;
    pCounters->frame = static_cast<quint32>(c.frame);
    pCounters->parity = static_cast<quint32>(c.parity);
    pCounters->overrun = static_cast<quint32>(c.overrun);
    pCounters->bufOverrun = static_cast<quint32>(c.buf_overrun);
    pCounters->brk = static_cast<quint32>(c.brk);
    return true;
}
#endif
} // namespace

SerialBackend::SerialBackend(QObject* parent) : CommBackend(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialBackend::OnReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialBackend::OnError);
}

SerialBackend::~SerialBackend() { Close(); }

// Returns false with the port closed and, if psError is given, the reason in it. Closing first
// drops any queued items of the previous connection, so they cannot be delivered as part of the
// new one.
bool SerialBackend::Open(const QString& sDevice, const LineSettings& settings, QString* psError)
{
    Close();
    m_sDevice = sDevice;
    QString sError;

    if (const QString sWhy = UnsupportedSettings(settings); !sWhy.isEmpty()) {
        sError = QStringLiteral("%1: unsupported settings %2: %3").arg(sDevice, SettingsText(settings), sWhy);
    } else if (DeviceMissing(sDevice)) {
        sError = QStringLiteral("%1: no such device").arg(sDevice);
    } else {
        // Open at the defaults every port takes, then apply the settings one by one, so that a
        // refusal names the setting.
        m_port->setPortName(sDevice);
        m_port->setBaudRate(QSerialPort::Baud9600);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port->open(QIODevice::ReadWrite)) {
            switch (m_port->error()) {
            case QSerialPort::DeviceNotFoundError: sError = QStringLiteral("%1: no such device").arg(sDevice); break;
            case QSerialPort::PermissionError: sError = PermissionOrBusy(sDevice); break;
            case QSerialPort::UnsupportedOperationError:
                sError = QStringLiteral("%1: not a serial port (%2)").arg(sDevice, m_port->errorString());
                break;
            default: sError = QStringLiteral("%1: %2").arg(sDevice, m_port->errorString()); break;
            }
        } else if (!ApplySettings(settings, &sError)) {
            m_port->close();
        }
    }

    if (!sError.isEmpty()) {
        if (psError)
            *psError = sError;
        return false;
    }
    EnableLineMarks();
    return true;
}

bool SerialBackend::ApplySettings(const LineSettings& settings, QString* psError)
{
    auto refused = [&](const QString& sWhat) {
        *psError = QStringLiteral("%1: unsupported settings %2: the device does not take %3 (%4)")
                       .arg(m_sDevice, SettingsText(settings), sWhat, m_port->errorString());
        return false;
    };
    if (!m_port->setBaudRate(settings.iBaud))
        return refused(QStringLiteral("the speed %1").arg(settings.iBaud));
    if (!m_port->setDataBits(settings.dataBits))
        return refused(QStringLiteral("%1 data bits").arg(static_cast<int>(settings.dataBits)));
    if (!m_port->setParity(settings.parity))
        return refused(QStringLiteral("the parity"));
    QSerialPort::StopBits stopBits = settings.stopBits;
#ifndef Q_OS_WIN
    // termios has one stop-bit flag: with 5-bit characters a UART sends it as 1.5 stop bits.
    if (stopBits == QSerialPort::OneAndHalfStop)
        stopBits = QSerialPort::TwoStop;
#endif
    if (!m_port->setStopBits(stopBits))
        return refused(QStringLiteral("the stop bits"));
    return true;
}

// Resets the state of the previous connection, then tries to switch marking on. Each early return
// leaves m_bMarks false, and OnReadyRead then passes the bytes on untouched. Must come after
// ApplySettings, because the port's setters write the same terminal flags and could undo these.
void SerialBackend::EnableLineMarks()
{
    m_bMarks = false;
    m_bCounters = false;
    m_parser.Reset();
    m_counts.Reset();
    m_queue.clear();
    m_sWriteError.clear();
    m_nReadErrors = 0;
#ifdef Q_OS_LINUX
    const int fd = static_cast<int>(m_port->handle());
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;
    // With these set, a byte X with a parity or framing error is read as FF 00 X and a break as FF
    // 00 00; a genuine FF arrives as FF FF.
    tio.c_iflag |= INPCK | PARMRK;
    tio.c_iflag &= ~(IGNPAR | IGNBRK | BRKINT | ISTRIP);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return;
    // tcsetattr succeeds when any one change took effect; look again.
    termios check{};
    if (::tcgetattr(fd, &check) != 0 || !(check.c_iflag & PARMRK) || (check.c_iflag & (IGNPAR | ISTRIP)))
        return;
    m_bMarks = true;
    LineCounters counters;
    if (ReadCounters(fd, &counters)) {
        m_bCounters = true;
        m_counts.Reset(counters);
    }
#endif
}

void SerialBackend::Close()
{
    // Undelivered items go too: after Close nothing further from this connection is taken from the
    // queue, not even by a Deliver loop that is still running further up the stack.
    m_queue.clear();
    Shutdown();
}

// Closes the port but leaves m_queue alone, so that LoseDevice can still deliver the bytes that
// came in before the loss.
void SerialBackend::Shutdown()
{
    if (m_port->isOpen()) {
        // Restoring the settings of a hung-up terminal fails; that is no further loss.
        m_bClosing = true;
        m_port->close();
        m_bClosing = false;
    }
    m_parser.Reset();
    m_bMarks = false;
    m_bCounters = false;
    m_sWriteError.clear();
}

bool SerialBackend::IsOpen() const { return m_port->isOpen(); }

WriteResult SerialBackend::Write(const QByteArray& bytes, QString* psError)
{
    QString sError;
    if (!m_port->isOpen()) {
        sError = QStringLiteral("Port is not open");
    } else if (!m_sWriteError.isEmpty()) {
        sError = m_sWriteError;
        // A failure noted by OnError is reported once, by the next Write, whose own bytes are not
        // sent; the one after that tries again.
        m_sWriteError.clear();
    } else if (m_port->bytesToWrite() + bytes.size() > kWriteBound) {
        return WriteResult::Dropped;
    } else if (m_port->write(bytes) != bytes.size()) {
        sError = QStringLiteral("%1: write failed (%2)").arg(m_sDevice, m_port->errorString());
    } else {
        // Many lines queued in one pass of the event loop: hand them to the driver now
        // rather than let them count against the bound until the loop comes round.
        if (m_port->bytesToWrite() > kWriteBound / 4)
            m_port->flush();
        return WriteResult::Written;
    }
    if (psError)
        *psError = sError;
    return WriteResult::Failed;
}

qint64 SerialBackend::BytesToWrite() const { return m_port->isOpen() ? m_port->bytesToWrite() : 0; }

void SerialBackend::Drain(int msBound, int msStall)
{
    QElapsedTimer timer;
    timer.start();
    while (m_port->isOpen() && m_port->bytesToWrite() > 0) {
        // One wait lasts no longer than the stall limit or the time left: with msBound 1000 and
        // msStall 300, a wait begun at 900 ms gets 100 ms. A wait in which nothing is written ends
        // the drain.
        const qint64 msLeft = msBound - timer.elapsed();
        if (msLeft <= 0 || !m_port->waitForBytesWritten(static_cast<int>(std::min<qint64>(msLeft, msStall))))
            break;
    }
}

void SerialBackend::OnReadyRead()
{
    const QByteArray raw = m_port->readAll();
    if (raw.isEmpty())
        return;
    // Any data restarts the count, so only an unbroken run of errors reaches kMaxReadErrors.
    m_nReadErrors = 0;
    if (!m_bMarks) {
        m_queue.push_back(Item::OfData(raw));
    } else {
#ifdef Q_OS_LINUX
        LineCounters counters;
        if (m_bCounters && ReadCounters(static_cast<int>(m_port->handle()), &counters)) {
            for (int iCode : m_counts.Update(counters))
                m_queue.push_back(Item::OfLine(iCode));
        }
#endif
        m_pieces.clear();
        m_parser.Parse(raw, &m_pieces);
        for (StreamPiece& piece : m_pieces) {
            if (piece.kind == StreamPiece::Data)
                m_queue.push_back(Item::OfData(std::move(piece.bytes)));
            else
                m_queue.push_back(Item::OfLine(m_counts.Classify(piece.kind)));
        }
    }
    Deliver();
}

void SerialBackend::OnError(QSerialPort::SerialPortError error)
{
    // Failures of open() and of the setters are read by Open() itself.
    if (error == QSerialPort::NoError || !m_port->isOpen() || m_bClosing)
        return;
    switch (error) {
    case QSerialPort::ResourceError:
        // A device that takes nothing at the moment (a terminal nobody reads) is reported
        // as a resource error with EAGAIN; what is queued waits for it to drain.
        if (DeviceFull() && !HungUp())
            break;
        LoseDevice(m_port->errorString());
        return;
    case QSerialPort::ReadError:
        // A pseudo-terminal whose master closed reads as end of file for ever: without this
        // the read notifier would fire again at once, without end.
        if (HungUp() || ++m_nReadErrors >= kMaxReadErrors) {
            LoseDevice(m_port->errorString());
            return;
        }
        break;
    case QSerialPort::WriteError:
        if (HungUp()) {
            LoseDevice(m_port->errorString());
            return;
        }
        m_sWriteError = QStringLiteral("%1: write failed (%2)").arg(m_sDevice, m_port->errorString());
        break;
    // Other codes, such as a setting the device refuses, keep their text, which ApplySettings
    // still has to read.
    default: return;
    }
    // Forgets an error that was survived. The resulting NoError signal comes back into this method
    // and is dropped at its top.
    m_port->clearError();
}

// QSerialPort hands on only its own code and a text, so the cause is recognised by comparing with
// the system's wording for a full device.
bool SerialBackend::DeviceFull() const
{
#ifdef Q_OS_UNIX
    const QString sText = m_port->errorString();
    return sText == QString::fromLocal8Bit(std::strerror(EAGAIN))
           || sText == QString::fromLocal8Bit(std::strerror(EWOULDBLOCK));
#else
    return false;
#endif
}

bool SerialBackend::HungUp() const
{
#ifdef Q_OS_UNIX
    if (!m_port->isOpen())
        return false;
    // A timeout of 0 only looks and does not wait. The three flags tested below are reported
    // whether asked for or not; a failed poll counts as no hang-up.
    pollfd pfd{static_cast<int>(m_port->handle()), POLLIN, 0};
    if (::poll(&pfd, 1, 0) < 0)
        return false;
    return (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return false;
#endif
}

// Ends the connection from the device's side. The port is closed before anything is delivered, so
// handlers see IsOpen false, and the open test keeps Lost to one per connection. With two data
// items waiting, the order is data, data, Lost.
void SerialBackend::LoseDevice(const QString& sWhy)
{
    if (!m_port->isOpen())
        return;
    Shutdown();
    m_queue.push_back(Item::OfLost(QStringLiteral("%1: device disconnected (%2)").arg(m_sDevice, sWhy)));
    Deliver();
}

void SerialBackend::Deliver()
{
    // A handler may run an event loop or call back into this object, and so reach Deliver again.
    // The inner call returns at once; what was queued is sent by the outer loop, in order and
    // after the handler has finished.
    if (m_bDelivering)
        return;
    m_bDelivering = true;
    const QPointer<SerialBackend> self(this);
    while (!m_queue.empty()) {
        // Taken out of the queue before the signal, because a handler may call Close, which clears
        // the queue.
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        switch (item.kind) {
        case Item::Data: emit Received(item.bytes); break;
        case Item::Line: emit LineEvent(item.iCode); break;
        case Item::Lost: emit Lost(item.sText); break;
        }
        if (!self)
            return; // a handler destroyed the port object
    }
    m_bDelivering = false;
}

} // namespace platform
