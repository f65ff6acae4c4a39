/*
 * Checks that a sentence is classed by its first six characters: an exclamation mark, two capital
 * letters for the talker, then VDM or VDO. Anything else is Other, and what follows the address
 * has no influence.
 */
#include "core/Talker.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using core::AisSentenceKind;

struct KindCase {
    const char* name;
    // "!AZVDM" passes with no fields at all, while "!AIVD" is one character short. "[" comes right
    // after Z in ASCII and so tests the upper end of the letter range. "!IVDM,1" is long enough,
    // but its talker would be "IV" and its type "DM,".
    const char* sentence;
    AisSentenceKind kind;
};

class AisSentenceKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(AisSentenceKinds, FromTheAddress)
{
    EXPECT_EQ(core::AisSentenceKindOf(QString::fromLatin1(GetParam().sentence)), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AisSentenceKinds,
    ::testing::Values(KindCase{"mobile station", "!AIVDM,1,1,,A,15M,0*00", AisSentenceKind::Vdm},
                      KindCase{"base station", "!BSVDM,1,1,,A,15M,0*00", AisSentenceKind::Vdm},
                      KindCase{"shore station", "!SAVDM,1,1,,A,15M,0*00", AisSentenceKind::Vdm},
                      KindCase{"first and last letter", "!AZVDM", AisSentenceKind::Vdm},
                      KindCase{"own station", "!AIVDO,1,1,,,15M,0*00", AisSentenceKind::Vdo},
                      KindCase{"own base station", "!ABVDO", AisSentenceKind::Vdo},
                      KindCase{"dollar start", "$AIVDM,1,1,,A,15M,0*00", AisSentenceKind::Other},
                      KindCase{"lower-case talker", "!aiVDM,1,1,,A,15M,0*00", AisSentenceKind::Other},
                      KindCase{"digit in talker", "!A1VDM,1,1,,A,15M,0*00", AisSentenceKind::Other},
                      KindCase{"letter past Z", "!A[VDM", AisSentenceKind::Other},
                      KindCase{"other sentence", "!AIVDL,1,1,,A,15M,0*00", AisSentenceKind::Other},
                      KindCase{"other type", "!AIABM,1,1,,A,15M,0*00", AisSentenceKind::Other},
                      KindCase{"too short", "!AIVD", AisSentenceKind::Other},
                      KindCase{"one-letter talker", "!IVDM,1", AisSentenceKind::Other}),
    testsupport::NamedCase());

} // namespace
