#pragma once
// Reading the fields of a completed message by its layout, from the rows of
// kAisFieldTable (AisFieldTable.h): the message decoded once for every reader
// (AisDecodeFields), single values, six-bit texts. A reader never looks past the bits the
// message holds (AisDataBits): a field that does not fit, or that holds its not-available
// value, has no value.

#include "core/AisFieldTable.h"
#include "core/AisPayload.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace core {

// The layout of a message: its type, kAisLayout24B for a type 24 part B, or
// kAisLayoutNone for a type 24 of an undefined part. The part number is read only when
// the message holds it.
int AisDataLayout(const AisBuffer& buffer);

// Bits the message holds: six per payload character, less the fill bits of its last
// sentence (never below 0).
inline int AisDataBits(const AisBuffer& buffer)
{
    const int bits = buffer.Count * 6 - buffer.FillBits;
    return bits > 0 ? bits : 0;
}

// The row of a field in a layout, nullptr when the layout has no such field.
const AisFieldRow* AisDataFind(AisData field, int layout);
// The rows of a layout indexed by field (nullptr where it has none); never nullptr.
const AisFieldRow* const* AisDataRows(int layout);
// The bit after the last number field of a layout (text fields not counted), 0 when none.
int AisDataNumbersEnd(int layout);

// The first bits of a message (at most `bits`, in whole payload characters) packed into
// words, for reading many fields of one message: Get(start, width) equals AisBits for
// every field within Bits().
class AisPackedBits {
public:
    static constexpr int kMaxBits = 432; // 72 payload characters: the longest layout
    AisPackedBits(const AisBuffer& buffer, int bits);
    int Bits() const { return m_bits; }
    std::uint32_t Get(int start, int width) const
    {
        const int w = start >> 6;
        const int o = start & 63;
        std::uint64_t v = m_words[w] << o;
        if (o + width > 64)
            v |= m_words[w + 1] >> (64 - o);
        return std::uint32_t(v >> (64 - width));
    }

private:
    std::uint64_t m_words[kMaxBits / 64 + 2] = {};
    int m_bits = 0;
};

// A completed message decoded once for every reader: the AIS log, the target table and
// the station store read its fields here, not from the payload again. Every number field
// of the layout is read, whole or not: `held` marks those the message holds whole; one that
// runs past the message reads its bits beyond as zero.
struct AisDecoded {
    const AisBuffer* payload = nullptr; // the assembled message, for its texts
    int type = -1;                      // message id
    int layout = kAisLayoutNone;        // AisDataLayout
    int bits = 0;                       // AisDataBits
    std::uint32_t mmsi = 0;
    const AisFieldRow* const* rows = nullptr; // AisDataRows(layout)
    std::uint64_t held = 0;                   // one bit per AisData
    std::uint32_t raw[int(AisData::Count)] = {};

    const AisFieldRow* heldRow(AisData field) const
    {
        return (held >> int(field)) & 1u ? rows[std::size_t(field)] : nullptr;
    }
};
static_assert(int(AisData::Count) <= 64, "held has one bit per field");

// Decodes every number field of a message's layout into m.
void AisDecodeFields(const AisBuffer& buffer, AisDecoded& m);

// The raw field of a row, nullopt when the message is too short for it. Text rows
// are not read this way.
std::optional<std::uint32_t> AisDataRaw(const AisBuffer& buffer, int bits, const AisFieldRow& row);

// The scaled value of a field of a layout; nullopt when the layout has no such field,
// the message is too short for it, or it holds the not-available value.
std::optional<double> AisDataValue(const AisBuffer& buffer, int bits, int layout, AisData field);

// Six-bit text of iChars characters from bit iStart into out (at least iChars + 1
// bytes, NUL terminated): "@" ends the text, trailing blanks are dropped. Characters
// past `bits` are not read. Answers the length.
int AisDataText(const AisBuffer& buffer, int bits, int iStart, int iChars, char* out);

// The text of a text field of a layout into out (at least 64 bytes), as AisDataText;
// for type 21 a name that fills all its 20 characters (trailing blanks count, "@" ends it
// early) goes on with its extension: the whole characters the message holds from bit 272
// on. Blanks are dropped only from the end of the joined name. -1 when the layout has no
// such field or the message holds not one character of it.
int AisDataTextOf(const AisBuffer& buffer, int bits, int layout, AisData field, char* out);

// The same as a text, empty when absent.
QString AisDataTextField(const AisBuffer& buffer, int bits, int layout, AisData field);

// Rate of turn from the coded value: (v / 4.733)^2 degrees per minute with the sign of
// v; nullopt for -128 (not available) and +-127 (turning faster than the sensor shows,
// no rate).
std::optional<double> AisRateOfTurn(int coded);

} // namespace core
