/*
 * Checks the AIS message encoder by sending its output back through the program's own decoder. A
 * test fills a message structure, has it packed into a bit writer and turned into AIVDM sentences,
 * and passes these to Decode, which rebuilds the six-bit buffer. The fields are then read from
 * that buffer at their bit positions, or through the same getters that serve received messages.
 * One known public sentence ties the encoder to something outside this round trip. Further tests
 * cover bit writing, armouring, sentence splitting, raw value conversion and the compile-time
 * check on field order.
 */
#include "sim/AisEncode.h"
#include "core/AisFields.h"
#include "core/AisPayload.h"
#include "core/Nmea.h"
#include "core/Vdm.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>

namespace {

using core::AisDecodeAction;

// Feeds the sentences of one message into a fresh buffer as a port would, checking
// that each is well formed: checksum, length, and that only the last completes it.
core::AisBuffer Decode(const QStringList& sentences, QString* pChannel = nullptr)
{
    // The buffer and the assembly state live across the loop, because the parts of a message are
    // joined in them. The checks are EXPECTs since ASSERT cannot be used in a function that
    // returns a value.
    core::AisBuffer b;
    core::AisAssembly a;
    for (int i = 0; i < sentences.size(); ++i) {
        const QString& s = sentences[i];
        // NMEA 0183 allows 82 characters including the closing CR and LF, which the string does
        // not hold, hence the + 2.
        EXPECT_LE(s.size() + 2, 82) << s.toStdString();
        // The sentence ends in "*" and two checksum digits, so the star is third from the end.
        const int iStar = int(s.size()) - 3;
        EXPECT_EQ(s.mid(iStar, 1), "*") << s.toStdString();
        EXPECT_EQ(s.mid(iStar + 1), core::NmeaChecksum(s.left(iStar))) << s.toStdString();
        const core::AisDecodeResult r = core::AisDecodeSentence(s, b, a);
        // An earlier part that already completed the message, or a last part that left it pending,
        // fails the check below.
        const bool bLast = i + 1 == sentences.size();
        EXPECT_EQ(r.action, bLast ? AisDecodeAction::Complete : AisDecodeAction::Pending) << s.toStdString();
        if (bLast && pChannel)
            *pChannel = r.sChannel;
    }
    return b;
}

// Six-bit ASCII back to text, trailing "@" (no character) removed.
QString Text(const core::AisBuffer& b, int iStart, int iChars)
{
    QString s;
    for (int k = 0; k < iChars; ++k) {
        const int v = int(core::AisBits(b, iStart + 6 * k, 6));
        // Six-bit codes 0 to 31 stand for "@" to "_", and 32 to 63 are their own ASCII codes: 1
        // becomes "A" (65), 48 stays "0".
        s.append(QChar(v < 32 ? v + 64 : v));
    }
    // Only the padding at the end goes. A trailing blank stays, which the test of a cut ship name
    // relies on.
    while (s.endsWith(u'@'))
        s.chop(1);
    return s;
}

// Short forms for raw fields; bit positions count from 0 at the start of the message. The signed
// form below reads the field as two's complement, so a set top bit gives a negative number.
std::uint32_t U(const core::AisBuffer& b, int iStart, int iWidth) { return core::AisBits(b, iStart, iWidth); }
std::int32_t S(const core::AisBuffer& b, int iStart, int iWidth) { return core::AisBitsSigned(b, iStart, iWidth); }

TEST(AisEncode, KnownPositionReportGivesThePublicSentence)
{
    // The fields of "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C" as our reader
    // gives them.
    core::AisPositionA p;
    // Raw units throughout: coordinates in 1/10000 minute, so 28549700 / 600000 is about 47.5828
    // degrees, and course in tenths, so 510 is 51.0 degrees.
    p.lMmsi = 477553000;
    p.iNavStatus = 5;
    p.iRot = 0;
    p.iSog = 0;
    p.lLongitude = -73407500;
    p.lLatitude = 28549700;
    p.iCog = 510;
    p.iHeading = 181;
    p.iSecond = 15;
    p.lRadio = 149208;
    // The sequence number 7 must not appear: a message that fits one sentence leaves that field
    // empty, as the expected text shows.
    const QStringList s = core::AisVdmSentences(core::AisEncodePositionA(p), u'B', 7);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0], "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C");
}

TEST(AisEncode, BitWriterFields)
{
    // The value is 64 bits wide so that one column can hold both 0xDEADBEEF and negative numbers.
    struct Case {
        const char* name;
        int iStart;
        int iWidth;
        std::int64_t value; // written signed when negative
        std::uint32_t uRaw;
    } cases[] = {
        {"crosses a six-bit boundary", 4, 5, 0x15, 0x15},
        {"widest field", 3, 32, 0xDEADBEEF, 0xDEADBEEF},
        {"minus one in eight bits", 42, 8, -1, 0xFF},
        {"most negative 28-bit", 61, 28, -(std::int64_t(1) << 27), 1u << 27},
        {"single last bit of a slot", 5, 1, 1, 1},
        {"value wider than field is cut", 10, 4, 0x1F3, 0x3},
    };
    for (const auto& c : cases) {
        // Asks for 72 bits, or twelve characters. The 28-bit case starts at 61 and ends at 89, so
        // there the write has to lengthen the message.
        core::AisBitWriter w(72);
        w.PutUnsigned(0, 32, 0xFFFFFFFFu); // neighbours set, so stray clears show
        w.PutUnsigned(40, 32, 0xFFFFFFFFu);
        if (c.value < 0)
            w.PutSigned(c.iStart, c.iWidth, std::int32_t(c.value));
        else
            w.PutUnsigned(c.iStart, c.iWidth, std::uint32_t(c.value));
        // The field is read twice, once from the decoded sentences and once straight from the
        // writer, which tells a packing error from an armouring error.
        const core::AisBuffer b = Decode(core::AisVdmSentences(w, u'A', 0));
        EXPECT_EQ(U(b, c.iStart, c.iWidth), c.uRaw) << c.name;
        EXPECT_EQ(w.Get(c.iStart, c.iWidth), c.uRaw) << c.name;
        // What a bit held before the write: ones from 0 to 31 and from 40 to 71, zeros in the gap
        // between. The bits next to the field must still have these values.
        const auto preset = [](int i) { return (i >= 0 && i < 32) || (i >= 40 && i < 72) ? 1u : 0u; };
        const int iEnd = c.iStart + c.iWidth;
        if (c.iStart > 0) {
            EXPECT_EQ(U(b, c.iStart - 1, 1), preset(c.iStart - 1)) << c.name << ": bit before";
        }
        // Beyond bit 72 no neighbour was preset, so the field that ends at 89 has nothing to
        // compare.
        if (iEnd < 72) {
            EXPECT_EQ(U(b, iEnd, 1), preset(iEnd)) << c.name << ": bit after";
        }
    }
}

// Whether the field sequence Seq takes a field of the given start and width (a text of
// Width characters for Text, the end of a message of Start bits for End).
enum class Step { Unsigned, Signed, Spare, Text, End };

// The answer when no specialization below fits: the field is not accepted.
template <typename Seq, Step step, int Start, int Width, typename = void>
struct Takes : std::false_type {};
// Chosen only if the call is valid for the sequence type. The limits must therefore be part of the
// member's declaration; a static_assert inside its body would stop the build instead of giving
// false.
template <typename Seq, int Start, int Width>
struct Takes<Seq, Step::Unsigned, Start, Width,
             std::void_t<decltype(std::declval<const Seq&>().template Unsigned<Start, Width>(0u))>> : std::true_type {};
template <typename Seq, int Start, int Width>
struct Takes<Seq, Step::Signed, Start, Width,
             std::void_t<decltype(std::declval<const Seq&>().template Signed<Start, Width>(0))>> : std::true_type {};
template <typename Seq, int Start, int Width>
struct Takes<Seq, Step::Spare, Start, Width,
             std::void_t<decltype(std::declval<const Seq&>().template Spare<Start, Width>())>> : std::true_type {};
// Width counts characters here, so a text of 20 takes 120 bits.
template <typename Seq, int Start, int Width>
struct Takes<Seq, Step::Text, Start, Width,
             std::void_t<decltype(std::declval<const Seq&>().template Text<Start, Width>(QStringView()))>>
    : std::true_type {};
// Width plays no part for the end of a message; the table passes 0.
template <typename Seq, int Start, int Width>
struct Takes<Seq, Step::End, Start, Width, std::void_t<decltype(std::declval<const Seq&>().template End<Start>())>>
    : std::true_type {};

// True if a sequence whose fields so far fill the bits before Pos accepts the given step.
template <int Pos, Step step, int Start, int Width>
constexpr bool kTakes = Takes<core::AisFieldSequence<Pos>, step, Start, Width>::value;

// The builders' guard against a mistyped start bit or width: after the fields up to bit
// 38 only a field from bit 38 compiles. Each case is decided at compile time; a builder
// with such a field would not build at all.
TEST(AisEncode, FieldSequenceTakesOnlyTheFieldThatFollows)
{
    // The two cases past the longest message would end at 1000 + 9 = 1009 and 900 + 19 * 6 = 1014
    // bits. A gap is refused just like an overlap; unused bits have to be named with Spare.
    struct Case {
        const char* name;
        bool bTaken;
        bool bWant;
    } cases[] = {
        {"the next field", kTakes<38, Step::Unsigned, 38, 4>, true},
        {"overlapping the last field", kTakes<38, Step::Unsigned, 37, 4>, false},
        {"leaving a gap", kTakes<38, Step::Unsigned, 39, 4>, false},
        {"no bits", kTakes<38, Step::Unsigned, 38, 0>, false},
        {"wider than 32 bits", kTakes<38, Step::Unsigned, 38, 33>, false},
        {"past the longest message", kTakes<1000, Step::Unsigned, 1000, 9>, false},
        {"signed, next", kTakes<38, Step::Signed, 38, 28>, true},
        {"signed, overlapping", kTakes<38, Step::Signed, 30, 28>, false},
        {"spare, next", kTakes<38, Step::Spare, 38, 8>, true},
        {"spare, leaving a gap", kTakes<38, Step::Spare, 40, 8>, false},
        {"text, next", kTakes<38, Step::Text, 38, 20>, true},
        {"text, one bit late", kTakes<38, Step::Text, 39, 20>, false},
        {"text past the longest message", kTakes<900, Step::Text, 900, 19>, false},
        {"end where the last field ended", kTakes<168, Step::End, 168, 0>, true},
        {"end short of the last field", kTakes<168, Step::End, 166, 0>, false},
        {"end past the last field", kTakes<166, Step::End, 168, 0>, false},
    };
    // The results are constants by now; the loop serves to report a wrong one by name.
    for (const auto& c : cases)
        EXPECT_EQ(c.bTaken, c.bWant) << c.name;
}

TEST(AisEncode, FieldSequenceWritesEachFieldAtItsStart)
{
    // Starts with no length given, so the fields themselves have to extend it to the 26 bits
    // checked below.
    core::AisBitWriter w;
    // Each start is the end of the field before: 6, then 6 + 2 = 8, 8 + 5 = 13, 13 + 2 * 6 = 25
    // and 25 + 1 = 26. Changing a width means moving every later start.
    core::AisFields(w)
        .Unsigned<0, 6>(27)
        .Spare<6, 2>()
        .Signed<8, 5>(-3)
        .Text<13, 2>(u"a")
        .Unsigned<25, 1>(true)
        .End<26>();
    EXPECT_EQ(w.Bits(), 26);
    EXPECT_EQ(w.Get(0, 6), 27u);
    EXPECT_EQ(w.Get(6, 2), 0u);
    // -3 in five bits is 32 - 3 = 29, or 0x1D.
    EXPECT_EQ(w.Get(8, 5), 0x1Du);
    EXPECT_EQ(w.Get(13, 6), 1u); // "A"
    EXPECT_EQ(w.Get(19, 6), 0u); // "@" pads the text
    EXPECT_EQ(w.Get(25, 1), 1u);
}

TEST(AisEncode, ArmouringAndFillBits)
{
    // The reader's conversion has to undo the writer's for each of the 64 six-bit values.
    for (int v = 0; v < 64; ++v)
        EXPECT_EQ(core::AisSixBit(char16_t(core::AisArmourChar(v))), v) << v;

    // A payload is made of whole six-bit characters, and the fill count says how many bits of the
    // last one are padding. 424 bits need 71 characters, which hold 426, so 2 are fill; a single
    // bit leaves 5.
    struct Case {
        const char* name;
        int iBits;
        int iChars;
        int iFill;
    } cases[] = {
        {"whole characters", 168, 28, 0},
        {"type 5", 424, 71, 2},
        {"one bit", 1, 1, 5},
    };
    for (const auto& c : cases) {
        const core::AisArmoured a = core::AisArmour(core::AisBitWriter(c.iBits));
        EXPECT_EQ(a.sPayload.size(), c.iChars) << c.name;
        EXPECT_EQ(a.iFillBits, c.iFill) << c.name;
    }
}

TEST(AisEncode, SentenceSplitting)
{
    core::AisBitWriter w(424);
    // Puts message type 5 into the first six bits, for the check on the decoded type at the end.
    w.PutUnsigned(0, 6, 5);
    // The sentence has one digit for the sequence number, so 13 is expected as 3 in both parts.
    const QStringList s = core::AisVdmSentences(w, u'B', 13);
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[0].startsWith("!AIVDM,2,1,3,B,")) << s[0].toStdString();
    // The first part is filled with whole characters and has 0 fill bits; the 2 of the 424-bit
    // message belong to the last part.
    EXPECT_TRUE(s[0].contains(",0*")) << s[0].toStdString();
    EXPECT_TRUE(s[1].startsWith("!AIVDM,2,2,3,B,")) << s[1].toStdString();
    EXPECT_TRUE(s[1].contains(",2*")) << s[1].toStdString();
    QString sChannel;
    const core::AisBuffer b = Decode(s, &sChannel);
    EXPECT_EQ(b.Count, 71);
    EXPECT_EQ(sChannel, "B");
    EXPECT_EQ(core::AisMessageId(b), 5);
}

TEST(AisEncode, ConversionsToRawValues)
{
    // Near the limits, a rounded value must not turn into the code for "not available". Speed
    // stops at 1022 because 1023 has that meaning, and 359.96 degrees rounds to 3600, which has it
    // for course, so it wraps to 0. Turn rate is 4.733 times the square root of the degrees per
    // minute: for 10 that is 14.97, hence 15. Coordinates are degrees times 600000.
    struct Case {
        const char* name;
        int iGot;
        int iWant;
    } cases[] = {
        {"rot 10 deg/min", core::AisRotRaw(10.0), 15},
        {"rot -10 deg/min", core::AisRotRaw(-10.0), -15},
        {"rot zero", core::AisRotRaw(0.0), 0},
        {"rot beyond 708 is capped", core::AisRotRaw(2000.0), 126},
        {"sog rounds", core::AisSogRaw(12.34), 123},
        {"sog capped below n/a", core::AisSogRaw(150.0), 1022},
        {"sog negative is zero", core::AisSogRaw(-1.0), 0},
        {"cog wraps", core::AisCogRaw(359.96), 0},
        {"cog negative", core::AisCogRaw(-10.0), 3500},
        {"latitude", core::AisCoordinateRaw(49.2735), 29564100},
        {"western longitude", core::AisCoordinateRaw(-123.185), -73911000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.iGot, c.iWant) << c.name;
}

TEST(AisEncode, ClassAPositionRoundTrip)
{
    // The numbers go in raw, apart from the coordinates, and are expected back as display text.
    // The last case uses the codes for "not available": -128 for turn rate, 1023 for speed, 91 and
    // 181 degrees for position, 3600 for course and 511 for heading.
    struct Case {
        const char* name;
        int iType;
        int iRot;
        int iSog;
        double dLat;
        double dLon;
        int iCog;
        int iHeading;
        const char* sRot;
        const char* sSog;
        const char* sCog;
        const char* sHeading;
        const char* sLat;
        const char* sLon;
    } cases[] = {
        {"north-west, turning right", 1, 15, 123, 49.2741666667, -123.1853333333, 2455, 246, "+10", "12.3", "245.5",
         "246", "49°16.45'N", "123°11.12'W"},
        {"south-east, turning left", 2, -14, 1022, -33.85, 151.2, 0, 0, "-8.7", "102.2", "0.0", "0", "33°51.00'S",
         "151°12.00'E"},
        {"all not available", 3, -128, 1023, 91, 181, 3600, 511, "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"},
    };
    for (const auto& c : cases) {
        core::AisPositionA p;
        p.iType = c.iType;
        p.lMmsi = 316001234;
        p.iNavStatus = 0;
        p.iRot = c.iRot;
        p.iSog = c.iSog;
        p.bAccuracy = true;
        p.lLongitude = core::AisCoordinateRaw(c.dLon);
        p.lLatitude = core::AisCoordinateRaw(c.dLat);
        p.iCog = c.iCog;
        p.iHeading = c.iHeading;
        p.iSecond = 42;
        // All 19 bits are set, so a field that is too narrow or out of place shows in the last
        // check.
        p.lRadio = 0x7FFFF;
        const core::AisBuffer b = Decode(core::AisVdmSentences(core::AisEncodePositionA(p), u'A', 0));
        // 168 bits in characters of six.
        EXPECT_EQ(b.Count, 28) << c.name;
        EXPECT_EQ(core::AisMessageId(b), c.iType) << c.name;
        EXPECT_EQ(core::AisGetMmsi(b), 316001234) << c.name;
        EXPECT_EQ(core::AisGetRot(b, c.iType), c.sRot) << c.name;
        EXPECT_EQ(core::AisGetSog(b, c.iType), c.sSog) << c.name;
        EXPECT_EQ(core::AisGetCog(b, c.iType), c.sCog) << c.name;
        EXPECT_EQ(core::AisGetHeading(b, c.iType), c.sHeading) << c.name;
        // The expected text holds a degree sign, which takes more than one byte in the source
        // string, so it is converted from UTF-8.
        EXPECT_EQ(core::AisGetLatitude(b, c.iType).sText, QString::fromUtf8(c.sLat)) << c.name;
        EXPECT_EQ(core::AisGetLongitude(b, c.iType).sText, QString::fromUtf8(c.sLon)) << c.name;
        // Accuracy, second and radio state are read as raw bits: the first at bit 60, the second
        // at 137 and the last from 149 to the end at 168.
        EXPECT_EQ(U(b, 60, 1), 1u) << c.name;
        EXPECT_EQ(U(b, 137, 6), 42u) << c.name;
        EXPECT_EQ(U(b, 149, 19), 0x7FFFFu) << c.name;
    }
}

TEST(AisEncode, BaseStationRoundTrip)
{
    // Month, day, hour, minute and second all differ, so two swapped fields cannot pass unnoticed.
    core::AisBaseStation m;
    m.lMmsi = 3160001;
    m.iYear = 2026;
    m.iMonth = 1;
    m.iDay = 31;
    m.iHour = 23;
    m.iMinute = 59;
    m.iSecond = 58;
    m.lLatitude = core::AisCoordinateRaw(49.3);
    m.lLongitude = core::AisCoordinateRaw(-123.25);
    m.iEpfd = 7;
    const core::AisBuffer b = Decode(core::AisVdmSentences(core::AisEncodeBaseStation(m), u'B', 0));
    EXPECT_EQ(b.Count, 28);
    EXPECT_EQ(core::AisMessageId(b), 4);
    EXPECT_EQ(core::AisGetMmsi(b), 3160001);
    EXPECT_EQ(U(b, 38, 14), 2026u);
    EXPECT_EQ(U(b, 52, 4), 1u);
    EXPECT_EQ(U(b, 56, 5), 31u);
    EXPECT_EQ(U(b, 61, 5), 23u);
    EXPECT_EQ(U(b, 66, 6), 59u);
    EXPECT_EQ(U(b, 72, 6), 58u);
    EXPECT_EQ(U(b, 134, 4), 7u);
    // 49.3 degrees is the whole number 29580000 in raw units, so nothing is lost to rounding and
    // the tolerance covers only floating point error.
    EXPECT_NEAR(core::AisGetLatitude(b, 4).dDegrees, 49.3, 1e-9);
    EXPECT_NEAR(core::AisGetLongitude(b, 4).dDegrees, -123.25, 1e-9);
}

TEST(AisEncode, StaticAndVoyageRoundTrip)
{
    core::AisStaticVoyage m;
    m.lMmsi = 235083000;
    m.iAisVersion = 1;
    m.lImo = 9134270;
    // Given in lower case on purpose: six-bit text has no small letters, so it is expected back in
    // capitals.
    m.sCallSign = "vqfk3";
    m.sName = "SPIRIT OF VANCOUVER ISLAND"; // longer than 20: cut
    m.iShipType = 60;
    m.dimensions = {140, 27, 14, 13};
    m.iEpfd = 1;
    m.iEtaMonth = 12;
    m.iEtaDay = 24;
    m.iEtaHour = 18;
    m.iEtaMinute = 30;
    m.iDraught = 57;
    m.sDestination = "SWARTZ BAY";
    m.bDteNotReady = true;
    const QStringList s = core::AisVdmSentences(core::AisEncodeStaticVoyage(m), u'A', 4);
    ASSERT_EQ(s.size(), 2);
    const core::AisBuffer b = Decode(s);
    EXPECT_EQ(b.Count, 71);
    EXPECT_EQ(core::AisMessageId(b), 5);
    EXPECT_EQ(core::AisGetMmsi(b), 235083000);
    EXPECT_EQ(U(b, 38, 2), 1u);
    EXPECT_EQ(U(b, 40, 30), 9134270u);
    EXPECT_EQ(Text(b, 70, 7), "VQFK3");
    // The cut after 20 characters falls just behind a blank. That blank is part of the name and is
    // kept, unlike "@" padding.
    EXPECT_EQ(Text(b, 112, 20), "SPIRIT OF VANCOUVER ");
    EXPECT_EQ(U(b, 232, 8), 60u);
    EXPECT_EQ(U(b, 240, 9), 140u);
    // The four dimensions follow each other with widths 9, 9, 6 and 6, starting at 240, 249, 258
    // and 264.
    EXPECT_EQ(U(b, 249, 9), 27u);
    EXPECT_EQ(U(b, 258, 6), 14u);
    EXPECT_EQ(U(b, 264, 6), 13u);
    EXPECT_EQ(U(b, 270, 4), 1u);
    EXPECT_EQ(U(b, 274, 4), 12u);
    EXPECT_EQ(U(b, 278, 5), 24u);
    EXPECT_EQ(U(b, 283, 5), 18u);
    EXPECT_EQ(U(b, 288, 6), 30u);
    EXPECT_EQ(U(b, 294, 8), 57u);
    EXPECT_EQ(Text(b, 302, 20), "SWARTZ BAY");
    // The destination takes 20 * 6 = 120 bits from 302, which puts this flag at 422.
    EXPECT_EQ(U(b, 422, 1), 1u);
}

TEST(AisEncode, ClassBPositionsRoundTrip)
{
    core::AisPositionB p;
    p.lMmsi = 338123456;
    p.iSog = 55;
    p.lLongitude = core::AisCoordinateRaw(-123.5);
    // Close to the equator the raw value is just -6000, so the sign has to be carried through
    // nearly all the upper bits of the field.
    p.lLatitude = core::AisCoordinateRaw(-0.01);
    p.iCog = 3599;
    p.iHeading = 359;
    p.iSecond = 7;
    const core::AisBuffer b18 = Decode(core::AisVdmSentences(core::AisEncodePositionB(p), u'B', 0));
    EXPECT_EQ(b18.Count, 28);
    EXPECT_EQ(core::AisMessageId(b18), 18);
    EXPECT_EQ(core::AisGetMmsi(b18), 338123456);
    EXPECT_EQ(core::AisGetSog(b18, 18), "5.5");
    EXPECT_EQ(core::AisGetCog(b18, 18), "359.9");
    EXPECT_EQ(core::AisGetHeading(b18, 18), "359");
    EXPECT_NEAR(core::AisGetLatitude(b18, 18).dDegrees, -0.01, 1e-9);
    EXPECT_NEAR(core::AisGetLongitude(b18, 18).dDegrees, -123.5, 1e-9);
    EXPECT_EQ(U(b18, 38, 8), 0u);
    EXPECT_EQ(U(b18, 141, 1), 1u); // carrier-sense unit
    EXPECT_EQ(U(b18, 144, 1), 1u); // whole band

    core::AisExtendedB e;
    e.lMmsi = 338123456;
    e.iSog = 250;
    e.lLongitude = p.lLongitude;
    e.lLatitude = p.lLatitude;
    e.iCog = 900;
    e.iHeading = 511;
    e.sName = "Blue Heron";
    e.iShipType = 37;
    e.dimensions = {8, 4, 2, 2};
    e.iEpfd = 1;
    const core::AisBuffer b19 = Decode(core::AisVdmSentences(core::AisEncodeExtendedB(e), u'A', 0));
    // 312 bits in characters of six. The name starts at 143 and not on a multiple of six, so its
    // letters are spread over two payload characters each.
    EXPECT_EQ(b19.Count, 52);
    EXPECT_EQ(core::AisMessageId(b19), 19);
    EXPECT_EQ(core::AisGetSog(b19, 19), "25.0");
    EXPECT_EQ(core::AisGetCog(b19, 19), "90.0");
    EXPECT_EQ(core::AisGetHeading(b19, 19), "n/a");
    EXPECT_NEAR(core::AisGetLatitude(b19, 19).dDegrees, -0.01, 1e-9);
    EXPECT_EQ(Text(b19, 143, 20), "BLUE HERON");
    EXPECT_EQ(U(b19, 263, 8), 37u);
    EXPECT_EQ(U(b19, 271, 9), 8u);
    // The last of the four dimensions: 271 + 9 + 9 + 6 = 295.
    EXPECT_EQ(U(b19, 295, 6), 2u);
    EXPECT_EQ(U(b19, 301, 4), 1u);
}

TEST(AisEncode, AidToNavigationRoundTrip)
{
    // The message grows with the name. The 25 characters of the second case leave 5 for the
    // extension, or 30 bits; 272 + 30 = 302 is then filled up to 304, a whole number of bytes.
    struct Case {
        const char* name;
        const char* sName;
        int iBits;
        const char* sFirst20;
        const char* sExtension;
    } cases[] = {
        {"short name", "HALIBUT BANK", 272, "HALIBUT BANK", ""},
        {"name with extension", "POINT ATKINSON LIGHTHOUSE", 304, "POINT ATKINSON LIGHT", "HOUSE"},
    };
    for (const auto& c : cases) {
        core::AisAidToNavigation m;
        m.lMmsi = 993161001;
        m.iAidType = 24;
        m.sName = QString::fromLatin1(c.sName);
        m.lLongitude = core::AisCoordinateRaw(-123.3);
        m.lLatitude = core::AisCoordinateRaw(49.33);
        m.dimensions = {1, 1, 1, 1};
        m.iEpfd = 7;
        m.iSecond = 61;
        m.bVirtual = true;
        const core::AisBitWriter w = core::AisEncodeAidToNavigation(m);
        EXPECT_EQ(w.Bits(), c.iBits) << c.name;
        const core::AisBuffer b = Decode(core::AisVdmSentences(w, u'A', 0));
        EXPECT_EQ(core::AisMessageId(b), 21) << c.name;
        EXPECT_EQ(core::AisGetMmsi(b), 993161001) << c.name;
        EXPECT_EQ(U(b, 38, 5), 24u) << c.name;
        EXPECT_EQ(Text(b, 43, 20), c.sFirst20) << c.name;
        // Compared as raw integers, which shows the exact field positions of this message type
        // without going through the degree conversion.
        EXPECT_EQ(S(b, 164, 28), core::AisCoordinateRaw(-123.3)) << c.name;
        EXPECT_EQ(S(b, 192, 27), core::AisCoordinateRaw(49.33)) << c.name;
        EXPECT_EQ(U(b, 249, 4), 7u) << c.name;
        EXPECT_EQ(U(b, 253, 6), 61u) << c.name;
        EXPECT_EQ(U(b, 269, 1), 1u) << c.name;
        // The integer division drops the filling bits: (304 - 272) / 6 = 5 characters. For the
        // short name it gives 0, and the text is empty.
        EXPECT_EQ(Text(b, 272, (c.iBits - 272) / 6), c.sExtension) << c.name;
    }
}

TEST(AisEncode, ClassBStaticDataRoundTrip)
{
    core::AisStaticB m;
    m.lMmsi = 367654321;
    m.sName = "SEA BREEZE";
    m.iShipType = 36;
    m.sVendorId = "MVT";
    m.iUnitModel = 3;
    m.lSerial = 0xABCDE;
    m.sCallSign = "WDA1234";
    m.dimensions = {6, 5, 2, 1};
    m.iEpfd = 1;

    // One structure feeds two separate messages of type 24. The part number at bit 38 tells them
    // apart: 0 here with the name, 1 below with the other data.
    const core::AisBitWriter wa = core::AisEncodeStaticBPartA(m);
    // The name starts at 40 and takes 20 * 6 = 120 bits, which ends the message at 160 without
    // spare bits.
    EXPECT_EQ(wa.Bits(), 160);
    const core::AisBuffer a = Decode(core::AisVdmSentences(wa, u'A', 0));
    EXPECT_EQ(core::AisMessageId(a), 24);
    EXPECT_EQ(core::AisGetMmsi(a), 367654321);
    EXPECT_EQ(U(a, 38, 2), 0u);
    EXPECT_EQ(Text(a, 40, 20), "SEA BREEZE");

    const core::AisBuffer b = Decode(core::AisVdmSentences(core::AisEncodeStaticBPartB(m), u'B', 0));
    EXPECT_EQ(b.Count, 28);
    EXPECT_EQ(core::AisMessageId(b), 24);
    EXPECT_EQ(U(b, 38, 2), 1u);
    EXPECT_EQ(U(b, 40, 8), 36u);
    EXPECT_EQ(Text(b, 48, 3), "MVT");
    EXPECT_EQ(U(b, 66, 4), 3u);
    // Twenty bits from 70, right behind the four-bit model number at 66; the call sign then starts
    // at 90.
    EXPECT_EQ(U(b, 70, 20), 0xABCDEu);
    EXPECT_EQ(Text(b, 90, 7), "WDA1234");
    EXPECT_EQ(U(b, 132, 9), 6u);
    EXPECT_EQ(U(b, 141, 9), 5u);
    EXPECT_EQ(U(b, 150, 6), 2u);
    EXPECT_EQ(U(b, 156, 6), 1u);
    EXPECT_EQ(U(b, 162, 4), 1u);
}

TEST(AisEncode, BinaryBroadcastRoundTrip)
{
    core::AisBitWriter data;
    data.PutUnsigned(0, 24, 0x123456);
    data.PutUnsigned(24, 32, 0x89ABCDEF);
    // The two values take up 56 bits. Lengthening the data to 296 checks that the message follows
    // the length of the writer, not the last bit written.
    data.Resize(296);
    const core::AisBitWriter w = core::AisEncodeBinaryBroadcast(3160001, 1, 11, data);
    // The header of type, repeat, station number, spare and application identifier takes 56 bits,
    // and 56 + 296 = 352.
    EXPECT_EQ(w.Bits(), 352);
    const core::AisBuffer b = Decode(core::AisVdmSentences(w, u'A', 2));
    EXPECT_EQ(core::AisMessageId(b), 8);
    EXPECT_EQ(core::AisGetMmsi(b), 3160001);
    EXPECT_EQ(U(b, 40, 10), 1u);
    EXPECT_EQ(U(b, 50, 6), 11u);
    // Data bit 0 lands at message bit 56, so the second value, at data bit 24, is read from 80.
    EXPECT_EQ(U(b, 56, 24), 0x123456u);
    EXPECT_EQ(U(b, 80, 32), 0x89ABCDEFu);
}

} // namespace
