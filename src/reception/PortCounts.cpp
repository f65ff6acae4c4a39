/*
 * Keeps the running totals of each input port. Lines, port events and status reports each raise
 * counters, while the two times are simply stored as given. The methods here look the port up
 * through Port, whose null for a number out of range makes them ignore the call.
 */
#include "reception/PortCounts.h"

#include "platform/SerialComm.h"

namespace reception {

PortCounts* PortCounter::Port(int port)
{
    return port >= 0 && port < kPorts ? &m_ports[static_cast<size_t>(port)] : nullptr;
}

void PortCounter::Line(int port, LineOutcome outcome)
{
    PortCounts* p = Port(port);
    if (!p)
        return;
    ++p->received;
    switch (outcome) {
    case LineOutcome::Accepted: ++p->accepted; break;
    case LineOutcome::SizeError: ++p->sizeErrors; break;
    case LineOutcome::ChecksumError: ++p->checksumErrors; break;
    case LineOutcome::TooLong: ++p->tooLong; break;
    }
}

void PortCounter::Event(int port, int eventCode, quint64 count)
{
    PortCounts* p = Port(port);
    if (!p)
        return;
    switch (eventCode) {
    case platform::comEventRxParity: ++p->parityErrors; break;
    case platform::comEventFrame: ++p->framingErrors; break;
    case platform::comEventOverrun:
    // Only overruns use count, as one such event can stand for several losses.
    case platform::comEventRxOver: p->overruns += count; break;
    case platform::comEventBreak: ++p->breaks; break;
    case platform::comEventDeviceLost:
    case platform::comEventConnectionLost: ++p->deviceLosses; break;
    default: break;
    }
}

void PortCounter::StatusReport(int port)
{
    if (PortCounts* p = Port(port))
        ++p->statusReports;
}

// Replaces both times, so a caller with one new time must pass the other again.
void PortCounter::SetTimes(int port, qint64 lastLineMs, qint64 lastStatusMs)
{
    if (PortCounts* p = Port(port)) {
        p->lastLineMs = lastLineMs;
        p->lastStatusMs = lastStatusMs;
    }
}

} // namespace reception
