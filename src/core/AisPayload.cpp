#include "core/AisPayload.h"

#include <algorithm>

namespace core {

void AisPayloadAppend(QStringView sSentence, int iCommaBefore, int iCommaAfter, AisBuffer& buffer)
{
    const int iFirst = std::max(iCommaBefore + 1, 1);                         // 1-based
    const int iLast = std::min<qsizetype>(iCommaAfter - 1, sSentence.size()); // 1-based
    int iSlot = std::max(buffer.Count, 0) + 1;
    for (int i = iFirst; i <= iLast && iSlot <= kAisBufferSlots; ++i, ++iSlot)
        buffer.Values[iSlot] = AisSixBit(sSentence[i - 1].unicode());
}

std::uint32_t AisBits(const AisBuffer& buffer, int iStart, int iWidth)
{
    if (iWidth < 1 || iWidth > 32)
        return 0;
    std::uint64_t acc = 0;
    long long bit = iStart;
    int iLeft = iWidth;
    while (iLeft > 0) {
        if (bit < 0) {
            const int iTake = static_cast<int>(std::min<long long>(-bit, iLeft));
            acc <<= iTake;
            bit += iTake;
            iLeft -= iTake;
            continue;
        }
        const long long slot = bit / 6 + 1;
        const int iOffset = static_cast<int>(bit % 6);
        const int iTake = std::min(6 - iOffset, iLeft);
        const std::uint32_t v = slot <= kAisBufferSlots
                                    ? static_cast<std::uint32_t>(buffer.Values[slot]) & 63u
                                    : 0u;
        const std::uint32_t chunk = (v >> (6 - iOffset - iTake)) & ((1u << iTake) - 1u);
        acc = (acc << iTake) | chunk;
        bit += iTake;
        iLeft -= iTake;
    }
    return static_cast<std::uint32_t>(acc);
}

std::int32_t AisBitsSigned(const AisBuffer& buffer, int iStart, int iWidth)
{
    if (iWidth < 1 || iWidth > 32)
        return 0;
    return AisSignExtend(AisBits(buffer, iStart, iWidth), iWidth);
}

} // namespace core
