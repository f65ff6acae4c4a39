/*
 * Checks core::ParseDecimal, which accepts an optional sign, digits and one point with blanks
 * around them, and returns false for other texts, such as those with an exponent or a decimal
 * comma.
 */
#include "core/Decimal.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// At least one digit is needed, on either side of the point. In the last case the adjacent
// literals join into a single number beyond the range of a double, which is refused and not
// returned as infinity.
TEST(Decimal, PlainNumbersOnly)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"whole", "30", true, 30},
        {"minutes", "16.45", true, 16.45},
        {"blanks around and a sign", " -3.5\t", true, -3.5},
        {"plus sign", "+7", true, 7},
        {"no integer digits", ".5", true, 0.5},
        {"no decimals", "7.", true, 7},
        {"empty", "", false, 0},
        {"blanks only", "  ", false, 0},
        {"point only", ".", false, 0},
        {"sign only", "-", false, 0},
        {"decimal comma", "1,5", false, 0},
        {"exponent", "1e3", false, 0},
        {"two points", "1.2.3", false, 0},
        {"blank inside", "1 2", false, 0},
        {"trailing letter", "12a", false, 0},
        {"too long for a double",
         "1"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000",
         false, 0},
    };
    for (const auto& c : cases) {
        // No case expects -1, so it shows whether the output was written.
        double d = -1;
        EXPECT_EQ(core::ParseDecimal(QString::fromLatin1(c.text), d), c.ok) << c.name;
        // A failed parse has to leave the caller's variable as it was.
        EXPECT_EQ(d, c.ok ? c.value : -1) << c.name;
    }
}

} // namespace
