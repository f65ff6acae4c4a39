#pragma once
// Per input port, what arrived since Start: the lines and what became of them, the serial
// line errors and device losses, and when the last line and receiver status report came.

#include <QtGlobal>

#include <array>

namespace reception {

struct PortCounts {
    quint64 received = 0; // complete lines, and lines rejected for their length
    quint64 accepted = 0; // lines that passed the size and checksum checks
    quint64 checksumErrors = 0;
    quint64 sizeErrors = 0;
    quint64 parityErrors = 0;
    quint64 framingErrors = 0;
    quint64 overruns = 0; // hardware overruns, receive buffer overflows, datagrams the system dropped
    quint64 breaks = 0;
    quint64 tooLong = 0;       // lines cut off at the longest kept
    quint64 deviceLosses = 0;  // devices gone and network connections lost
    quint64 statusReports = 0; // receiver status reports
    // Clock times of the last line and the last status report, 0 when none. Stamped by
    // the owner's one-second tick, not per line: reading the clock costs more than a line.
    qint64 lastLineMs = 0;
    qint64 lastStatusMs = 0;
};

enum class LineOutcome { Accepted, SizeError, ChecksumError, TooLong };

class PortCounter {
public:
    static constexpr int kPorts = 2;

    void Line(int port, LineOutcome outcome);
    // A port event other than received characters (platform::comEvent* codes); count: the
    // losses it stands for (the datagrams of a system drop).
    void Event(int port, int eventCode, quint64 count = 1);
    void StatusReport(int port);
    void SetTimes(int port, qint64 lastLineMs, qint64 lastStatusMs);
    void Clear() { m_ports = {}; }

    const PortCounts& at(int port) const { return m_ports[static_cast<size_t>(port)]; }

private:
    PortCounts* Port(int port);
    std::array<PortCounts, kPorts> m_ports{};
};

} // namespace reception
