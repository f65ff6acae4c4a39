// Safety messages (types 12 and 14) read back from the sentences that carry them: the
// fields before the text, six-bit text at the edges of the character table and up to the
// longest message; and the words of a distress device's text.
#include "core/AisSafety.h"
#include "core/Vdm.h"
#include "sim/AisEncode.h"
#include "support/CaseName.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// The buffer a port holds once the sentences of the message (with their fill bits) are in.
AisBuffer Received(const AisBitWriter& bits)
{
    AisBuffer b;
    AisAssembly assembly;
    for (const QString& sSentence : AisVdmSentences(bits, u'A', 4))
        AisDecodeSentence(sSentence, b, assembly);
    return b;
}

struct TextCase {
    const char* name;
    QString sSent; // as the encoder writes it: "@" is value 0
    QString sRead;
};

class SafetyText : public ::testing::TestWithParam<TextCase> {};

} // namespace

// The same texts through both types: each starts at its own bit, and each is read to the
// message's end.
TEST_P(SafetyText, BroadcastAndAddressed)
{
    const TextCase& c = GetParam();
    const std::optional<AisSafety> broadcast = AisSafetyDecode(Received(AisEncodeSafetyBroadcast(970123456, c.sSent)));
    ASSERT_TRUE(broadcast);
    EXPECT_EQ(broadcast->type, 14);
    EXPECT_EQ(broadcast->text, c.sRead);
    EXPECT_FALSE(broadcast->destination);

    const std::optional<AisSafety> addressed =
        AisSafetyDecode(Received(AisEncodeSafetyAddressed(2320001, 3, 987654321, true, c.sSent)));
    ASSERT_TRUE(addressed);
    EXPECT_EQ(addressed->type, 12);
    EXPECT_EQ(addressed->sequence, 3);
    EXPECT_EQ(addressed->destination, 987654321u);
    EXPECT_TRUE(addressed->retransmitted);
    EXPECT_EQ(addressed->text, c.sRead);
}

INSTANTIATE_TEST_SUITE_P(
    AisSafety, SafetyText,
    ::testing::Values(TextCase{"plain", QStringLiteral("SART ACTIVE"), QStringLiteral("SART ACTIVE")},
                      // Value 32 (blank), 63 ("?"), 27..31 and the punctuation of 33..62.
                      TextCase{"table edges", QStringLiteral("A[\\]^_ !\"#$%&'()*+,-./09:;<=>?Z"),
                               QStringLiteral("A[\\]^_ !\"#$%&'()*+,-./09:;<=>?Z")},
                      TextCase{"value 0 ends the text", QStringLiteral("MOB@ACTIVE"), QStringLiteral("MOB")},
                      TextCase{"value 0 first: empty", QStringLiteral("@SART"), QString()},
                      TextCase{"trailing blanks dropped, leading kept", QStringLiteral("  TEST   "),
                               QStringLiteral("  TEST")},
                      TextCase{"no text", QString(), QString()}),
    testsupport::NamedCase());

// A five-slot message: three sentences, every character held to the last bit; one
// character more does not fit and is not sent.
TEST(AisSafety, LongestMessagesWhole)
{
    QString sLong;
    for (int i = 0; i < 170; ++i)
        sLong += QChar(u'A' + i % 26);
    const AisBitWriter addressed = AisEncodeSafetyAddressed(2320001, 0, 316001234, false, sLong);
    ASSERT_EQ(addressed.Bits(), kAisMaxBits);
    ASSERT_EQ(AisVdmSentences(addressed, u'A', 4).size(), 3);
    const std::optional<AisSafety> a = AisSafetyDecode(Received(addressed));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, sLong.left(156));

    const std::optional<AisSafety> b = AisSafetyDecode(Received(AisEncodeSafetyBroadcast(2320001, sLong)));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, sLong.left(161));
}

// A message cut short: the fields before the text must be whole; a part of a character at
// the end is not read as one.
TEST(AisSafety, ShortMessagesAndOtherTypes)
{
    AisBitWriter w = AisEncodeSafetyAddressed(2320001, 1, 316001234, false, QStringLiteral("AB"));
    w.Resize(71);
    EXPECT_FALSE(AisSafetyDecode(Received(w))) << "no room for the text's start";
    w = AisEncodeSafetyBroadcast(2320001, QStringLiteral("ABC"));
    w.Resize(40 + 6 * 2 + 4);
    const std::optional<AisSafety> cut = AisSafetyDecode(Received(w));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->text, QStringLiteral("AB"));
    w.Resize(39);
    EXPECT_FALSE(AisSafetyDecode(Received(w)));

    AisPositionA p;
    p.lMmsi = 970123456;
    EXPECT_FALSE(AisSafetyDecode(Received(AisEncodePositionA(p))));
}

namespace {
struct WordCase {
    const char* name;
    const char* text;
    bool fromDevice;
    AisDistressWord expected;
};
class DistressWords : public ::testing::TestWithParam<WordCase> {};
} // namespace

TEST_P(DistressWords, Read)
{
    const WordCase& c = GetParam();
    EXPECT_EQ(AisDistressText(QString::fromLatin1(c.text), c.fromDevice), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AisSafety, DistressWords,
    ::testing::Values(WordCase{"sart active", "SART ACTIVE", false, AisDistressWord::Active},
                      WordCase{"mob active any case and blanks", "  mob   Active ", false, AisDistressWord::Active},
                      WordCase{"epirb active in a sentence", "AIS-EPIRB ACTIVE, POS 49N", false,
                               AisDistressWord::Active},
                      WordCase{"sart test from anyone", "SART TEST", false, AisDistressWord::Test},
                      WordCase{"epirb test", "epirb test", true, AisDistressWord::Test},
                      WordCase{"any test from a device", "SELF TEST OK", true, AisDistressWord::Test},
                      WordCase{"test from a vessel is nothing", "RADIO TEST", false, AisDistressWord::None},
                      WordCase{"a word, not a part", "CONTEST", true, AisDistressWord::None},
                      WordCase{"joined words are none", "SARTACTIVE", false, AisDistressWord::None},
                      WordCase{"order matters", "ACTIVE SART", false, AisDistressWord::None},
                      WordCase{"active wins over test", "MOB TEST ENDED, MOB ACTIVE", true, AisDistressWord::Active},
                      WordCase{"empty", "", true, AisDistressWord::None}),
    testsupport::NamedCase());
