#pragma once
// The installation's alarms: an input whose device was lost, an enabled input that gives no
// line, an AIS port that gives lines but no AIS message, a GPS port without a fix, a clock
// that the base stations heard in the last 10 minutes disagree with by more than 10 s. Each
// holds while its condition does and clears itself when it ends. Times are clock
// milliseconds (platform::Clock).

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace reception {

// Seconds; profile keys of the [Reception] section.
struct AlarmThresholds {
    int noLineSeconds = 60;
    int noAisSeconds = 300;
    int noFixSeconds = 30;
};

class AlarmWatch {
public:
    static constexpr int kPorts = 2;
    static constexpr int kAisPort = 0; // port #1
    static constexpr int kGpsPort = 1; // port #2

    void SetThresholds(const AlarmThresholds& thresholds) { m_thresholds = thresholds; }
    const AlarmThresholds& thresholds() const { return m_thresholds; }

    // Whether each input port is watched: enabled for a live run, whether or not its device
    // is open. Watching starts its waits afresh; a port no longer watched has no alarm.
    void SetOpen(const std::array<bool, kPorts>& open, qint64 nowMs);
    // The port's device went away (or its connection broke): an alarm at once, until the
    // device is back or the port is no longer watched.
    void DeviceLost(int port);
    void DeviceBack(int port);
    void Line(int port, qint64 nowMs);
    void AisMessage(qint64 nowMs);
    // A GLL or RMC sentence with a valid position.
    void Fix(qint64 nowMs);
    // A base station's latest clock offset (its reported UTC minus the receiver's, ms),
    // heard at nowMs; nullopt (its UTC not available) leaves it out. The alarm holds while
    // the median of the offsets heard in the last kClockWindowMs is beyond kClockLimitMs.
    static constexpr qint64 kClockWindowMs = 10 * 60 * 1000;
    static constexpr qint64 kClockLimitMs = 10 * 1000;
    void BaseStationClock(std::uint32_t mmsi, std::optional<qint64> offsetMs, qint64 nowMs);
    void ClearClocks() { m_clocks.clear(); }
    // The median offset of the base stations heard within the window before nowMs.
    std::optional<qint64> ClockOffset(qint64 nowMs) const;

    // The alarms that hold at nowMs, in a fixed order (empty when all is well).
    QStringList Current(qint64 nowMs) const;

private:
    struct Port {
        bool open = false;
        qint64 openedMs = 0;
        qint64 lastLineMs = 0;
        bool lineSinceOpen = false;
        bool lost = false;
    };
    AlarmThresholds m_thresholds;
    std::array<Port, kPorts> m_ports{};
    qint64 m_lastAisMs = 0;
    qint64 m_lastFixMs = 0;
    struct BaseClock {
        qint64 offsetMs;
        qint64 heardMs;
    };
    std::unordered_map<std::uint32_t, BaseClock> m_clocks;
};

} // namespace reception
