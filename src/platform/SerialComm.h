#pragma once
// The serial port control of the main window: port number, line settings, open state,
// receive buffer and the communication event, with the behaviour of the MSComm control
// the window's handlers were written against.
//
// Opening: SetCommPort("1"), SetSettings("38400,n,8,1"), SetPortOpen(true). Errors reach the
// caller as CommError whose Description() a user can act on ("/dev/ttyUSB0: no such device").
// A port text of a network form (NetworkPort.h) opens a network endpoint instead; the
// settings text does not apply to it.
// A serial device that goes away (comEventDeviceLost: a USB adapter unplugged) is opened
// again every ReopenInterval() ms, on the same path and with the same settings, until it
// opens (comEventDeviceBack) or the port is closed. A udev name or another symlink that
// comes back pointing at a new device is reopened like the old one.
// Receiving: OnComm is emitted on the user-interface thread with CommEvent() == comEvReceive
// as soon as RThreshold characters wait; the handler takes them with Input(). Line errors,
// overflows and the loss of the device are further OnComm events, in stream order.
//
// Sending: Output() never waits. At most kWriteBound bytes wait to be written per device
// (per client of a server); a line that does not fit is dropped and counted.
//
// The device work is done by a CommBackend: SerialBackend (QSerialPort) in production,
// FakeCommBackend in tests (SetBackendFactory); NetworkBackend for the network forms.

#include "platform/NetworkPort.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace platform {

// Event codes of OnComm, those of the original control, which the window's handlers switch on.
constexpr int comEvReceive = 2;              // characters received
constexpr int comEventBreak = 1001;          // break signal received
constexpr int comEventFrame = 1004;          // framing error
constexpr int comEventOverrun = 1006;        // hardware overrun: a character was lost
constexpr int comEventRxOver = 1008;         // receive buffer overflow: characters were dropped
constexpr int comEventRxParity = 1009;       // parity error
constexpr int comEventDeviceLost = 1100;     // the device disappeared; the port is closed and is
                                             // opened again every reopen interval
constexpr int comEventConnectionLost = 1101; // a network connection broke; it is being made again
constexpr int comEventConnected = 1102;      // the connection is made after comEventConnectionLost or
                                             // comEventConnecting
constexpr int comEventConnecting = 1103;     // the first connection failed; it is being made again
constexpr int comEventDeviceBack = 1104;     // the lost device is open again, with the same settings

// Bytes that may wait to be written on one device or one client of a server.
constexpr qint64 kWriteBound = 64 * 1024;

// What became of bytes handed to a port for sending.
enum class WriteResult {
    Written, // queued for the device (for a server: every client, or there is none)
    Partly,  // a server: some clients took them, others were full and lost them
    Dropped, // full: more than kWriteBound would wait; nothing was queued
    Offline, // a network connection is down and being made again; nothing was queued
    Failed,  // the write failed (backends only; SerialComm throws CommError instead)
};

// Failure of a port operation. Description() is the text shown to the user after
// "Input Comm - " or "Output Comm - "; what() is the same text in UTF-8.
class CommError : public std::runtime_error {
public:
    explicit CommError(const QString& description);
    QString Description() const { return m_sDescription; }

private:
    QString m_sDescription;
};

struct LineSettings {
    qint32 iBaud = 9600; // bits per second, > 0
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Parses the settings text "speed,parity,data,stop", e.g. "38400,n,8,1" or "4800,E,7,2":
// exactly four comma-separated fields, blanks around a field tolerated; speed a positive
// whole number (decimal digits, at most 2147483647), parity n/e/o/m/s (none, even, odd,
// mark, space; either case), data bits 5 to 8, stop bits 1, 1.5 or 2.
// Anything else throws CommError naming the bad field.
LineSettings ParseSettings(const QString& sSettings);

// The settings as text in the form ParseSettings reads, e.g. "38400,n,8,1".
QString SettingsText(const LineSettings& settings);

// Combinations no serial port takes (1.5 stop bits with 6 to 8 data bits, 2 stop bits with
// 5 data bits): a description of the problem, or an empty text when the settings are fine.
QString UnsupportedSettings(const LineSettings& settings);

// Port box text to device. Blanks around the text are ignored.
//   "1" .. "32767"          the N-th serial port: /dev/ttyS<N-1> (COM<N> on Windows)
//   "/dev/ttyUSB0"          a device path, as given
//   "ttyUSB0", "pts/3"      a device name under /dev: starts with a letter, letters, digits,
//                           '_', '-', '.' and '/', ends with its unit number
// Anything else (empty, "abc", "0", "-3", "6x") throws CommError.
QString ResolveDevice(const QString& sPort);

// The device side of one port object. Everything happens on the thread that owns it;
// the signals are emitted in stream order.
class CommBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CommBackend() override = default;

    // Opens the device with the settings. On failure returns false and sets *psError to a
    // description a user can act on, naming the device.
    virtual bool Open(const QString& sDevice, const LineSettings& settings, QString* psError) = 0;
    // Closes the device and forgets everything not yet delivered. Harmless when closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Queues the bytes for sending unless more than kWriteBound would then wait. Never
    // waits. On failure returns Failed and sets *psError.
    virtual WriteResult Write(const QByteArray& bytes, QString* psError) = 0;
    // Bytes queued and not yet handed to the system (the most of any client of a server).
    virtual qint64 BytesToWrite() const { return 0; }
    // Waits until what was queued has been handed to the system, at most msBound in all and
    // giving up when nothing moves for msStall. Before closing, so that what was shown as
    // sent is sent.
    virtual void Drain(int msBound, int msStall)
    {
        Q_UNUSED(msBound);
        Q_UNUSED(msStall);
    }

    // What the receiver of Received can take now, in bytes. A backend that can leave data
    // with its sender (a TCP stream) or the system (datagrams) hands on no more than this.
    void SetReceiveRoom(std::function<qsizetype()> room) { m_room = std::move(room); }
    // The receiver took what it had; a backend that held data back for want of room goes on
    // from the event loop (never from within this call).
    virtual void RoomMade() {}

signals:
    // An in-order chunk of data bytes (line-error marks already removed).
    void Received(const QByteArray& bytes);
    // A line event at this point of the stream: comEventBreak, comEventFrame,
    // comEventOverrun, comEventRxOver, comEventRxParity (a fake may raise any code).
    void LineEvent(int iCode);
    // The device went away; the backend has closed itself.
    void Lost(const QString& sDescription);
    // The system dropped this many datagrams (its receive buffer was full) at this point
    // of the stream.
    void SystemDropped(quint64 nDatagrams);

protected:
    qsizetype ReceiveRoom() const { return m_room ? m_room() : std::numeric_limits<qsizetype>::max(); }

private:
    std::function<qsizetype()> m_room;
};

class SerialComm : public QObject {
    Q_OBJECT
public:
    // Receive buffer bound used unless SetInBufferSize says otherwise.
    static constexpr int kDefaultInBufferSize = 64 * 1024;

    // The backend is made by the current factory (SetBackendFactory).
    explicit SerialComm(QObject* parent = nullptr);
    ~SerialComm() override;

    // Port box text; stored as given, resolved and checked by SetPortOpen(true).
    // Takes effect at the next open. Default "1".
    void SetCommPort(const QString& sPort) { m_sPort = sPort; }
    QString CommPort() const { return m_sPort; }

    // Line settings text, checked at once: a bad text throws CommError and leaves the
    // previous settings. Takes effect at the next open. Default "9600,n,8,1".
    void SetSettings(const QString& sSettings);
    QString Settings() const { return m_sSettings; }

    bool PortOpen() const;
    // true: resolve the device, parse the settings and open it, with an empty receive
    // buffer; throws CommError when any of this fails (the port stays closed). Does nothing
    // when already open.
    // false: close if open and empty the receive buffer; never throws.
    void SetPortOpen(bool bOpen);

    // Receive threshold: n >= 1 emits a receive event whenever new characters arrived and at
    // least n are waiting; 0 emits none (line events are still reported). Default 1.
    void SetRThreshold(int n) { m_iRThreshold = n < 0 ? 0 : n; }
    int RThreshold() const { return m_iRThreshold; }

    // Bound of the receive buffer in bytes (>= 1). Characters arriving while it is full are
    // dropped and one comEventRxOver is raised, again only after Input() emptied the buffer.
    void SetInBufferSize(int n) { m_iInBufferSize = n < 1 ? 1 : n; }
    int InBufferSize() const { return m_iInBufferSize; }
    int InBufferCount() const { return static_cast<int>(m_waiting.size()); }

    // Every character waiting, in arrival order, one QChar per byte (Latin-1). Empties the buffer.
    QString Input();
    // Queues the characters for sending as Latin-1 bytes (a character above U+00FF becomes
    // '?'); never waits. Written (or Partly, for a server) when they were queued; Dropped
    // (counted in DroppedWrites) or Offline when not. Throws CommError when the port is
    // closed or the write fails.
    WriteResult Output(const QString& s);
    // Writes dropped since the port was opened (a server's partly written ones included).
    qint64 DroppedWrites() const { return m_nDropped; }
    qint64 BytesToWrite() const { return m_active->BytesToWrite(); }

    // Input: received data raises events; Output: a network endpoint sends (udp://HOST:PORT,
    // tcp-listen://) and what arrives is discarded. Chooses which network forms are taken.
    void SetRole(CommRole role) { m_role = role; }
    CommRole Role() const { return m_role; }

    // Code of the event being reported; valid inside OnComm (0 before the first event; after
    // a nested event returns, the outer event's code again).
    int CommEvent() const { return m_iCommEvent; }
    // How many losses the event stands for: for the comEventRxOver of a network input, the
    // datagrams the system dropped; 1 otherwise.
    quint64 CommEventCount() const { return m_nCommEventCount; }
    // Description of the last comEventDeviceLost ("/dev/ttyUSB0: device disconnected (...)").
    QString LostDescription() const { return m_sLostDescription; }

    // The backend made by the factory (serial ports); ActiveBackend() is the one of the
    // current or last open, the network backend after opening a network port.
    CommBackend* Backend() const { return m_serial.get(); }
    CommBackend* ActiveBackend() const { return m_active; }

    // Factory of the backends of port objects made from now on; an empty function restores
    // the real backend (SerialBackend).
    static void SetBackendFactory(std::function<std::unique_ptr<CommBackend>()> factory);

    // Time between attempts to open a lost serial device again, in ms (> 0), for port
    // objects opened from now on; tests shorten it, the window uses kDefaultReopenMs.
    static constexpr int kDefaultReopenMs = 5000;
    static void SetReopenInterval(int ms);
    static int ReopenInterval();
    // A lost serial device is being tried again.
    bool Reopening() const { return m_reopen.isActive(); }

signals:
    // Emitted directly (synchronously) on the user-interface thread; read CommEvent().
    void OnComm();

private:
    void OnReceived(const QByteArray& bytes);
    void OnLineEvent(int iCode);
    void OnLost(const QString& sDescription);
    void Raise(int iCode, quint64 nCount = 1);
    void Attach(CommBackend* backend);
    void OpenNetwork();
    void TryReopen();

    std::unique_ptr<CommBackend> m_serial;
    std::unique_ptr<CommBackend> m_network; // made at each open of a network port
    CommBackend* m_active = nullptr;        // m_serial or m_network
    CommRole m_role = CommRole::Input;
    qint64 m_nDropped = 0;
    QString m_sPort = QStringLiteral("1");
    QString m_sSettings = QStringLiteral("9600,n,8,1");
    int m_iRThreshold = 1;
    int m_iInBufferSize = kDefaultInBufferSize;
    QByteArray m_waiting;
    bool m_bOverflowed = false; // comEventRxOver raised; cleared when the buffer is emptied
    int m_iCommEvent = 0;
    quint64 m_nCommEventCount = 1;
    int m_iRaiseDepth = 0; // OnComm emissions in progress (a handler may run the event loop)
    QString m_sLostDescription;
    QString m_sDevice;       // the serial device of the last open, and its settings
    LineSettings m_settings; // (a lost device is opened again with them)
    QTimer m_reopen;         // runs while a lost serial device is tried again
};

} // namespace platform
