#pragma once
// Messages for the station store, built with the project's encoder.

#include "core/AisDataFields.h"
#include "core/AisPayload.h"
#include "sim/AisEncode.h"

#include <QString>

namespace stationstest {

// The six-bit buffer of a whole message, as a completed assembly leaves it.
inline core::AisBuffer Buffer(const core::AisBitWriter& bits) { return core::AisEncodeBuffer(bits); }

// The buffer of an armoured payload as it arrives ("177KQJ5000G?tO`K>RA1wUbN0TKH").
inline core::AisBuffer Payload(const QString& sPayload)
{
    const QString sSentence = QStringLiteral(",") + sPayload + QStringLiteral(",");
    core::AisBuffer b;
    core::AisPayloadAppend(sSentence, 1, int(sSentence.size()), b);
    b.Count = int(sPayload.size());
    return b;
}

// The same message cut to its first iChars payload characters.
inline core::AisBuffer Cut(const core::AisBitWriter& bits, int iChars) { return core::AisEncodeBuffer(bits, iChars); }

// A message decoded once as every reader gets it; its payload kept for the texts.
struct Decoded {
    explicit Decoded(const core::AisBitWriter& bits) : buffer(core::AisEncodeBuffer(bits))
    {
        core::AisDecodeFields(buffer, message);
    }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    core::AisBuffer buffer;
    core::AisDecoded message;
};

} // namespace stationstest
