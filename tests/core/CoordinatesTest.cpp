/*
 * Checks the conversion between decimal degrees and texts of degrees, minutes and a hemisphere
 * letter, in both directions. The ToString functions give two degree digits for latitude and three
 * for longitude; the FromString functions return a CoordinateRead with a flag, a value and an
 * error text. Fixed cases cover each direction and the texts that cannot be read, and a last test
 * formats values and reads them back.
 */
#include "core/Coordinates.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

namespace {

// Takes UTF-16 so that the degree sign can be written as an escape, whatever the encoding of the
// source.
QString Deg(const char16_t* s) { return QString::fromUtf16(s); }

// The letter follows the sign of the value, not of the rounded text, so a tiny negative latitude
// gives S, while -0.0 counts as not negative. Degrees are cut off before the minutes are rounded:
// 45.99999 leaves 59.9994 minutes, written as 60.00 beside an unchanged 45. No range is enforced,
// so -999 formats as well.
TEST(Coordinates, ToString)
{
    struct Case {
        const char* name;
        bool latitude;
        double value;
        const char16_t* expected;
    } cases[] = {
        {"north", true, 45.5, u"45\u00B030.00'N"},
        {"south, two-digit degrees", true, -8.25, u"08\u00B015.00'S"},
        {"west", false, -122.4, u"122\u00B024.00'W"},
        {"east, three-digit degrees", false, 5.0, u"005\u00B000.00'E"},
        {"zero", true, 0.0, u"00\u00B000.00'N"},
        {"negative zero", false, -0.0, u"000\u00B000.00'E"},
        {"tiny south keeps S", true, -0.00001, u"00\u00B000.00'S"},
        {"hundredths", true, -0.001, u"00\u00B000.06'S"},
        {"half rounds up as seen", true, 16.445 / 60, u"00\u00B016.45'N"},
        {"no carry into degrees", true, 45.99999, u"45\u00B060.00'N"},
        {"no position", true, -999, u"999\u00B000.00'S"},
    };
    for (const auto& c : cases) {
        const QString s = c.latitude ? core::LatitudeToString(c.value) : core::LongitudeToString(c.value);
        EXPECT_EQ(s, Deg(c.expected)) << c.name;
    }
}

// Degrees and minutes / 60 are added before the hemisphere is applied, so -45 with 30 minutes is
// -45 + 0.5 = -44.5. A value turns negative only when the very last character is the capital S of
// a latitude or W of a longitude; a blank after it is enough to lose it. Minutes of 60 or more
// simply add up: 45 + 75 / 60 = 46.25.
TEST(Coordinates, FromString)
{
    struct Case {
        const char* name;
        bool latitude;
        const char16_t* text;
        double expected;
    } cases[] = {
        {"degree form", true, u"45\u00B030.00'N", 45.5},
        {"south", true, u"45\u00B030.00'S", -45.5},
        {"west", false, u"122\u00B024.00'W", -122.4},
        {"latitude start text", true, u"00 00.00 N", 0.0},
        {"longitude start text", false, u"000 00.00 W", 0.0},
        {"blank form south", true, u"45 30.00 S", -45.5},
        {"blank form west", false, u"122 24.00 W", -122.4},
        {"S with blank after stays north", true, u"45\u00B030.00'S ", 45.5},
        {"lower-case s stays north", true, u"45\u00B030.00's", 45.5},
        {"W means nothing to latitude", true, u"45\u00B030.00'W", 45.5},
        {"S means nothing to longitude", false, u"045\u00B030.00'S", 45.5},
        {"no hemisphere", true, u"45\u00B030.00'", 45.5},
        {"minutes beyond 60", true, u"45\u00B075.00'N", 46.25},
        {"minus in degrees", true, u"-45\u00B030.00'N", -44.5},
        {"blanks around parts", true, u" 45 \u00B0 30.5 'N", 45.0 + 30.5 / 60},
        {"60 minutes read on", true, u"45\u00B060.00'N", 46.0},
    };
    for (const auto& c : cases) {
        const QString s = Deg(c.text);
        const core::CoordinateRead r = c.latitude ? core::LatitudeFromString(s) : core::LongitudeFromString(s);
        EXPECT_TRUE(r.bOk) << c.name;
        EXPECT_TRUE(r.sError.isEmpty()) << c.name;
        EXPECT_DOUBLE_EQ(r.dValue, c.expected) << c.name;
    }
}

// Each text fails for latitude and longitude alike. The error carries the whole input, and its
// wording is compared exactly.
TEST(Coordinates, UnreadableTexts)
{
    struct Case {
        const char* name;
        const char16_t* text;
    } cases[] = {
        {"empty", u""},
        {"no separator", u"4530.00N"},
        {"no minute end", u"45\u00B030.00N"},
        {"minutes not a number", u"45\u00B0xx.00'N"},
        {"empty degrees", u"\u00B030.00'N"},
        {"empty minutes", u"45\u00B0'N"},
        {"trailing letters in degrees", u"45d\u00B030.00'N"},
        {"two points", u"45\u00B030.0.0'N"},
        {"comma decimal", u"45\u00B030,00'N"},
    };
    for (const auto& c : cases) {
        const QString s = Deg(c.text);
        const core::CoordinateRead lat = core::LatitudeFromString(s);
        EXPECT_FALSE(lat.bOk) << c.name;
        EXPECT_EQ(lat.dValue, -999) << c.name;
        EXPECT_EQ(lat.sError, "Unable for decode Latitude " + s) << c.name;
        const core::CoordinateRead lon = core::LongitudeFromString(s);
        EXPECT_FALSE(lon.bOk) << c.name;
        EXPECT_EQ(lon.sError, "Unable for decode Longitude " + s) << c.name;
    }
}

TEST(Coordinates, FormattedTextsReadBackToTheHundredthOfAMinute)
{
    // 179.99999 is used as a latitude too, since neither function limits its range.
    const double values[] = {0.0,      12.3456789, -12.3456789, -0.001,   89.99,
                             45.99999, -179.99999, 123.456,     -33.8688, 1.0 / 3};
    for (double v : values) {
        for (bool bLatitude : {true, false}) {
            const QString s = bLatitude ? core::LatitudeToString(v) : core::LongitudeToString(v);
            const core::CoordinateRead r = bLatitude ? core::LatitudeFromString(s) : core::LongitudeFromString(s);
            ASSERT_TRUE(r.bOk) << s.toStdString();
            // Repeats the rounding of the text: -179.99999 is 10799.9994 minutes, rounded to
            // 10800.00, so 179 degrees 60.00 minutes W has to read back as -180.
            const double dMinutes = std::round(std::fabs(v) * 60 * 100) / 100;
            // The rounding works on the absolute value, so the sign is put back here.
            EXPECT_NEAR(r.dValue, std::copysign(dMinutes / 60, v), 1e-9) << s.toStdString();
        }
    }
}

} // namespace
