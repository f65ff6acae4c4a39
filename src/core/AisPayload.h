#pragma once
// The six-bit payload buffer of one input port and the bit reader over it.
//
// An AIS message (ITU-R M.1371) travels in "!AIVDM" sentences as armoured
// characters, six bits each. The buffer holds the six-bit values of the message
// being assembled in `Values[1]` to `Values[Count]`; slot 0 is never used.
//
// Bit numbering: the message is one bit string; bit 0 is the most significant bit
// of `Values[1]`, and `Values[k]` holds bits 6(k-1) to 6k-1, most significant first.
//
// The buffer is not cleared when a message has been decoded: only the first
// sentence of a message sets `Count` back to 0, and slots above `Count` keep what
// earlier messages on the port left there (zero before the first). The reader
// does not stop at `Count`: a payload that is too short for a field reads on into
// those slots, as the later parts of a message whose first part was lost do.
// Beyond slot 512 every bit reads as zero.

#include <QStringView>

#include <array>
#include <cstdint>

namespace core {

// Usable slots: 1 to 512.
inline constexpr int kAisBufferSlots = 512;

struct AisBuffer {
    // Six-bit values in payload order; a character outside the armouring alphabet
    // gives a value outside 0..63 (see AisSixBit), kept as it is.
    std::array<std::int32_t, kAisBufferSlots + 1> Values{};
    // Number of values held, 0 to kAisBufferSlots.
    std::int32_t Count = 0;
    // Fill bits (0 to 5) of the sentence that last added to the message: the low bits of
    // its last character that are not part of the message. 0 when that sentence's field
    // is not a digit from 0 to 5.
    std::int32_t FillBits = 0;
};

// The six-bit value of a payload character with code c: c - 48 below 96, c - 56
// otherwise. "0".."W" give 0..39 and "`".."w" give 40..63; characters outside the
// alphabet are not rejected ("X".."_" give 40..47, codes below 48 negative values,
// codes above 119 values above 63).
constexpr std::int32_t AisSixBit(char16_t c) { return c < 96 ? std::int32_t(c) - 48 : std::int32_t(c) - 56; }

// Stores the six-bit values of the payload characters between two commas of a
// sentence at `Values[Count + 1]` onward. `iCommaBefore` and `iCommaAfter` are the
// 1-based positions of the commas that enclose the payload ("!AIVDM,1,1,,B,15M6,0*.."
// has them at 14 and 19). `Count` is not changed: the caller adds the payload
// length afterwards. Values that would fall past slot 512 are dropped; nothing is
// ever stored there.
void AisPayloadAppend(QStringView sSentence, int iCommaBefore, int iCommaAfter, AisBuffer& buffer);

// The unsigned field of `iWidth` bits (1 to 32) from bit `iStart` (0-based), most
// significant first. Each slot contributes its low six bits. Bits before 0 or
// beyond slot 512 read as zero; a width outside 1..32 gives 0.
inline std::uint32_t AisBits(const AisBuffer& buffer, int iStart, int iWidth);

namespace detail {
// AisBits for any field: a width outside 1..32, bits before 0 or beyond slot 512.
std::uint32_t AisBitsAnywhere(const AisBuffer& buffer, int iStart, int iWidth);
} // namespace detail

inline std::uint32_t AisBits(const AisBuffer& buffer, int iStart, int iWidth)
{
    if (iWidth < 1 || iWidth > 32 || iStart < 0 || iStart > kAisBufferSlots * 6 - iWidth)
        return detail::AisBitsAnywhere(buffer, iStart, iWidth);
    // Within the slots: the whole slots the field touches (at most seven, 42 bits) into
    // one word, then the field cut out of it.
    const int iFirst = iStart / 6;
    const int iLast = (iStart + iWidth - 1) / 6;
    const std::int32_t* v = buffer.Values.data() + 1;
    std::uint64_t acc = 0;
    for (int k = iFirst; k <= iLast; ++k)
        acc = (acc << 6) | (static_cast<std::uint32_t>(v[k]) & 63u);
    const int iBelow = 6 * (iLast + 1) - (iStart + iWidth);
    return static_cast<std::uint32_t>((acc >> iBelow) & ((std::uint64_t(1) << iWidth) - 1));
}

// An unsigned field of iWidth bits (1 to 32) as a two's complement number: 2^w is
// subtracted when the value is 2^(w-1) or more. 8 bits 0x80 give -128, 0xFF give -1.
constexpr std::int32_t AisSignExtend(std::uint32_t uValue, int iWidth)
{
    const std::int64_t half = std::int64_t(1) << (iWidth - 1);
    return static_cast<std::int32_t>(uValue >= half ? std::int64_t(uValue) - 2 * half : std::int64_t(uValue));
}

// The same field as a two's complement number (AisSignExtend); a width outside
// 1..32 gives 0.
std::int32_t AisBitsSigned(const AisBuffer& buffer, int iStart, int iWidth);

// The message id: `Values[1]` itself (bits 0 to 5 for a payload of the alphabet).
inline std::int32_t AisMessageId(const AisBuffer& buffer) { return buffer.Values[1]; }

} // namespace core
