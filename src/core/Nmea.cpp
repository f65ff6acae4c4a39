#include "core/Nmea.h"

namespace core {

QString NmeaChecksum(QStringView sSentence)
{
    unsigned x = 0;
    for (qsizetype i = 1; i < sSentence.size(); ++i)
        x ^= sSentence[i].unicode() & 0xFFu;
    static const char kHex[] = "0123456789ABCDEF";
    const QChar out[2] = {QChar(kHex[(x >> 4) & 0xF]), QChar(kHex[x & 0xF])};
    return QString(out, 2);
}

} // namespace core

namespace core {

QString CommEventMarker(int iCode)
{
    switch (iCode) {
    case 1001: return QStringLiteral("<<Break Signal Received>>");
    case 1004: return QStringLiteral("<<Framing Error>>");
    case 1006: return QStringLiteral("<<Port Overrun>>");
    case 1008: return QStringLiteral("<<Rx Overflow>>");
    case 1009: return QStringLiteral("<<Parity Error>>");
    case 1100: return QStringLiteral("<<Device Lost>>");
    default: return QStringLiteral("<<Event %1>>").arg(iCode);
    }
}

} // namespace core
