// "!AIVDM" sentences from the port to the AIS log: field checks, assembly of multi-part
// messages per port, and the lines of each message type.
#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "position/OwnPosition.h"
#include "shell/WindowGeometry.h"
#include "sim/AisEncode.h"
#include "support/CaseName.h"
#include "support/QtPrint.h"
#include "support/frmMainTest.h"

#include <QStringList>

#include <cstdint>

namespace {

// The fixture sets the clock to this instant, and Header() spells its 12:04:09 out as text, so the
// two must change together. A test that calls Clock::Advance before a message is decoded can't
// compare that message's header with Header().
const QDateTime kTime(QDate(2026, 3, 7), QTime(12, 4, 9));

// The checksum is computed over whatever fields are given, broken ones included, so a malformed
// case is about its fields and not about a wrong checksum.
QString Vdm(const QString& sFields) { return frmMainTest::WithChecksum("!AIVDM," + sFields); }
QString Single(const QString& sPayload, const QString& sChannel = "A")
{
    // A complete message in one sentence: count 1, number 1, an empty sequential id and 0 fill
    // bits.
    return Vdm("1,1,," + sChannel + "," + sPayload + ",0");
}
QString Part(int iCount, int iNumber, const QString& sSequence, const QString& sPayload)
{
    // The two texts go in through one arg() call, which fills %3 and %4 together. Chained calls
    // would search the already inserted sequential id for markers again.
    return Vdm(QString("%1,%2,%3,A,%4,0").arg(iCount).arg(iNumber).arg(sSequence, sPayload));
}
QString Header(int iId, long long lMmsi, const QString& sName = QString(), const QString& sChannel = "A")
{
    // The MMSI is printed without leading zeros, so 2320001 stays seven digits. With an empty name
    // the line ends after the MMSI, without a trailing comma, as the log writes it for types such
    // as 6, 11 and 24.
    QString s = QString("Time=12:04:09, Ch=%1, Id=%2, MMSI=%3").arg(sChannel).arg(iId).arg(lMmsi);
    return sName.isEmpty() ? s : s + ", " + sName;
}

// Payloads from the project's encoder. The fields the log does not show (navigation
// status, time stamp, date, the class B flags) are left zero, so that only the fields a
// case sets can reach its lines.
QString Payload(const core::AisBitWriter& bits) { return core::AisArmour(bits).sPayload; }

// The cases fill this by position, so the order of the fields matters: longitude comes before
// latitude. {1, 366000001, 14, 123, -1.5, 50.5, 3599, 511} is type 1, coded turn 14, 12.3 knots,
// 1.5 W, 50.5 N, course 359.9 and heading 511.
struct ClassAFields {
    int iType;
    std::uint32_t lMmsi;
    int iRot;    // coded, -128..127
    int iSog;    // 0.1 knot
    double dLon; // degrees, or the raw not-available value through lRawLat
    double dLat;
    int iCog; // 0.1 degree
    int iHeading;
    std::int32_t lRawLat = -1; // when >= 0, written instead of dLat
};

// Types 1, 2, 3: 168 bits.
QString ClassAPayload(const ClassAFields& f)
{
    core::AisPositionA m;
    m.iType = f.iType;
    m.lMmsi = f.lMmsi;
    m.iNavStatus = 0;
    m.iRot = f.iRot;
    m.iSog = f.iSog;
    m.lLongitude = core::AisCoordinateRaw(f.dLon);
    // The raw value bypasses the conversion from degrees, as for 54600000, which is 91 degrees in
    // 1/10000 minute and is logged as n/a. Since a negative value selects dLat, a southern
    // latitude has to be given in degrees.
    m.lLatitude = f.lRawLat >= 0 ? f.lRawLat : core::AisCoordinateRaw(f.dLat);
    m.iCog = f.iCog;
    m.iHeading = f.iHeading;
    m.iSecond = 0;
    return Payload(core::AisEncodePositionA(m));
}

// Type 4, base station report: 168 bits, position at 79 and 107, the year 2026 and the
// rest of the date and time zero.
QString BaseStationPayload(std::uint32_t lMmsi, double dLon, double dLat)
{
    core::AisBaseStation m;
    m.lMmsi = lMmsi;
    m.iYear = 2026;
    m.iHour = m.iMinute = m.iSecond = 0;
    m.lLongitude = core::AisCoordinateRaw(dLon);
    m.lLatitude = core::AisCoordinateRaw(dLat);
    return Payload(core::AisEncodeBaseStation(m));
}

// Types 18 (168 bits) and 19 (312 bits): speed at 46, position at 57 and 85, course at
// 112, heading at 124; bits 38 to 45 (reserved) set to show they are not read.
template <class Report>
Report ClassBReport(std::uint32_t lMmsi, int iSog, double dLon, double dLat, int iCog, int iHeading)
{
    // Both class B reports share these field names, so one template fills either. What belongs to
    // type 18 alone is set by the caller, ClassBPayload.
    Report m;
    m.lMmsi = lMmsi;
    m.iSog = iSog;
    m.lLongitude = core::AisCoordinateRaw(dLon);
    m.lLatitude = core::AisCoordinateRaw(dLat);
    m.iCog = iCog;
    m.iHeading = iHeading;
    m.iSecond = 0;
    return m;
}
QString ClassBPayload(int iType, std::uint32_t lMmsi, int iSog, double dLon, double dLat, int iCog, int iHeading)
{
    core::AisBitWriter bits;
    // Any type other than 19 is encoded as type 18, so a new class B type needs its own branch
    // here.
    if (iType == 19) {
        bits = core::AisEncodeExtendedB(ClassBReport<core::AisExtendedB>(lMmsi, iSog, dLon, dLat, iCog, iHeading));
    } else {
        auto m = ClassBReport<core::AisPositionB>(lMmsi, iSog, dLon, dLat, iCog, iHeading);
        m.bCsUnit = m.bWholeBand = false;
        bits = core::AisEncodePositionB(m);
    }
    // Written after the encoder has run, so that the ones overwrite its reserved bits. In a class
    // A report this range holds the navigation status and the start of the rate of turn. A decoder
    // that read class B with the class A layout would therefore get a turn from these ones, while
    // the expected type 18 and 19 lines have no Rot.
    bits.PutUnsigned(38, 8, 0xFF);
    return Payload(bits);
}

// Any other type: the id and the MMSI, then iBits - 38 zero bits.
QString OtherPayload(int iType, std::uint32_t lMmsi, int iBits = 168)
{
    // The writer has its full length from the start, and bits not put stay zero, among them bits 6
    // and 7 between the id and the MMSI. iBits must be at least 38 to hold the MMSI. With 42 the
    // payload is 7 characters and ends 4 bits after it.
    core::AisBitWriter bits(iBits);
    bits.PutUnsigned(0, 6, std::uint32_t(iType));
    bits.PutUnsigned(8, 30, lMmsi);
    return Payload(bits);
}

// Type 5 static and voyage data: 424 bits, 71 characters, normally sent in two parts.
QString StaticPayload(std::uint32_t lMmsi) { return OtherPayload(5, lMmsi, 424); }

class AisFixture : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        // The clock is static and keeps its time from one test to the next. Setting it here undoes
        // the Advance() calls of an earlier test.
        platform::Clock::Set(kTime);
    }
    void FeedLines(short Index, const QStringList& lines)
    {
        // The carriage return ends the sentence for the port. It is not part of the logged text,
        // so expected error lines are built from the sentence without it.
        for (const QString& s : lines)
            Feed(Index, s + "\r");
    }
    QStringList AisLog() { return Lines(*lstAisData()); }
    // Column 1 holds the count as text. Rows 1 to 32 are the message ids themselves, row 33 is
    // blank and row 34 is the total.
    QString Count(int iRow) { return grdMessageData()->TextMatrix(iRow, 1); }
};

struct MalformedSentencesLogOneErrorLineAndChangeNothingCase {
    const char* name;
    QString sentence;
    const char* error;
};
// Cases() is static and public because the instantiation below calls it without a fixture object.
// The sentence builders it uses must therefore not depend on the window under test.
class MalformedSentencesLogOneErrorLineAndChangeNothing
    : public AisFixture,
      public ::testing::WithParamInterface<MalformedSentencesLogOneErrorLineAndChangeNothingCase> {
public:
    static std::vector<MalformedSentencesLogOneErrorLineAndChangeNothingCase> Cases()
    {
        // A valid report, so that a case built on it fails for its sentence fields and not for its
        // content.
        const QString payload = ClassAPayload({1, 366000001, 0, 10, -1.5, 50.5, 900, 90});
        // One character more than the 512 slots of the assembly buffer.
        const QString longPayload(513, QChar('0'));
        // The expected prefix names the first field that fails: "1,1,3" stops at the sequential id
        // although channel and payload are absent too. A count of 0 does read as a number, so the
        // error falls on sentence number 1, which is above it. An empty sequential id is accepted,
        // which is why the empty channel case gets as far as the channel. The last case meets a
        // message in progress with another id and count, and must not join or displace it.
        return {
            {"empty sentence count", Vdm(",1,,A," + payload + ",0"), "Error - Sentences, "},
            {"sentence count not a number", Vdm("x,1,,A," + payload + ",0"), "Error - Sentences, "},
            {"no comma after the count", Vdm("1"), "Error - Sentences, "},
            {"empty sentence number", Vdm("1,,,A," + payload + ",0"), "Error - Sentence, "},
            {"sentence number with a sign", Vdm("1,+1,,A," + payload + ",0"), "Error - Sentence, "},
            {"no comma after the sequential id", Vdm("1,1,3"), "Error - SequenceId, "},
            {"sequential id not a number", Vdm("1,1,a,A," + payload + ",0"), "Error - SequenceId, "},
            {"empty channel", Vdm("1,1,,," + payload + ",0"), "Error - Channel, "},
            {"no comma after the channel", Vdm("1,1,,A"), "Error - Channel, "},
            {"no fill-bits field", Vdm("1,1,,A," + payload), "Error, "},
            {"empty payload", Vdm("1,1,,A,,0"), "Error, "},
            {"payload past slot 512", Single(longPayload), "Error, "},
            {"sentence number 0", Vdm("1,0,,A," + payload + ",0"), "Error - Sentence, "},
            {"number above the count", Part(2, 3, "", payload), "Error - Sentence, "},
            {"count 0", Vdm("0,1,,A," + payload + ",0"), "Error - Sentence, "},
            {"second part without a first", Part(2, 2, "7", payload), "Error - Sentence, "},
        };
    }
};

TEST_P(MalformedSentencesLogOneErrorLineAndChangeNothing, Case)
{
    const MalformedSentencesLogOneErrorLineAndChangeNothingCase& c = GetParam();
    const QString payload = ClassAPayload({1, 366000001, 0, 10, -1.5, 50.5, 900, 90});
    // A decoded message first, and a message in progress on the port.
    Feed(0, Single(ClassAPayload({1, 211000002, 0, 10, 0.5, 0.5, 0, 0}), "B") + "\r");
    // The earlier message came on channel B and this part on A, as do the malformed sentences that
    // carry a channel. A last channel still equal to B later shows that none of them was recorded.
    Feed(0, Part(3, 1, "4", payload) + "\r");
    const QStringList before = AisLog();
    // Copies, not references: the comparisons below need the state from before the malformed
    // sentence.
    const core::AisBuffer buffer = m_AisBuffer()[0];
    const auto inProgress = m_AisInProgress()[0];
    // Without this step a rejected sentence that wrongly recorded its time would store kTime
    // again, and the check of the last time could not notice it.
    platform::Clock::Advance(5000);

    Feed(0, c.sentence + "\r");
    // The log must grow by exactly one line, the error prefix followed by the sentence as
    // received, with its checksum. Comparing the whole list also catches a changed or removed
    // earlier line.
    EXPECT_EQ(AisLog(), QStringList(before) << c.error + c.sentence) << c.name;
    EXPECT_EQ(m_AisBuffer()[0].Count, buffer.Count) << c.name;
    EXPECT_TRUE(m_AisBuffer()[0].Values == buffer.Values) << c.name;
    EXPECT_EQ(m_AisInProgress()[0].lLastPart, inProgress.lLastPart) << c.name;
    EXPECT_EQ(Count(34), "1") << c.name;
    EXPECT_EQ(m_sLastAisChannel(), "B") << c.name;
    EXPECT_EQ(m_dtLastAisTime(), kTime) << c.name;
    // The message in progress is still there to be completed.
    FeedLines(0, {Part(3, 2, "4", payload), Part(3, 3, "4", payload)});
    // The total goes from 1 to 2 because parts 2 and 3 complete the message begun before the bad
    // sentence. Its log line is not compared, as the clock is now 5 seconds past the time in
    // Header().
    EXPECT_EQ(Count(34), "2") << c.name;
}
INSTANTIATE_TEST_SUITE_P(AisFixture, MalformedSentencesLogOneErrorLineAndChangeNothing,
                         ::testing::ValuesIn(MalformedSentencesLogOneErrorLineAndChangeNothing::Cases()),
                         testsupport::NamedCase());

// The port belongs to the step, not to the case, so that one case can interleave two ports.
struct Step {
    short port;
    QString sentence;
};
struct PartsJoinOnlyWhenTheyContinueTheMessageInProgressCase {
    const char* name;
    std::vector<Step> steps;
    QStringList port0Log; // the AIS log, all ports
};
class PartsJoinOnlyWhenTheyContinueTheMessageInProgress
    : public AisFixture,
      public ::testing::WithParamInterface<PartsJoinOnlyWhenTheyContinueTheMessageInProgressCase> {
public:
    static std::vector<PartsJoinOnlyWhenTheyContinueTheMessageInProgressCase> Cases()
    {
        const QString a = StaticPayload(366000001);
        const QString b = StaticPayload(211000002);
        // The 71 characters split into 40 and 31. Beyond the MMSI both payloads are zeros, so the
        // header in the log tells which first part was used, and that is what the restart and
        // two-port cases rely on.
        const QString a1 = a.left(40), a2 = a.mid(40), b1 = b.left(40), b2 = b.mid(40);
        const QString headerA = Header(5, 366000001, "Ship Static and Voyage");
        const QString headerB = Header(5, 211000002, "Ship Static and Voyage");
        const QString e = "Error - Sentence, ";
        // A part is accepted when port, count and sequential id match the message in progress and
        // its number is the next one. A mismatch logs an error but leaves that message waiting:
        // after 1 and 3 of three, part 3 is refused, and 2 then 3 still complete it. Completion
        // ends the message, so a repeated last part is an error. A new part 1 discards what was
        // gathered: b1, a1, a2 gives only the header of a.
        return {
            {"first part logs nothing, second decodes once",
             {{0, Part(2, 1, "3", a1)}, {0, Part(2, 2, "3", a2)}},
             {headerA}},
            {"empty sequential ids match", {{0, Part(2, 1, "", a1)}, {0, Part(2, 2, "", a2)}}, {headerA}},
            {"ports keep their own messages",
             {{0, Part(2, 1, "1", a1)}, {1, Part(2, 1, "1", b1)}, {1, Part(2, 2, "1", b2)}, {0, Part(2, 2, "1", a2)}},
             {headerB, headerA}},
            {"a part from the other port does not continue",
             {{0, Part(2, 1, "1", a1)}, {1, Part(2, 2, "1", a2)}},
             {e + Part(2, 2, "1", a2)}},
            {"lost first part after a complete message",
             {{0, Part(2, 1, "1", a1)}, {0, Part(2, 2, "1", a2)}, {0, Part(2, 2, "2", b2)}},
             {headerA, e + Part(2, 2, "2", b2)}},
            {"same part again after completion",
             {{0, Part(2, 1, "1", a1)}, {0, Part(2, 2, "1", a2)}, {0, Part(2, 2, "1", a2)}},
             {headerA, e + Part(2, 2, "1", a2)}},
            {"other sequential id",
             {{0, Part(2, 1, "1", a1)}, {0, Part(2, 2, "2", a2)}, {0, Part(2, 2, "1", a2)}},
             {e + Part(2, 2, "2", a2), headerA}},
            {"other sentence count", {{0, Part(2, 1, "1", a1)}, {0, Part(3, 2, "1", a2)}}, {e + Part(3, 2, "1", a2)}},
            {"a new first part restarts the message",
             {{0, Part(2, 1, "1", b1)}, {0, Part(2, 1, "1", a1)}, {0, Part(2, 2, "1", a2)}},
             {headerA}},
            {"three parts in order",
             {{0, Part(3, 1, "9", a.left(20))}, {0, Part(3, 2, "9", a.mid(20, 30))}, {0, Part(3, 3, "9", a.mid(50))}},
             {headerA}},
            {"third part before the second",
             {{0, Part(3, 1, "9", a.left(20))},
              {0, Part(3, 3, "9", a.mid(50))},
              {0, Part(3, 2, "9", a.mid(20, 30))},
              {0, Part(3, 3, "9", a.mid(50))}},
             {e + Part(3, 3, "9", a.mid(50)), headerA}},
        };
    }
};

TEST_P(PartsJoinOnlyWhenTheyContinueTheMessageInProgress, Case)
{
    const PartsJoinOnlyWhenTheyContinueTheMessageInProgressCase& c = GetParam();
    for (const Step& s : c.steps)
        Feed(s.port, s.sentence + "\r");
    // The whole log is compared, so an unfinished message that logged something would fail here as
    // well.
    EXPECT_EQ(AisLog(), c.port0Log) << c.name;
}
INSTANTIATE_TEST_SUITE_P(AisFixture, PartsJoinOnlyWhenTheyContinueTheMessageInProgress,
                         ::testing::ValuesIn(PartsJoinOnlyWhenTheyContinueTheMessageInProgress::Cases()),
                         testsupport::NamedCase());

TEST_F(AisFixture, TwoPartsFillTheBufferToSlot512AndNoFurther)
{
    // 71 characters of static data padded with 229 zeros make 300, which leaves 212 of the 512
    // slots for the second part.
    const QString first = StaticPayload(366000001) + QString(300 - 71, QChar('0'));
    FeedLines(0, {Part(2, 1, "1", first), Part(2, 2, "1", QString(213, QChar('0')))});
    EXPECT_EQ(AisLog(), QStringList{"Error, " + Part(2, 2, "1", QString(213, QChar('0')))});
    // 300 + 213 is one slot too many. The part is refused as a whole, nothing of it is stored, and
    // the message stays in progress, so the same part number can be sent again with 212 characters
    // and fill the buffer exactly.
    EXPECT_EQ(m_AisBuffer()[0].Count, 300);
    Feed(0, Part(2, 2, "1", QString(212, QChar('0'))) + "\r");
    EXPECT_EQ(AisLog().last(), Header(5, 366000001, "Ship Static and Voyage"));
    EXPECT_EQ(m_AisBuffer()[0].Count, 512);
}

TEST_F(AisFixture, FieldsBeyondAShortPayloadReadZeroNotAnEarlierMessage)
{
    // A full report with every field set, then one whose payload ends after the MMSI.
    Feed(0, Single(ClassAPayload({1, 366000001, 100, 123, -1.5, 50.5, 900, 90})) + "\r");
    // Leaves the lines of the second message alone in the log. The buffer still had the first
    // report's turn, speed, position and course in the slots the short payload does not reach.
    lstAisData()->Clear();
    Feed(0, Single(OtherPayload(1, 211000002, 42)) + "\r");
    EXPECT_EQ(AisLog(),
              (QStringList{Header(1, 211000002, "Position Scheduled"), "   Lat=00\u00B000.00'N, Lon=000\u00B000.00'E",
                           "   Rng=0.0, Brg=0", "   Rot=0, Sog=0.0", "   Cog=0.0, Heading=0"}));
}

// Without an own position the Rng/Brg line is left out altogether. It is also missing when the
// received latitude is n/a, even if the own position is known.
struct LinesOfEachMessageTypeCase {
    const char* name;
    QStringList sentences;
    bool ownPositionKnown; // 50 N 1 W, else -999
    QStringList lines;
};
class LinesOfEachMessageType : public AisFixture, public ::testing::WithParamInterface<LinesOfEachMessageTypeCase> {
public:
    static std::vector<LinesOfEachMessageTypeCase> Cases()
    {
        const QString deg = QStringLiteral("\u00B0");
        const QString pos = "   Lat=50" + deg + "30.00'N, Lon=001" + deg + "30.00'W";
        // From 50 N 1 W to 50.5 N 1.5 W is 30 nautical miles north and about 19.2 west (30 minutes
        // of longitude times the cosine of the latitude). The root of 30² + 19.2² is 35.6, and the
        // bearing lies north-west at 328.
        const QString rng = "   Rng=35.6, Brg=328";
        // The coded turn is divided by 4.733 and squared: 14 gives 8.7 and 15 gives 10.04, shown
        // as +10 without a decimal. The ends of the ranges are separate cases: turn -128 is n/a
        // and -127 is L>720; speed 1023 is n/a but 1022 is 102.2; course 3600 is n/a, 3601 is err
        // and 3599 is 359.9. Types without a position line log their header alone.
        return {
            {"type 1 with every field",
             {Single(ClassAPayload({1, 366000001, 14, 123, -1.5, 50.5, 3599, 511}))},
             true,
             {Header(1, 366000001, "Position Scheduled"), pos, rng, "   Rot=+8.7, Sog=12.3",
              "   Cog=359.9, Heading=n/a"}},
            {"type 1 without an own position",
             {Single(ClassAPayload({1, 366000001, 15, 0, -1.5, 50.5, 0, 0}))},
             false,
             {Header(1, 366000001, "Position Scheduled"), pos, "   Rot=+10, Sog=0.0", "   Cog=0.0, Heading=0"}},
            {"type 2 with nothing available",
             {Single(ClassAPayload({2, 366000002, -128, 1023, -1.5, 0, 3600, 511, 54600000}))},
             true,
             {Header(2, 366000002, "Position Assigned"), "   Lat=n/a, Lon=001" + deg + "30.00'W", "   Rot=n/a, Sog=n/a",
              "   Cog=n/a, Heading=n/a"}},
            {"type 3 south-east of the own position",
             {Single(ClassAPayload({3, 366000003, -127, 1022, -0.5, 49.5, 3601, 359}))},
             true,
             {Header(3, 366000003, "Position Response"), "   Lat=49" + deg + "30.00'N, Lon=000" + deg + "30.00'W",
              "   Rng=35.7, Brg=147", "   Rot=L>720, Sog=102.2", "   Cog=err, Heading=359"}},
            {"type 4 position only",
             {Single(BaseStationPayload(2320001, -1.5, 50.5))},
             true,
             {Header(4, 2320001, "Base Station Report"), pos, rng}},
            {"type 18 speed without a rate of turn",
             {Single(ClassBPayload(18, 235000018, 55, -1.5, 50.5, 900, 90), "B")},
             true,
             {Header(18, 235000018, "Class B Standard Position", "B"), pos, rng, "   Sog=5.5",
              "   Cog=90.0, Heading=90"}},
            {"type 19 as type 18",
             {Single(ClassBPayload(19, 235000019, 1023, -1.5, 50.5, 3600, 511))},
             true,
             {Header(19, 235000019, "Class B Extended Position"), pos, rng, "   Sog=n/a", "   Cog=n/a, Heading=n/a"}},
            {"type 5 header only",
             {Part(2, 1, "5", StaticPayload(235000005).left(60)), Part(2, 2, "5", StaticPayload(235000005).mid(60))},
             true,
             {Header(5, 235000005, "Ship Static and Voyage")}},
            {"type 24 named but the header ends after the MMSI",
             {Single(OtherPayload(24, 235000024))},
             true,
             {Header(24, 235000024)}},
            {"type 11 named but the header ends after the MMSI",
             {Single(OtherPayload(11, 235000011))},
             true,
             {Header(11, 235000011)}},
            {"unnamed type 6", {Single(OtherPayload(6, 235000006))}, true, {Header(6, 235000006)}},
            {"id 0", {Single(OtherPayload(0, 235000000))}, true, {Header(0, 235000000)}},
        };
    }
};

TEST_P(LinesOfEachMessageType, Case)
{
    const LinesOfEachMessageTypeCase& c = GetParam();
    // The own position must be set before the sentences are fed, since the range is logged as each
    // message is decoded. The latitude comes first here, the reverse of the payload builders.
    m_position()->SetGpsPosition(c.ownPositionKnown ? 50.0 : -999.0, c.ownPositionKnown ? -1.0 : -999.0);
    FeedLines(0, c.sentences);
    EXPECT_EQ(AisLog(), c.lines) << c.name;
}
INSTANTIATE_TEST_SUITE_P(AisFixture, LinesOfEachMessageType, ::testing::ValuesIn(LinesOfEachMessageType::Cases()),
                         testsupport::NamedCase());

struct RealSentencesWithTheStartPositionCase {
    const char* name;
    QStringList sentences;
    QStringList lines;
};
class RealSentencesWithTheStartPosition : public AisFixture,
                                          public ::testing::WithParamInterface<RealSentencesWithTheStartPositionCase> {
public:
    // The expected lines are written out in full and the payloads do not come from the encoder
    // used elsewhere in these tests, so an error shared by encoder and decoder would show here.
    static std::vector<RealSentencesWithTheStartPositionCase> Cases()
    {
        // Well-known public examples; the own position is the boxes' start value, 0 N 0 E.
        const QString deg = QStringLiteral("\u00B0");
        return {
            {"class A moored",
             {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"},
             {"Time=12:04:09, Ch=B, Id=1, MMSI=477553000, Position Scheduled",
              "   Lat=47" + deg + "34.97'N, Lon=122" + deg + "20.75'W", "   Rng=6669.3, Brg=322", "   Rot=0, Sog=0.0",
              "   Cog=51.0, Heading=181"}},
            {"class B",
             {WithChecksum("!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0")},
             {"Time=12:04:09, Ch=A, Id=18, MMSI=338087471, Class B Standard Position",
              "   Lat=40" + deg + "41.07'N, Lon=074" + deg + "04.33'W", "   Rng=4679.3, Brg=312", "   Sog=0.1",
              "   Cog=79.6, Heading=n/a"}},
            {"static data in two parts",
             {WithChecksum("!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0"),
              WithChecksum("!AIVDM,2,2,1,A,88888888880,2")},
             {"Time=12:04:09, Ch=A, Id=5, MMSI=351759000, Ship Static and Voyage"}},
        };
    }
};

TEST_P(RealSentencesWithTheStartPosition, Case)
{
    const RealSentencesWithTheStartPositionCase& c = GetParam();
    // The own position is deliberately not set: the start value counts as known, so range and
    // bearing are expected for positions received.
    FeedLines(0, c.sentences);
    EXPECT_EQ(AisLog(), c.lines) << c.name;
}
INSTANTIATE_TEST_SUITE_P(AisFixture, RealSentencesWithTheStartPosition,
                         ::testing::ValuesIn(RealSentencesWithTheStartPosition::Cases()), testsupport::NamedCase());

TEST_F(AisFixture, LastChannelAndTimeFollowDecodedMessagesOnly)
{
    EXPECT_EQ(m_sLastAisChannel(), "");
    const QString a = StaticPayload(366000001);
    Feed(0, Single(OtherPayload(6, 235000006), "B") + "\r");
    EXPECT_EQ(m_sLastAisChannel(), "B");
    EXPECT_EQ(m_dtLastAisTime(), kTime);

    // Moves the time on so that the completing part, 3 seconds later, can be told from the first
    // message by its time.
    platform::Clock::Advance(3000);
    // A rejected sentence and a first part leave them alone.
    FeedLines(0, {Vdm("1,1,,,0,0"), Vdm("2,1,1,AB," + a.left(40) + ",0")});
    EXPECT_EQ(m_sLastAisChannel(), "B");
    EXPECT_EQ(m_dtLastAisTime(), kTime);
    // The channel is that of the completing part, as received.
    Feed(0, Part(2, 2, "1", a.mid(40)) + "\r");
    // The first part named its channel "AB" and the completing part "A", so this value can't have
    // come from the first part.
    EXPECT_EQ(m_sLastAisChannel(), "A");
    EXPECT_EQ(m_dtLastAisTime(), kTime.addSecs(3));
}

TEST_F(AisFixture, MessageGridCountsByIdAndInTotal)
{
    auto& grid = *grdMessageData();
    const double header = grid.RowHeight(0);
    // Hidden rows have height 0. If the header had it too, the comparisons below could not tell a
    // shown row from a hidden one.
    ASSERT_GT(header, 0);
    // At start: the header, names with 0 in hidden rows, the blank row and the total.
    EXPECT_EQ(grid.Rows(), 35);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.TextMatrix(0, 0), "Message Id");
    EXPECT_EQ(grid.TextMatrix(0, 1), "Count");
    for (int id = 1; id <= 32; ++id) {
        EXPECT_EQ(grid.TextMatrix(id, 0), MessageName(id)) << id;
        EXPECT_EQ(Count(id), "0") << id;
        EXPECT_EQ(grid.RowHeight(id), 0) << id;
    }
    // The loop compares the grid with MessageName(), which could be wrong in both places. These
    // literals fix the two forms: number and name, or the bare number where an id has no name.
    EXPECT_EQ(grid.TextMatrix(18, 0), "18=Class B Standard Position");
    EXPECT_EQ(grid.TextMatrix(6, 0), "6");
    EXPECT_EQ(grid.TextMatrix(33, 0), "");
    EXPECT_EQ(grid.TextMatrix(33, 1), "");
    EXPECT_EQ(grid.RowHeight(33), header);
    EXPECT_EQ(grid.TextMatrix(34, 0), "Total");
    EXPECT_EQ(Count(34), "0");
    struct CellAlignment {
        int row, col;
        short alignment;
    };
    const CellAlignment alignments[] = {{0, 0, 4}, {0, 1, 4}, {5, 0, 1}, {5, 1, 7}, {34, 0, 4}, {34, 1, 7}};
    for (const CellAlignment& a : alignments) {
        // CellAlignment() reads the current cell, so row and column have to be selected first.
        grid.SetRow(a.row);
        grid.SetCol(a.col);
        EXPECT_EQ(grid.CellAlignment(), a.alignment) << a.row << "," << a.col;
    }
    // Widths are derived from the width of the text in use, so the check does not depend on a
    // particular font.
    EXPECT_DOUBLE_EQ(grid.ColWidth(0), 14 * TextWidth("0") + TextWidth("---Message Id---"));
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), TextWidth("---Count---"));

    // Six of the eight sentences are decoded. Ids 0 and 40 are there because the id is also the
    // row: 0 would hit the header, and 40 lies beyond the 35 rows.
    FeedLines(0,
              {Single(ClassBPayload(18, 235000018, 0, 0, 0, 0, 0)), Single(ClassBPayload(18, 235000018, 0, 0, 0, 0, 0)),
               Single(ClassAPayload({1, 366000001, 0, 0, 0, 0, 0, 0})), Single(OtherPayload(6, 235000006)),
               Single(OtherPayload(0, 235000000)), Single(OtherPayload(40, 235000040)), Vdm("1,1,,,0,0"),
               Part(2, 1, "1", StaticPayload(1).left(40))});
    EXPECT_EQ(Count(18), "2");
    EXPECT_EQ(Count(1), "1");
    EXPECT_EQ(Count(6), "1");
    EXPECT_EQ(Count(34), "6"); // ids 0 and 40 in the total only; the rejected and the pending sentence not at all
    // A row becomes visible with the first message of its id and stays hidden at a count of 0.
    for (int id = 1; id <= 32; ++id)
        EXPECT_EQ(grid.RowHeight(id), (id == 1 || id == 6 || id == 18) ? header : 0) << id;

    // A count text read from the grid keeps its value while the counts go on.
    const QString sTotalBefore = Count(34);
    FeedLines(
        0, {Single(ClassBPayload(18, 235000018, 0, 0, 0, 0, 0)), Single(ClassBPayload(18, 235000018, 0, 0, 0, 0, 0))});
    EXPECT_EQ(sTotalBefore, "6");
    EXPECT_EQ(Count(18), "4");
    EXPECT_EQ(Count(34), "8");

    DisplayClear();
    EXPECT_EQ(Count(18), "0");
    EXPECT_EQ(Count(34), "0");
    EXPECT_EQ(grid.RowHeight(18), 0);
    // Counting starts again from the cleared display.
    FeedLines(0, {Single(ClassBPayload(18, 235000018, 0, 0, 0, 0, 0))});
    // 1 and not 5: clearing resets the counters themselves and not just the texts shown.
    EXPECT_EQ(Count(18), "1");
    EXPECT_EQ(Count(34), "1");
}

TEST_F(AisFixture, ReportingRateTableAtStart)
{
    const char* expected[14][3] = {
        {"Type of Ship", "Class A Rates", "Class B Rates"},
        {"Ship at Anchor", "180 sec", "180 sec"},
        {"", "", ""},
        {"Ship 0-14 knots", "10 sec", "30 sec"},
        {"Ship 0-14 knots and Changing Course", "3 sec", "30 sec"},
        {"Ship 14-23 knots", "6 sec", "15 sec"},
        {"Ship 14-23 knots and Changing Course", "2 sec", "15 sec"},
        {"Ship >23 knots", "2 sec", "5 sec"},
        {"Ship >23 knots and Changing Course", "2 sec", "5 sec"},
        {"", "", ""},
        {"Static Information", "360 sec", ""},
        {"Voyage Related Information", "360 sec", ""},
        {"", "", ""},
        {"Mssage Type", "1,2,3,4,5,11,21", "18,19,24"},
    };
    auto& grid = *grdSpecData();
    CommStart();
    CommStop();
    // A fatal check, since the loop below would otherwise read cells that do not exist.
    ASSERT_EQ(grid.Rows(), 14);
    ASSERT_EQ(grid.Cols(), 3);
    for (int r = 0; r < 14; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(grid.TextMatrix(r, c), expected[r][c]) << r << "," << c;
            // Rows 2, 9 and 12 are blank separators. Their empty text has been checked above, but
            // their alignment is left open.
            if (r == 2 || r == 9 || r == 12)
                continue;
            grid.SetRow(r);
            grid.SetCol(c);
            EXPECT_EQ(grid.CellAlignment(), (r == 0 || c > 0) ? 4 : 1) << r << "," << c;
        }
    }
    EXPECT_DOUBLE_EQ(grid.ColWidth(0), 60 * TextWidth("-") + TextWidth("--Type of Ship--"));
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), TextWidth("---Class A Rates---"));
    EXPECT_DOUBLE_EQ(grid.ColWidth(2), TextWidth("---Class B Rates---"));
}

} // namespace
