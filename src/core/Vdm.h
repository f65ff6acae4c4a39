#pragma once
#include <cstdint>
// Splitting and assembly of "!AIVDM" sentences (NMEA 0183 VDM).
//
//   !AIVDM,<count>,<number>,<sequential id>,<channel>,<payload>,<fill bits>*<checksum>
//   !AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C
//
// Positions 1 to 6 hold "!AIVDM"; position 7 is taken to be the comma after it and
// is not examined. Fields are found comma by comma from there; nothing after the
// comma that ends the payload is read (the checksum has been tested before).
//
// Assembly per input port: a sentence numbered 1 empties the port's buffer; every
// valid sentence appends its payload; a sentence whose number equals its count
// completes the message. Nothing else relates the parts of a message: sequential
// id and channel are not compared, order is not checked, and a part numbered above
// 1 is appended to whatever the buffer holds.
//
// Assembly for a feed that merges several sources (AisMultiAssembler): the same sentence
// checks except that an empty channel passes, any talker and "VDM" or "VDO", and several
// messages in progress at once, each keyed by the sentence's address, channel and sequential
// id, or by the line's tag-block group id.

#include "core/AisPayload.h"

#include <QString>
#include <QStringView>

#include <array>

namespace core {

// The five field checks, in the order they are made.
enum class VdmCheck {
    Ok,
    Sentences,  // no comma after the sentence count, empty or not a whole number
    Sentence,   // no comma after the sentence number, empty or not a whole number
    SequenceId, // no comma after the sequential id, or a non-empty id that is no whole number
    Channel,    // no comma after the channel, or an empty channel
    Payload,    // no comma after the payload (no fill-bits field), or an empty payload
};

// The AIS log text of a failed check, followed in the log by the whole sentence:
// "Error - Sentences, ", "Error - Sentence, ", "Error - SequenceId, ",
// "Error - Channel, ", "Error, "; empty for Ok.
QString VdmErrorText(VdmCheck check);

struct VdmSentence {
    VdmCheck check = VdmCheck::Ok;
    int iSentenceCount = 0;  // field 1
    int iSentenceNumber = 0; // field 2, 1 = first
    int iSequenceId = -1;    // field 3, -1 when empty
    QStringView sChannel;    // field 4, a view into the split text
    int iPayloadComma = 0;   // 1-based position of the comma before the payload
    int iPayloadEnd = 0;     // 1-based position of the comma after the payload
    int PayloadLength() const { return iPayloadEnd - iPayloadComma - 1; }
};

// Whether an empty channel field passes the channel check.
enum class VdmChannelRule {
    Required,   // an empty channel is "Error - Channel, "
    MayBeEmpty, // an empty channel is a channel: `sChannel` is empty
};

// Splits a sentence and makes the five checks; the first failed check is in
// `check` and the fields after it are unset. A count, number or non-empty
// sequential id must be decimal digits only (no sign, blank or point) and fit a
// 32-bit integer; any other text fails that field's check.
VdmSentence VdmSplit(QStringView sSentence, VdmChannelRule channel = VdmChannelRule::Required);

enum class AisDecodeAction {
    Rejected, // a check failed; sLogLine is the error line, the buffer is unchanged
    Pending,  // payload appended; the message is not complete (nothing to log)
    Complete, // payload appended and the message is complete: decode the buffer
};

struct AisDecodeResult {
    AisDecodeAction action = AisDecodeAction::Rejected;
    QString sLogLine; // Rejected: error text + whole sentence, e.g. "Error - Channel, !AIVDM,1,1,,,..."
    QString sChannel; // Complete: channel of the sentence that completed the message
};

// The message a port is assembling: its sentence count, sequential message id (-1 when
// empty) and the number of the last part appended (0: nothing in progress).
struct AisAssembly {
    std::int32_t lSentenceCount = 0;
    std::int32_t lSequenceId = -1;
    std::int32_t lLastPart = 0;
};

// Splits, checks and assembles one sentence into the port's buffer.
// - A sentence numbered 1 starts a message (slots of the earlier payload are zeroed);
//   a sentence numbered k > 1 is appended only when it continues the message in
//   progress (same count, same sequential id, k one more than the last part).
//   Anything else, and a number of 0 or above the count, is rejected with
//   "Error - Sentence, " and changes nothing.
// - A part that would take `Count` past 512 is rejected with "Error, " and changes nothing.
// - Each part appended sets the buffer's FillBits from its fill-bits field, so a completed
//   message has those of its last sentence.
AisDecodeResult AisDecodeSentence(QStringView sSentence, AisBuffer& buffer, AisAssembly& assembly);

// What became of one sentence given to an AisMultiAssembler.
enum class AisPartOutcome {
    Rejected,  // a check failed: log sLogLine; nothing changed
    Pending,   // the part started or continued its message; nothing to log
    Complete,  // the message is complete and is in the output buffer: decode it
    Stray,     // the part continues no message in progress: log sLogLine ("Error - Sentence, "
               // and the sentence); the later parts of that message are Discarded, so a
               // broken message is logged once
    Discarded, // a later part of a message already logged as Stray or Rejected: nothing to log
};

struct AisPartResult {
    AisPartOutcome outcome = AisPartOutcome::Rejected;
    QString sLogLine; // Rejected, Stray: the error text and the whole sentence
    QString sChannel; // Complete: the message's channel, empty for an empty channel field
};

// The messages of one input port in progress, for a feed whose messages may interleave (two
// multi-part messages on channels A and B sent B1, A1, A2, B2 both complete). One message
// is one key: the sentence's address ("!AIVDM", "!BSVDM", "!AIVDO": VDM and VDO never join)
// and, when the line's tag block gave a group (`lGroup` >= 0), that group id alone;
// otherwise the channel and the sequential id (empty counts as an id of its own).
//
// - Sentences are split with an empty channel allowed; the field checks and their log
//   texts are those of AisDecodeSentence; a number of 0 or above the count is rejected
//   with "Error - Sentence, ", a part that would take the message past slot 512 with
//   "Error, " (and the rest of that message is Discarded).
// - A single-sentence message completes at once and leaves the messages in progress alone.
// - Part 1 starts its key's message, replacing an unfinished one of the same key.
//   Part k > 1 joins when its key's message has the same count and k - 1 parts; then
//   part k = count completes it.
// - At most kInProgress messages (and markers of broken ones) are kept: a new message
//   takes a free place, else that of the oldest broken one, else that of the oldest one in
//   progress, whose later parts are then Stray. A broken message's marker never displaces
//   a message in progress.
// - A completed message is written to the caller's buffer as AisDecodeSentence leaves
//   it: `Values[1..Count]` its payload, every slot above zero, `FillBits` of its last
//   sentence. The buffer is untouched by any other outcome.
class AisMultiAssembler {
public:
    static constexpr int kInProgress = 8;

    // One sentence from its "!" (tag blocks taken off, checksum tested, recognised as VDM
    // or VDO by the caller); lGroup: the line's tag-block group id, -1 when it has none;
    // out: the port's buffer the decoder reads, written only by Complete.
    AisPartResult Add(QStringView sSentence, std::int32_t lGroup, AisBuffer& out);
    // Messages being assembled (markers of broken ones not counted).
    int InProgress() const;
    void Clear();

private:
    enum class State : std::uint8_t { Free, Assembling, Broken };
    struct Slot {
        State state = State::Free;
        std::array<char16_t, 5> address{}; // talker and sentence type, "AIVDM"
        std::int32_t lGroup = -1;
        std::int32_t lSequenceId = -1;
        QString sChannel;
        std::int32_t lCount = 0;
        std::int32_t lLastPart = 0;
        std::uint32_t uStarted = 0; // m_uStarts when the message started
    };
    Slot* Find(QStringView sSentence, const VdmSentence& v, std::int32_t lGroup);
    // A place for a new message (bForMessage) or a broken one's marker; nullptr when a
    // marker would displace a message in progress.
    Slot* Place(bool bForMessage);
    static void SetKey(Slot& slot, QStringView sSentence, const VdmSentence& v, std::int32_t lGroup);

    std::array<Slot, kInProgress> m_slots;
    std::array<AisBuffer, kInProgress> m_buffers; // m_buffers[i] is m_slots[i]'s payload
    std::uint32_t m_uStarts = 0;
};

} // namespace core
