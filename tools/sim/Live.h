#pragma once
// Live output of marvolt-sim: a pseudo-terminal, a serial device, standard output, UDP
// datagrams or a TCP server, with simulated time following the wall clock.
//
// At a line speed (baud > 0) the bytes go out no faster than the line carries them
// (ten bits a character: 38400 baud is 3840 characters a second). When the traffic is
// more than the line carries, simulated time waits for the line, so the line runs
// full without pause and nothing is lost on the way.

#include "sim/Traffic.h"

#include <QString>

#include <cstdint>

namespace sim {

struct LiveTarget {
    enum class Kind {
        Stream,   // bytes to iWriteFd
        Datagram, // each line one datagram on the connected UDP socket iWriteFd
        Server,   // every line to every client of the listening socket iListenFd
    };
    Kind kind = Kind::Stream;
    int iWriteFd = -1;
    int iListenFd = -1;
    int iReadFd = -1;           // where receiver commands may come from, -1 for none
    int iHeldSlaveFd = -1;      // a pseudo-terminal's slave, held open by us
    bool bDropWhenFull = false; // a full terminal nobody reads: drop, as an unread line would
};

struct LiveLimits {
    std::int64_t iDurationMs = -1; // stop after this much simulated time, -1 never
    std::int64_t iLines = -1;      // stop after this many lines, -1 never
};

// Opens a pseudo-terminal pair in raw mode; the path of its slave in sSlavePath.
// False with a description in sError when that fails.
bool OpenPty(LiveTarget& target, QString& sSlavePath, QString& sError);

// Opens a serial device (or any file) for writing; a terminal is set to raw mode at the
// given speed when the system knows it.
bool OpenDevice(const QString& sPath, int iBaud, LiveTarget& target, QString& sError);

// A UDP socket sending to HOST:PORT ("127.0.0.1:10110", "[::1]:10110", "255.255.255.255:10110";
// broadcast allowed).
bool OpenUdp(const QString& sHostPort, LiveTarget& target, QString& sError);

// A TCP server on PORT of every local address (0: the system chooses); the port it got in
// iPort.
bool OpenTcpListen(int iPort, LiveTarget& target, int& iBoundPort, QString& sError);

// Streams the traffic until a limit is reached or SIGINT / SIGTERM arrives. Receiver
// commands read from the target ("$PNMLC,A*hh" channel A, B or S; "$PNMLT," and the
// interval as one byte) set the traffic's channel and interval. Returns the exit code.
int RunLive(Traffic& traffic, const LiveTarget& target, int iBaud, const LiveLimits& limits);

// Sets up SIGINT and SIGTERM to end RunLive (and SIGPIPE to be ignored).
void InstallStopSignals();
bool StopRequested();

} // namespace sim
