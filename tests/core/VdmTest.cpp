/*
 * Checks how VDM sentences are split into fields and how their payloads are gathered into a
 * message buffer, one six-bit value per payload character. VdmSplit is tested on its own for its
 * field checks and positions. AisDecodeSentence is tested together with an AisBuffer and an
 * AisAssembly that the caller keeps from one call to the next, since a message of several parts is
 * joined through them. A call ends as Complete, Pending or Rejected, and rejected sentences must
 * leave the buffer as it was. Character positions and buffer slots both count from 1.
 */
#include "core/Vdm.h"
#include "core/AisPayload.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

using core::AisDecodeAction;

// The payload has 28 characters, so it fills slots 1 to 28; its first character '1' has the value
// 1, which is the message id.
const QString kSingle = QStringLiteral("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C");
// A 424-bit message (type 5, MMSI 235083000) in two parts; bits 414..421 hold 0xA5,
// the first value of the second sentence is 42.
const QString kPart1 =
    QStringLiteral("!AIVDM,2,1,3,A,53P<Dv02;H;p000000000000000000000000000000000000000000000000,0*74");
// Payload characters map to values by subtracting 48, and 8 more when the result is above 40: 'b'
// is 98 - 48 - 8 = 42. The 11 values here follow the 60 of the first part; 71 * 6 = 426 bits, less
// 2 fill bits, gives 424.
const QString kPart2 = QStringLiteral("!AIVDM,2,2,3,B,b00000000a@,2*57");

TEST(Vdm, SingleSentenceIsCompleteAtOnce)
{
    // The buffer holds the values and the assembly holds the progress of a message in parts; both
    // are passed to each call for the same input.
    core::AisBuffer b;
    core::AisAssembly a;
    const core::AisDecodeResult r = core::AisDecodeSentence(kSingle, b, a);
    EXPECT_EQ(r.action, AisDecodeAction::Complete);
    EXPECT_EQ(r.sChannel, "B");
    EXPECT_TRUE(r.sLogLine.isEmpty());
    EXPECT_EQ(b.Count, 28);
    EXPECT_EQ(core::AisMessageId(b), 1);
    EXPECT_EQ(core::AisBits(b, 8, 30), 477553000u);
}

// The prefix of the log line names the first field that fails, reading from left to right, and the
// whole sentence follows it. A field that runs to the end of the text without a closing comma
// fails under its own name, as "!AIVDM,1,1" does for the sentence number.
TEST(Vdm, MalformedSentencesAreLoggedAndLeaveTheBuffer)
{
    struct Case {
        const char* name;
        const char* sentence;
        const char* error;
    } cases[] = {
        {"identifier alone", "!AIVDM", "Error - Sentences, "},
        {"empty count", "!AIVDM,,1,,B,15M6,0*00", "Error - Sentences, "},
        {"count not a number", "!AIVDM,x,1,,B,15M6,0", "Error - Sentences, "},
        {"count with sign", "!AIVDM,+1,1,,B,15M6,0", "Error - Sentences, "},
        {"no comma after position 7", "!AIVDM,1", "Error - Sentences, "},
        {"no comma after number", "!AIVDM,1,1", "Error - Sentence, "},
        {"empty number", "!AIVDM,1,,,B,15M6,0", "Error - Sentence, "},
        {"number not a number", "!AIVDM,1,1.0,,B,15M6,0", "Error - Sentence, "},
        {"no comma after sequence id", "!AIVDM,1,1,9", "Error - SequenceId, "},
        {"sequence id not a number", "!AIVDM,1,1,a,B,15M6,0", "Error - SequenceId, "},
        {"empty channel", "!AIVDM,1,1,,,15M6,0*00", "Error - Channel, "},
        {"no comma after channel", "!AIVDM,1,1,,B", "Error - Channel, "},
        {"no fill-bits field", "!AIVDM,1,1,,B,15M6*00", "Error, "},
        {"empty payload", "!AIVDM,1,1,,B,,0*00", "Error, "},
    };
    for (const auto& c : cases) {
        core::AisBuffer b;
        core::AisAssembly a;
        // A valid message goes in first, so that a rejection which cleared or partly overwrote the
        // buffer would show; with an empty buffer the comparison below would prove little.
        core::AisDecodeSentence(kSingle, b, a);
        const core::AisBuffer before = b;
        const QString s = QString::fromLatin1(c.sentence);
        const core::AisDecodeResult r = core::AisDecodeSentence(s, b, a);
        EXPECT_EQ(r.action, AisDecodeAction::Rejected) << c.name;
        EXPECT_EQ(r.sLogLine, QString::fromLatin1(c.error) + s) << c.name;
        EXPECT_EQ(b.Count, before.Count) << c.name;
        EXPECT_EQ(b.Values, before.Values) << c.name;
    }
}

TEST(Vdm, SplitGivesTheFields)
{
    const core::VdmSentence v = core::VdmSplit(u"!AIVDM,2,1,,AB,15M6,0*00");
    ASSERT_EQ(v.check, core::VdmCheck::Ok);
    EXPECT_EQ(v.iSentenceCount, 2);
    EXPECT_EQ(v.iSentenceNumber, 1);
    EXPECT_EQ(v.sChannel, u"AB") << "a channel of more than one character is taken whole";
    // Both positions are those of commas, counted from 1: "!AIVDM," takes 7 characters, and the
    // comma after "AB" is the 15th. The payload fills 16 to 19 and its closing comma is the 20th,
    // so its length is 20 - 15 - 1 = 4.
    EXPECT_EQ(v.iPayloadComma, 15);
    EXPECT_EQ(v.iPayloadEnd, 20);
    EXPECT_EQ(v.PayloadLength(), 4);
}

// The loops build 5 * 4 * 4 * 4 * 3 = 960 sentences. A number above the count, such as 3 of 1,
// still passes the split; comparing the two is left to AisDecodeSentence.
TEST(Vdm, SplitOfEveryFieldForm)
{
    // Each field in its usual, longer, empty and wrong forms; the expected split made here
    // field by field.
    const char* counts[] = {"1", "2", "12", "", "x"};
    const char* numbers[] = {"1", "3", "10", ""};
    const char* ids[] = {"", "7", "12", "x"};
    const char* channels[] = {"A", "B", "AB", ""};
    const char* tails[] = {"15M6,0*00", ",0*00", "15M6"};
    // Accepts digits alone, because toInt by itself would also take a sign or surrounding spaces.
    // The value is written on success only, so a caller's default survives an empty or wrong
    // field.
    auto whole = [](const QString& f, int& value) {
        if (f.isEmpty())
            return false;
        for (QChar ch : f)
            if (ch < u'0' || ch > u'9')
                return false;
        value = f.toInt();
        return true;
    };
    for (const char* count : counts)
        for (const char* number : numbers)
            for (const char* id : ids)
                for (const char* channel : channels)
                    for (const char* tail : tails) {
                        const QString sSentence =
                            QStringLiteral("!AIVDM,%1,%2,%3,%4,%5")
                                .arg(QLatin1String(count), QLatin1String(number), QLatin1String(id),
                                     QLatin1String(channel), QLatin1String(tail));
                        SCOPED_TRACE(sSentence.toStdString());
                        const QStringList f = sSentence.split(u',');
                        const core::VdmSentence v = core::VdmSplit(sSentence);
                        // The id starts at -1 because that is what the split must report for an
                        // empty sequence id, which is allowed.
                        int iCount = 0, iNumber = 0, iId = -1;
                        if (!whole(f[1], iCount)) {
                            // Checking stops at the first bad field: later fields may be wrong
                            // too, but the result names just this one. Fields before it must still
                            // hold their values.
                            EXPECT_EQ(v.check, core::VdmCheck::Sentences);
                            continue;
                        }
                        EXPECT_EQ(v.iSentenceCount, iCount);
                        if (!whole(f[2], iNumber)) {
                            EXPECT_EQ(v.check, core::VdmCheck::Sentence);
                            continue;
                        }
                        EXPECT_EQ(v.iSentenceNumber, iNumber);
                        if (!f[3].isEmpty() && !whole(f[3], iId)) {
                            EXPECT_EQ(v.check, core::VdmCheck::SequenceId);
                            continue;
                        }
                        EXPECT_EQ(v.iSequenceId, iId);
                        if (f[4].isEmpty()) {
                            EXPECT_EQ(v.check, core::VdmCheck::Channel);
                            continue;
                        }
                        EXPECT_EQ(v.sChannel, f[4]);
                        // The tail "15M6" gives six fields, so no comma closes the payload;
                        // ",0*00" gives seven, with an empty payload. Both count as a payload
                        // error.
                        if (f.size() < 7 || f[5].isEmpty()) {
                            EXPECT_EQ(v.check, core::VdmCheck::Payload);
                            continue;
                        }
                        EXPECT_EQ(v.check, core::VdmCheck::Ok);
                        // Searching for the payload with both its commas keeps a shorter field
                        // from matching, and the added 1 turns the index from 0 into a position
                        // from 1. In "!AIVDM,1,1,,A,15M6,0*00" this gives 14, and the closing
                        // comma is at 14 + 4 + 1 = 19.
                        const int iPayloadComma = int(sSentence.indexOf(u',' + f[5] + u',', 7)) + 1;
                        EXPECT_EQ(v.iPayloadComma, iPayloadComma);
                        EXPECT_EQ(v.iPayloadEnd, iPayloadComma + int(f[5].size()) + 1);
                    }
}

TEST(Vdm, TwoPartMessageJoinsAndCompletesOnce)
{
    core::AisBuffer b;
    core::AisAssembly a;
    core::AisDecodeSentence(kSingle, b, a); // an earlier message on the port
    const core::AisDecodeResult r1 = core::AisDecodeSentence(kPart1, b, a);
    EXPECT_EQ(r1.action, AisDecodeAction::Pending);
    EXPECT_TRUE(r1.sLogLine.isEmpty());
    // The count is 60, not 28 + 60: the first part replaces the earlier message.
    EXPECT_EQ(b.Count, 60);
    const core::AisDecodeResult r2 = core::AisDecodeSentence(kPart2, b, a);
    EXPECT_EQ(r2.action, AisDecodeAction::Complete);
    EXPECT_EQ(r2.sChannel, "B") << "the channel of the sentence that completed the message";
    EXPECT_EQ(b.Count, 71);
    EXPECT_EQ(b.Values[61], 42);
    EXPECT_EQ(core::AisMessageId(b), 5);
    EXPECT_EQ(core::AisBits(b, 8, 30), 235083000u);
    // Bit 414 is the first bit of slot 70, as 414 / 6 = 69 values come before it. Slot 70 holds
    // 'a' = 41 = 101001 and slot 71 holds '@' = 16 = 010000; the first eight bits are 10100101 =
    // 0xA5.
    EXPECT_EQ(core::AisBits(b, 414, 8), 0xA5u) << "field across the join of the parts";
}

TEST(Vdm, PartsOutOfOrder)
{
    struct Case {
        const char* name;
        const char* sentence;
        AisDecodeAction action;
        std::int32_t count;
    } cases[] = {
        // Sentence 2 of 2 whose sentence 1 was lost: never joined to the earlier message.
        {"lost first part", "!AIVDM,2,2,3,B,b00000000a@,2*57", AisDecodeAction::Rejected, 28},
        {"number above count", "!AIVDM,2,3,3,B,b00000000a@,2*00", AisDecodeAction::Rejected, 28},
        {"number 0", "!AIVDM,2,0,3,B,b00000000a@,2*00", AisDecodeAction::Rejected, 28},
        {"number 1 resets", "!AIVDM,1,1,,A,b0,0*00", AisDecodeAction::Complete, 2},
    };
    // Each case starts from the 28 values of a complete message, so a count of 28 means untouched,
    // and 2 means replaced by "b0".
    for (const auto& c : cases) {
        core::AisBuffer b;
        core::AisAssembly a;
        core::AisDecodeSentence(kSingle, b, a);
        const core::AisDecodeResult r = core::AisDecodeSentence(QString::fromLatin1(c.sentence), b, a);
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(b.Count, c.count) << c.name;
    }
    core::AisBuffer b;
    core::AisAssembly a;
    core::AisDecodeSentence(kSingle, b, a);
    EXPECT_EQ(core::AisDecodeSentence(kPart2, b, a).sLogLine, "Error - Sentence, " + kPart2);
    EXPECT_EQ(core::AisMessageId(b), 1) << "the earlier message stays as it was";
    // Slot 29 is where a wrongly joined second part would have begun.
    EXPECT_EQ(b.Values[29], 0);

    // A second part of another sequence does not continue the message in progress.
    core::AisDecodeSentence(kPart1, b, a);
    const QString sOther = QStringLiteral("!AIVDM,2,2,4,B,b00000000a@,2*50");
    EXPECT_EQ(core::AisDecodeSentence(sOther, b, a).action, AisDecodeAction::Rejected);
    // Completing here shows that the rejected part of sequence 4 left the assembly of sequence 3
    // in place.
    EXPECT_EQ(core::AisDecodeSentence(kPart2, b, a).action, AisDecodeAction::Complete);
}

TEST(Vdm, LongMessageNeverPassesTheLastSlot)
{
    core::AisBuffer b;
    core::AisAssembly a;
    // Six parts of 82 values fill 492 slots; a seventh would need 574, more than the 512 there
    // are.
    const QString sPayload(82, u'1');
    const QString sFirst = QStringLiteral("!AIVDM,9,1,1,A,") + sPayload + QStringLiteral(",0");
    core::AisDecodeSentence(sFirst, b, a);
    core::AisDecodeResult r;
    for (int i = 2; i <= 9; ++i)
        r = core::AisDecodeSentence(QStringLiteral("!AIVDM,9,%1,1,A,%2,0").arg(i).arg(sPayload), b, a);
    // Part 7 would pass slot 512: rejected whole with "Error, ", and parts 8 and 9 no
    // longer continue the message.
    EXPECT_EQ(r.action, AisDecodeAction::Rejected);
    EXPECT_EQ(b.Count, 6 * 82);
    // Slot 493 is the first after part 6. Zero there shows that part 7 was not copied up to the
    // limit before being refused.
    EXPECT_EQ(b.Values[6 * 82 + 1], 0);
}

} // namespace
