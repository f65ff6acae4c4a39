#include "core/AisDataFields.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace core {

namespace {

// Must stay above every layout number in the table, the highest being kAisLayout24B (56), because
// the index is filled without a bounds check. kAisLayoutNone (57) also fits and simply has no
// rows.
constexpr int kLayouts = 64;
// Count has to remain the last enumerator, as the fields' values serve as array positions.
constexpr int kFields = int(AisData::Count);

// Row of every (layout, field), built once from the table.
struct Index {
    std::array<std::array<const AisFieldRow*, kFields>, kLayouts> rows{};
    std::array<int, kLayouts> numbersEnd{};
    // The number rows of every layout, in table order.
    std::array<std::array<const AisFieldRow*, kFields>, kLayouts> numbers{};
    std::array<int, kLayouts> numberCount{};
    Index()
    {
        for (const AisFieldRow& row : kAisFieldTable) {
            if (row.layout == kAisAnyLayout)
                continue; // the header fields are read before the layout is known
            rows[std::size_t(row.layout)][std::size_t(row.field)] = &row;
            if (!row.isText) {
                numbersEnd[std::size_t(row.layout)] =
                    std::max(numbersEnd[std::size_t(row.layout)], row.start + row.width);
                numbers[std::size_t(row.layout)][std::size_t(numberCount[std::size_t(row.layout)]++)] = &row;
            }
        }
    }
};

// A function-local static is built on the first call, once even if several threads arrive
// together, and the row pointers stay valid because the table has static storage.
const Index& TheIndex()
{
    static const Index index;
    return index;
}

// Maps 1 to 31 onto "A" and the characters after it, and leaves 32 to 63 as they are: 1 gives "A",
// 32 a blank, 48 the digit "0". Zero would give "@", but both callers stop before that.
char SixBitChar(std::uint32_t v) { return char(v < 32 ? v + 64 : v); }

} // namespace

namespace {
constexpr const AisFieldRow& kPartRow = *AisFieldRowOf(AisData::PartNumber, 24);

// The layout of a type 24 by its part number: part A, part B, none for the undefined 2 and 3.
int LayoutOfPart(std::uint32_t part)
{
    switch (part) {
    case 0: return 24;
    case 1: return kAisLayout24B;
    default: return kAisLayoutNone;
    }
}
} // namespace

int AisDataLayout(const AisBuffer& buffer)
{
    const int type = AisMessageId(buffer);
    if (type != 24 || AisDataBits(buffer) < kPartRow.start + kPartRow.width)
        return type;
    return LayoutOfPart(AisBits(buffer, kPartRow.start, kPartRow.width));
}

const AisFieldRow* const* AisDataRows(int layout)
{
    static const std::array<const AisFieldRow*, kFields> none{};
    if (layout < 0 || layout >= kLayouts)
        return none.data();
    return TheIndex().rows[std::size_t(layout)].data();
}

int AisDataNumbersEnd(int layout)
{
    return layout < 0 || layout >= kLayouts ? 0 : TheIndex().numbersEnd[std::size_t(layout)];
}

AisPackedBits::AisPackedBits(const AisBuffer& buffer, int bits)
{
    // Rounds up to whole characters, so 149 bits become 25 characters and Bits() answers 150. The
    // clamp turns a negative request into none and keeps the copy within both the buffer's slots
    // and m_words.
    const int chars = std::clamp((std::min(bits, kMaxBits) + 5) / 6, 0, std::min(kAisBufferSlots, kMaxBits / 6));
    // Eight characters (48 bits) at a time into an accumulator of the bits not yet
    // written (`filled` of them, right-aligned, fewer than 64); each whole word goes out
    // as it fills.
    std::uint64_t acc = 0;
    int filled = 0;
    int w = 0;
    // Payload characters start at slot 1 of Values, not slot 0.
    const std::int32_t* v = buffer.Values.data() + 1;
    auto put = [&](std::uint64_t chunk, int width) {
        if (filled + width < 64) {
            acc = acc << width | chunk;
            filled += width;
            return;
        }
        // For 28 characters, the first 48 bits wait in acc; the next 48 make 96, so 16 complete
        // word 0 and spill = 32 stay behind.
        const int spill = filled + width - 64; // bits of chunk for the next word
        m_words[w++] = (acc << (width - spill)) | (chunk >> spill);
        acc = chunk & ((std::uint64_t(1) << spill) - 1);
        filled = spill;
    };
    const auto six = [v](int k, int shift) { return std::uint64_t(v[k] & 63) << shift; };
    int k = 0;
    for (; k + 8 <= chars; k += 8)
        put(six(k, 42) | six(k + 1, 36) | six(k + 2, 30) | six(k + 3, 24) | six(k + 4, 18) | six(k + 5, 12)
                | six(k + 6, 6) | six(k + 7, 0),
            48);
    for (; k + 4 <= chars; k += 4)
        put(six(k, 18) | six(k + 1, 12) | six(k + 2, 6) | six(k + 3, 0), 24);
    for (; k < chars; ++k)
        put(std::uint64_t(v[k] & 63), 6);
    // Left-aligns the last partial word, since Get counts bits from the top. With nothing left
    // over the shift would be by 64, which is undefined, hence the test.
    if (filled > 0)
        m_words[w] = acc << (64 - filled);
    m_bits = 6 * chars;
}

void AisDecodeFields(const AisBuffer& buffer, AisDecoded& m)
{
    m.payload = &buffer;
    m.type = AisMessageId(buffer);
    m.bits = std::clamp(AisDataBits(buffer), 0, kAisBufferSlots * 6);
    // One packing serves the MMSI, the part number of a type 24 and every number field.
    const int needed = m.type == 24 ? AisDataNumbersEnd(kAisLayout24B) : AisDataNumbersEnd(m.type);
    const AisPackedBits packed(buffer, std::min(m.bits, std::max(40, needed)));
    const auto raw = [&](const AisFieldRow& row) {
        return row.start + row.width <= packed.Bits() ? packed.Get(row.start, row.width)
                                                      : AisBits(buffer, row.start, row.width);
    };
    m.mmsi = raw(kAisMmsiRow);
    m.layout = m.type == 24 && m.bits >= kPartRow.start + kPartRow.width ? LayoutOfPart(raw(kPartRow)) : m.type;
    m.rows = AisDataRows(m.layout);
    m.held = 0;
    if (m.layout < 0 || m.layout >= kLayouts)
        return;
    const Index& index = TheIndex();
    const std::size_t layout = std::size_t(m.layout);
    for (int k = 0; k < index.numberCount[layout]; ++k) {
        const AisFieldRow& row = *index.numbers[layout][std::size_t(k)];
        m.raw[std::size_t(row.field)] = raw(row);
        if (row.start + row.width <= m.bits)
            m.held |= std::uint64_t(1) << int(row.field);
    }
}

const AisFieldRow* AisDataFind(AisData field, int layout)
{
    if (layout < 0 || layout >= kLayouts || field >= AisData::Count)
        return nullptr;
    return TheIndex().rows[std::size_t(layout)][std::size_t(field)];
}

std::optional<std::uint32_t> AisDataRaw(const AisBuffer& buffer, int bits, const AisFieldRow& row)
{
    if (row.isText || row.start + row.width > bits)
        return std::nullopt;
    return AisBits(buffer, row.start, row.width);
}

std::optional<double> AisDataValue(const AisBuffer& buffer, int bits, int layout, AisData field)
{
    const AisFieldRow* row = AisDataFind(field, layout);
    if (!row)
        return std::nullopt;
    const std::optional<std::uint32_t> raw = AisDataRaw(buffer, bits, *row);
    if (!raw || (row->hasNotAvailable && *raw == row->notAvailable))
        return std::nullopt;
    const double v = row->isSigned ? double(AisSignExtend(*raw, row->width)) : double(*raw);
    return v * row->scale;
}

namespace {
// AisDataText without the dropping of trailing blanks and without the NUL: the number of
// characters before "@", the end of the field or the end of the bits held.
int SixBitText(const AisBuffer& buffer, int bits, int iStart, int iChars, char* out)
{
    int n = 0;
    int k = 0;
    if (iStart >= 0) {
        // The characters wholly within the slots: character k is the same cut of slots k
        // and k + 1 from the first slot on, iStart % 6 bits into the pair.
        const int iEnd = std::min(bits, kAisBufferSlots * 6);
        const int iFast = iEnd >= iStart ? std::min(iChars, (iEnd - iStart) / 6) : 0;
        const std::int32_t* v = buffer.Values.data() + 1 + iStart / 6;
        const int iShift = 6 - iStart % 6;
        for (; k < iFast; ++k) {
            const std::uint32_t pair =
                (std::uint32_t(v[k]) & 63u) << 6 | (iShift < 6 ? std::uint32_t(v[k + 1]) & 63u : 0u);
            const std::uint32_t c = (pair >> iShift) & 63u;
            if (c == 0) {
                iChars = k; // "@" ends the text
                break;
            }
            out[n++] = SixBitChar(c);
        }
    }
    for (; k < iChars && iStart + 6 * (k + 1) <= bits; ++k) {
        const std::uint32_t c = AisBits(buffer, iStart + 6 * k, 6);
        if (c == 0)
            break;
        out[n++] = SixBitChar(c);
    }
    return n;
}

int TrimmedText(char* out, int n)
{
    while (n > 0 && out[n - 1] == ' ')
        --n;
    out[n] = '\0';
    return n;
}
} // namespace

int AisDataText(const AisBuffer& buffer, int bits, int iStart, int iChars, char* out)
{
    return TrimmedText(out, SixBitText(buffer, bits, iStart, iChars, out));
}

int AisDataTextOf(const AisBuffer& buffer, int bits, int layout, AisData field, char* out)
{
    const AisFieldRow* row = AisDataFind(field, layout);
    if (!row || !row->isText || row->start + 6 > bits)
        return -1;
    const int chars = row->width / 6;
    int n = SixBitText(buffer, bits, row->start, chars, out);
    if (layout == 21 && field == AisData::Name && n == chars) {
        // bits counts the message's own bits only (not the sentence's fill bits), so a
        // part of a character at the end is never read as one.
        const AisFieldRow* ext = AisDataFind(AisData::NameExtension, 21);
        const int extChars = std::min(ext->width / 6, (bits - ext->start) / 6);
        if (extChars > 0)
            n += SixBitText(buffer, bits, ext->start, extChars, out + n);
    }
    return TrimmedText(out, n);
}

QString AisDataTextField(const AisBuffer& buffer, int bits, int layout, AisData field)
{
    // The longest text is the type 21 name with its extension, 20 + 14 characters plus the
    // terminator.
    char text[64];
    const int n = AisDataTextOf(buffer, bits, layout, field, text);
    // Both -1 (no such text) and 0 (present but blank) become an empty string here; call
    // AisDataTextOf to tell them apart.
    return n > 0 ? QString::fromLatin1(text, n) : QString();
}

std::optional<double> AisRateOfTurn(int coded)
{
    if (coded <= -127 || coded >= 127)
        return std::nullopt;
    const double r = coded / 4.733;
    // Squaring loses the sign, so it is put back: 20 gives about 17.9 degrees per minute and -20
    // about -17.9.
    return coded < 0 ? -r * r : r * r;
}

} // namespace core
