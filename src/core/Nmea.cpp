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
