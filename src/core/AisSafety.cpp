/*
 * Decodes the fields and text of a safety message from an assembled payload, and separately
 * classifies a text by its distress words. The decoder picks the text's start bit from the message
 * id, and that start drives both the length check and the character count. The classifier takes a
 * plain string and shares no state with the decoder.
 */
#include "core/AisSafety.h"

#include "core/AisDataFields.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace core {

std::optional<AisSafety> AisSafetyDecode(const AisBuffer& buffer)
{
    const int type = AisMessageId(buffer);
    const int bits = std::min(AisDataBits(buffer), kAisBufferSlots * 6);
    const int textStart = type == 12 ? 72 : type == 14 ? 40 : -1;
    // A type 12 message of exactly 72 bits passes: its fixed fields are complete and zero
    // characters are asked for.
    if (textStart < 0 || bits < textStart)
        return std::nullopt;
    AisSafety safety;
    safety.type = type;
    if (type == 12) {
        safety.sequence = int(AisBits(buffer, 38, 2));
        safety.destination = AisBits(buffer, 40, 30);
        safety.retransmitted = AisBits(buffer, 70, 1) != 0;
    }
    // One byte a character and the NUL: at most (3072 - 40) / 6 = 505 characters.
    std::array<char, kAisBufferSlots + 1> text{};
    const int n = AisDataText(buffer, bits, textStart, (bits - textStart) / 6, text.data());
    safety.text = QString::fromLatin1(text.data(), n);
    return safety;
}

AisDistressWord AisDistressText(const QString& sText, bool fromDevice)
{
    QStringList words;
    QString word;
    for (const QChar c : sText) {
        if (c.isLetterOrNumber()) {
            word += c.toUpper();
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    const auto device = [](const QString& w) {
        return w == QLatin1String("SART") || w == QLatin1String("MOB") || w == QLatin1String("EPIRB");
    };
    bool bTest = false;
    for (int i = 0; i < words.size(); ++i) {
        const bool bAfterDevice = i > 0 && device(words[i - 1]);
        // Active ends the search at once, while Test is only remembered, because a later pair can
        // outrank it: "SART TEST MOB ACTIVE" gives Active.
        if (bAfterDevice && words[i] == QLatin1String("ACTIVE"))
            return AisDistressWord::Active;
        if (words[i] == QLatin1String("TEST") && (bAfterDevice || fromDevice))
            bTest = true;
    }
    return bTest ? AisDistressWord::Test : AisDistressWord::None;
}

} // namespace core
