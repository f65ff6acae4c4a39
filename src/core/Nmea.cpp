/*
 * Computes and compares NMEA checksums, and turns serial event codes into log text. Making the two
 * digits and testing received ones go through one routine, so both follow the same arithmetic and
 * digit table. The event texts are a separate lookup.
 */
#include "core/Nmea.h"

#include <cstdint>
#include <cstring>

namespace core {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

unsigned ChecksumByte(QStringView sSentence)
{
    // Whole characters four at a time: the low byte of the exclusive or of the
    // characters is the exclusive or of their low bytes.
    const char16_t* p = sSentence.utf16();
    const qsizetype n = sSentence.size();
    // Starting at 1 leaves out the start character; with an empty or one-character text neither
    // loop runs and the result is 0.
    qsizetype i = 1;
    std::uint64_t acc = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        acc ^= w;
    }
    // Folds the four 16-bit lanes into the lowest one. Leftovers in the higher bits are dropped by
    // the final mask.
    acc ^= acc >> 32;
    acc ^= acc >> 16;
    unsigned x = static_cast<unsigned>(acc);
    for (; i < n; ++i)
        x ^= p[i];
    return x & 0xFFu;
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
    // The size test comes first, as indexing a shorter tail would be out of range. Lower-case
    // digits do not match.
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
    case 1103: return QStringLiteral("<<Connecting>>");
    case 1104: return QStringLiteral("<<Device Back>>");
    default: return QStringLiteral("<<Event %1>>").arg(iCode);
    }
}

} // namespace core
