#pragma once
// Network endpoints in a port box, beside the serial ports:
//
//   udp://[ADDRESS]:PORT        input: datagrams received on PORT (all addresses when
//                               ADDRESS is empty)
//   udp://HOST:PORT             output: each line one datagram to HOST (broadcast allowed)
//   tcp://HOST:PORT             input or output: a client connection to HOST
//   tcp-listen://[ADDRESS]:PORT output: a server; every line goes to every client
//
// The scheme is matched in any case; blanks around the text are ignored. HOST is a name,
// an IPv4 address or an IPv6 address in brackets ("tcp://[::1]:10110"). PORT is 1 to
// 65535; where we bind or listen, 0 lets the system choose a free port.

#include <QString>

namespace platform {

enum class CommRole { Input, Output };

struct NetworkEndpoint {
    enum Kind { Udp, Tcp, TcpListen };
    Kind kind = Udp;
    QString sHost; // empty: all local addresses (udp input, tcp-listen)
    quint16 iPort = 0;
};

// True when the text names a network endpoint, well formed or not: it starts with a
// scheme ("udp://", "tcp://", "tcp-listen://", or any other "word://").
bool IsNetworkPort(const QString& sPort);

// Parses a network port text for a port of the given role; throws CommError naming what is
// wrong and the forms the role accepts.
NetworkEndpoint ParseNetworkPort(const QString& sPort, CommRole role);

// The port texts a port of this role accepts, for messages: "a serial port number (1),
// a device (/dev/ttyUSB0), udp://[ADDRESS]:PORT or tcp://HOST:PORT".
QString AcceptedPortForms(CommRole role);

} // namespace platform
