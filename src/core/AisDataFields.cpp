#include "core/AisDataFields.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace core {

namespace {

using F = AisData;

constexpr double kDegrees = 1.0 / 600000.0; // 1/10000 minute of arc
constexpr double kLongRange = 1.0 / 600.0;  // 1/10 minute of arc
constexpr std::uint32_t kLonNa = 108600000; // 181 degrees
constexpr std::uint32_t kLatNa = 54600000;  // 91 degrees

constexpr AisDataRow Num(F f, int layout, int start, int width, std::uint32_t na, double scale = 1.0)
{
    return {f, layout, start, width, false, false, true, na, scale};
}
constexpr AisDataRow Plain(F f, int layout, int start, int width)
{
    return {f, layout, start, width, false, false, false, 0, 1.0};
}
constexpr AisDataRow Signed(F f, int layout, int start, int width, std::uint32_t na, double scale)
{
    return {f, layout, start, width, true, false, true, na, scale};
}
constexpr AisDataRow Text(F f, int layout, int start, int chars)
{
    return {f, layout, start, 6 * chars, false, true, false, 0, 1.0};
}

// The class A position report, shared by types 1, 2 and 3.
#define MARVOLT_CLASS_A_ROWS(t)                                                                                     \
    Num(F::NavStatus, t, 38, 4, 15), Signed(F::RateOfTurn, t, 42, 8, 0x80, 1.0), Num(F::Sog, t, 50, 10, 1023, 0.1), \
        Plain(F::Accuracy, t, 60, 1), Signed(F::Longitude, t, 61, 28, kLonNa, kDegrees),                            \
        Signed(F::Latitude, t, 89, 27, kLatNa, kDegrees), Num(F::Cog, t, 116, 12, 3600, 0.1),                       \
        Num(F::Heading, t, 128, 9, 511), Num(F::TimeStamp, t, 137, 6, 60)

// Base station report (4) and UTC response (11) share one layout.
#define MARVOLT_UTC_ROWS(t)                                                                                       \
    Num(F::Year, t, 38, 14, 0), Num(F::Month, t, 52, 4, 0), Num(F::Day, t, 56, 5, 0), Num(F::Hour, t, 61, 5, 24), \
        Num(F::Minute, t, 66, 6, 60), Num(F::Second, t, 72, 6, 60), Plain(F::Accuracy, t, 78, 1),                 \
        Signed(F::Longitude, t, 79, 28, kLonNa, kDegrees), Signed(F::Latitude, t, 107, 27, kLatNa, kDegrees),     \
        Num(F::Epfd, t, 134, 4, 0)

// Types 18 and 19 share the position part.
#define MARVOLT_CLASS_B_ROWS(t)                                                                              \
    Num(F::Sog, t, 46, 10, 1023, 0.1), Plain(F::Accuracy, t, 56, 1),                                         \
        Signed(F::Longitude, t, 57, 28, kLonNa, kDegrees), Signed(F::Latitude, t, 85, 27, kLatNa, kDegrees), \
        Num(F::Cog, t, 112, 12, 3600, 0.1), Num(F::Heading, t, 124, 9, 511), Num(F::TimeStamp, t, 133, 6, 60)

} // namespace

// Dimensions are "not available" at 0; all ones means "this many metres or more".
const AisDataRow kAisDataTable[] = {
    MARVOLT_CLASS_A_ROWS(1),
    MARVOLT_CLASS_A_ROWS(2),
    MARVOLT_CLASS_A_ROWS(3),
    MARVOLT_UTC_ROWS(4),
    MARVOLT_UTC_ROWS(11),

    Plain(F::AisVersion, 5, 38, 2),
    Num(F::Imo, 5, 40, 30, 0),
    Text(F::CallSign, 5, 70, 7),
    Text(F::Name, 5, 112, 20),
    Num(F::ShipType, 5, 232, 8, 0),
    Num(F::ToBow, 5, 240, 9, 0),
    Num(F::ToStern, 5, 249, 9, 0),
    Num(F::ToPort, 5, 258, 6, 0),
    Num(F::ToStarboard, 5, 264, 6, 0),
    Num(F::Epfd, 5, 270, 4, 0),
    Num(F::EtaMonth, 5, 274, 4, 0),
    Num(F::EtaDay, 5, 278, 5, 0),
    Num(F::EtaHour, 5, 283, 5, 24),
    Num(F::EtaMinute, 5, 288, 6, 60),
    Num(F::Draught, 5, 294, 8, 0, 0.1),
    Text(F::Destination, 5, 302, 20),

    Num(F::Altitude, 9, 38, 12, 4095),
    Num(F::Sog, 9, 50, 10, 1023),
    Plain(F::Accuracy, 9, 60, 1),
    Signed(F::Longitude, 9, 61, 28, kLonNa, kDegrees),
    Signed(F::Latitude, 9, 89, 27, kLatNa, kDegrees),
    Num(F::Cog, 9, 116, 12, 3600, 0.1),
    Num(F::TimeStamp, 9, 128, 6, 60),

    MARVOLT_CLASS_B_ROWS(18),
    MARVOLT_CLASS_B_ROWS(19),
    Text(F::Name, 19, 143, 20),
    Num(F::ShipType, 19, 263, 8, 0),
    Num(F::ToBow, 19, 271, 9, 0),
    Num(F::ToStern, 19, 280, 9, 0),
    Num(F::ToPort, 19, 289, 6, 0),
    Num(F::ToStarboard, 19, 295, 6, 0),
    Num(F::Epfd, 19, 301, 4, 0),

    Plain(F::AidType, 21, 38, 5),
    Text(F::Name, 21, 43, 20),
    Plain(F::Accuracy, 21, 163, 1),
    Signed(F::Longitude, 21, 164, 28, kLonNa, kDegrees),
    Signed(F::Latitude, 21, 192, 27, kLatNa, kDegrees),
    Num(F::ToBow, 21, 219, 9, 0),
    Num(F::ToStern, 21, 228, 9, 0),
    Num(F::ToPort, 21, 237, 6, 0),
    Num(F::ToStarboard, 21, 243, 6, 0),
    Num(F::Epfd, 21, 249, 4, 0),
    Num(F::TimeStamp, 21, 253, 6, 60),
    Plain(F::OffPosition, 21, 259, 1),
    Plain(F::Virtual, 21, 269, 1),
    Text(F::NameExtension, 21, 272, 14),

    Plain(F::PartNumber, 24, 38, 2),
    Text(F::Name, 24, 40, 20),
    Plain(F::PartNumber, kAisLayout24B, 38, 2),
    Num(F::ShipType, kAisLayout24B, 40, 8, 0),
    Text(F::VendorId, kAisLayout24B, 48, 3),
    Text(F::CallSign, kAisLayout24B, 90, 7),
    Num(F::ToBow, kAisLayout24B, 132, 9, 0),
    Num(F::ToStern, kAisLayout24B, 141, 9, 0),
    Num(F::ToPort, kAisLayout24B, 150, 6, 0),
    Num(F::ToStarboard, kAisLayout24B, 156, 6, 0),
    Plain(F::MotherShip, kAisLayout24B, 132, 30),
    Num(F::Epfd, kAisLayout24B, 162, 4, 0),

    Plain(F::Accuracy, 27, 38, 1),
    Num(F::NavStatus, 27, 40, 4, 15),
    Signed(F::Longitude, 27, 44, 18, 108600, kLongRange),
    Signed(F::Latitude, 27, 62, 17, 54600, kLongRange),
    Num(F::Sog, 27, 79, 6, 63),
    Num(F::Cog, 27, 85, 9, 511),
};

#undef MARVOLT_CLASS_A_ROWS
#undef MARVOLT_UTC_ROWS
#undef MARVOLT_CLASS_B_ROWS

namespace {

constexpr int kLayouts = 64;
constexpr int kFields = int(AisData::Count);

// Row of every (layout, field), built once from the table.
struct Index {
    std::array<std::array<const AisDataRow*, kFields>, kLayouts> rows{};
    std::array<int, kLayouts> numbersEnd{};
    Index()
    {
        for (const AisDataRow& row : kAisDataTable) {
            rows[std::size_t(row.layout)][std::size_t(row.field)] = &row;
            if (!row.isText)
                numbersEnd[std::size_t(row.layout)] =
                    std::max(numbersEnd[std::size_t(row.layout)], row.start + row.width);
        }
    }
};

const Index& TheIndex()
{
    static const Index index;
    return index;
}

char SixBitChar(std::uint32_t v) { return char(v < 32 ? v + 64 : v); }

} // namespace

int AisDataLayout(const AisBuffer& buffer)
{
    const int type = AisMessageId(buffer);
    if (type != 24 || AisDataBits(buffer) < 40)
        return type;
    switch (AisBits(buffer, 38, 2)) {
    case 0: return 24;
    case 1: return kAisLayout24B;
    default: return kAisLayoutNone; // parts 2 and 3 are not defined
    }
}

const AisDataRow* const* AisDataRows(int layout)
{
    static const std::array<const AisDataRow*, kFields> none{};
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
    const int chars = std::clamp((std::min(bits, kMaxBits) + 5) / 6, 0, std::min(kAisBufferSlots, kMaxBits / 6));
    // Eight characters (48 bits) at a time into an accumulator of the bits not yet
    // written (`filled` of them, right-aligned, fewer than 64); each whole word goes out
    // as it fills.
    std::uint64_t acc = 0;
    int filled = 0;
    int w = 0;
    const std::int32_t* v = buffer.Values.data() + 1;
    auto put = [&](std::uint64_t chunk, int width) {
        if (filled + width < 64) {
            acc = acc << width | chunk;
            filled += width;
            return;
        }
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
    if (filled > 0)
        m_words[w] = acc << (64 - filled);
    m_bits = 6 * chars;
}

const AisDataRow* AisDataFind(AisData field, int layout)
{
    if (layout < 0 || layout >= kLayouts || field >= AisData::Count)
        return nullptr;
    return TheIndex().rows[std::size_t(layout)][std::size_t(field)];
}

std::optional<std::uint32_t> AisDataRaw(const AisBuffer& buffer, int bits, const AisDataRow& row)
{
    if (row.isText || row.start + row.width > bits)
        return std::nullopt;
    return AisBits(buffer, row.start, row.width);
}

std::optional<double> AisDataValue(const AisBuffer& buffer, int bits, int layout, AisData field)
{
    const AisDataRow* row = AisDataFind(field, layout);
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
    const AisDataRow* row = AisDataFind(field, layout);
    if (!row || !row->isText || row->start + 6 > bits)
        return -1;
    const int chars = row->width / 6;
    int n = SixBitText(buffer, bits, row->start, chars, out);
    if (layout == 21 && field == AisData::Name && n == chars) {
        // bits counts the message's own bits only (not the sentence's fill bits), so a
        // part of a character at the end is never read as one.
        const AisDataRow* ext = AisDataFind(AisData::NameExtension, 21);
        const int extChars = std::min(ext->width / 6, (bits - ext->start) / 6);
        if (extChars > 0)
            n += SixBitText(buffer, bits, ext->start, extChars, out + n);
    }
    return TrimmedText(out, n);
}

QString AisDataTextField(const AisBuffer& buffer, int bits, int layout, AisData field)
{
    char text[64];
    const int n = AisDataTextOf(buffer, bits, layout, field, text);
    return n > 0 ? QString::fromLatin1(text, n) : QString();
}

std::optional<double> AisRateOfTurn(int coded)
{
    if (coded <= -127 || coded >= 127)
        return std::nullopt;
    const double r = coded / 4.733;
    return coded < 0 ? -r * r : r * r;
}

} // namespace core
