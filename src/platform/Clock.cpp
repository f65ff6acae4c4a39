#include "platform/Clock.h"

namespace platform {

namespace {
bool g_bManual = false;
QDateTime g_manual;
} // namespace

QDateTime Clock::Now() { return g_bManual ? g_manual : QDateTime::currentDateTime(); }

double Clock::Timer()
{
    const QTime t = Now().time();
    return t.msecsSinceStartOfDay() / 1000.0;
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
