#pragma once
// Safety-related messages: type 12 (addressed to one station) and type 14 (broadcast), and
// the words of a distress device's text.
//
// Type 12: sequence number 2 bits at 38, destination MMSI 30 bits at 40, retransmitted flag
// 1 bit at 70, 1 spare bit, text from bit 72. Type 14: 2 spare bits at 38, text from bit 40.
// The text is six-bit ASCII up to the message's end (a five-slot type 12 holds 156
// characters): "@" ends it early, a part of a character at the end is not read, trailing
// blanks are dropped.

#include "core/AisPayload.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace core {

struct AisSafety {
    int type = 0;                             // 12 or 14
    int sequence = 0;                         // type 12: 0..3; 0 for type 14
    std::optional<std::uint32_t> destination; // type 12 only
    bool retransmitted = false;               // type 12 only
    QString text;
};

// The safety message in a completed message; nullopt for another type or one too short
// for its fields before the text (72 bits for type 12, 40 for type 14).
std::optional<AisSafety> AisSafetyDecode(const AisBuffer& buffer);

// What the words of a safety text say of a distress device: "SART ACTIVE", "MOB ACTIVE",
// "EPIRB ACTIVE" say Active; "SART TEST", "MOB TEST", "EPIRB TEST" say Test, and so does
// any text with the word "TEST" when `fromDevice` (the sender is an AIS-SART, MOB or EPIRB).
// Words are runs of letters and digits, upper or lower case; Active wins over Test in a
// text that says both. None when the text says neither.
enum class AisDistressWord { None, Active, Test };
AisDistressWord AisDistressText(const QString& sText, bool fromDevice);

} // namespace core
