/*
 * Checks how payload characters become six-bit values in an AisBuffer and how bit fields are read
 * back out of it. AisPayloadAppend stores one value per character after the first Count slots, the
 * caller then raises Count, and AisBits, AisBitsSigned and AisMessageId read the slots. Slots
 * count from 1 while bits count from 0, so bit 0 is the top bit of slot 1. Hand-worked cases come
 * first, then sweeps against a slower but simpler reading.
 */
#include "core/AisPayload.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <iterator>

namespace {

// A buffer holding one payload, as a first sentence leaves it.
core::AisBuffer Load(const QString& sPayload)
{
    // The payload is put between commas because AisPayloadAppend takes the 1-based positions of
    // the two commas around it, here 1 and the length of the text.
    core::AisBuffer b;
    const QString s = u',' + sPayload + u',';
    core::AisPayloadAppend(s, 1, static_cast<int>(s.size()), b);
    // The append leaves Count alone, so it is set here to the number of values stored.
    b.Count = static_cast<std::int32_t>(sPayload.size());
    return b;
}

// Class A position report: MMSI 477553000, longitude -122.345833, latitude 47.582833.
const QString kPositionReport = QStringLiteral("177KQJ5000G?tO`K>RA1wUbN0TKH");

// The value is the character code less 48, and less 8 more from the backquote on: 'W' is 87 - 48 =
// 39, the backquote 96 - 56 = 40. Characters in the gap or outside the alphabet are not refused,
// so 'X' also gives 40 and '/' gives -1.
TEST(AisPayload, SixBitRule)
{
    struct Case {
        const char* name;
        char16_t c;
        std::int32_t expected;
    } cases[] = {
        {"first of alphabet", u'0', 0}, {"last below the gap", u'W', 39}, {"first above the gap", u'`', 40},
        {"last of alphabet", u'w', 63}, {"gap start X", u'X', 40},        {"gap end _", u'_', 47},
        {"below alphabet", u'/', -1},   {"above alphabet", u'x', 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::AisSixBit(c.c), c.expected) << c.name;
}

// With Count at 2 the four characters land in slots 3 to 6. Leaving Count to the caller means a
// second append before raising it would overwrite the same slots.
TEST(AisPayload, AppendStoresAfterCountAndLeavesCount)
{
    core::AisBuffer b;
    b.Count = 2;
    b.Values[1] = 11;
    b.Values[2] = 22;
    const QString s = QStringLiteral("!AIVDM,2,2,7,A,0w`W,2*00");
    // Commas enclosing the payload are at 15 and 20 (1-based).
    core::AisPayloadAppend(s, 15, 20, b);
    EXPECT_EQ(b.Count, 2);
    EXPECT_EQ(b.Values[1], 11);
    EXPECT_EQ(b.Values[3], 0);
    EXPECT_EQ(b.Values[4], 63);
    EXPECT_EQ(b.Values[5], 40);
    EXPECT_EQ(b.Values[6], 39);
    EXPECT_EQ(b.Values[7], 0) << "fill bits field must not be read";
}

TEST(AisPayload, AppendNeverStoresPastTheLastSlot)
{
    core::AisBuffer b;
    // Two slots are free for five characters: the first two are stored and the other three
    // dropped.
    b.Count = core::kAisBufferSlots - 2;
    const QString s = QStringLiteral(",11111,");
    core::AisPayloadAppend(s, 1, 7, b);
    EXPECT_EQ(b.Values[core::kAisBufferSlots - 1], 1);
    EXPECT_EQ(b.Values[core::kAisBufferSlots], 1);
    EXPECT_EQ(b.Values[0], 0) << "slot 0 is never used";
    b.Count = core::kAisBufferSlots;
    core::AisPayloadAppend(s, 1, 7, b); // must not write out of bounds (sanitizer build)
    EXPECT_EQ(b.Count, core::kAisBufferSlots);
}

// A field may cross values: bits 4 to 9 take 01 from 000001 and 0001 from 000111, giving 010001 =
// 17. Bits before the buffer or in unused zero slots read as 0, so the 12 bits from 162 are 24
// followed by six zeros, 24 * 64 = 1536. A width above 32 gives 0.
TEST(AisPayload, BitFields)
{
    const core::AisBuffer b = Load(kPositionReport);
    struct Case {
        const char* name;
        int start;
        int width;
        std::uint32_t expected;
    } cases[] = {
        {"message id is the first value", 0, 6, 1},
        {"straddles values 1 and 2", 4, 6, 17},
        {"single bit", 7, 1, 0},
        {"MMSI, 30 bits from mid value", 8, 30, 477553000},
        {"28-bit longitude, unsigned", 61, 28, 195027956},
        {"widest: 32 bits at 0", 0, 32, 74570629},
        {"32 bits with top bit set", 100, 32, 2722373605u},
        {"last bits of payload", 160, 8, 216},
        {"runs past Count into zero slots", 162, 12, 1536},
        {"width 0", 10, 0, 0},
        {"width 33 refused", 0, 33, 0},
        {"two bits before bit 0 read zero", -2, 8, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::AisBits(b, c.start, c.width), c.expected) << c.name;
}

TEST(AisPayload, SignedFields)
{
    const core::AisBuffer b = Load(kPositionReport);
    // The unsigned reading of the same field is 195027956; its top bit is set, so 2^28 is taken
    // off. Dividing -73407500 by 600000 gives the longitude in degrees.
    EXPECT_EQ(core::AisBitsSigned(b, 61, 28), -73407500) << "western longitude";
    EXPECT_EQ(core::AisBitsSigned(b, 89, 27), 28549700) << "northern latitude";
    // At the full 32 bits the unsigned value 2722373605 less 2^32 gives this result.
    EXPECT_EQ(core::AisBitsSigned(b, 100, 32), -1572593691) << "32-bit sign";

    struct Case {
        const char* name;
        const char* payload;
        int start;
        int width;
        std::int32_t expected;
    } cases[] = {
        {"0x80 is -128", "P0", 0, 8, -128}, // 100000 00
        {"0x81 is -127", "P@", 0, 8, -127}, // 100000 01
        {"0x7F is 127", "Ot", 0, 8, 127},   // 011111 11
        {"0xFF is -1", "wt", 0, 8, -1},     // 111111 11
        {"one-bit field set", "w", 3, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::AisBitsSigned(Load(QString::fromLatin1(c.payload)), c.start, c.width), c.expected) << c.name;
}

// AisBits does not look at Count. Slot 1 changes from 1 to 5, but the MMSI starts at bit 8, in
// slot 2, and is still the old one.
TEST(AisPayload, StaleSlotsAboveCountAreRead)
{
    // A short payload after a longer message: fields beyond it read the older values.
    core::AisBuffer b = Load(kPositionReport);
    const QString s = QStringLiteral(",5,");
    b.Count = 0;
    core::AisPayloadAppend(s, 1, 3, b);
    b.Count = 1;
    EXPECT_EQ(core::AisMessageId(b), 5);
    EXPECT_EQ(core::AisBits(b, 8, 30), 477553000u);
}

TEST(AisPayload, EndOfBufferReadsZero)
{
    core::AisBuffer b;
    b.Values.fill(63);
    b.Count = 511; // low six bits all ones: whatever lies after the last slot must not leak in
    // Bits count from 0, so the last one is the slot count times six, less one.
    const int iLastBit = core::kAisBufferSlots * 6 - 1;
    EXPECT_EQ(core::AisBits(b, iLastBit - 3, 4), 0xFu);
    EXPECT_EQ(core::AisBits(b, iLastBit - 1, 4), 0xCu) << "two bits inside, two beyond";
    EXPECT_EQ(core::AisBits(b, iLastBit + 1, 32), 0u);
}

TEST(AisPayload, AppendOfEveryLengthFollowsTheSixBitRule)
{
    // Characters of the alphabet, outside it and far outside it (a high byte set).
    const char16_t chars[] = {u'0', u'W', u'X', u'_', u'`', u'w', u'x', u'/', u' ', u'\u00B0', u'\uFFFF', u'5'};
    for (int iLength = 0; iLength <= 40; ++iLength) {
        QString sPayload;
        for (int i = 0; i < iLength; ++i)
            sPayload += QChar(chars[(i * 7 + iLength) % std::size(chars)]);
        const QString s = QStringLiteral("!AIVDM,1,1,,A,") + sPayload + QStringLiteral(",0*00");
        core::AisBuffer b;
        // 12345 marks untouched slots, so a write one slot too early or too late shows up below.
        b.Values.fill(12345);
        b.Count = 3;
        // The opening comma is character 14. At length 0 the closing one is 15, and nothing may be
        // stored.
        core::AisPayloadAppend(s, 14, 15 + iLength, b);
        for (int i = 0; i < iLength; ++i)
            ASSERT_EQ(b.Values[4 + i], core::AisSixBit(sPayload[i].unicode())) << iLength << " " << i;
        EXPECT_EQ(b.Values[3], 12345) << iLength;
        EXPECT_EQ(b.Values[4 + iLength], 12345) << iLength;
    }
}

TEST(AisPayload, BitsAgreeWithABitByBitReading)
{
    core::AisBuffer b;
    // A fixed seed makes each run, and so each failure, repeatable.
    std::uint32_t seed = 2463534242u;
    for (int k = 1; k <= core::kAisBufferSlots; ++k) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b.Values[k] = static_cast<std::int32_t>(seed % 200) - 60; // also outside 0..63
    }
    b.Count = core::kAisBufferSlots;
    const int iBits = core::kAisBufferSlots * 6;
    auto bit = [&b, iBits](int i) -> std::uint32_t {
        // This test has to come first: integer division rounds towards zero, so bit -1 would
        // otherwise be looked up in slot 1.
        if (i < 0 || i >= iBits)
            return 0;
        // Bit 7 is in slot 7 / 6 + 1 = 2, shifted down by 5 - 1 = 4. The cast to unsigned gives
        // negative values their two's complement bits.
        return (static_cast<std::uint32_t>(b.Values[i / 6 + 1]) >> (5 - i % 6)) & 1u;
    };
    for (int width = 1; width <= 32; ++width) {
        // The range starts far enough back for a whole 32-bit field to lie before bit 0, and runs
        // on past the last slot.
        for (int start = -40; start <= iBits + 8; ++start) {
            std::uint32_t expected = 0;
            for (int i = start; i < start + width; ++i)
                expected = (expected << 1) | bit(i);
            ASSERT_EQ(core::AisBits(b, start, width), expected) << start << " " << width;
        }
    }
    EXPECT_EQ(core::AisBits(b, 0, 0), 0u);
    EXPECT_EQ(core::AisBits(b, 0, 33), 0u);
}

TEST(AisPayload, ValuesOutsideTheAlphabetGiveTheirLowSixBits)
{
    // "x" is 64 (low bits 000000), "/" is -1 (low bits 111111).
    const core::AisBuffer b = Load(QStringLiteral("x/"));
    // The message id is the whole value of slot 1, whereas AisBits would give 0 for the same six
    // bits.
    EXPECT_EQ(core::AisMessageId(b), 64);
    EXPECT_EQ(core::AisBits(b, 0, 12), 0x3Fu);
}

} // namespace
