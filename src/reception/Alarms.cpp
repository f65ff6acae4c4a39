/*
 * Turns port, message and clock events into alarm texts. The event methods store just the latest
 * times and flags, and Current works the alarms out from them for the moment it is given, so a
 * timed alarm ends once a newer event is stored. Time comes in as an argument, so all calls must
 * use the same clock.
 */
#include "reception/Alarms.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace reception {

void AlarmWatch::SetOpen(const std::array<bool, kPorts>& open, qint64 nowMs)
{
    for (int i = 0; i < kPorts; ++i) {
        Port& p = m_ports[static_cast<size_t>(i)];
        // Only a change restarts the waits: passing the same state again leaves a running wait and
        // a lost device as they are.
        if (open[static_cast<size_t>(i)] != p.open) {
            p.openedMs = nowMs;
            p.lineSinceOpen = false;
            p.lost = false;
        }
        p.open = open[static_cast<size_t>(i)];
    }
}

void AlarmWatch::DeviceLost(int port)
{
    if (port >= 0 && port < kPorts)
        m_ports[static_cast<size_t>(port)].lost = true;
}

void AlarmWatch::DeviceBack(int port)
{
    if (port >= 0 && port < kPorts)
        m_ports[static_cast<size_t>(port)].lost = false;
}

void AlarmWatch::Line(int port, qint64 nowMs)
{
    if (port < 0 || port >= kPorts)
        return;
    Port& p = m_ports[static_cast<size_t>(port)];
    p.lastLineMs = nowMs;
    p.lineSinceOpen = true;
}

void AlarmWatch::AisMessage(qint64 nowMs) { m_lastAisMs = nowMs; }
void AlarmWatch::Fix(qint64 nowMs) { m_lastFixMs = nowMs; }

void AlarmWatch::BaseStationClock(std::uint32_t mmsi, std::optional<qint64> offsetMs, qint64 nowMs)
{
    // Drops stations not heard within the window, so the map does not grow with every station ever
    // heard.
    for (auto it = m_clocks.begin(); it != m_clocks.end();)
        it = nowMs - it->second.heardMs >= kClockWindowMs ? m_clocks.erase(it) : std::next(it);
    if (offsetMs)
        m_clocks[mmsi] = BaseClock{*offsetMs, nowMs};
    else
        m_clocks.erase(mmsi);
}

std::optional<qint64> AlarmWatch::ClockOffset(qint64 nowMs) const
{
    // Expired entries can still be in the map, since they are erased only when a base station
    // reports, so they are skipped here.
    std::vector<qint64> offsets;
    for (const auto& [mmsi, clock] : m_clocks)
        if (nowMs - clock.heardMs < kClockWindowMs)
            offsets.push_back(clock.offsetMs);
    if (offsets.empty())
        return std::nullopt;
    const size_t mid = offsets.size() / 2;
    // Everything before mid is now no larger than upper, so for an even count its largest is the
    // other middle value: 4000, 9000, 12000 and 20000 ms give (9000 + 12000) / 2 = 10500.
    std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(mid), offsets.end());
    const qint64 upper = offsets[mid];
    if (offsets.size() % 2)
        return upper;
    const qint64 lower = *std::max_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(mid));
    return (lower + upper) / 2;
}

QStringList AlarmWatch::Current(qint64 nowMs) const
{
    // How long before nowMs the last event came, counting from the port's opening.
    auto since = [nowMs](const Port& p, qint64 lastMs) { return nowMs - std::max(p.openedMs, lastMs); };
    const qint64 noLineMs = qint64(m_thresholds.noLineSeconds) * 1000;
    QStringList alarms;
    for (int i = 0; i < kPorts; ++i) {
        const Port& p = m_ports[static_cast<size_t>(i)];
        if (p.open && p.lost)
            alarms << QStringLiteral("Input #%1 device lost").arg(i + 1);
        if (p.open && since(p, p.lastLineMs) >= noLineMs)
            alarms << QStringLiteral("No line on input #%1 for %2 s").arg(i + 1).arg(m_thresholds.noLineSeconds);
    }
    const Port& ais = m_ports[kAisPort];
    // A port gone silent is left to the no-line alarm, not reported twice.
    const bool aisGivesLines = ais.open && ais.lineSinceOpen && nowMs - ais.lastLineMs < noLineMs;
    if (aisGivesLines && since(ais, m_lastAisMs) >= qint64(m_thresholds.noAisSeconds) * 1000)
        alarms << QStringLiteral("No AIS message for %1 s").arg(m_thresholds.noAisSeconds);
    const Port& gps = m_ports[kGpsPort];
    if (gps.open && since(gps, m_lastFixMs) >= qint64(m_thresholds.noFixSeconds) * 1000)
        alarms << QStringLiteral("No GPS fix for %1 s").arg(m_thresholds.noFixSeconds);
    // Exactly 10000 ms raises nothing; 10500 shows as 11 s, rounded to the nearest second.
    if (const std::optional<qint64> offset = ClockOffset(nowMs); offset && std::llabs(*offset) > kClockLimitMs)
        alarms << QStringLiteral("Clock differs from base stations by %1 s").arg((std::llabs(*offset) + 500) / 1000);
    return alarms;
}

} // namespace reception
