/*
 * Turns the stored port and settings texts into an open device, and what the device reports into
 * OnComm events. The text functions check and translate, throwing CommError, before SetPortOpen
 * touches a serial device. One serial backend lives as long as the SerialComm, a network backend
 * is made at each network open, and m_active points at the one in use. Received bytes pass through
 * OnReceived into m_waiting until Input() takes them, while line events and losses go straight to
 * Raise. After a serial loss a timer drives TryReopen until the device opens or SetPortOpen stops
 * it.
 */
#include "platform/SerialComm.h"

#include "platform/NetworkBackend.h"
#include "platform/SerialBackend.h"

#include <QSignalBlocker>
#include <QStringList>
#include <limits>

namespace platform {

namespace {
// Closing waits this long at most for what was written to leave, and gives up sooner when
// the device takes nothing for kDrainStallMs.
constexpr int kDrainMs = 3000;
constexpr int kDrainStallMs = 1000;

// One value shared by all port objects, returned by reference so that SetReopenInterval can assign
// through it.
int& ReopenMs()
{
    static int ms = SerialComm::kDefaultReopenMs;
    return ms;
}

// Empty until SetBackendFactory fills it, and the constructor takes an empty function as the
// request for a SerialBackend.
std::function<std::unique_ptr<CommBackend>()>& Factory()
{
    static std::function<std::unique_ptr<CommBackend>()> factory;
    return factory;
}

// Compares with ASCII '0' to '9' because QChar::isDigit also accepts digits of other scripts. A
// sign fails too, so "-3" is no number here.
bool IsDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A device name under /dev as users type it: "ttyUSB0", "ttyACM1", "rfcomm0", "pts/3".
bool IsDeviceName(const QString& s)
{
    if (s.isEmpty() || !s.at(0).isLetter() || s.at(0).unicode() > 0x7F)
        return false;
    // Requiring a digit at the end turns away plain words such as "abc". Refusing ".." keeps
    // "pts/../x1" from naming something outside the directory put in front of it.
    if (!s.back().isDigit() || s.contains(QLatin1String("//")) || s.contains(QLatin1String("..")))
        return false;
    for (QChar c : s) {
        const bool bAscii = c.unicode() <= 0x7F;
        if (!bAscii
            || !(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
                 || c == QLatin1Char('/')))
            return false;
    }
    return true;
}

CommError BadSettings(const QString& sSettings, const QString& sWhy)
{
    return CommError(QStringLiteral("Invalid settings \"%1\": %2").arg(sSettings, sWhy));
}
} // namespace

CommError::CommError(const QString& description)
    : std::runtime_error(description.toStdString()), m_sDescription(description)
{}

LineSettings ParseSettings(const QString& sSettings)
{
    // Empty fields are kept by split, so "9600,,8,1" still has four fields and fails at the parity
    // with a message naming that field.
    const QStringList fields = sSettings.split(QLatin1Char(','));
    if (fields.size() != 4)
        throw BadSettings(sSettings, QStringLiteral("expected speed,parity,data bits,stop bits as in 38400,n,8,1"));

    LineSettings settings;

    const QString sSpeed = fields[0].trimmed();
    bool bOk = false;
    // Ten digits are the length of 2147483647 and cannot overflow a qlonglong. Longer texts skip
    // the conversion and leave bOk false. "4294967296" is converted and then refused by the range
    // check, which must come before the cast to qint32.
    const qlonglong iSpeed = IsDigits(sSpeed) && sSpeed.size() <= 10 ? sSpeed.toLongLong(&bOk) : 0;
    if (!bOk || iSpeed <= 0 || iSpeed > std::numeric_limits<qint32>::max())
        throw BadSettings(sSettings, QStringLiteral("speed \"%1\" is not a positive whole number").arg(sSpeed));
    settings.iBaud = static_cast<qint32>(iSpeed);

    const QString sParity = fields[1].trimmed().toLower();
    if (sParity == QLatin1String("n"))
        settings.parity = QSerialPort::NoParity;
    else if (sParity == QLatin1String("e"))
        settings.parity = QSerialPort::EvenParity;
    else if (sParity == QLatin1String("o"))
        settings.parity = QSerialPort::OddParity;
    else if (sParity == QLatin1String("m"))
        settings.parity = QSerialPort::MarkParity;
    else if (sParity == QLatin1String("s"))
        settings.parity = QSerialPort::SpaceParity;
    else
        throw BadSettings(sSettings,
                          QStringLiteral("parity \"%1\" is not one of n, e, o, m, s").arg(fields[1].trimmed()));

    const QString sData = fields[2].trimmed();
    if (sData == QLatin1String("5"))
        settings.dataBits = QSerialPort::Data5;
    else if (sData == QLatin1String("6"))
        settings.dataBits = QSerialPort::Data6;
    else if (sData == QLatin1String("7"))
        settings.dataBits = QSerialPort::Data7;
    else if (sData == QLatin1String("8"))
        settings.dataBits = QSerialPort::Data8;
    else
        throw BadSettings(sSettings, QStringLiteral("data bits \"%1\" are not 5, 6, 7 or 8").arg(sData));

    const QString sStop = fields[3].trimmed();
    if (sStop == QLatin1String("1"))
        settings.stopBits = QSerialPort::OneStop;
    else if (sStop == QLatin1String("1.5"))
        settings.stopBits = QSerialPort::OneAndHalfStop;
    else if (sStop == QLatin1String("2"))
        settings.stopBits = QSerialPort::TwoStop;
    else
        throw BadSettings(sSettings, QStringLiteral("stop bits \"%1\" are not 1, 1.5 or 2").arg(sStop));

    return settings;
}

QString SettingsText(const LineSettings& settings)
{
    QChar parity = QLatin1Char('n');
    switch (settings.parity) {
    case QSerialPort::EvenParity: parity = QLatin1Char('e'); break;
    case QSerialPort::OddParity: parity = QLatin1Char('o'); break;
    case QSerialPort::MarkParity: parity = QLatin1Char('m'); break;
    case QSerialPort::SpaceParity: parity = QLatin1Char('s'); break;
    default: break;
    }
    const QString sStop = settings.stopBits == QSerialPort::OneAndHalfStop ? QStringLiteral("1.5")
                          : settings.stopBits == QSerialPort::TwoStop      ? QStringLiteral("2")
                                                                           : QStringLiteral("1");
    // The DataBits enumerators have the values 5 to 8, so the cast gives the digit to print.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(settings.iBaud)
        .arg(parity)
        .arg(static_cast<int>(settings.dataBits))
        .arg(sStop);
}

QString UnsupportedSettings(const LineSettings& settings)
{
    // A UART sends 1.5 stop bits only with 5-bit characters and 2 only with longer ones.
    if (settings.stopBits == QSerialPort::OneAndHalfStop && settings.dataBits != QSerialPort::Data5)
        return QStringLiteral("1.5 stop bits need 5 data bits");
    if (settings.stopBits == QSerialPort::TwoStop && settings.dataBits == QSerialPort::Data5)
        return QStringLiteral("5 data bits take 1 or 1.5 stop bits, not 2");
    return {};
}

QString ResolveDevice(const QString& sPort)
{
    const QString s = sPort.trimmed();
    // At most five digits, so toInt cannot overflow. "0" and "40000" pass here, miss the range
    // below and end at the throw, since a device name must start with a letter.
    if (IsDigits(s) && s.size() <= 5) {
        const int n = s.toInt();
        if (n >= 1 && n <= 32767) {
#ifdef Q_OS_WIN
            return QStringLiteral("COM%1").arg(n);
#else
            // The box counts from 1 and the system from 0: "1" gives /dev/ttyS0.
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
        }
    }
#ifdef Q_OS_WIN
    if (s.startsWith(QLatin1String("\\\\.\\")) || IsDeviceName(s))
        return s;
#else
    if (s.startsWith(QLatin1Char('/')) && s.size() > 1)
        return s;
    if (IsDeviceName(s))
        return QStringLiteral("/dev/") + s;
#endif
    throw CommError(QStringLiteral("Invalid port number \"%1\": give 1 for the first serial port, "
                                   "or a device such as /dev/ttyUSB0")
                        .arg(sPort));
}

SerialComm::SerialComm(QObject* parent) : QObject(parent)
{
    m_serial = Factory() ? Factory()() : std::make_unique<SerialBackend>();
    // Set from the start, so PortOpen() and BytesToWrite() have a backend to ask before the first
    // open.
    m_active = m_serial.get();
    Attach(m_serial.get());
    connect(&m_reopen, &QTimer::timeout, this, &SerialComm::TryReopen);
}

SerialComm::~SerialComm()
{
    // No events while going away.
    for (CommBackend* backend :
         {static_cast<CommBackend*>(m_serial.get()), static_cast<CommBackend*>(m_network.get())}) {
        // m_network is null until a network port has been opened.
        if (backend) {
            backend->disconnect(this);
            backend->Close();
        }
    }
}

// Direct connections run the handlers inside the backend's emit, so the window has dealt with one
// event before the backend goes on to the next.
void SerialComm::Attach(CommBackend* backend)
{
    connect(backend, &CommBackend::Received, this, &SerialComm::OnReceived, Qt::DirectConnection);
    connect(backend, &CommBackend::LineEvent, this, &SerialComm::OnLineEvent, Qt::DirectConnection);
    connect(backend, &CommBackend::Lost, this, &SerialComm::OnLost, Qt::DirectConnection);
    connect(
        backend, &CommBackend::SystemDropped, this, [this](quint64 n) { Raise(comEventRxOver, n); },
        Qt::DirectConnection);
    // Worked out anew at each call, so it follows Input() and SetInBufferSize. With 65000 of 65536
    // bytes waiting it gives 536. It stops at 0 when the bound was lowered below what already
    // waits.
    backend->SetReceiveRoom([this] { return qMax<qsizetype>(0, m_iInBufferSize - m_waiting.size()); });
}

// The port text at the time of the call decides whether the text is checked, so SetCommPort comes
// first when both change. SetPortOpen parses again before a serial open, which catches a text kept
// unchecked for a network port.
void SerialComm::SetSettings(const QString& sSettings)
{
    // A network port has no line settings; its settings box is kept as typed.
    if (!IsNetworkPort(m_sPort))
        ParseSettings(sSettings);
    m_sSettings = sSettings;
}

bool SerialComm::PortOpen() const { return m_active->IsOpen(); }

void SerialComm::SetPortOpen(bool bOpen)
{
    // Comes first for both directions: a timer left running after a close would open the port
    // again behind the user's back.
    m_reopen.stop();
    if (!bOpen) {
        {
            // What the device still sends while we wait is not wanted any more.
            const QSignalBlocker blocker(m_active);
            if (m_active->IsOpen())
                m_active->Drain(kDrainMs, kDrainStallMs);
            m_active->Close();
        }
        m_waiting.clear();
        m_bOverflowed = false;
        return;
    }
    if (m_active->IsOpen())
        return;
    m_waiting.clear();
    m_bOverflowed = false;
    // Reset at an open and not at a close, so the count can still be read after closing. A reopen
    // by TryReopen keeps it.
    m_nDropped = 0;
    if (IsNetworkPort(m_sPort)) {
        OpenNetwork();
        return;
    }
    QString sDevice;
    try {
        sDevice = ResolveDevice(m_sPort);
    } catch (const CommError& e) {
        throw CommError(e.Description() + QStringLiteral("; accepted are ") + AcceptedPortForms(m_role));
    }
    const LineSettings settings = ParseSettings(m_sSettings);
    m_active = m_serial.get();
    QString sError;
    if (!m_serial->Open(sDevice, settings, &sError))
        throw CommError(sError.isEmpty() ? sDevice + QStringLiteral(": cannot open the device") : sError);
    // Kept for TryReopen, which must use what was really opened, as the port and settings texts
    // may be changed while the port is open.
    m_sDevice = sDevice;
    m_settings = settings;
}

void SerialComm::TryReopen()
{
    if (m_active != m_serial.get() || m_serial->IsOpen()) {
        m_reopen.stop();
        return;
    }
    // Still away (or not yet ready: permissions set by udev a moment later): the next
    // attempt says nothing new.
    if (!m_serial->Open(m_sDevice, m_settings, nullptr))
        return;
    // Stopped before the event is raised, because a handler that runs the event loop could
    // otherwise take another tick.
    m_reopen.stop();
    // Nothing from before the loss: the device starts a fresh stream.
    m_waiting.clear();
    m_bOverflowed = false;
    Raise(comEventDeviceBack);
}

void SerialComm::SetReopenInterval(int ms) { ReopenMs() = ms > 0 ? ms : kDefaultReopenMs; }

int SerialComm::ReopenInterval() { return ReopenMs(); }

void SerialComm::OpenNetwork()
{
    const NetworkEndpoint endpoint = ParseNetworkPort(m_sPort, m_role);
    // The last network backend may be the sender of the signal being handled: let it go
    // from the event loop.
    if (m_network) {
        // Disconnected first, so that nothing the old backend still emits before its deletion
        // arrives here as an event of the new one.
        m_network->disconnect(this);
        m_network.release()->deleteLater();
    }
    m_network = std::make_unique<NetworkBackend>(endpoint, m_role);
    // Attached and made active before Open, so that a signal emitted during Open is handled and a
    // handler asking PortOpen() reaches the new backend.
    Attach(m_network.get());
    m_active = m_network.get();
    QString sError;
    if (!m_network->Open(m_sPort.trimmed(), LineSettings{}, &sError)) {
        // Back to the serial backend, so that the failed network backend is not asked for the port
        // state.
        m_active = m_serial.get();
        throw CommError(sError);
    }
}

QString SerialComm::Input()
{
    const QString s = QString::fromLatin1(m_waiting);
    m_waiting.clear();
    m_bOverflowed = false;
    // Called after the buffer is cleared, so that a backend asking for room finds all of it.
    m_active->RoomMade();
    return s;
}

WriteResult SerialComm::Output(const QString& s)
{
    if (!m_active->IsOpen())
        throw CommError(QStringLiteral("Port is not open"));
    QString sError;
    const WriteResult result = m_active->Write(s.toLatin1(), &sError);
    if (result == WriteResult::Failed)
        throw CommError(sError.isEmpty() ? QStringLiteral("Write to the port failed") : sError);
    // Offline is returned to the caller but not counted as dropped.
    if (result == WriteResult::Dropped || result == WriteResult::Partly)
        ++m_nDropped;
    return result;
}

void SerialComm::SetBackendFactory(std::function<std::unique_ptr<CommBackend>()> factory)
{
    Factory() = std::move(factory);
}

void SerialComm::OnReceived(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // With room for 536 bytes, a chunk of 600 keeps the first 536 and loses the last 64. The
    // receive event comes first, then the overflow.
    const qsizetype room = qMax<qsizetype>(0, m_iInBufferSize - m_waiting.size());
    const qsizetype n = qMin(room, bytes.size());
    m_waiting.append(bytes.constData(), n);
    const bool bDropped = n < bytes.size();

    if (n > 0 && m_iRThreshold >= 1 && m_waiting.size() >= m_iRThreshold)
        Raise(comEvReceive);
    // The flag is read after the receive event, whose handler may have called Input() and cleared
    // it; this loss is then reported as a new overflow.
    if (bDropped && !m_bOverflowed) {
        // Set before raising: if the handler calls Input(), its clearing of the flag must be the
        // last word.
        m_bOverflowed = true;
        Raise(comEventRxOver);
    }
}

void SerialComm::OnLineEvent(int iCode) { Raise(iCode); }

void SerialComm::OnLost(const QString& sDescription)
{
    m_sLostDescription = sDescription;
    m_waiting.clear();
    m_bOverflowed = false;
    // The timer starts before the event, so a handler sees Reopening() as true and can end the
    // attempts with SetPortOpen(false). Network losses start no timer here.
    if (m_active == m_serial.get() && !m_sDevice.isEmpty())
        m_reopen.start(ReopenMs());
    Raise(comEventDeviceLost);
}

void SerialComm::Raise(int iCode, quint64 nCount)
{
    // A handler may run the event loop and so take a nested event; it must find its own
    // code again afterwards.
    const int iOuter = m_iCommEvent;
    const quint64 nOuter = m_nCommEventCount;
    ++m_iRaiseDepth;
    m_iCommEvent = iCode;
    m_nCommEventCount = nCount;
    emit OnComm();
    // For example, a break (1001) arriving inside a receive handler (2) brings the depth from 2
    // back to 1, and code 2 is restored. The outermost event restores nothing, so its code stays
    // readable after OnComm.
    if (--m_iRaiseDepth > 0) {
        m_iCommEvent = iOuter;
        m_nCommEventCount = nOuter;
    }
}

} // namespace platform
