#pragma once
// NMEA 0183 sentence helpers.

#include <QString>
#include <QStringView>

namespace core {

// The NMEA 0183 checksum of a sentence given from its start character ("$" or "!")
// up to but not including the "*": the exclusive-or of the 8-bit codes of every
// character after the first, as exactly two upper-case hexadecimal digits.
// "$GPGLL,4916.45,N,12311.12,W,225444,A" gives "31"; an empty or one-character text "00".
QString NmeaChecksum(QStringView sSentence);
// Whether sTail is exactly the two digits NmeaChecksum(sSentence) gives, without making
// them: every line received is checked.
bool NmeaChecksumMatches(QStringView sSentence, QStringView sTail);

} // namespace core

namespace core {

// Marker line of a serial event code, for the port's log: 1001 "<<Break Signal Received>>",
// 1004 "<<Framing Error>>", 1006 "<<Port Overrun>>", 1008 "<<Rx Overflow>>",
// 1009 "<<Parity Error>>", 1100 (device lost) "<<Device Lost>>", 1101 (a network
// connection broke) "<<Connection Lost>>", 1102 (it is made) "<<Connected>>", 1103 (the
// first attempt failed, it is being tried again) "<<Connecting>>", 1104 (the lost device
// is open again) "<<Device Back>>", any other code
// "<<Event N>>" (3 gives "<<Event 3>>").
QString CommEventMarker(int iCode);

} // namespace core
