#include "core/AisPayload.h"
#include "core/TagBlock.h"
#include "core/Vdm.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

using core::AisPartOutcome;

// Two 424-bit type 5 messages in two parts each (60 and 11 characters, 2 fill bits): MMSI
// 235083000 and 244123456, each with 0xA5 in bits 414..421, across the join of its parts.
const char* const kA1 = "53P<Dv000000000000000000000000000000000000000000000000000000";
const char* const kB1 = "53`l7@000000000000000000000000000000000000000000000000000000";
const char* const kTail = "000000000a@";
// A type 1 message of MMSI 366123456.
const char* const kSingle = "15M:Ih0000000000000000000000";

// A sentence as it comes after the checksum test (the checksum itself is not read).
QString Vdm(int iCount, int iNumber, const char* sId, const char* sChannel, const char* sPayload, int iFill = 0,
            const char* sAddress = "!AIVDM")
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7*00")
        .arg(QLatin1String(sAddress))
        .arg(iCount)
        .arg(iNumber)
        .arg(QLatin1String(sId), QLatin1String(sChannel), QLatin1String(sPayload))
        .arg(iFill);
}

std::uint32_t Mmsi(const core::AisBuffer& b) { return core::AisBits(b, 8, 30); }

TEST(VdmMulti, InterleavedMessagesBothComplete)
{
    core::AisMultiAssembler m;
    core::AisBuffer out;
    EXPECT_EQ(m.Add(Vdm(2, 1, "3", "B", kB1), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.Add(Vdm(2, 1, "3", "A", kA1), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.InProgress(), 2);
    EXPECT_EQ(out.Count, 0) << "nothing reaches the buffer before a message is complete";

    core::AisPartResult r = m.Add(Vdm(2, 2, "3", "A", kTail, 2), -1, out);
    ASSERT_EQ(r.outcome, AisPartOutcome::Complete);
    EXPECT_EQ(r.sChannel, "A");
    EXPECT_EQ(Mmsi(out), 235083000u);
    EXPECT_EQ(out.Count, 71);
    EXPECT_EQ(out.FillBits, 2);
    EXPECT_EQ(core::AisBits(out, 414, 8), 0xA5u);

    r = m.Add(Vdm(2, 2, "3", "B", kTail, 2), -1, out);
    ASSERT_EQ(r.outcome, AisPartOutcome::Complete);
    EXPECT_EQ(r.sChannel, "B");
    EXPECT_EQ(Mmsi(out), 244123456u);
    EXPECT_EQ(core::AisBits(out, 414, 8), 0xA5u);
    EXPECT_EQ(m.InProgress(), 0);
}

TEST(VdmMulti, EmptyChannelIsAChannel)
{
    core::AisMultiAssembler m;
    core::AisBuffer out;
    core::AisPartResult r = m.Add(Vdm(1, 1, "", "", kSingle), -1, out);
    ASSERT_EQ(r.outcome, AisPartOutcome::Complete);
    EXPECT_TRUE(r.sChannel.isEmpty());
    EXPECT_EQ(Mmsi(out), 366123456u);

    // The parts of a message with no channel join one another, not those of channel A.
    EXPECT_EQ(m.Add(Vdm(2, 1, "", "", kA1), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.Add(Vdm(2, 1, "", "A", kB1), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.Add(Vdm(2, 2, "", "", kTail, 2), -1, out).outcome, AisPartOutcome::Complete);
    EXPECT_EQ(Mmsi(out), 235083000u);
    EXPECT_EQ(m.Add(Vdm(2, 2, "", "A", kTail, 2), -1, out).outcome, AisPartOutcome::Complete);
    EXPECT_EQ(Mmsi(out), 244123456u);
}

TEST(VdmMulti, SplitWithTheChannelRule)
{
    struct Case {
        const char* sentence;
        core::VdmCheck required; // the designed rule
        const char* channel;     // with an empty channel allowed; the payload is "15M6" or none
    } cases[] = {
        {"!AIVDM,1,1,,,15M6,0*00", core::VdmCheck::Channel, ""},  // the usual form
        {"!AIVDM,2,1,7,,15M6,0*00", core::VdmCheck::Channel, ""}, // with an id
        {"!AIVDM,12,1,,,15M6,0*00", core::VdmCheck::Channel, ""}, // field by field
        {"!AIVDM,1,1,,A,15M6,0*00", core::VdmCheck::Ok, "A"},     // a channel
        {"!AIVDM,1,1,,AB,15M6,0*00", core::VdmCheck::Ok, "AB"},   // a longer one
        {"!AIVDM,1,1,,,,0*00", core::VdmCheck::Channel, ""},      // and no payload
    };
    for (const Case& c : cases) {
        const QString s = QString::fromLatin1(c.sentence);
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(core::VdmSplit(s).check, c.required);
        const core::VdmSentence v = core::VdmSplit(s, core::VdmChannelRule::MayBeEmpty);
        // The 1-based position of the comma before the payload is the payload's 0-based index.
        const int iPayload = int(s.indexOf(u"15M6"));
        if (iPayload < 0) {
            EXPECT_EQ(v.check, core::VdmCheck::Payload);
            continue;
        }
        ASSERT_EQ(v.check, core::VdmCheck::Ok);
        EXPECT_EQ(v.sChannel, QString::fromLatin1(c.channel));
        EXPECT_EQ(v.iPayloadComma, iPayload);
        EXPECT_EQ(v.iPayloadEnd, iPayload + 5);
    }
}

TEST(VdmMulti, StrayPartIsLoggedOnceAndLeavesTheRestAlone)
{
    core::AisMultiAssembler m;
    core::AisBuffer out;
    m.Add(Vdm(1, 1, "", "A", kSingle), -1, out);
    const core::AisBuffer before = out;

    // Part 2 of 2 whose first part was lost.
    const QString sLost = Vdm(2, 2, "5", "A", kTail, 2);
    core::AisPartResult r = m.Add(sLost, -1, out);
    EXPECT_EQ(r.outcome, AisPartOutcome::Stray);
    EXPECT_EQ(r.sLogLine, "Error - Sentence, " + sLost);

    // Parts 2 and 3 of 3: the message is logged at its first stray part only.
    EXPECT_EQ(m.Add(Vdm(3, 2, "6", "A", kTail), -1, out).outcome, AisPartOutcome::Stray);
    r = m.Add(Vdm(3, 3, "6", "A", kTail), -1, out);
    EXPECT_EQ(r.outcome, AisPartOutcome::Discarded);
    EXPECT_TRUE(r.sLogLine.isEmpty());
    EXPECT_EQ(out.Values, before.Values);
    EXPECT_EQ(out.Count, before.Count);

    // A part that does not continue the message of its key leaves that message as it was:
    // a repeated part, a part of another count.
    EXPECT_EQ(m.Add(Vdm(3, 1, "7", "A", kA1), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.Add(Vdm(3, 2, "7", "A", "0"), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.Add(Vdm(3, 2, "7", "A", "0"), -1, out).outcome, AisPartOutcome::Stray);
    EXPECT_EQ(m.Add(Vdm(2, 2, "7", "A", "0"), -1, out).outcome, AisPartOutcome::Stray);
    EXPECT_EQ(m.Add(Vdm(3, 3, "7", "A", "00000000a@", 2), -1, out).outcome, AisPartOutcome::Complete);
    EXPECT_EQ(Mmsi(out), 235083000u);
    EXPECT_EQ(core::AisBits(out, 414, 8), 0xA5u);

    // Numbers outside the count are field errors, as on a serial port.
    r = m.Add(Vdm(2, 3, "8", "A", kTail), -1, out);
    EXPECT_EQ(r.outcome, AisPartOutcome::Rejected);
    EXPECT_TRUE(r.sLogLine.startsWith("Error - Sentence, "));
    EXPECT_EQ(m.Add(Vdm(2, 0, "8", "A", kTail), -1, out).outcome, AisPartOutcome::Rejected);
    EXPECT_EQ(m.Add(QStringLiteral("!AIVDM,1,1,,A,15M"), -1, out).sLogLine, "Error, !AIVDM,1,1,,A,15M");
}

TEST(VdmMulti, TalkersAndOwnStationNeverJoin)
{
    core::AisMultiAssembler m;
    core::AisBuffer out;
    // Another talker, or the own station's sentences, never continue a message.
    m.Add(Vdm(2, 1, "1", "A", kA1), -1, out);
    EXPECT_EQ(m.Add(Vdm(2, 2, "1", "A", kTail, 2, "!BSVDM"), -1, out).outcome, AisPartOutcome::Stray);
    EXPECT_EQ(m.Add(Vdm(2, 2, "1", "A", kTail, 2, "!AIVDO"), -1, out).outcome, AisPartOutcome::Stray);
    EXPECT_EQ(m.Add(Vdm(2, 2, "1", "A", kTail, 2), -1, out).outcome, AisPartOutcome::Complete);
}

// A tag block around the fields, its checksum worked out here.
QString Tagged(const char* sFields, const QString& sSentence)
{
    const QString s = QString::fromLatin1(sFields);
    unsigned x = 0;
    for (const QChar c : s)
        x ^= c.unicode();
    return u'\\' + s + u'*' + QStringLiteral("%1").arg(x, 2, 16, QChar(u'0')).toUpper() + u'\\' + sSentence;
}

TEST(VdmMulti, TaggedLinesOfTwoSourcesJoinByGroup)
{
    // Two receivers merged: the same talker, channel and id, told apart by their groups; the
    // later parts carry the group alone.
    const QString lines[] = {
        Tagged("g:1-2-9001,s:north,c:1699999000", Vdm(2, 1, "1", "A", kA1, 0, "!BSVDM")),
        Tagged("g:1-2-9002,s:south,c:1699999000", Vdm(2, 1, "1", "A", kB1, 0, "!BSVDM")),
        Vdm(2, 2, "1", "A", kTail, 2, "!BSVDM"),
        Tagged("g:2-2-9002", Vdm(2, 2, "1", "A", kTail, 2, "!BSVDM")),
        Tagged("g:2-2-9001", Vdm(2, 2, "1", "A", kTail, 2, "!BSVDM")),
    };
    const AisPartOutcome expected[] = {AisPartOutcome::Pending, AisPartOutcome::Pending, AisPartOutcome::Stray,
                                       AisPartOutcome::Complete, AisPartOutcome::Complete};
    const std::uint32_t mmsis[] = {0, 0, 0, 244123456, 235083000};
    core::AisMultiAssembler m;
    core::AisBuffer out;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const core::TagBlock t = core::TagBlockSplit(lines[i]);
        ASSERT_TRUE(t.Valid());
        EXPECT_EQ(m.Add(t.sSentence, t.group.lId, out).outcome, expected[i]);
        if (expected[i] == AisPartOutcome::Complete) {
            EXPECT_EQ(Mmsi(out), mmsis[i]);
        }
    }
}

TEST(VdmMulti, BoundedMessagesInProgress)
{
    const int n = core::AisMultiAssembler::kInProgress;
    const auto id = [](int i) { return QByteArray::number(i % 10); };
    const auto channel = [](int i) { return i < 10 ? "A" : "B"; };
    core::AisMultiAssembler m;
    core::AisBuffer out;
    // One message more than there are places: the oldest is dropped.
    for (int i = 0; i <= n; ++i)
        EXPECT_EQ(m.Add(Vdm(2, 1, id(i).constData(), channel(i), kA1), -1, out).outcome, AisPartOutcome::Pending);
    EXPECT_EQ(m.InProgress(), n);
    EXPECT_EQ(m.Add(Vdm(2, 2, id(0).constData(), channel(0), kTail, 2), -1, out).outcome, AisPartOutcome::Stray);

    // A broken message's marker never pushes out a message in progress: with no place for
    // one, each of its stray parts is logged.
    EXPECT_EQ(m.Add(Vdm(3, 2, "9", "C", kTail), -1, out).outcome, AisPartOutcome::Stray);
    EXPECT_EQ(m.Add(Vdm(3, 3, "9", "C", kTail), -1, out).outcome, AisPartOutcome::Stray);
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(m.Add(Vdm(2, 2, id(i).constData(), channel(i), kTail, 2), -1, out).outcome, AisPartOutcome::Complete)
            << i;
    EXPECT_EQ(m.InProgress(), 0);
    m.Add(Vdm(2, 1, "1", "A", kA1), -1, out);
    m.Clear();
    EXPECT_EQ(m.Add(Vdm(2, 2, "1", "A", kTail, 2), -1, out).outcome, AisPartOutcome::Stray);
}

TEST(VdmMulti, LongMessageIsRejectedOnceAndNeverPassesTheLastSlot)
{
    core::AisMultiAssembler m;
    core::AisBuffer out;
    const QByteArray sPayload(82, '1');
    std::vector<AisPartOutcome> outcomes;
    for (int i = 1; i <= 9; ++i)
        outcomes.push_back(m.Add(Vdm(9, i, "1", "A", sPayload.constData()), -1, out).outcome);
    // Part 7 would pass slot 512.
    const std::vector<AisPartOutcome> expected = {
        AisPartOutcome::Pending,  AisPartOutcome::Pending,   AisPartOutcome::Pending,
        AisPartOutcome::Pending,  AisPartOutcome::Pending,   AisPartOutcome::Pending,
        AisPartOutcome::Rejected, AisPartOutcome::Discarded, AisPartOutcome::Discarded};
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(out.Count, 0);
    EXPECT_EQ(m.InProgress(), 0);
}

TEST(VdmMulti, InOrderFeedGivesTheBufferOfTheDesignedAssembly)
{
    // Messages whose parts come in order end in the buffer as AisDecodeSentence leaves it,
    // slot for slot: a long message, then shorter ones over it.
    const QString lines[] = {Vdm(2, 1, "3", "A", kA1), Vdm(2, 2, "3", "A", kTail, 2), Vdm(1, 1, "", "B", kSingle, 4),
                             Vdm(2, 1, "4", "B", kB1), Vdm(2, 2, "4", "B", "0", 5),   Vdm(1, 1, "", "A", "5", 0)};
    core::AisMultiAssembler m;
    core::AisBuffer multi;
    core::AisBuffer serial;
    core::AisAssembly assembly;
    int iComplete = 0;
    for (const QString& s : lines) {
        SCOPED_TRACE(s.toStdString());
        const core::AisPartResult r = m.Add(s, -1, multi);
        const core::AisDecodeResult d = core::AisDecodeSentence(s, serial, assembly);
        ASSERT_EQ(r.outcome == AisPartOutcome::Complete, d.action == core::AisDecodeAction::Complete);
        if (r.outcome != AisPartOutcome::Complete)
            continue;
        ++iComplete;
        EXPECT_EQ(r.sChannel, d.sChannel);
        EXPECT_EQ(multi.Count, serial.Count);
        EXPECT_EQ(multi.FillBits, serial.FillBits);
        EXPECT_EQ(multi.Values, serial.Values);
    }
    EXPECT_EQ(iComplete, 4);
}

} // namespace
