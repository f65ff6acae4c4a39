#pragma once
// The AIS sentences of any talker: "!xxVDM" (a message heard) and "!xxVDO" (the own
// station's), where xx is two letters A to Z ("AI" a mobile station, "AB" a base station,
// "BS", "SA", "AN", ...).

#include <QStringView>

namespace core {

enum class AisSentenceKind {
    Other, // not "!", two letters, "VDM" or "VDO"
    Vdm,
    Vdo,
};

// The kind of a sentence from its first six characters; nothing after them is read (the
// comma after the address is the field checks' concern). Character compares only.
inline AisSentenceKind AisSentenceKindOf(QStringView sSentence)
{
    if (sSentence.size() < 6)
        return AisSentenceKind::Other;
    const char16_t* c = sSentence.utf16();
    const auto letter = [](char16_t u) { return u >= u'A' && u <= u'Z'; };
    if (c[0] != u'!' || c[3] != u'V' || c[4] != u'D' || !letter(c[1]) || !letter(c[2]))
        return AisSentenceKind::Other;
    if (c[5] == u'M')
        return AisSentenceKind::Vdm;
    if (c[5] == u'O')
        return AisSentenceKind::Vdo;
    return AisSentenceKind::Other;
}

} // namespace core
