/*
 * Turns the text of a port box into a NetworkEndpoint, or throws a CommError that names the
 * mistake and lists the forms the role takes. IsNetworkPort only looks for a scheme, so a text
 * with a mistyped one still counts as a network port and gets its explanation from
 * ParseNetworkPort. The parser splits off the scheme, then the host, then the port number, and
 * checks them against the role. Nothing is looked up or connected here, and no state is kept
 * between calls.
 */
#include "platform/NetworkPort.h"

#include "platform/SerialComm.h"

namespace platform {

namespace {
constexpr QLatin1String kUdp("udp://");
constexpr QLatin1String kTcp("tcp://");
constexpr QLatin1String kTcpListen("tcp-listen://");

// Builds the error for the caller to throw. All three texts go into one arg() call, which fills
// the markers in a single pass, so a "%2" typed into the port text is not taken for a marker.
CommError Refused(const QString& sPort, const QString& sWhy, CommRole role)
{
    return CommError(
        QStringLiteral("Invalid port \"%1\": %2; accepted are %3").arg(sPort.trimmed(), sWhy, AcceptedPortForms(role)));
}
} // namespace

bool IsNetworkPort(const QString& sPort)
{
    const QString s = sPort.trimmed();
    const qsizetype i = s.indexOf(QLatin1String("://"));
    // A missing separator gives -1 and a leading one gives 0; neither leaves a word in front, so
    // "/dev/ttyUSB0" and "://x" are not network ports.
    if (i <= 0)
        return false;
    for (qsizetype k = 0; k < i; ++k) {
        const QChar c = s.at(k);
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return false;
    }
    return true;
}

QString AcceptedPortForms(CommRole role)
{
    return role == CommRole::Input
               ? QStringLiteral(
                   "a serial port number (1), a device (/dev/ttyUSB0), udp://[ADDRESS]:PORT or tcp://HOST:PORT")
               : QStringLiteral("a serial port number (1), a device (/dev/ttyUSB0), udp://HOST:PORT, tcp://HOST:PORT "
                                "or tcp-listen://[ADDRESS]:PORT");
}

NetworkEndpoint ParseNetworkPort(const QString& sPort, CommRole role)
{
    const QString s = sPort.trimmed();
    NetworkEndpoint endpoint;
    QString sRest;
    if (s.startsWith(kTcpListen, Qt::CaseInsensitive)) {
        endpoint.kind = NetworkEndpoint::TcpListen;
        sRest = s.mid(kTcpListen.size());
    } else if (s.startsWith(kTcp, Qt::CaseInsensitive)) {
        endpoint.kind = NetworkEndpoint::Tcp;
        sRest = s.mid(kTcp.size());
    } else if (s.startsWith(kUdp, Qt::CaseInsensitive)) {
        endpoint.kind = NetworkEndpoint::Udp;
        sRest = s.mid(kUdp.size());
    } else {
        throw Refused(sPort, QStringLiteral("unknown scheme"), role);
    }
    if (endpoint.kind == NetworkEndpoint::TcpListen && role == CommRole::Input)
        throw Refused(sPort, QStringLiteral("tcp-listen:// serves the output port only"), role);

    // HOST:PORT, the host of an IPv6 address in brackets.
    QString sHost;
    QString sNumber;
    if (sRest.startsWith(QLatin1Char('['))) {
        const qsizetype iClose = sRest.indexOf(QLatin1Char(']'));
        if (iClose < 0 || sRest.mid(iClose + 1, 1) != QLatin1String(":"))
            throw Refused(sPort, QStringLiteral("expected [ADDRESS]:PORT"), role);
        sHost = sRest.mid(1, iClose - 1);
        sNumber = sRest.mid(iClose + 2);
        if (sHost.isEmpty())
            throw Refused(sPort, QStringLiteral("empty address in brackets"), role);
    } else {
        const qsizetype iColon = sRest.lastIndexOf(QLatin1Char(':'));
        if (iColon < 0)
            throw Refused(sPort, QStringLiteral("the port number is missing"), role);
        sHost = sRest.left(iColon);
        sNumber = sRest.mid(iColon + 1);
        // Splitting at the last colon turns a bare "::1:10110" into host "::1" and port 10110; the
        // colon left in the host gives it away.
        if (sHost.contains(QLatin1Char(':')))
            throw Refused(sPort, QStringLiteral("an IPv6 address goes in brackets"), role);
    }
    if (sHost.contains(QLatin1Char('/')) || sHost.contains(QLatin1Char(' ')))
        throw Refused(sPort, QStringLiteral("\"%1\" is not a host").arg(sHost), role);

    // Binding and listening may leave the choice of port to the system.
    const bool bLocal = endpoint.kind == NetworkEndpoint::TcpListen
                        || (endpoint.kind == NetworkEndpoint::Udp && role == CommRole::Input);
    // Five digits at most keep toInt from overflowing; "99999" passes here and fails the range
    // check below. A sign, a blank or an empty text gives -1, which fails it for either role.
    bool bOk = sNumber.size() >= 1 && sNumber.size() <= 5;
    for (QChar c : sNumber)
        bOk = bOk && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int iPort = bOk ? sNumber.toInt() : -1;
    if (iPort < (bLocal ? 0 : 1) || iPort > 65535)
        throw Refused(sPort, QStringLiteral("\"%1\" is not a port number from 1 to 65535").arg(sNumber), role);
    if (sHost.isEmpty() && !bLocal)
        throw Refused(sPort, QStringLiteral("a host is needed to connect or send to"), role);

    endpoint.sHost = sHost;
    endpoint.iPort = static_cast<quint16>(iPort);
    return endpoint;
}

} // namespace platform
