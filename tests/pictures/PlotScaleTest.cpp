// The plot's scale choice: fitted to the stations heard, stepped along the list of scales.
#include "pictures/PlotScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace pictures;

namespace {
// NaN compares false with every number, so a plain search of the list would not place it; the
// cases expect it to count as no station.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(PlotScale, FitsTheFarthestStation)
{
    struct Case {
        const char* name;
        double farthestNm;
        double scaleNm;
    };
    // A range equal to a scale takes that scale, 2 giving 2, while 2.01 moves on to 5. Ranges past
    // the last scale are held at 100.
    const Case cases[] = {
        {"nothing heard", 0, 0.5},
        {"not a number", kNaN, 0.5},
        {"negative", -3, 0.5},
        {"inside the smallest", 0.2, 0.5},
        {"on a ring exactly", 2, 2},
        {"just beyond a ring", 2.01, 5},
        {"between 20 and 50", 31, 50},
        {"the largest", 100, 100},
        {"beyond every scale", 450, 100},
        {"infinite", std::numeric_limits<double>::infinity(), 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScaleNm(ScaleIndexFor(c.farthestNm)), c.scaleNm) << c.name;
}

TEST(PlotScale, FitsWhereMostStationsAre)
{
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> rangesNm;
        double scaleNm;
    };
    // The scale need not reach every station: of 0.8 and 8 the nearer gives 1, and the 890 among
    // five is passed over, so 4 gives 5. NaN, negative and infinite ranges do not count, which
    // leaves 1.5 alone and gives 2.
    const std::vector<Case> cases = {
        {"nothing heard", {}, 0.5},
        {"one station", {3.2}, 5},
        {"two: the nearer", {0.8, 8}, 1},
        {"a harbour and one far off", {0.2, 0.4, 0.5, 0.7, 0.9, 1.1, 1.2, 1.4, 1.5, 1.8, 890}, 2},
        {"five with one far off", {1, 1.5, 2, 4, 890}, 5},
        {"ten evenly out to 40 nm", {4, 8, 12, 16, 20, 24, 28, 32, 36, 40}, 50},
        {"ranges that are none", {kNaN, -1, kInf, 1.5}, 2},
        {"all beyond every scale", {300, 400, 450}, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScaleNm(FitScaleIndex(c.rangesNm)), c.scaleNm) << c.name;
}

TEST(PlotScale, StepsStayOnTheList)
{
    struct Case {
        const char* name;
        int from;
        int steps;
        double scaleNm;
    };
    // The first number is an index, not a range: index 3 is 5 nm, so one step out gives 10 and one
    // in gives 2. Sums past either end stop there, 2 + 20 giving the last index, 7.
    const Case cases[] = {
        {"one out", 3, 1, 10},
        {"one in", 3, -1, 2},
        {"in past the smallest", 0, -1, 0.5},
        {"out past the largest", 7, 1, 100},
        {"a wheel's many notches", 2, 20, 100},
        {"far in", 5, -50, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScaleNm(StepScale(c.from, c.steps)), c.scaleNm) << c.name;
}
