#pragma once
// The clock (local date and time to the second, and a seconds-since-midnight timer for
// short waits) and the one-second timers, each with a seam for tests.

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace platform {

class Clock {
public:
    // Current local date and time, to the millisecond (callers format to the second).
    static QDateTime Now();
    // Seconds since midnight, with fractions (the classic Timer function).
    static double Timer();

    // Test seam: a hand-set clock that moves only when advanced.
    static void Set(const QDateTime& dt);
    static void Advance(qint64 iMilliseconds);
    static void UseSystem();
    static bool IsManual();
};

// A timer control: interval in milliseconds and an enabled flag; Tick on each interval.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent, int iIntervalMs);
    bool Enabled() const { return m_bEnabled; }
    void SetEnabled(bool b);
    int Interval() const { return m_timer.interval(); }
signals:
    void Tick();

private:
    QTimer m_timer;
    bool m_bEnabled = false;
};

} // namespace platform
