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

#include "core/AisPayload.h"

#include <QString>
#include <QStringView>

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

// Splits a sentence and makes the five checks; the first failed check is in
// `check` and the fields after it are unset. A count, number or non-empty
// sequential id must be decimal digits only (no sign, blank or point) and fit a
// 32-bit integer; any other text fails that field's check.
VdmSentence VdmSplit(QStringView sSentence);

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

} // namespace core
