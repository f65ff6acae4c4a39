// The one AIS field table: its rows fit their messages without sharing bits, the decoding
// of a row reads the right bits whichever way a reader takes them, and the lines the AIS
// log writes for a type follow the rows it shows.
#include "core/AisFieldTable.h"
#include "core/AisDataFields.h"
#include "core/AisFields.h"
#include "core/Vdm.h"
#include "sim/AisEncode.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace core;

namespace {

// Longest message of each layout in bits (type 21 with its longest name extension, type 5
// with its spare).
struct Layout {
    int layout;
    int bits;
};
constexpr Layout kLayouts[] = {{1, 168},  {2, 168},  {3, 168},  {4, 168},  {5, 424},  {9, 168},
                               {11, 168}, {18, 168}, {19, 312}, {21, 360}, {24, 168}, {kAisLayout24B, 168},
                               {27, 96}};

bool Serves(const AisFieldRow& row, int layout) { return row.layout == layout || row.layout == kAisAnyLayout; }

// The mother ship of an auxiliary craft is sent in place of its dimensions.
bool SharesBitsByDesign(const AisFieldRow& a, const AisFieldRow& b)
{
    const auto dimension = [](AisData f) {
        return f == AisData::ToBow || f == AisData::ToStern || f == AisData::ToPort || f == AisData::ToStarboard;
    };
    return (a.field == AisData::MotherShip && dimension(b.field))
           || (b.field == AisData::MotherShip && dimension(a.field));
}

TEST(AisFieldTable, RowsOfALayoutFitTheMessageWithoutSharingBits)
{
    for (const Layout& l : kLayouts) {
        int rows = 0;
        for (const AisFieldRow& a : kAisFieldTable) {
            if (!Serves(a, l.layout))
                continue;
            ++rows;
            SCOPED_TRACE("layout " + std::to_string(l.layout) + " field " + std::to_string(int(a.field)));
            EXPECT_GE(a.start, a.layout == kAisAnyLayout ? 0 : 38); // after type, repeat and MMSI
            EXPECT_LE(a.start + a.width, l.bits);
            EXPECT_TRUE(a.isText ? a.width % 6 == 0 : a.width >= 1 && a.width <= 32);
            EXPECT_LE(a.lo, a.hi);
            for (const AisFieldRow& b : kAisFieldTable) {
                if (&a == &b || !Serves(b, l.layout))
                    continue;
                EXPECT_NE(a.field, b.field) << "a field has one row per layout";
                if (!SharesBitsByDesign(a, b)) {
                    EXPECT_FALSE(a.start < b.start + b.width && b.start < a.start + a.width)
                        << "shares bits with field " << int(b.field) << " at " << b.start;
                }
            }
        }
        EXPECT_GT(rows, 1);
    }
    // A field outside every layout listed above is a typo in a layout number.
    for (const AisFieldRow& row : kAisFieldTable) {
        bool listed = row.layout == kAisAnyLayout;
        for (const Layout& l : kLayouts)
            listed = listed || row.layout == l.layout;
        EXPECT_TRUE(listed) << "layout " << row.layout;
    }
}

// One field of a layout written as raw bits, then read back through the station store's
// readers (single field, packed words) and the log's row.
struct Case {
    const char* name;
    int layout;
    AisData field;
    std::uint32_t raw;
    double value; // scaled
};

class AisFieldTableDecode : public testing::TestWithParam<Case> {};

TEST_P(AisFieldTableDecode, ReadsTheRowsBits)
{
    const Case& c = GetParam();
    const AisFieldRow* row = AisFieldRowOf(c.field, c.layout);
    ASSERT_TRUE(row);
    const int type = c.layout == kAisLayout24B ? 24 : c.layout;
    AisBitWriter bits(168);
    bits.PutUnsigned(0, 6, std::uint32_t(type));
    if (c.layout == kAisLayout24B)
        bits.PutUnsigned(38, 2, 1);
    // Ones on both sides of the field: a read one bit off shows.
    if (row->start > 38)
        bits.PutUnsigned(row->start - 1, 1, 1);
    bits.PutUnsigned(row->start + row->width, 1, 1);
    bits.PutUnsigned(row->start, row->width, c.raw);
    const AisBuffer b = AisEncodeBuffer(bits);
    const int n = AisDataBits(b);
    ASSERT_EQ(AisDataLayout(b), c.layout);

    EXPECT_EQ(AisBits(b, row->start, row->width), c.raw);
    const AisPackedBits packed(b, n);
    EXPECT_EQ(packed.Get(row->start, row->width), c.raw);
    if (c.field == AisData::Mmsi)
        EXPECT_EQ(AisGetMmsi(b), std::int32_t(c.raw));
    else
        EXPECT_EQ(AisDataValue(b, n, c.layout, c.field), c.value);
    AisDecoded m;
    AisDecodeFields(b, m);
    EXPECT_EQ(m.type, type);
    EXPECT_EQ(m.layout, c.layout);
    if (c.field == AisData::Mmsi) {
        EXPECT_EQ(m.mmsi, c.raw);
    } else {
        EXPECT_EQ(m.raw[int(c.field)], c.raw);
        EXPECT_EQ(m.heldRow(c.field), row);
    }
    if (const AisFieldRow* shown = AisFieldFind(c.field, type)) {
        EXPECT_EQ(shown, row);
        EXPECT_EQ(double(AisFieldValue(*shown, AisFieldRaw(b, *shown))) * shown->scale, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AisFieldTableDecode,
    testing::Values(
        // Bits 50..59 span payload characters 8 to 9 (bits 48..53, 54..59).
        Case{"SpeedAcrossSixBitBoundary", 1, AisData::Sog, 0x2AB, 0x2AB * 0.1},
        // 30 bits, the widest fields: all ones and the top bit alone.
        Case{"MmsiAllOnes", 18, AisData::Mmsi, 0x3FFFFFFF, 0x3FFFFFFF},
        Case{"ImoTopBit", 5, AisData::Imo, 0x20000000, 0x20000000},
        Case{"MotherShipAllOnes", kAisLayout24B, AisData::MotherShip, 0x3FFFFFFF, 0x3FFFFFFF},
        // The sign bit: -1, the most negative value, and the largest positive one.
        Case{"LongitudeMinusOne", 1, AisData::Longitude, 0x0FFFFFFF, -1.0 / 600000.0},
        Case{"LatitudeSouth", 18, AisData::Latitude, 0x4000001, (1 - 0x4000000) * (1.0 / 600000.0)},
        Case{"LongitudeEastPositive", 4, AisData::Longitude, 0x07FFFFFF, 0x07FFFFFF * (1.0 / 600000.0)},
        Case{"RateOfTurnNegative", 2, AisData::RateOfTurn, 0x81, -127.0},
        Case{"LongRangeLatitudeNegative", 27, AisData::Latitude, 0x1FFFF, -1.0 / 600.0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(AisFieldTable, NotAvailableAndRangeTexts)
{
    // The log's texts come from the row: its not-available value, its range, and no row.
    const auto message = [](int type, AisData field, std::uint32_t raw) {
        AisBitWriter bits(168);
        bits.PutUnsigned(0, 6, std::uint32_t(type));
        const AisFieldRow* row = AisFieldRowOf(field, type);
        bits.PutUnsigned(row->start, row->width, raw);
        return AisEncodeBuffer(bits);
    };
    const AisFieldRow& cog = *AisFieldRowOf(AisData::Cog, 18);
    EXPECT_EQ(AisGetCog(message(18, AisData::Cog, cog.notAvailable), 18), "n/a");
    EXPECT_EQ(AisGetCog(message(18, AisData::Cog, cog.notAvailable + 1), 18), "err");
    EXPECT_EQ(AisGetCog(message(18, AisData::Cog, std::uint32_t(cog.hi / cog.scale)), 18), "359.9");
    EXPECT_EQ(AisGetSog(message(1, AisData::Sog, AisFieldRowOf(AisData::Sog, 1)->notAvailable), 1), "n/a");
    // Type 9 has a speed, but the log shows none of its fields.
    EXPECT_EQ(AisGetSog(message(9, AisData::Sog, 5), 9), "Err");
}

// The course line made from raw bits kept for later reads as the texts made at once, for
// the values at the ends of both fields and for a type that shows neither.
TEST(AisFieldTable, CourseLineMadeLaterReadsAsItsTexts)
{
    for (const int iType : {1, 3, 18, 19, 5}) {
        for (const auto& [uCog, uHeading] :
             {std::pair<std::uint32_t, std::uint32_t>{0, 0}, {3599, 359}, {3600, 511}, {4095, 510}}) {
            SCOPED_TRACE(testing::Message() << "type " << iType << " cog " << uCog << " heading " << uHeading);
            AisBitWriter w(iType == 5 ? 424 : 168);
            w.PutUnsigned(0, 6, std::uint32_t(iType));
            const int iCog = iType >= 18 ? 112 : 116;
            w.PutUnsigned(iCog, 12, uCog);
            w.PutUnsigned(iCog + 12, 9, uHeading);
            const AisBuffer b = AisEncodeBuffer(w);
            AisDecoded m;
            AisDecodeFields(b, m);
            EXPECT_EQ(AisCourseLine(m.type, AisCourseRaw(m)),
                      QStringLiteral("   Cog=") + AisGetCog(m) + QStringLiteral(", Heading=") + AisGetHeading(m));
        }
    }
}

TEST(AisFieldTable, DecodedMessageReadsAsItsPayload)
{
    // A message cut short holds the fields before its end; the log still shows the cut
    // ones as the payload reads them (zero bits past the end).
    AisBitWriter full(168);
    full.PutUnsigned(0, 6, 1);
    full.PutUnsigned(8, 30, 211234567);
    full.PutSigned(42, 8, -20);
    full.PutUnsigned(50, 10, 123);
    full.PutSigned(61, 28, -3000000);
    full.PutSigned(89, 27, 30000000);
    full.PutUnsigned(116, 12, 2345);
    full.PutUnsigned(128, 9, 234);
    for (int bits : {40, 59, 60, 61, 100, 120, 168}) {
        SCOPED_TRACE(bits);
        AisBitWriter cut = full;
        cut.Resize(bits);
        const AisBuffer b = AisEncodeBuffer(cut);
        AisDecoded m;
        AisDecodeFields(b, m);
        EXPECT_EQ(m.bits, AisDataBits(b));
        EXPECT_EQ(std::int32_t(m.mmsi), AisGetMmsi(b));
        EXPECT_EQ(AisGetRot(m), AisGetRot(b, 1));
        EXPECT_EQ(AisGetSog(m), AisGetSog(b, 1));
        EXPECT_EQ(AisGetCog(m), AisGetCog(b, 1));
        EXPECT_EQ(AisGetHeading(m), AisGetHeading(b, 1));
        EXPECT_EQ(AisCourseLine(m.type, AisCourseRaw(m)),
                  QStringLiteral("   Cog=") + AisGetCog(b, 1) + QStringLiteral(", Heading=") + AisGetHeading(b, 1));
        EXPECT_EQ(AisGetLatitude(m).sText, AisGetLatitude(b, 1).sText);
        EXPECT_EQ(AisGetLongitude(m).dDegrees, AisGetLongitude(b, 1).dDegrees);
        for (int f = 0; f < int(AisData::Count); ++f) {
            const AisFieldRow* row = AisDataFind(AisData(f), 1);
            const bool whole = row && !row->isText && row->start + row->width <= m.bits;
            EXPECT_EQ(m.heldRow(AisData(f)) != nullptr, whole) << "field " << f;
        }
    }
}

TEST(AisFieldTable, LogLinesFollowTheShownRows)
{
    struct Lines {
        int type;
        unsigned lines;
    };
    const unsigned a = kAisLogPosition | kAisLogRotSog | kAisLogCourse;
    const unsigned b = kAisLogPosition | kAisLogSog | kAisLogCourse;
    const Lines cases[] = {{1, a},  {2, a},  {3, a},  {4, kAisLogPosition},
                           {18, b}, {19, b}, {0, 0},  {5, 0},
                           {9, 0},  {11, 0}, {21, 0}, {24, 0},
                           {27, 0}, {63, 0}, {-1, 0}, {64, 0}};
    for (const Lines& c : cases)
        EXPECT_EQ(AisLogLines(c.type), c.lines) << "type " << c.type;
}

} // namespace
