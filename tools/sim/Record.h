#pragma once
// The lines of the simulator as they go out: on a serial line, or into a record file in
// the form the monitor plays back.
//
// Record line: "mm/dd/yyyy hh:nn:ss <sentence>" and CR LF, 8-bit Latin-1, the stamp the
// local date and time of the simulated reception, to the second:
//   01/01/2026 12:00:00 $GPGLL,4915.0000,N,12333.0000,W,120000.00,A,A*hh

#include "sim/Traffic.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>

#include <cstdint>

namespace sim {

// The bytes of a line on the wire: the sentence and its line end. Empty for a lost part.
QByteArray WireBytes(const Line& line);

class RecordWriter {
public:
    // dtStart: the instant of simulated time 0.
    RecordWriter(QIODevice& device, const QDateTime& dtStart);

    // Writes one line (a lost part writes nothing); false when the device fails.
    bool Write(const Line& line);

    // "mm/dd/yyyy hh:nn:ss " of simulated millisecond iMs, in local time.
    const QByteArray& Stamp(std::int64_t iMs);

private:
    QIODevice& m_device;
    QDateTime m_dtStart;
    std::int64_t m_iStampSecond = -1;
    QByteArray m_stamp;
    QByteArray m_buffer;
};

} // namespace sim
