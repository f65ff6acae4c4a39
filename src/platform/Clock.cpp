#include "platform/Clock.h"

namespace platform {

namespace {
bool g_bManual = false;
QDateTime g_manual;
} // namespace

namespace {
// The local time of the current second, computed once a second: working out the local
// offset is far dearer than reading the system clock, and lines arrive by the hundred.
struct LocalSecond {
    qint64 iSecond = -1;  // seconds since the epoch, UTC
    qint64 iOffsetMs = 0; // local minus UTC at that second
};
LocalSecond g_second;

void Refresh(qint64 iNowMs)
{
    const qint64 iSecond = iNowMs >= 0 ? iNowMs / 1000 : (iNowMs - 999) / 1000;
    if (iSecond == g_second.iSecond)
        return;
    g_second.iSecond = iSecond;
    g_second.iOffsetMs = static_cast<qint64>(QDateTime::fromMSecsSinceEpoch(iSecond * 1000).offsetFromUtc()) * 1000;
}
} // namespace

QDateTime Clock::Now()
{
    if (g_bManual)
        return g_manual;
    const qint64 iNowMs = QDateTime::currentMSecsSinceEpoch();
    Refresh(iNowMs);
    // A fixed offset from UTC gives the same wall-clock date and time as local time
    // without a time-zone lookup per call.
    return QDateTime::fromMSecsSinceEpoch(iNowMs, Qt::OffsetFromUTC, static_cast<int>(g_second.iOffsetMs / 1000));
}

double Clock::Timer()
{
    if (g_bManual)
        return g_manual.time().msecsSinceStartOfDay() / 1000.0;
    const qint64 iNowMs = QDateTime::currentMSecsSinceEpoch();
    Refresh(iNowMs);
    const qint64 iLocalMs = iNowMs + g_second.iOffsetMs;
    constexpr qint64 kDayMs = 86400000;
    return static_cast<double>(((iLocalMs % kDayMs) + kDayMs) % kDayMs) / 1000.0;
}

void Clock::Set(const QDateTime& dt)
{
    g_bManual = true;
    g_manual = dt;
}

void Clock::Advance(qint64 iMilliseconds)
{
    if (g_bManual)
        g_manual = g_manual.addMSecs(iMilliseconds);
}

void Clock::UseSystem() { g_bManual = false; }
bool Clock::IsManual() { return g_bManual; }

Timer::Timer(QObject* parent, int iIntervalMs) : QObject(parent)
{
    m_timer.setInterval(iIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, &Timer::Tick);
}

void Timer::SetEnabled(bool b)
{
    m_bEnabled = b;
    if (b)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace platform
