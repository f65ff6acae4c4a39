/*
 * The tests hold a fast reading of a leading number against a slower decimal parse that defines
 * the right answer. A table fixes the rules, such as where reading stops and what a text without a
 * number gives, and random texts then look for differences the table does not cover.
 */
#include "core/Format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The fast reading must give the decimal parse's double, bit for bit.
void ExpectSame(const QString& s)
{
    // Comparing bytes also tells 0 from -0, which == treats as equal.
    const double dFast = core::LeadingNumber(s), dRule = core::detail::LeadingNumberDecimal(s);
    EXPECT_EQ(std::memcmp(&dFast, &dRule, sizeof dFast), 0) << s.toStdString() << ": " << dFast << " vs " << dRule;
}

TEST(LeadingNumber, FastReadingGivesTheDecimalParse)
{
    struct Case {
        const char* name;
        const char* sText;
        double dValue;
    };
    const Case cases[] = {
        {"MMSI", "366000001", 366000001},
        {"level", "-85", -85},
        {"range", "12.5", 12.5},
        {"decimal below one", "0.05", 0.05},
        {"leading point", ".5", 0.5},
        {"trailing point", "7.", 7},
        {"blanks and plus", " \t+3", 3},
        {"unit after the number", "-85dBm", -85},
        {"second point ends it", "1.2.3", 1.2},
        {"exponent is not read", "1e3", 1},
        {"empty", "", 0},
        {"not available", "n/a", 0},
        {"sign alone", "-", 0},
        {"15 digits", "123456789012345", 123456789012345.0},
        {"16 digits take the general path", "1234567890123456", 1234567890123456.0},
        {"many decimals", "0.1000000000000000000000001", 0.1},
        {"leading zeros", "000012.50", 12.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::LeadingNumber(QString::fromLatin1(c.sText)), c.dValue) << c.name;
        ExpectSame(QString::fromLatin1(c.sText));
    }
    // The table's equality check could not see a lost minus sign on zero.
    EXPECT_TRUE(std::signbit(core::LeadingNumber(QStringLiteral("-0"))));
}

TEST(LeadingNumber, FastReadingAgreesOnGeneratedTexts)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    // Digits stand in the alphabet four times and the point twice, so that many texts resemble
    // numbers. The -1 below excludes the terminating NUL.
    const char alphabet[] = "0123456789012345678901234567890123456789..-+ x";
    for (int i = 0; i < 200000; ++i) {
        QString s;
        // Lengths 0 to 23 fall on both sides of the 15-digit limit of the fast path.
        const int n = static_cast<int>(random() % 24);
        for (int k = 0; k < n; ++k)
            s += QLatin1Char(alphabet[random() % (sizeof alphabet - 1)]);
        ExpectSame(s);
        // Ends at the first mismatch instead of printing up to 200000 of them.
        if (HasFailure())
            return;
    }
}

} // namespace
