/*
 * Pins how a $PNMLS sentence becomes report texts and how a received level converts to dBm. The
 * tests go from a level alone, through whole sentences with the dBm and after-AIS flags on and
 * off, to sentences with a field missing. The sentence tests share one helper with fixed times and
 * channel, so a difference in the result comes from the sentence or the two flags.
 */
#include "core/RxNasaReport.h"

#include <gtest/gtest.h>

namespace {

// One second before kLine, so the printed time tells which was used: 12:04:09 after an AIS
// message, 12:04:10 otherwise.
const QDateTime kLastAis(QDate(2026, 5, 1), QTime(12, 4, 9));
const QDateTime kLine(QDate(2026, 5, 1), QTime(12, 4, 10));

core::RxNasaReport Decode(const char* sSentence, bool bDbm, bool bAfterAis)
{
    return core::RxNasaDecode(QString::fromLatin1(sSentence), bDbm, bAfterAis, kLastAis, u"B", kLine);
}

TEST(RxNasaReport, DbmThroughTheCalibrationPoints)
{
    // A trailing unit is ignored, so "35.5dB" lands between 35 and 40; text without a number still
    // gives a level, not an error.
    struct Case {
        const char* level;
        double dbm;
    } cases[] = {
        {"19", -107.0},     {"29", -87.0},      {"40", -66.999998},      {"22", -100.818182},
        {"35", -75.831168}, {"60", -36.004318}, {"35.5dB", -74.9285705}, {"n/a", -149.770558},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(core::RxNasaDbm(QString::fromLatin1(c.level)), c.dbm, 5e-6) << c.level;
}

TEST(RxNasaReport, ReportLines)
{
    // In dBm the levels print as whole numbers: 35 gives -75.83 and shows as -76. The interval is
    // not converted and runs up to the star, so "3,9" stays together.
    struct Case {
        const char* name;
        const char* sentence;
        bool dbm;
        bool afterAis;
        const char* rxLine;
        const char* aisLine;
        const char* signal;
        const char* threshold;
    } cases[] = {
        {"after AIS, as received", "$PNMLS,35,22,3*hh", false, true, "Time=12:04:09, Ch= B, Sig=35, Thr=22, Int=3",
         "   Sig=35, Thr=22, Int=3", "35", "22"},
        {"after AIS, in dBm", "$PNMLS,35,22,3*hh", true, true, "Time=12:04:09, Ch= B, Sig=-76, Thr=-101, Int=3",
         "   Sig=-76, Thr=-101, Int=3", "-76", "-101"},
        {"not after AIS: own line time, no channel", "$PNMLS,35,22,3*hh", false, false,
         "Time=12:04:10, Sig=35, Thr=22, Int=3", "   Sig=35, Thr=22, Int=3", "35", "22"},
        {"calibration ends in dBm", "$PNMLS,19,40,10*hh", true, true, "Time=12:04:09, Ch= B, Sig=-107, Thr=-67, Int=10",
         "   Sig=-107, Thr=-67, Int=10", "-107", "-67"},
        {"fourth field joins the interval", "$PNMLS,35,22,3,9*hh", false, false,
         "Time=12:04:10, Sig=35, Thr=22, Int=3,9", "   Sig=35, Thr=22, Int=3,9", "35", "22"},
        {"levels not numbers pass as received", "$PNMLS,ab,22,3*hh", false, true,
         "Time=12:04:09, Ch= B, Sig=ab, Thr=22, Int=3", "   Sig=ab, Thr=22, Int=3", "ab", "22"},
    };
    for (const auto& c : cases) {
        const core::RxNasaReport r = Decode(c.sentence, c.dbm, c.afterAis);
        EXPECT_TRUE(r.bOk) << c.name;
        EXPECT_EQ(r.sRxLine, c.rxLine) << c.name;
        EXPECT_EQ(r.sAisLine, c.aisLine) << c.name;
        EXPECT_EQ(r.sSignal, c.signal) << c.name;
        EXPECT_EQ(r.sThreshold, c.threshold) << c.name;
        EXPECT_EQ(r.bSetTarget, c.afterAis) << c.name;
    }
}

TEST(RxNasaReport, MissingFieldsAreErrors)
{
    struct Case {
        const char* name;
        const char* sentence;
        const char* error;
    } cases[] = {
        {"empty signal", "$PNMLS,,22,3*hh", "Error - Signal, "},
        {"no field at all", "$PNMLS", "Error - Signal, "},
        {"no comma after the signal", "$PNMLS,35*hh", "Error - Signal, "},
        {"empty threshold", "$PNMLS,35,,3*hh", "Error - Threshold, "},
        {"no comma after the threshold", "$PNMLS,35,22*hh", "Error - Threshold, "},
        {"empty interval", "$PNMLS,35,22,*hh", "Error - Interval, "},
        {"no checksum star", "$PNMLS,35,22,3", "Error - Interval, "},
    };
    for (const auto& c : cases) {
        // Both flags are on, so an accepted sentence would set the target; that gives the
        // bSetTarget test below its meaning.
        const core::RxNasaReport r = Decode(c.sentence, true, true);
        EXPECT_FALSE(r.bOk) << c.name;
        EXPECT_FALSE(r.bSetTarget) << c.name;
        // The first field that fails names the error, and the whole sentence follows it unchanged.
        EXPECT_EQ(r.sRxLine, QLatin1String(c.error) + QLatin1String(c.sentence)) << c.name;
        EXPECT_TRUE(r.sAisLine.isEmpty()) << c.name;
    }
}

} // namespace
