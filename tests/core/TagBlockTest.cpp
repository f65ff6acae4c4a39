/*
 * Checks how a line is split into its leading tag blocks and the sentence after them. One table
 * feeds literal lines, good and damaged, and looks at the verdict; a second wraps field lists in
 * blocks whose checksum is computed here, so the verdict is Ok and the field values are what is
 * tested. A last test puts two blocks in a row to show how their fields merge. The result refers
 * into the text it was split from, so the tests keep the line in a named variable.
 */
#include "core/TagBlock.h"

#include "support/CaseName.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using core::TagBlockCheck;

// The split does not test the sentence's own checksum: the table below passes
// "!AIVDM,1,1,,A,15M,0*00" as Ok, though its characters XOR to 6F.
const char* const kSentence = "!AIVDM,1,1,,A,15M:Ih0000000000000000000000,0*35";

// A block around the given fields with its checksum worked out here: "\fields*hh\".
QString Block(const char* sFields)
{
    const QString s = QString::fromLatin1(sFields);
    // The XOR runs over the characters between the opening backslash and the star, both left out.
    // Latin-1 characters stay below 256, so two hexadecimal digits hold the result. For
    // "c:1699999001" it is 56.
    unsigned x = 0;
    for (const QChar c : s)
        x ^= c.unicode();
    // The zero padding matters: an XOR below 16 would otherwise give one digit, which the split
    // reports as NoChecksum. toUpper applies to the digits alone, so the fields keep their case.
    return u'\\' + s + u'*' + QStringLiteral("%1").arg(x, 2, 16, QChar(u'0')).toUpper() + u'\\';
}

// An empty sentence is expected both for a failed block and for a good block with nothing after
// it, so the verdict is needed to tell them apart.
struct CheckCase {
    const char* name;
    const char* line;
    TagBlockCheck check;
    const char* sentence; // what follows the blocks
};

class TagBlockChecks : public ::testing::TestWithParam<CheckCase> {};

// One bad block spoils the line: with a first block ending in a correct 66 and a second in 57
// instead of 56, the verdict is BadChecksum and no sentence comes out.
TEST_P(TagBlockChecks, GiveTheSentenceOnlyWhenEveryBlockPasses)
{
    const CheckCase& c = GetParam();
    // Must outlive t, whose sentence is a view into this string; a temporary passed to the split
    // would leave the view dangling.
    const QString sLine = QString::fromLatin1(c.line);
    const core::TagBlock t = core::TagBlockSplit(sLine);
    EXPECT_EQ(t.check, c.check);
    EXPECT_EQ(t.sSentence, QString::fromLatin1(c.sentence));
    // A line without a block counts as valid too, so callers can feed tagged and untagged lines
    // through the same path.
    EXPECT_EQ(t.Valid(), c.check == TagBlockCheck::None || c.check == TagBlockCheck::Ok);
    if (t.Present()) {
        EXPECT_TRUE(t.sSentence.isEmpty() || t.sSentence.data() >= sLine.data()) << "a view into the line";
    }
}

// Checksums worked out by hand: "s:shore7,c:1699999000" 66, "s:north,c:1699999002" 5F,
// "c:1699999001" 56.
INSTANTIATE_TEST_SUITE_P(
    Lines, TagBlockChecks,
    ::testing::Values(
        CheckCase{"no block", "!AIVDM,1,1,,A,15M:Ih0000000000000000000000,0*35", TagBlockCheck::None,
                  "!AIVDM,1,1,,A,15M:Ih0000000000000000000000,0*35"},
        CheckCase{"empty line", "", TagBlockCheck::None, ""},
        CheckCase{"backslash later in the line", "$GPTXT,a\\b*00", TagBlockCheck::None, "$GPTXT,a\\b*00"},
        CheckCase{"valid block", "\\s:shore7,c:1699999000*66\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::Ok,
                  "!AIVDM,1,1,,A,15M,0*00"},
        CheckCase{"lower-case digits", "\\s:north,c:1699999002*5f\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::Ok,
                  "!AIVDM,1,1,,A,15M,0*00"},
        CheckCase{"two blocks in a row", "\\s:shore7,c:1699999000*66\\\\c:1699999001*56\\!AIVDM,1,1,,A,15M,0*00",
                  TagBlockCheck::Ok, "!AIVDM,1,1,,A,15M,0*00"},
        CheckCase{"block alone", "\\c:1699999001*56\\", TagBlockCheck::Ok, ""},
        CheckCase{"empty block", "\\*00\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::Ok, "!AIVDM,1,1,,A,15M,0*00"},
        CheckCase{"bad checksum", "\\s:shore7,c:1699999000*67\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::BadChecksum, ""},
        CheckCase{"one character changed", "\\s:shore7,c:1699999009*66\\!AIVDM,1,1,,A,15M,0*00",
                  TagBlockCheck::BadChecksum, ""},
        CheckCase{"second block bad", "\\s:shore7,c:1699999000*66\\\\c:1699999001*57\\!AIVDM,1,1,,A,15M,0*00",
                  TagBlockCheck::BadChecksum, ""},
        CheckCase{"no closing backslash", "\\s:shore7,c:1699999000*66!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::NoEnd, ""},
        CheckCase{"no checksum", "\\s:shore7,c:1699999000\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::NoChecksum, ""},
        CheckCase{"one digit", "\\c:1699999001*5\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::NoChecksum, ""},
        CheckCase{"not hexadecimal", "\\c:1699999001*5G\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::NoChecksum, ""},
        CheckCase{"backslashes only", "\\\\!AIVDM,1,1,,A,15M,0*00", TagBlockCheck::NoChecksum, ""}),
    testsupport::NamedCase());

struct FieldCase {
    const char* name;
    const char* fields;
    // Up to a point the number is read as seconds: 86400 gives 86400000. Thirteen digits are
    // milliseconds already, fourteen are refused, and a fraction is cut to milliseconds, .12345
    // giving 123.
    qint64 llTimeMs; // -1: no time
    const char* source;
    const char* text;
    // A group is taken whole or not at all: an id of 4294967296, one past what 32 bits hold,
    // leaves the count at 0 even though "1-2" before it is good.
    std::int32_t lGroupNumber, lGroupCount, lGroupId; // count 0: no group
    qint64 llLineCount;                               // -1: none
};

class TagBlockFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TagBlockFields, AreReadByKey)
{
    const FieldCase& c = GetParam();
    const QString sLine = Block(c.fields) + QLatin1String(kSentence);
    const core::TagBlock t = core::TagBlockSplit(sLine);
    // A field that cannot be read does not fail the block: "c:17e8" still gives Ok, with no time.
    // A failure here therefore points to the checksum or the framing, and the field checks below
    // would mean nothing.
    ASSERT_EQ(t.check, TagBlockCheck::Ok) << sLine.toStdString();
    EXPECT_EQ(t.sSentence, QLatin1String(kSentence));
    EXPECT_EQ(t.bTime, c.llTimeMs >= 0);
    if (c.llTimeMs >= 0) {
        EXPECT_EQ(t.llTimeMs, c.llTimeMs);
    }
    EXPECT_EQ(t.sSource, QString::fromLatin1(c.source));
    EXPECT_EQ(t.sText, QString::fromLatin1(c.text));
    EXPECT_EQ(t.group.lCount, c.lGroupCount);
    // With no group expected, the number and id are left unchecked; the count alone says whether
    // they mean anything.
    if (c.lGroupCount > 0) {
        EXPECT_EQ(t.group.lNumber, c.lGroupNumber);
        EXPECT_EQ(t.group.lId, c.lGroupId);
    }
    EXPECT_EQ(t.bLineCount, c.llLineCount >= 0);
    if (c.llLineCount >= 0) {
        EXPECT_EQ(t.llLineCount, c.llLineCount);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, TagBlockFields,
    ::testing::Values(
        FieldCase{"seconds", "c:1699999000", 1699999000000, "", "", 0, 0, 0, -1},
        FieldCase{"milliseconds with 13 digits", "c:1699999000123", 1699999000123, "", "", 0, 0, 0, -1},
        FieldCase{"fraction of a second", "c:1699999000.25", 1699999000250, "", "", 0, 0, 0, -1},
        FieldCase{"fraction below a millisecond", "c:1699999000.12345", 1699999000123, "", "", 0, 0, 0, -1},
        FieldCase{"few digits are seconds", "c:86400", 86400000, "", "", 0, 0, 0, -1},
        FieldCase{"14 digits are no time", "c:16999990001234", -1, "", "", 0, 0, 0, -1},
        FieldCase{"time with a sign", "c:-1699999000", -1, "", "", 0, 0, 0, -1},
        FieldCase{"time not a number", "c:17e8", -1, "", "", 0, 0, 0, -1},
        FieldCase{"source and group", "g:1-2-1234,s:shore7,c:1699999000", 1699999000000, "shore7", "", 1, 2, 1234, -1},
        FieldCase{"later part of a group", "g:2-2-1234", -1, "", "", 2, 2, 1234, -1},
        FieldCase{"group of two numbers", "g:1-2,s:shore7", -1, "shore7", "", 0, 0, 0, -1},
        FieldCase{"group numbered 0", "g:0-2-5", -1, "", "", 0, 0, 0, -1},
        FieldCase{"group id past 32 bits", "g:1-2-4294967296", -1, "", "", 0, 0, 0, -1},
        FieldCase{"line count and text", "n:157036,t:hello world", -1, "", "hello world", 0, 0, 0, 157036},
        FieldCase{"unknown keys and a bare word", "d:bridge,r:55,x:1,abc,c:1699999000", 1699999000000, "", "", 0, 0, 0,
                  -1},
        FieldCase{"empty fields", ",,s:shore7,,", -1, "shore7", "", 0, 0, 0, -1},
        FieldCase{"a key given twice: the later", "s:first,s:second", -1, "second", "", 0, 0, 0, -1}),
    testsupport::NamedCase());

// Blocks merge key by key, the later value replacing the earlier, and a key absent from the later
// block keeps its earlier value.
TEST(TagBlock, FieldsOfBlocksInARowNearestTheSentenceCount)
{
    // A relay's block first, the receiver's own after it.
    const QString sLine = Block("s:relay,c:1699999900,n:7") + Block("s:shore7,c:1699999000") + QLatin1String(kSentence);
    const core::TagBlock t = core::TagBlockSplit(sLine);
    ASSERT_EQ(t.check, TagBlockCheck::Ok);
    EXPECT_EQ(t.sSource, u"shore7");
    // The time kept is the smaller of the two, 1699999000 against 1699999900, so position decides
    // and not the newer time.
    EXPECT_EQ(t.llTimeMs, 1699999000000);
    EXPECT_EQ(t.llLineCount, 7) << "a key only the first block has";
    EXPECT_EQ(t.sSentence, QLatin1String(kSentence));
}

} // namespace
