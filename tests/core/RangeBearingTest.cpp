/*
 * The tests check the great-circle range and initial bearing between two positions in degrees,
 * with south and west negative. One function gives the numbers and another the display texts, with
 * the range in minutes of arc, that is nautical miles, and the bearing in whole degrees. Known
 * routes come first, then positions where the formulas degenerate, such as poles and equal points.
 * A large set of repeated queries checks that answers do not depend on what was asked before, and
 * the last test covers the inverse trigonometric helpers.
 */
#include "core/RangeBearing.h"
#include "core/Format.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// One minute of arc in degrees; along the equator or a meridian it is a range of 1.0.
constexpr double kMinute = 1.0 / 60;

TEST(RangeBearing, KnownRoutes)
{
    // Some rows can be checked by hand. Across the date line the difference is 0.2 degrees of
    // longitude at latitude 10, so 12 minutes times cos 10° gives 11.8. Just west of north the
    // bearing is about 359.7, which rounds to "360" and is not folded back to "0".
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2;
        const char* range;
        const char* bearing;
    } cases[] = {
        {"one minute east on the equator", 0, 0, 0, kMinute, "1.0", "90"},
        {"one minute west", 0, 0, 0, -kMinute, "1.0", "270"},
        {"north-west", 50, -1, 50.5, -1.5, "35.6", "328"},
        {"south-east", 50, -1, 49.5, -0.5, "35.7", "147"},
        {"across the date line the short way", 10, 179.9, 10, -179.9, "11.8", "90"},
        {"south-west diagonal", 0, 0, -kMinute, -kMinute, "1.4", "225"},
        {"just west of north shows 360", 0, 0, 0.1, -0.0005, "6.0", "360"},
        {"Sydney to Wellington", -33.8688, 151.2093, -41.2865, 174.7762, "1201.0", "119"},
    };
    for (const auto& c : cases) {
        const core::RangeBearingText t = core::RangeBearingToString(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(t.sRange, c.range) << c.name;
        EXPECT_EQ(t.sBearing, c.bearing) << c.name;
    }
    // The unrounded values behind the north-west row, which show as 35.6 and 328. They catch small
    // errors that the rounding of the texts would hide.
    const core::RangeBearing rb = core::RangeBearingCalc(50, -1, 50.5, -1.5);
    EXPECT_NEAR(rb.dRange, 35.6087, 1e-4);
    EXPECT_NEAR(rb.dBearing, 327.5955, 1e-4);
}

TEST(RangeBearing, DegeneratePositionsGiveNumbers)
{
    // Rounding puts ArcCos's argument at or beyond 1 here; no NaN may reach a text.
    struct Case {
        // Due north and due south are one degree, so 60.0. The antipode is 180 degrees away, 10800
        // minutes, but every direction leads there, so its bearing has no expected value.
        const char* name;
        double lat1, lon1, lat2, lon2;
        const char* range; // nullptr: any number
        const char* bearing;
    } cases[] = {
        {"same position", 10, 20, 10, 20, "0.0", "0"},  {"same position on the equator", 0, 0, 0, 0, "0.0", "0"},
        {"due north", 10, 20, 11, 20, "60.0", "0"},     {"due south", 10, 20, 9, 20, "60.0", "180"},
        {"antipode", 0, 0, 0, 180, "10800.0", nullptr},
    };
    for (const auto& c : cases) {
        const core::RangeBearing rb = core::RangeBearingCalc(c.lat1, c.lon1, c.lat2, c.lon2);
        // The bearing of the antipode is left open below, so this is the check that covers it.
        EXPECT_TRUE(std::isfinite(rb.dRange) && std::isfinite(rb.dBearing)) << c.name;
        const core::RangeBearingText t = core::RangeBearingToString(c.lat1, c.lon1, c.lat2, c.lon2);
        if (c.range) {
            EXPECT_EQ(t.sRange, c.range) << c.name;
        }
        if (c.bearing) {
            EXPECT_EQ(t.sBearing, c.bearing) << c.name;
        }
    }
}

TEST(RangeBearing, FromAPoleAndAtTheOwnPosition)
{
    // Every direction from the north pole is south, from the south pole north, whatever
    // the longitudes; a target at the own position is at range 0, bearing 0.
    const double longitudes[] = {-180, -135.25, -90, -1, 0, 0.01, 45, 100.5, 179.99, 180};
    // Goes through all pairs of longitudes, because at a pole the longitude must not influence the
    // result.
    for (double lon1 : longitudes) {
        for (double lon2 : longitudes) {
            EXPECT_EQ(core::RangeBearingToString(90, lon1, 45, lon2).sBearing, "180") << lon1 << " " << lon2;
            EXPECT_EQ(core::RangeBearingToString(-90, lon1, -10.5, lon2).sBearing, "0") << lon1 << " " << lon2;
            EXPECT_EQ(core::RangeBearingToString(90, lon1, -90, lon2).sRange, "10800.0");
            for (double pole : {90.0, -90.0}) {
                // Two different longitudes at the same pole are still one point, so the range has
                // to be 0 although the coordinates differ.
                const core::RangeBearingText t = core::RangeBearingToString(pole, lon1, pole, lon2);
                EXPECT_EQ(t.sRange + " " + t.sBearing, "0.0 0") << pole << " " << lon1 << " " << lon2;
            }
        }
    }
    // One degree down from the pole is 60 minutes, even though the longitudes are 160 degrees
    // apart.
    EXPECT_EQ(core::RangeBearingToString(90, 10, 89, 170).sRange, "60.0");
    // The same check away from the poles, where sines and cosines are rounded. A tiny error in
    // them must not produce an arbitrary bearing for a range of zero.
    for (double lat : {-89.99, -60.5, -33.8688, -0.0001, 0.0, 12.3456, 45.5, 49.1575, 71.25, 89.9}) {
        for (double lon : {-179.5, -123.185333, -0.5, 0.0, 7.5, 151.2093, 180.0}) {
            const core::RangeBearingText t = core::RangeBearingToString(lat, lon, lat, lon);
            EXPECT_EQ(t.sRange + " " + t.sBearing, "0.0 0") << lat << " " << lon;
        }
    }
}

TEST(RangeBearing, RepeatedQueriesGiveTheFirstAnswers)
{
    // Far more pairs of points than answers kept, asked in one order, then in reverse
    // with the own position the other way round every other time: each answer stays that
    // of its own four coordinates, and the texts follow it.
    std::uint64_t seed = 88172645463325252ull;
    // A small xorshift generator with a fixed start, so that each run asks the same queries. The
    // state must not be zero, or it would stay zero. Results lie from 0 up to, but not including,
    // 1, in steps of a millionth.
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed % 1000000) / 1000000.0;
    };
    struct Query {
        double lat1, lon1, lat2, lon2;
        core::RangeBearing rb;
    };
    std::vector<Query> queries;
    for (int i = 0; i < 12000; ++i) {
        // Values inside braces are evaluated from left to right, so the order of the random
        // numbers does not depend on the compiler. The answer is left empty and filled in below,
        // after the swap, so that it belongs to the final coordinates.
        Query q{50 + next(), -1 - next(), 50 + next(), -1 - next(), {}};
        if (i % 2)
            std::swap(q.lat1, q.lat2);
        q.rb = core::RangeBearingCalc(q.lat1, q.lon1, q.lat2, q.lon2);
        queries.push_back(q);
    }
    for (auto it = queries.rbegin(); it != queries.rend(); ++it) {
        const core::RangeBearing rb = core::RangeBearingCalc(it->lat1, it->lon1, it->lat2, it->lon2);
        // Compared for exact equality, not with a tolerance: a repeated query has to give the same
        // double, whether it is kept or calculated again.
        ASSERT_EQ(rb.dRange, it->rb.dRange);
        ASSERT_EQ(rb.dBearing, it->rb.dBearing);
        const core::RangeBearingText t = core::RangeBearingToString(it->lat1, it->lon1, it->lat2, it->lon2);
        // Formatting the first answer gives the expected text, which ties the text function to the
        // numeric one.
        ASSERT_EQ(t.sRange, core::FormatNumber(it->rb.dRange, "0.0"));
        ASSERT_EQ(t.sBearing, core::FormatNumber(it->rb.dBearing, "0"));
    }
}

TEST(RangeBearing, InverseFunctions)
{
    // Taken from the standard library and not from core::kPi, so that the ArcCos and ArcSin rows
    // do not depend on the constant.
    const double kHalfPi = 2 * std::atan(1.0);
    // Atan2 takes x first and y second, the reverse of std::atan2: (0, 2) lies on the positive y
    // axis and gives half of pi. On the negative x axis it returns -pi, where std::atan2 gives +pi
    // for y = +0. ArcCos and ArcSin treat arguments beyond 1 or -1 as the limit itself, which
    // keeps rounding errors from becoming NaN.
    struct Case {
        const char* name;
        double actual;
        double expected;
    } cases[] = {
        {"ArcCos 0", core::ArcCos(0), kHalfPi},
        {"ArcCos 0.5", core::ArcCos(0.5), std::acos(0.5)},
        {"ArcCos -0.5", core::ArcCos(-0.5), std::acos(-0.5)},
        {"ArcCos 1", core::ArcCos(1), 0},
        {"ArcCos beyond 1", core::ArcCos(1 + 1e-12), 0},
        {"ArcCos -1", core::ArcCos(-1), 2 * kHalfPi},
        {"ArcCos beyond -1", core::ArcCos(-1 - 1e-12), 2 * kHalfPi},
        {"ArcSin 0.5", core::ArcSin(0.5), std::asin(0.5)},
        {"ArcSin -1", core::ArcSin(-1), -kHalfPi},
        {"ArcSin beyond 1", core::ArcSin(2), kHalfPi},
        {"Atan2 origin", core::Atan2(0, 0), 0},
        {"Atan2 on +y", core::Atan2(0, 2), core::kPi / 2},
        {"Atan2 on -y", core::Atan2(0, -2), -core::kPi / 2},
        {"Atan2 first quadrant", core::Atan2(1, 1), std::atan(1.0)},
        {"Atan2 second quadrant", core::Atan2(-1, 1), std::atan(-1.0) + core::kPi},
        {"Atan2 negative x axis is -pi", core::Atan2(-1, 0), -core::kPi},
        {"Atan2 third quadrant", core::Atan2(-1, -1), std::atan(1.0) - core::kPi},
        {"Atan2 fourth quadrant", core::Atan2(2, -1), std::atan(-0.5)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-12) << c.name;
}

} // namespace
