// Commands to the NASA AIS Engine on input port #1: the receive channel ("$PNMLC") and
// the threshold setting interval ("$PNMLT"), sent one character at a time.
#include "receiver/Receiver.h"

#include "core/Nmea.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// A whole number from 0 to 255 in decimal digits, blanks around it allowed: "3", " 7 ",
// "007". Signs, decimals and anything else do not read.
bool ReadByteValue(const QString& sText, int& iValue)
{
    const QString s = sText.trimmed();
    if (s.isEmpty())
        return false;
    int v = 0;
    for (const QChar c : s) {
        if (c < QChar('0') || c > QChar('9'))
            return false;
        v = v * 10 + (c.unicode() - u'0');
        if (v > 255)
            return false;
    }
    iValue = v;
    return true;
}

constexpr double kSecondsPerDay = 86400.0;
} // namespace

namespace receiver {

void Receiver::ConnectReceiverCommands()
{
    connect(&m_controls.cmdRxNasaChannel, &platform::CommandButton::Click, this, &Receiver::cmdRxNasaChannel_Click);
    connect(&m_controls.cmdRxNasaInterval, &platform::CommandButton::Click, this, &Receiver::cmdRxNasaInterval_Click);
}

// "$PNMLC," and the channel text exactly as typed (A = channel 1, B = channel 2,
// S = alternate): channel S gives $PNMLC,S*23.
void Receiver::cmdRxNasaChannel_Click()
{
    QString s = QStringLiteral("$PNMLC,") + m_controls.txtRxNasaChannel.Text();
    s += QChar('*') + core::NmeaChecksum(s) + QStringLiteral("\r\n");
    RxNasaSend(0, s);
}

// "$PNMLT," and the interval in seconds as one raw byte, not as digits: interval 3 gives
// $PNMLT, 0x03 *64, 13 bytes with CR LF.
void Receiver::cmdRxNasaInterval_Click()
{
    int iInterval = 0;
    if (!ReadByteValue(m_controls.txtRxNasaInterval.Text(), iInterval)) {
        m_controls.StatusBar.SetPanelText(2, QStringLiteral("Interval must be a whole number from 0 to 255"));
        return;
    }
    QString s = QStringLiteral("$PNMLT,") + QChar(static_cast<char16_t>(iInterval));
    s += QChar('*') + core::NmeaChecksum(s) + QStringLiteral("\r\n");
    RxNasaSend(0, s);
}

// One character, then a pause of 10 ms, so the engine's receive buffer keeps up. The pause
// runs the event loop: input is still handled, and a Set click meanwhile queues its command
// behind this one, so two commands never interleave on the wire. A failed write (port not
// open, write error) shows its description in panel 2 and stops the run; waiting commands
// are dropped.
void Receiver::RxNasaSend(short Index, const QString& sLine)
{
    QString sFault;
    const auto write = [this, &sFault](short iPort, QChar c) {
        try {
            m_hooks.inputPort(iPort).Output(QString(c));
            return true;
        } catch (const platform::CommError& e) {
            sFault = e.Description();
            return false;
        }
    };
    if (!m_rxCommands.Send(Index, sLine, write, [this] { Delay(0.01); })) {
        m_controls.StatusBar.SetPanelText(2, sFault);
        m_hooks.commStop();
    }
}

// Waits dSeconds on the seconds-since-midnight clock while the event loop handles what
// comes in. The clock restarts at midnight, and a clock set back makes the reading jump
// back: either way the wait ends, never lasting more than dSeconds of the clock.
void Receiver::Delay(double dSeconds)
{
    const double dStart = platform::Clock::Timer();
    auto passed = [dStart] {
        double d = platform::Clock::Timer() - dStart;
        if (d < 0)
            d += kSecondsPerDay;
        return d;
    };
    if (passed() >= dSeconds)
        return;
    // Wakes the loop every millisecond so that it sleeps between events instead of spinning.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(1);
    while (passed() < dSeconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace receiver
