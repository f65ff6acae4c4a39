// The fields of the station messages: values scaled, not-available values and short
// messages giving no value, six-bit text.
#include "core/AisDataFields.h"
#include "core/AisTables.h"
#include "core/Vdm.h"
#include "sim/AisEncode.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace core;

namespace {

// The buffer a port holds once the sentences of the message (with their fill bits) are in.
AisBuffer Received(const AisBitWriter& bits)
{
    // The buffer and the assembly state live across the loop because a long message comes in
    // several sentences, each adding its part. Creating them inside the loop would lose the
    // earlier parts.
    AisBuffer b;
    AisAssembly assembly;
    for (const QString& sSentence : AisVdmSentences(bits, u'B', 3))
        AisDecodeSentence(sSentence, b, assembly);
    return b;
}

// Only the MMSI and the name are set, the rest keeps its defaults. A name of more than 20
// characters makes the encoder add the extension.
AisAidToNavigation Aid(const char* sName)
{
    AisAidToNavigation a;
    a.lMmsi = 992351234;
    a.sName = QString::fromLatin1(sName);
    return a;
}

} // namespace

TEST(AisDataFields, ValuesNotAvailableAndShortMessages)
{
    // Speed is in tenths of a knot, so 123 reads as 12.3. The longitude is deliberately not set:
    // its default is the not-available value that one case expects.
    AisPositionA p;
    p.lMmsi = 123456789;
    p.iSog = 123;
    p.lLatitude = AisCoordinateRaw(-33.5);
    p.iCog = kAisCogNotAvailable;
    p.iHeading = 359;
    const AisBitWriter bits = AisEncodePositionA(p);

    struct Case {
        const char* name;
        int chars; // payload characters kept, -1 all
        AisData field;
        std::optional<double> value;
    };
    // Speed occupies bits 50 to 59. Ten characters hold 60 bits and just include it; nine hold 54
    // and cut it, so it has no value. Latitude starts at bit 89, beyond the 84 bits of fourteen
    // characters.
    const Case cases[] = {
        {"scaled", -1, AisData::Sog, 12.3},
        {"signed and scaled", -1, AisData::Latitude, -33.5},
        {"not available", -1, AisData::Cog, std::nullopt},
        {"not available longitude", -1, AisData::Longitude, std::nullopt},
        {"plain", -1, AisData::Heading, 359.0},
        {"field ends at the last bit held", 10, AisData::Sog, 12.3},
        {"field past the bits held", 9, AisData::Sog, std::nullopt},
        {"nothing past the bits held, whatever the buffer holds", 14, AisData::Latitude, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AisBuffer b = AisEncodeBuffer(bits, c.chars);
        const std::optional<double> v = AisDataValue(b, AisDataBits(b), AisDataLayout(b), c.field);
        // This must stop the case on a mismatch, since both optionals are dereferenced below once
        // the expected one has a value.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_NEAR(*v, *c.value, 1e-9);
        }
    }
}

TEST(AisDataFields, SixBitText)
{
    AisAidToNavigation a;
    a.lMmsi = 992351000;
    a.sName = QStringLiteral("NAB TOWER EAST APPROACH BUOY");
    AisStaticB b;
    b.lMmsi = 235000001;
    b.sName = QStringLiteral("SEA  SPRAY  ");
    // "@" is the six-bit code 0 and ends a text, so this call sign reads as empty.
    b.sCallSign = QStringLiteral("@@");
    struct Case {
        const char* name;
        AisBuffer buffer;
        AisData field;
        const char* text;
    };
    // The cuts in numbers: the extension of an aid's name starts at bit 272, so 50 characters (300
    // bits) leave four whole characters of it, "ACH ", and the blank is dropped. The name in part
    // A starts at bit 40, so 10 characters (60 bits) leave "SEA" and 6 characters (36 bits) end
    // before it.
    const Case cases[] = {
        {"name with its extension", AisEncodeBuffer(AisEncodeAidToNavigation(a)), AisData::Name,
         "NAB TOWER EAST APPROACH BUOY"},
        {"name cut in its extension", AisEncodeBuffer(AisEncodeAidToNavigation(a), 50), AisData::Name,
         "NAB TOWER EAST APPROACH"},
        {"trailing blanks dropped, inner kept", AisEncodeBuffer(AisEncodeStaticBPartA(b)), AisData::Name, "SEA  SPRAY"},
        {"padding only", AisEncodeBuffer(AisEncodeStaticBPartB(b)), AisData::CallSign, ""},
        {"cut inside the text", AisEncodeBuffer(AisEncodeStaticBPartA(b), 10), AisData::Name, "SEA"},
        {"before the text", AisEncodeBuffer(AisEncodeStaticBPartA(b), 6), AisData::Name, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int layout = AisDataLayout(c.buffer);
        EXPECT_EQ(AisDataTextField(c.buffer, AisDataBits(c.buffer), layout, c.field), QString::fromLatin1(c.text));
    }
    // Both parts of message 24 carry the same type number. Part B therefore has a layout value of
    // its own, while part A uses the plain type.
    EXPECT_EQ(AisDataLayout(AisEncodeBuffer(AisEncodeStaticBPartB(b))), kAisLayout24B);
    EXPECT_EQ(AisDataLayout(AisEncodeBuffer(AisEncodeStaticBPartA(b))), 24);
    AisBitWriter part3 = AisEncodeStaticBPartA(b);
    // The part number is in bits 38 and 39. A value of 3 is neither part A nor part B, so no
    // layout applies and no text may be read, although the name bits are still there.
    part3.PutUnsigned(38, 2, 3);
    const AisBuffer undefined = AisEncodeBuffer(part3);
    EXPECT_EQ(AisDataLayout(undefined), kAisLayoutNone);
    EXPECT_TRUE(AisDataTextField(undefined, AisDataBits(undefined), kAisLayoutNone, AisData::Name).isEmpty());
}

// The name of an aid to navigation and its extension, from the sentences as they arrive.
TEST(AisDataFields, AidNameExtension)
{
    // The last character of the extension one bit short: the sentence's 5 fill bits end
    // the message there, and the 5 bits left of "Y" are no character.
    AisBitWriter cut = AisEncodeAidToNavigation(Aid("NAB TOWER EAST APPROACH BUOY"));
    // This gives 319 bits, which is 53 characters and one bit, hence the 5 fill bits. If they
    // counted as data, the cut "Y" (011001) with a zero in its last place would read as "X".
    cut.Resize(272 + 6 * 8 - 1);
    // A name ended by "@" is whole, whatever follows it.
    AisBitWriter early = AisEncodeAidToNavigation(Aid("SHORT"));
    early.PutText(272, 4, u"XTRA");
    early.Resize(304);
    struct Case {
        const char* name;
        AisBitWriter bits;
        const char* text;
    };
    // In the first case the 20th character is the blank between "LIGHT" and "BUOY". Trimming the
    // name before joining its extension would give "LIGHTBUOY", so blanks may be dropped only from
    // the joined text.
    const Case cases[] = {
        {"20th character a blank", AisEncodeAidToNavigation(Aid("NORTH CHANNEL LIGHT BUOY 12")),
         "NORTH CHANNEL LIGHT BUOY 12"},
        {"blanks at the end of the extension dropped", AisEncodeAidToNavigation(Aid("NORTH CHANNEL LIGHT BUOY 12  ")),
         "NORTH CHANNEL LIGHT BUOY 12"},
        {"20 characters ending in blanks, no extension", AisEncodeAidToNavigation(Aid("BUOY 7              ")),
         "BUOY 7"},
        {"extension of one character", AisEncodeAidToNavigation(Aid("NORTH CHANNEL LIGHT 7")), "NORTH CHANNEL LIGHT 7"},
        {"fill bits are no character", cut, "NAB TOWER EAST APPROACH BUO"},
        {"name ended early", early, "SHORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through sentences instead of AisEncodeBuffer, because the fill bits are part of
        // what is tested.
        const AisBuffer b = Received(c.bits);
        EXPECT_EQ(AisDataTextField(b, AisDataBits(b), AisDataLayout(b), AisData::Name), QString::fromLatin1(c.text));
    }
}

TEST(AisDataFields, PackedBitsReadAsAisBits)
{
    AisStaticVoyage v;
    v.lMmsi = 987654321;
    v.sName = QStringLiteral("PACKED BITS CHECK");
    v.sDestination = QStringLiteral("EVERY OFFSET");
    v.lImo = 1234567;
    const AisBuffer b = AisEncodeBuffer(AisEncodeStaticVoyage(v));
    const AisPackedBits packed(b, AisDataBits(b));
    // The message has 424 bits, but the buffer holds whole characters: 71 of them, 426 bits.
    ASSERT_EQ(packed.Bits(), 426);
    // Each width up to a full 32-bit word is read at each start that fits, so fields that straddle
    // packed words are compared with the plain AisBits reading as well.
    for (int width = 1; width <= 32; ++width)
        for (int start = 0; start + width <= packed.Bits(); ++start)
            ASSERT_EQ(packed.Get(start, width), AisBits(b, start, width)) << start << " " << width;
    // Every shorter packing, whole characters: the characters pack in groups and one by one.
    for (int bits = 0; bits < 426; ++bits) {
        const AisPackedBits part(b, bits);
        // A partly used character is packed whole: 7 bits give 12, and 0 bits give none.
        ASSERT_EQ(part.Bits(), (bits + 5) / 6 * 6) << bits;
        for (int width : {1, 6, 7, 24, 32})
            for (int start = 0; start + width <= part.Bits(); ++start)
                ASSERT_EQ(part.Get(start, width), AisBits(b, start, width)) << bits << " " << start << " " << width;
    }
}

TEST(AisDataFields, TextAtEveryOffsetReadsAsItsCharacters)
{
    // Characters read one by one as AisBits gives them: "@" ends the text, nothing past
    // `bits` is read, trailing blanks go; at every offset, near the last slot and beyond.
    AisBuffer b;
    // A fixed seed and unsigned arithmetic, which wraps, give the same buffer on each run, so a
    // failure can be repeated.
    std::uint32_t seed = 12345;
    // Characters are stored from slot 1, not 0.
    for (int k = 1; k <= kAisBufferSlots; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int r = int(seed >> 16) % 97;
        b.Values[k] = r == 0 ? 0 : r < 8 ? 32 : r; // some "@" (0 bits) and blanks
    }
    b.Count = kAisBufferSlots;
    auto reference = [&b](int bits, int start, int chars) {
        std::string s;
        // A character counts only if all six of its bits lie before `bits`: with 5 bits and start
        // 0 nothing is read.
        for (int k = 0; k < chars && start + 6 * (k + 1) <= bits; ++k) {
            const std::uint32_t v = AisBits(b, start + 6 * k, 6);
            if (v == 0)
                break;
            // Codes 1 to 31 are the letters and signs from 65 up (1 is "A"); 32 to 63 are already
            // their ASCII values (48 is "0").
            s += char(v < 32 ? v + 64 : v);
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    const int iAll = kAisBufferSlots * 6;
    // Lengths below one character, two message lengths, and lengths just short of, at and beyond
    // the end of the buffer.
    for (const int bits : {0, 5, 168, 424, iAll - 7, iAll, iAll + 12}) {
        // Starts before the message and past the buffer are included. Near both ends each start is
        // tried; between them the step of 37 saves time and still moves the position within a
        // character by one each time, as 37 is 6 * 6 + 1.
        for (int start = -13; start <= iAll + 6; start += start < 200 || start > iAll - 200 ? 1 : 37) {
            for (const int chars : {1, 7, 20}) {
                char out[64];
                const int n = AisDataText(b, bits, start, chars, out);
                ASSERT_EQ(std::string(out, std::size_t(n)), reference(bits, start, chars))
                    << bits << " " << start << " " << chars;
                // The returned length leaves out the terminator, which must still be written, even
                // for an empty text.
                ASSERT_EQ(out[n], '\0');
            }
        }
    }
}

TEST(AisDataFields, RateOfTurn)
{
    // -128 is not available, and 127 and -127 only say that the ship turns faster than the scale
    // can tell, so none of the three has a rate.
    EXPECT_FALSE(AisRateOfTurn(-128));
    EXPECT_FALSE(AisRateOfTurn(127));
    EXPECT_FALSE(AisRateOfTurn(-127));
    EXPECT_DOUBLE_EQ(*AisRateOfTurn(0), 0.0);
    // The code grows with the square root of the rate: (14 / 4.733)² is about 8.75 degrees a
    // minute. Squaring loses the sign, so it has to be put back for -14.
    EXPECT_NEAR(*AisRateOfTurn(14), 8.75, 0.01);
    EXPECT_NEAR(*AisRateOfTurn(-14), -8.75, 0.01);
}

TEST(AisTables, CodesAndCountries)
{
    struct Case {
        const char* name;
        const QString& text;
        const char* expected;
    };
    // Codes that are undefined, reserved for "not available" or out of range give an empty text,
    // so callers can pass a raw value without checking it first.
    const Case cases[] = {
        {"status 0", AisNavStatusText(0), "Under way using engine"},
        {"status 15 not defined", AisNavStatusText(15), ""},
        {"status out of range", AisNavStatusText(-1), ""},
        {"ship type 0", AisShipTypeText(0), ""},
        {"ship type 52", AisShipTypeText(52), "Tug"},
        {"ship type 84", AisShipTypeText(84), "Tanker, hazardous category D"},
        {"ship type 99", AisShipTypeText(99), "Other type, no additional information"},
        {"ship type 100", AisShipTypeText(100), ""},
        {"aid type 31", AisAidTypeText(31), "Light vessel, LANBY or rig"},
        {"fixing device 15", AisEpfdText(15), "Internal GNSS"},
        {"MID 211", AisMidCountry(211), "Germany"},
        {"MID 200 allocated to none", AisMidCountry(200), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected)) << c.name;

    struct Mid {
        std::uint32_t mmsi;
        int mid;
    };
    // The country digits sit at different places: first for ships, after 00 for coast stations and
    // 0 for groups (leading zeros vanish in a number, leaving 7 or 8 digits), after 111 for
    // aircraft, 98 or 99 for craft and aids, and 8 for handhelds, so 825112345 gives 251. A number
    // with 970 in front, digits that are no country code such as 123, or ten digits give 0.
    const Mid mids[] = {{211234567, 211}, {2320001, 232},   {23200001, 232}, {111232001, 232},
                        {992351000, 235}, {982350001, 235}, {970012345, 0},  {123456789, 0},
                        {812345678, 0},   {825112345, 251}, {1000000000, 0}};
    for (const Mid& m : mids)
        EXPECT_EQ(AisMmsiMid(m.mmsi), m.mid) << m.mmsi;
}
