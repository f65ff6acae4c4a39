/*
 * The tests feed NMEA sentences to the GLL and RMC decoders and compare the resulting fix with
 * expected texts and numbers. Test bodies are written without a checksum; a helper appends it, and
 * the decoder gets the full sentence together with a fixed reception time. Both decoders produce
 * the same log line for the same position, which is why they share one expected text. The last
 * test follows the path from a decoded GLL fix to an output RMC sentence, using the raw field
 * texts that the fix keeps beside the formatted ones.
 */
#include "core/Gps.h"

#include "core/Nmea.h"

#include <gtest/gtest.h>

namespace {

// This is the source of "Time=" in the log line, while "Utc=" comes from the sentence. The two
// differ in most fixtures (10:15:02 against 22:54:44), so a decoder that mixed them up would fail.
const QDateTime kReceived(QDate(2026, 5, 1), QTime(10, 15, 2));

// Expected texts contain the degree sign, which takes two bytes in UTF-8. Reading them as Latin-1
// would give two characters and no comparison would match.
QString Q(const char* s) { return QString::fromUtf8(s); }

// A sentence with its checksum, so that the fixtures are lines a GPS could send.
QString Sentence(const char* sBody)
{
    // The checksum function gets the body with its leading '$' and without the '*'. Its result is
    // appended as it is, so the helper relies on it returning exactly the text that follows the
    // star.
    const QString s = QString::fromLatin1(sBody);
    return s + '*' + core::NmeaChecksum(s);
}

// The decimal values in the tables belong to this position: 49 + 16.45/60 = 49.2741666667, and 123
// + 11.12/60 = 123.1853333333, negative because it is west.
const char* const kVancouverLine = "Time=10:15:02, Utc=22:54:44, Lat=49°16.45'N, Lon=123°11.12'W";

TEST(Gps, GllPositions)
{
    // Two rows show how text and number relate. Minutes of 16.4512 are displayed as 16.45, but the
    // number keeps all decimals (49.2741866667). Values out of range are converted, not refused:
    // 99 degrees 75.00 minutes becomes 100.25, and the text carries the surplus minutes into the
    // degrees, giving 100°15.00'.
    struct Case {
        const char* name;
        const char* body;
        const char* logLine;
        double lat;
        double lon;
        const char* gllTime;
    } cases[] = {
        {"north west", "$GPGLL,4916.45,N,12311.12,W,225444,A", kVancouverLine, 49.2741666667, -123.1853333333,
         "225444"},
        {"fractions of a second dropped", "$GPGLL,4916.45,N,12311.12,W,225444.00,A", kVancouverLine, 49.2741666667,
         -123.1853333333, "225444"},
        {"mode indicator after the status, other talker", "$GNGLL,4916.45,N,12311.12,W,225444,A,A", kVancouverLine,
         49.2741666667, -123.1853333333, "225444"},
        {"south east", "$GPGLL,3351.20,S,01824.50,E,101500,A",
         "Time=10:15:02, Utc=10:15:00, Lat=33°51.20'S, Lon=018°24.50'E", -33.8533333333, 18.4083333333, "101500"},
        {"more decimals shown rounded", "$GPGLL,4916.4512,N,12311.1249,W,225444,A", kVancouverLine, 49.2741866667,
         -123.1854150000, "225444"},
        {"no range check", "$GPGLL,9975.00,N,19999.00,E,000000,A",
         "Time=10:15:02, Utc=00:00:00, Lat=100°15.00'N, Lon=200°39.00'E", 100.25, 200.65, "000000"},
    };
    for (const auto& c : cases) {
        const QString s = Sentence(c.body);
        const core::GpsGllFix fix = core::GpsDecodeGll(s, kReceived);
        // Stops at the first row that does not decode, as the fields checked below have no meaning
        // then. The log line is printed because it holds the error text on failure.
        ASSERT_TRUE(fix.bOk) << c.name << ": " << fix.sLogLine.toStdString();
        EXPECT_EQ(fix.sLogLine, Q(c.logLine)) << c.name;
        // The separate position texts must be the same ones that end the log line, so a display
        // and the log cannot disagree.
        EXPECT_TRUE(fix.sLogLine.endsWith(QStringLiteral("Lat=") + fix.sLatitude + ", Lon=" + fix.sLongitude))
            << c.name;
        // The table gives ten decimals, so its own rounding error is at most 5e-11, well inside
        // this tolerance.
        EXPECT_NEAR(fix.dLatitude, c.lat, 1e-9) << c.name;
        EXPECT_NEAR(fix.dLongitude, c.lon, 1e-9) << c.name;
        EXPECT_EQ(fix.sGllTime, c.gllTime) << c.name;
    }
    // Checks the two forms of the position side by side: the formatted text for display, and the
    // received field with its hemisphere letter, joined by a comma, for building an RMC sentence.
    const core::GpsGllFix fix = core::GpsDecodeGll(Sentence("$GPGLL,4916.45,N,12311.12,W,225444,A"), kReceived);
    EXPECT_EQ(fix.sLatitude, Q("49°16.45'N"));
    EXPECT_EQ(fix.sLongitude, Q("123°11.12'W"));
    EXPECT_EQ(fix.sGllLatitude, "4916.45,N");
    EXPECT_EQ(fix.sGllLongitude, "12311.12,W");
}

// The checks run in the order of the fields: latitude, its hemisphere, longitude, its hemisphere,
// time, status. The first one to fail names the error, so a sentence with empty fields and status
// V reports the latitude. A raw position text is stored once both its value and its hemisphere
// letter have passed, which is why a bad latitude sign leaves it empty but a bad longitude does
// not clear the latitude.
TEST(Gps, GllFailuresKeepWhatPassed)
{
    struct Case {
        const char* name;
        const char* body;
        const char* error;
        const char* gllLatitude;
        const char* gllLongitude;
    } cases[] = {
        {"no fix, all fields empty", "$GPGLL,,,,,,V", "Error - Latitude, ", "", ""},
        {"latitude of one character", "$GPGLL,4,N,12311.12,W,225444,A", "Error - Latitude, ", "", ""},
        {"letters in the minutes", "$GPGLL,49x6.45,N,12311.12,W,225444,A", "Error - Latitude, ", "", ""},
        {"degrees only, no minutes", "$GPGLL,49,N,12311.12,W,225444,A", "Error - Latitude, ", "", ""},
        {"lower-case hemisphere", "$GPGLL,4916.45,n,12311.12,W,225444,A", "Error - Latitude Sign, ", "", ""},
        {"empty longitude", "$GPGLL,4916.45,N,,W,225444,A", "Error - Longitude, ", "4916.45,N", ""},
        {"exponent is no decimal", "$GPGLL,4916.45,N,1231e1,W,225444,A", "Error - Longitude, ", "4916.45,N", ""},
        {"older form without time", "$GPGLL,4916.45,N,12311.12,W", "Error - Longitude Sign, ", "4916.45,N", ""},
        {"lower-case east", "$GPGLL,4916.45,N,12311.12,e,225444,A", "Error - Longitude Sign, ", "4916.45,N", ""},
        {"time of five characters", "$GPGLL,4916.45,N,12311.12,W,22544,A", "Error - Time, ", "4916.45,N", "12311.12,W"},
        {"no comma after the time", "$GPGLL,4916.45,N,12311.12,W,225444", "Error - Time, ", "4916.45,N", "12311.12,W"},
        {"status V", "$GPGLL,4916.45,N,12311.12,W,225444,V", "Error - Time Valid, ", "4916.45,N", "12311.12,W"},
        {"no status", "$GPGLL,4916.45,N,12311.12,W,225444,", "Error - Time Valid, ", "4916.45,N", "12311.12,W"},
    };
    for (const auto& c : cases) {
        const QString s = Sentence(c.body);
        const core::GpsGllFix fix = core::GpsDecodeGll(s, kReceived);
        EXPECT_FALSE(fix.bOk) << c.name;
        // On failure the log line is the error label followed by the whole sentence as received,
        // checksum included.
        EXPECT_EQ(fix.sLogLine, QLatin1String(c.error) + s) << c.name;
        // The formatted texts appear on full success alone, unlike the raw ones checked next.
        EXPECT_TRUE(fix.sLatitude.isEmpty() && fix.sLongitude.isEmpty()) << c.name;
        EXPECT_EQ(fix.sGllLatitude, c.gllLatitude) << c.name;
        EXPECT_EQ(fix.sGllLongitude, c.gllLongitude) << c.name;
        // The time stays empty even where its own field was good and the status failed. Building
        // an RMC sentence from such a fix then yields nothing.
        EXPECT_TRUE(fix.sGllTime.isEmpty()) << c.name;
    }
}

// RMC carries time and status before the position, so they are checked first here. The row with
// empty speed and course shows that those fields are not needed for a fix.
TEST(Gps, RmcChecks)
{
    struct Case {
        const char* name;
        const char* body;
        const char* error; // nullptr: decodes
    } cases[] = {
        {"valid", "$GPRMC,225444,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", nullptr},
        {"fractions of a second", "$GPRMC,225444.00,A,4916.45,N,12311.12,W,,,191194,,", nullptr},
        {"time of five characters", "$GPRMC,22544,A,4916.45,N,12311.12,W,0.0,0.0,191194,,", "Error - Time, "},
        {"status V", "$GPRMC,225444,V,4916.45,N,12311.12,W,0.0,0.0,191194,,", "Error - Time Valid, "},
        {"empty latitude", "$GPRMC,225444,A,,N,12311.12,W,0.0,0.0,191194,,", "Error - Latitude, "},
        {"latitude not a number", "$GPRMC,225444,A,4916.4x,N,12311.12,W,0.0,0.0,191194,,", "Error - Latitude, "},
        {"lower-case hemisphere", "$GPRMC,225444,A,4916.45,s,12311.12,W,0.0,0.0,191194,,", "Error - Latitude Sign, "},
        {"empty longitude", "$GPRMC,225444,A,4916.45,N,,W,0.0,0.0,191194,,", "Error - Longitude, "},
        {"longitude of three characters", "$GPRMC,225444,A,4916.45,N,123,W,0.0,0.0,191194,,", "Error - Longitude, "},
        {"ends after the longitude hemisphere", "$GPRMC,225444,A,4916.45,N,12311.12,W", "Error - Longitude Sign, "},
    };
    for (const auto& c : cases) {
        const QString s = Sentence(c.body);
        const core::GpsFix fix = core::GpsDecodeRmc(s, kReceived);
        // A null error marks a row that must decode; testing it first also keeps the null pointer
        // out of the QLatin1String below.
        if (!c.error) {
            ASSERT_TRUE(fix.bOk) << c.name << ": " << fix.sLogLine.toStdString();
            EXPECT_EQ(fix.sLogLine, Q(kVancouverLine)) << c.name;
            EXPECT_EQ(fix.sLatitude, Q("49°16.45'N")) << c.name;
            EXPECT_EQ(fix.sLongitude, Q("123°11.12'W")) << c.name;
            EXPECT_NEAR(fix.dLongitude, -123.1853333333, 1e-9) << c.name;
        } else {
            EXPECT_FALSE(fix.bOk) << c.name;
            EXPECT_EQ(fix.sLogLine, QLatin1String(c.error) + s) << c.name;
            EXPECT_TRUE(fix.sLatitude.isEmpty()) << c.name;
        }
    }
    // The decoding rows above are all north and west, so this sentence covers the other two
    // hemisphere letters.
    const core::GpsFix south =
        core::GpsDecodeRmc(Sentence("$GPRMC,101500,A,3351.20,S,01824.50,E,0.0,0.0,010526,,"), kReceived);
    EXPECT_EQ(south.sLogLine, Q("Time=10:15:02, Utc=10:15:00, Lat=33°51.20'S, Lon=018°24.50'E"));
}

TEST(Gps, RmcFromGll)
{
    // A day above 12 makes a swap of day and month visible: the date must come out as 171206. The
    // expected checksum 7F is written out here, so this line also tests the checksum function,
    // which the fixtures made by Sentence cannot do.
    const QDate december17(2006, 12, 17);
    EXPECT_EQ(core::OutputRmcSentence(u"225444", u"4916.45,N", u"12311.12,W", december17),
              "$ECRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,171206,0.0,E*7F");
    // The GLL texts go out as received, with their own number of decimals.
    const core::GpsGllFix fix = core::GpsDecodeGll(Sentence("$GPGLL,4916.4512,S,00511.1,E,010203.5,A"), kReceived);
    ASSERT_TRUE(fix.bOk);
    // The fraction of a second is already gone from the fix (010203.5 became 010203), and the
    // single-digit day and month must be padded: 5 January 2026 gives 050126.
    const QString rmc = core::OutputRmcSentence(fix.sGllTime, fix.sGllLatitude, fix.sGllLongitude, QDate(2026, 1, 5));
    EXPECT_EQ(rmc, Sentence("$ECRMC,010203,A,4916.4512,S,00511.1,E,0.0,000.0,050126,0.0,E"));

    // An empty text is what a failed GLL decode leaves behind. One missing part is enough to
    // suppress the output, so no incomplete sentence goes out.
    struct Case {
        const char* name;
        const char16_t* time;
        const char16_t* lat;
        const char16_t* lon;
    } missing[] = {
        {"no time (status was not A)", u"", u"4916.45,N", u"12311.12,W"},
        {"no latitude", u"225444", u"", u"12311.12,W"},
        {"no longitude", u"225444", u"4916.45,N", u""},
    };
    for (const auto& c : missing)
        EXPECT_TRUE(core::OutputRmcSentence(c.time, c.lat, c.lon, december17).isEmpty()) << c.name;
}

} // namespace
