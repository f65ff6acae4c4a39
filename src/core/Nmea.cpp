#include "core/Nmea.h"

namespace core {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

unsigned ChecksumByte(QStringView sSentence)
{
    unsigned x = 0;
    for (qsizetype i = 1; i < sSentence.size(); ++i)
        x ^= sSentence[i].unicode() & 0xFFu;
    return x;
}
} // namespace

QString NmeaChecksum(QStringView sSentence)
{
    const unsigned x = ChecksumByte(sSentence);
    const QChar out[2] = {QChar(kHex[(x >> 4) & 0xF]), QChar(kHex[x & 0xF])};
    return QString(out, 2);
}

bool NmeaChecksumMatches(QStringView sSentence, QStringView sTail)
{
    const unsigned x = ChecksumByte(sSentence);
    return sTail.size() == 2 && sTail[0] == QChar(kHex[(x >> 4) & 0xF]) && sTail[1] == QChar(kHex[x & 0xF]);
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
    case 1101: return QStringLiteral("<<Connection Lost>>");
    case 1102: return QStringLiteral("<<Connected>>");
    default: return QStringLiteral("<<Event %1>>").arg(iCode);
    }
}

} // namespace core
