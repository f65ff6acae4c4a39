/*
 * Fills the six-bit buffer from sentence text and reads fields back out of it. AisPayloadAppend
 * stores after the current Count without moving it, so the caller must advance Count before the
 * next part. AisBitsAnywhere is the slow path of AisBits for fields that leave the slots, and
 * AisBitsSigned adds the sign.
 */
#include "core/AisPayload.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

void AisPayloadAppend(QStringView sSentence, int iCommaBefore, int iCommaAfter, AisBuffer& buffer)
{
    const int iFirst = std::max(iCommaBefore + 1, 1);                         // 1-based
    const int iLast = std::min<qsizetype>(iCommaAfter - 1, sSentence.size()); // 1-based
    const int iSlot = std::max(buffer.Count, 0) + 1;
    // Commas at 14 and 19 give 15 to 18, four characters. With Count at 510 the next slot is 511
    // and at most 2 values are stored.
    const int n = std::min(iLast - iFirst + 1, kAisBufferSlots + 1 - iSlot);
    if (n <= 0)
        return;
    const char16_t* from = sSentence.utf16() + (iFirst - 1);
    std::int32_t* to = buffer.Values.data() + iSlot;
    int k = 0;
#if defined(__SSE2__)
    // Eight characters at a time, the rule of AisSixBit on 32-bit lanes: c - 48, and 8
    // less from 96 on.
    const __m128i zero = _mm_setzero_si128();
    const __m128i below = _mm_set1_epi32(95);
    const __m128i offset = _mm_set1_epi32(48);
    const __m128i gap = _mm_set1_epi32(8);
    // Widens eight 16-bit characters to 32 bits in two halves. The comparison gives all ones above
    // 95, so the mask subtracts 8 just there: "w" is 119 - 48 - 8 = 63.
    const auto eight = [&](int at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i lo = _mm_unpacklo_epi16(c, zero);
        const __m128i hi = _mm_unpackhi_epi16(c, zero);
        const __m128i vlo = _mm_sub_epi32(_mm_sub_epi32(lo, offset), _mm_and_si128(_mm_cmpgt_epi32(lo, below), gap));
        const __m128i vhi = _mm_sub_epi32(_mm_sub_epi32(hi, offset), _mm_and_si128(_mm_cmpgt_epi32(hi, below), gap));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), vlo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 4), vhi);
    };
    for (; k + 8 <= n; k += 8)
        eight(k);
    // The last few again as the last eight: the overlap is written twice with the same values.
    if (k < n && n >= 8) {
        // With 28 characters the loop stops at 24 and this converts 20 to 27. Under eight
        // characters it would start before the payload, hence the test.
        eight(n - 8);
        k = n;
    }
#endif
    for (; k < n; ++k)
        to[k] = AisSixBit(from[k]);
}

std::uint32_t detail::AisBitsAnywhere(const AisBuffer& buffer, int iStart, int iWidth)
{
    if (iWidth < 1 || iWidth > 32)
        return 0;
    std::uint64_t acc = 0;
    // Wider than int, so stepping past the end of a field near the int limit cannot overflow.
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
        // A field of 8 bits from 3070 takes 2 bits from slot 512 and then 6 zeros, without reading
        // past the array.
        const std::uint32_t v = slot <= kAisBufferSlots ? static_cast<std::uint32_t>(buffer.Values[slot]) & 63u : 0u;
        const std::uint32_t chunk = (v >> (6 - iOffset - iTake)) & ((1u << iTake) - 1u);
        acc = (acc << iTake) | chunk;
        bit += iTake;
        iLeft -= iTake;
    }
    return static_cast<std::uint32_t>(acc);
}

std::int32_t AisBitsSigned(const AisBuffer& buffer, int iStart, int iWidth)
{
    // Tested here too because AisSignExtend shifts by iWidth - 1, which is undefined for width 0.
    if (iWidth < 1 || iWidth > 32)
        return 0;
    return AisSignExtend(AisBits(buffer, iStart, iWidth), iWidth);
}

} // namespace core
