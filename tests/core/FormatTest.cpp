/*
 * Checks the number, time and date texts of core/Format.h and the NMEA checksum functions. Many
 * tests compare a quick route with a plain one: FormatNumber with detail::FormatNumberDecimal, the
 * integer functions with QString::number, the checksum with a simple loop. Others ask for the same
 * or neighbouring values again in a different order, so that a text kept from an earlier call
 * cannot stand in for the wrong value.
 */
#include "core/Format.h"
#include "core/Nmea.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    const char* name;
    double value;
    const char* picture;
    const char* expected;
};

TEST(Format, NumberPictures)
{
    const NumberCase cases[] = {
        {"whole", 22.0, "0", "22"},
        {"half away from zero", 2.5, "0", "3"},
        {"negative half away", -2.5, "0", "-3"},
        {"rounds to zero drops sign", -0.4, "0", "0"},
        {"one decimal", 12.25, "0.0", "12.3"},
        {"decimal seen, not binary", 16.445, "00.00", "16.45"},
        {"leading zeros", 7, "00", "07"},
        {"three digits", 5, "000", "005"},
        {"wider than picture", 1234, "00", "1234"},
        {"000.0", 45.06, "000.0", "045.1"},
        {"carry into new digit", 9.96, "0.0", "10.0"},
        {"zero", 0.0, "00.00", "00.00"},
        {"small", 0.004, "0.0", "0.0"},
        {"minutes 59.999", 59.999, "00.00", "60.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::FormatNumber(c.value, c.picture).toStdString(), c.expected) << c.name;
        // Text already in the string has to stay in front of the number.
        QString s = QStringLiteral("x=");
        core::AppendNumber(s, c.value, c.picture);
        EXPECT_EQ(s.toStdString(), std::string("x=") + c.expected) << c.name;
    }
}

TEST(Format, IntegerTexts)
{
    // The smallest qint64 has no positive counterpart, so negating it to get at its digits would
    // overflow.
    for (const qint64 l : {qint64(0), qint64(7), qint64(-7), qint64(10), qint64(99), qint64(100), qint64(-101),
                           qint64(1009), qint64(366000001), qint64(211129800), std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::min()}) {
        EXPECT_EQ(core::IntegerText(l), QString::number(l));
        QString s = QStringLiteral("Id=");
        core::AppendInteger(s, l);
        EXPECT_EQ(s, QStringLiteral("Id=") + QString::number(l));
        // In place, and never through a copy that shares the characters.
        QString sOwn = QStringLiteral("12345678901234567890");
        // The copy shares its characters with sOwn until one of them changes, so writing in place
        // without detaching first would alter both.
        const QString sShared = sOwn;
        core::AssignInteger(sOwn, l);
        EXPECT_EQ(sOwn, QString::number(l));
        EXPECT_EQ(sShared, "12345678901234567890");
        // Assigning a short number after a longer one shows that no old digits are left behind.
        core::AssignInteger(sOwn, 42);
        EXPECT_EQ(sOwn, "42");
    }
    // Adding in place, across carries and into a new digit, and through a shared copy.
    for (qint64 l : {qint64(0), qint64(7), qint64(8), qint64(98), qint64(99), qint64(1999998), qint64(366000001)})
        for (int iAdd = 0; iAdd <= 9; ++iAdd) {
            QString s = core::IntegerText(l);
            const QString sBefore = s;
            core::AddToInteger(s, iAdd);
            ASSERT_EQ(s, QString::number(l + iAdd)) << l << "+" << iAdd;
            ASSERT_EQ(sBefore, QString::number(l));
        }
    // More numbers than texts kept, each asked for again in another order.
    std::vector<qint64> values;
    // Mixes large, small and negative numbers, with no value occurring twice.
    for (qint64 l = 0; l < 6000; ++l)
        values.push_back(l % 3 == 0 ? 200000000 + l * 7919 : l % 3 == 1 ? l : -l * 31);
    // The second pass goes backwards, so the numbers asked for last come first.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < values.size(); ++i) {
            const qint64 l = values[pass == 0 ? i : values.size() - 1 - i];
            ASSERT_EQ(core::IntegerText(l), QString::number(l)) << l;
        }
}

TEST(Format, FastPathAgreesWithTheDecimalPath)
{
    // Values of every magnitude the window formats, and values sitting on a half.
    std::uint64_t seed = 88172645463325252ull;
    // Each call changes seed through the reference, so the values depend on the order of the
    // calls.
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    const char* pictures[] = {"0", "0.0", "00", "000", "00.00", "000.0"};
    for (int i = 0; i < 50000; ++i) {
        // The scale runs from 0.001 to 100000, which takes the values up to nearly 200 million.
        const double scale = std::pow(10.0, static_cast<int>(next() % 9) - 3);
        double v = static_cast<double>(next() % 2000000) / 1000.0 * scale;
        // Rounds to a multiple of 0.005: 16.4437 * 200 is 3288.74, rounded to 3289, which gives
        // 16.445, a half in the last place of "00.00".
        if (i % 3 == 0)
            v = std::round(v * 200) / 200; // exact halves of the last unit, in decimal
        if (next() % 2)
            v = -v;
        for (const char* pic : pictures)
            ASSERT_EQ(core::FormatNumber(v, pic), core::detail::FormatNumberDecimal(v, pic)) << v << " " << pic;
    }
}

TEST(Format, RepeatedNumbersKeepTheirTexts)
{
    // Whole units of "0" and "0.0" around the texts made once and kept, and values on
    // either side of zero: asked twice, each gives the text of the decimal path.
    for (int pass = 0; pass < 2; ++pass) {
        for (int u = 0; u <= 4200; ++u) {
            // The first three round to u, -u and u. The fourth is a half and rounds up to u as
            // well, except at u = 0, where -0.5 gives -1.
            for (const double v : {double(u), -double(u), u + 0.49, u - 0.5})
                ASSERT_EQ(core::FormatNumber(v, "0"), core::detail::FormatNumberDecimal(v, "0")) << v;
            for (const double v : {u / 10.0, -u / 10.0, u / 10.0 + 0.04})
                ASSERT_EQ(core::FormatNumber(v, "0.0"), core::detail::FormatNumberDecimal(v, "0.0")) << v;
        }
    }
    // Whole tenths and units of the fields, as their numbers format.
    for (std::uint32_t u = 0; u < 70000; u += u < 5000 ? 1 : 997) {
        // The second argument is the number of decimals the units stand for: 45 with 1 is 4.5.
        ASSERT_EQ(core::UnitsText(u, 1), core::FormatNumber(u / 10.0, "0.0")) << u;
        ASSERT_EQ(core::UnitsText(u, 0), core::FormatNumber(u, "0")) << u;
    }
    // -0.04 rounds to zero and loses its sign, while -0.06 rounds to a whole tenth and keeps it.
    EXPECT_EQ(core::FormatNumber(-0.04, "0.0"), "0.0");
    EXPECT_EQ(core::FormatNumber(-0.06, "0.0"), "-0.1");
    EXPECT_EQ(core::FormatNumber(409.6, "0.0"), "409.6");
    // A text kept for one picture must not be returned for another.
    EXPECT_EQ(core::FormatNumber(7, "00"), "07") << "another picture of the same units";
    EXPECT_EQ(core::FormatNumber(7, "0"), "7");
}

// The day is below 13, so a swap of day and month would show: FormatDate puts the month first,
// FormatDdMmYy the day.
TEST(Format, DatesNeverUseTheLocale)
{
    const QDateTime dt(QDate(2026, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(core::FormatTime(dt), "09:05:03");
    EXPECT_EQ(core::FormatDate(dt), "03/07/2026");
    EXPECT_EQ(core::FormatDdMmYy(dt.date()), "070326");
    EXPECT_EQ(core::SecondsOfDay(dt), 9 * 3600 + 5 * 60 + 3);
}

// Milliseconds are dropped, not rounded, so 09:05:03.999 is still 09:05:03.
TEST(Format, TimesInARowEachGiveTheirOwnText)
{
    // The same second again, its next millisecond, the next second, back, and an invalid time.
    const QTime times[] = {QTime(9, 5, 3),    QTime(9, 5, 3),    QTime(9, 5, 3, 999), QTime(9, 5, 4),
                           QTime(9, 5, 3, 1), QTime(23, 59, 59), QTime(0, 0),         QTime(0, 0, 0, 1)};
    for (const QTime& t : times)
        EXPECT_EQ(core::FormatTime(t), t.toString(QStringLiteral("hh:mm:ss"))) << t.toString().toStdString();
    // An invalid time is asked for twice with a valid one between, and must give its own text and
    // not the 12:00:00 before it.
    const QString sInvalid = core::FormatTime(QTime());
    EXPECT_EQ(core::FormatTime(QTime(12, 0)), "12:00:00");
    EXPECT_EQ(core::FormatTime(QTime()), sInvalid);
    QString sCopy = core::FormatTime(QTime(12, 0));
    // QString shares its characters between copies, so the append has to detach sCopy from any
    // text held by the formatter.
    sCopy += u'!';
    EXPECT_EQ(core::FormatTime(QTime(12, 0)), "12:00:00") << "a changed copy leaves the text";
}

// Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2 and
// "1e3" gives 1. Leading blanks are skipped, but a blank after the sign ends it. Without digits
// the result is 0, the same as for a real zero.
TEST(Format, LeadingNumber)
{
    struct Case {
        const char* text;
        double expected;
    } cases[] = {{"-85", -85}, {"-85dBm", -85}, {"12.5", 12.5}, {"", 0},    {"n/a", 0},  {"  7", 7},    {"1.2.3", 1.2},
                 {"+3", 3},    {"1e3", 1},      {"-", 0},       {"- 5", 0}, {".5", 0.5}, {"35.5", 35.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(core::LeadingNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// The checksum is the XOR of all characters after the first, written as two upper-case hex digits.
// An empty text and a lone start character leave nothing to combine and give 00.
TEST(Nmea, Checksum)
{
    EXPECT_EQ(core::NmeaChecksum(u"$GPGLL,4916.45,N,12311.12,W,225444,A"), "31");
    EXPECT_EQ(core::NmeaChecksum(u"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"), "5C");
    EXPECT_EQ(core::NmeaChecksum(u"$"), "00");
    EXPECT_EQ(core::NmeaChecksum(u""), "00");
    EXPECT_EQ(core::NmeaChecksum(u"$\x0a"), "0A");
    EXPECT_EQ(core::NmeaChecksum(QString(QChar(0xFF)).prepend('$')), "FF");

    EXPECT_TRUE(core::NmeaChecksumMatches(u"$GPGLL,4916.45,N,12311.12,W,225444,A", u"31"));
    EXPECT_TRUE(core::NmeaChecksumMatches(u"$\x0a", u"0A"));
    EXPECT_FALSE(core::NmeaChecksumMatches(u"$\x0a", u"0a")); // upper case only
    EXPECT_FALSE(core::NmeaChecksumMatches(u"$GPGLL,4916.45,N,12311.12,W,225444,A", u"13"));
    // Both digits are needed: a single 0 does not match 00.
    EXPECT_FALSE(core::NmeaChecksumMatches(u"$", u"0"));

    // Every length, with characters of a high byte (only the low byte counts).
    QString s = QStringLiteral("!");
    // The checks come before the append, so the first round covers the start character alone and
    // the last one 39 characters after it.
    for (int i = 0; i < 40; ++i) {
        unsigned x = 0;
        for (qsizetype k = 1; k < s.size(); ++k)
            x ^= s[k].unicode() & 0xFFu;
        const QString sHex = QStringLiteral("%1").arg(x, 2, 16, QChar('0')).toUpper();
        EXPECT_EQ(core::NmeaChecksum(s), sHex) << i;
        EXPECT_TRUE(core::NmeaChecksumMatches(s, sHex)) << i;
        // Every third character lies above 0xFF: the first is 0x0141, which counts as 0x41 and
        // makes the next checksum 41.
        s += QChar(static_cast<char16_t>(i % 3 == 0 ? 0x0141 + 37 * i : 0x21 + 5 * i));
    }
}

} // namespace
