#include "core/AisFields.h"
#include "core/Coordinates.h"
#include "core/Vdm.h"
#include "sim/AisEncode.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

struct Bits {
    int start;
    int width;
    long long value; // two's complement for negative values
};

// A message of 168 bits of the given type with the given fields set, all other bits zero.
core::AisBuffer Message(int iType, std::initializer_list<Bits> fields)
{
    core::AisBitWriter bits(168);
    bits.PutUnsigned(0, 6, std::uint32_t(iType));
    for (const Bits& f : fields)
        bits.PutUnsigned(f.start, f.width, static_cast<std::uint32_t>(f.value));
    return core::AisEncodeBuffer(bits);
}

TEST(AisFields, ClassAPositionReport)
{
    core::AisBuffer b;
    core::AisAssembly a;
    // The sentence is complete in itself (part 1 of 1), so one call fills the buffer. Its result
    // is not looked at; a failed decode shows in the MMSI.
    core::AisDecodeSentence(u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C", b, a);
    const int t = core::AisMessageId(b);
    EXPECT_EQ(core::AisGetMmsi(b), 477553000);
    EXPECT_EQ(core::AisGetRot(b, t), "0");
    EXPECT_EQ(core::AisGetSog(b, t), "0.0");
    EXPECT_EQ(core::AisGetCog(b, t), "51.0");
    EXPECT_EQ(core::AisGetHeading(b, t), "181");
    const core::AisCoordinate lat = core::AisGetLatitude(b, t);
    const core::AisCoordinate lon = core::AisGetLongitude(b, t);
    // Raw units are 1/10000 minute: 28549700 is 2854.97 minutes, which is 47 degrees (2820
    // minutes) and 34.97 minutes.
    EXPECT_DOUBLE_EQ(lat.dDegrees, 28549700 / 600000.0);
    EXPECT_EQ(lat.sText, u"47\u00B034.97'N");
    EXPECT_DOUBLE_EQ(lon.dDegrees, -73407500 / 600000.0);
    EXPECT_EQ(lon.sText, u"122\u00B020.75'W");
}

TEST(AisFields, RateOfTurn)
{
    // The rate is (coded / 4.733) squared. Code 1 gives 0.04, printed as 0.0 but with its sign; 14
    // gives 8.7495, so 8.7; 15 gives 10.04 and, from ten up, loses its decimals.
    struct Case {
        const char* name;
        int coded;
        const char* expected;
    } cases[] = {
        {"not available", -128, "n/a"}, {"left beyond 720", -127, "L>720"},  {"right beyond 720", 127, "R>720"},
        {"zero has no sign", 0, "0"},   {"small right", 1, "+0.0"},          {"small left", -1, "-0.0"},
        {"below ten", 14, "+8.7"},      {"ten and above: whole", 15, "+10"}, {"left ten", -15, "-10"},
        {"largest coded", 126, "+709"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::AisGetRot(Message(1, {{42, 8, c.coded}}), 1), c.expected) << c.name;
}

TEST(AisFields, SpeedCourseHeading)
{
    // The cases sit on both sides of each special value: speed 1022 is a speed and 1023 is not
    // available; course 3599 is a course, 3600 is not available and anything above is an error;
    // heading 510 is printed and 511 is not available.
    struct Case {
        const char* name;
        int type;
        Bits field;
        QString (*get)(const core::AisBuffer&, int);
        const char* expected;
    } cases[] = {
        {"sog n/a", 1, {50, 10, 1023}, core::AisGetSog, "n/a"},
        {"sog zero", 2, {50, 10, 0}, core::AisGetSog, "0.0"},
        {"sog tenths", 3, {50, 10, 123}, core::AisGetSog, "12.3"},
        {"sog largest", 1, {50, 10, 1022}, core::AisGetSog, "102.2"},
        {"sog class B", 18, {46, 10, 123}, core::AisGetSog, "12.3"},
        {"cog above 3600", 1, {116, 12, 3601}, core::AisGetCog, "err"},
        {"cog all ones", 1, {116, 12, 4095}, core::AisGetCog, "err"},
        {"cog n/a", 1, {116, 12, 3600}, core::AisGetCog, "n/a"},
        {"cog zero", 1, {116, 12, 0}, core::AisGetCog, "0.0"},
        {"cog largest", 1, {116, 12, 3599}, core::AisGetCog, "359.9"},
        {"cog class B", 19, {112, 12, 1805}, core::AisGetCog, "180.5"},
        {"heading n/a", 1, {128, 9, 511}, core::AisGetHeading, "n/a"},
        {"heading beyond 359 as is", 1, {128, 9, 510}, core::AisGetHeading, "510"},
        {"heading class B", 18, {124, 9, 359}, core::AisGetHeading, "359"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.get(Message(c.type, {c.field}), c.type), c.expected) << c.name;
}

TEST(AisFields, ClassBSpeedIgnoresTheBitsBeforeIt)
{
    // Bits 38..45 are other fields in a class B report (regional use, spare).
    const core::AisBuffer b = Message(18, {{38, 8, 0xFF}, {46, 10, 57}, {56, 1, 1}});
    // The ones on both sides expose a shifted read: one bit early would give 540, or "54.0", and
    // one bit late 115, or "11.5".
    EXPECT_EQ(core::AisGetSog(b, 18), "5.7");
}

TEST(AisFields, TypesWithoutTheField)
{
    // The class A places of turn and speed are filled on purpose: "Err" must come from the type
    // asked for, not from empty bits.
    const core::AisBuffer b = Message(5, {{42, 8, 20}, {50, 10, 100}});
    for (int t : {0, 4, 5, 6, 24, 64, -1}) {
        EXPECT_EQ(core::AisGetSog(b, t), "Err") << t;
        EXPECT_EQ(core::AisGetCog(b, t), "Err") << t;
        EXPECT_EQ(core::AisGetHeading(b, t), "Err") << t;
    }
    for (int t : {4, 5, 18, 19})
        EXPECT_EQ(core::AisGetRot(b, t), "Err") << t;
    for (int t : {5, 24}) {
        // A type without a position gives -999 and an empty text, whereas a position sent as not
        // available gives -999 and "n/a".
        EXPECT_EQ(core::AisGetLatitude(b, t).dDegrees, -999) << t;
        EXPECT_TRUE(core::AisGetLatitude(b, t).sText.isEmpty()) << t;
        EXPECT_EQ(core::AisGetLongitude(b, t).dDegrees, -999) << t;
        EXPECT_TRUE(core::AisGetLongitude(b, t).sText.isEmpty()) << t;
    }
    EXPECT_EQ(core::AisGetMmsi(Message(24, {{8, 30, 987654321}})), 987654321) << "any type";
    EXPECT_EQ(core::AisGetMmsi(Message(1, {{8, 30, (1 << 30) - 1}})), (1 << 30) - 1);
}

TEST(AisFields, Positions)
{
    // Not available is 91 degrees for latitude (91 * 600000 = 54600000) and 181 for longitude
    // (108600000), and only with the positive sign. Degrees are padded to two digits for latitude
    // and three for longitude.
    struct Case {
        const char* name;
        int type;
        bool latitude;
        Bits field;
        double degrees;
        const char16_t* text;
    } cases[] = {
        {"lat n/a", 1, true, {89, 27, 54600000}, -999, u"n/a"},
        {"lat south: top bit set", 1, true, {89, 27, -4950000}, -8.25, u"08\u00B015.00'S"},
        {"lat -91 is not n/a", 1, true, {89, 27, -54600000}, -91, u"91\u00B000.00'S"},
        {"lat base station", 4, true, {107, 27, 27300000}, 45.5, u"45\u00B030.00'N"},
        {"lat class B", 19, true, {85, 27, 27300000}, 45.5, u"45\u00B030.00'N"},
        {"lon n/a", 3, false, {61, 28, 108600000}, -999, u"n/a"},
        {"lon west", 1, false, {61, 28, -73440000}, -122.4, u"122\u00B024.00'W"},
        {"lon base station", 4, false, {79, 28, 3000000}, 5.0, u"005\u00B000.00'E"},
        {"lon class B", 18, false, {57, 28, -3000000}, -5.0, u"005\u00B000.00'W"},
        {"lat beyond 90 shown as is", 1, true, {89, 27, 60000000}, 100, u"100\u00B000.00'N"},
    };
    for (const auto& c : cases) {
        const core::AisBuffer b = Message(c.type, {c.field});
        const core::AisCoordinate p = c.latitude ? core::AisGetLatitude(b, c.type) : core::AisGetLongitude(b, c.type);
        EXPECT_DOUBLE_EQ(p.dDegrees, c.degrees) << c.name;
        EXPECT_EQ(p.sText, QString::fromUtf16(c.text)) << c.name;
    }
}

TEST(AisFields, RepeatedPositionsKeepTheirTexts)
{
    // Far more positions than texts kept, read in one order and again in another, through
    // each message type: every text is that of the coordinate itself.
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    std::vector<std::pair<long long, long long>> positions;
    // The ranges are -90 to 90 and -180 to 180 degrees in raw units, so the not-available values
    // cannot turn up. Which argument draws first is up to the compiler; the positions may differ
    // by that, the check does not.
    for (int i = 0; i < 20000; ++i)
        positions.emplace_back(static_cast<long long>(next() % 108000001) - 54000000,
                               static_cast<long long>(next() % 216000001) - 108000000);
    for (int pass = 0; pass < 3; ++pass) {
        const int type = pass == 0 ? 1 : pass == 1 ? 4 : 18;
        // Latitude follows the 28 bits of longitude in all three layouts (61 and 89, 79 and 107,
        // 57 and 85), so one start is enough.
        const int lonStart = type == 1 ? 61 : type == 4 ? 79 : 57;
        for (int k = 0; k < int(positions.size()); ++k) {
            // 7919 shares no factor with 20000, so k * 7919 modulo the size visits each position
            // once, in scattered order. A change of the number of positions must keep that.
            const auto& [lat, lon] = positions[pass == 1 ? positions.size() - 1 - k : (k * 7919) % positions.size()];
            const core::AisBuffer b = Message(type, {{lonStart, 28, lon}, {lonStart + 28, 27, lat}});
            ASSERT_EQ(core::AisGetLatitude(b, type).sText, core::LatitudeToString(lat / 600000.0)) << lat;
            ASSERT_EQ(core::AisGetLongitude(b, type).sText, core::LongitudeToString(lon / 600000.0)) << lon;
        }
    }
}

TEST(AisFields, LongitudeIsNotDisturbedByTheLatitudeAfterIt)
{
    // Southern latitude: bits 89.. start with ones right after the longitude.
    const core::AisBuffer b = Message(1, {{61, 28, 3000000}, {89, 27, -1}});
    EXPECT_DOUBLE_EQ(core::AisGetLongitude(b, 1).dDegrees, 5.0);
    // -1 is a ten-thousandth of a minute south: it rounds to zero but keeps its S.
    EXPECT_EQ(core::AisGetLatitude(b, 1).sText, u"00\u00B000.00'S");
}

} // namespace
