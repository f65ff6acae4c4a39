#include "core/Vdm.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

// 1-based position of the first comma after 1-based position iAfter, 0 when none.
inline int CommaAfter(QStringView s, int iAfter)
{
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = iAfter;
    // Counts, numbers, ids and channels are a character or two.
    for (const qsizetype iShort = std::min(n, i + 2); i < iShort; ++i)
        if (p[i] == u',')
            return static_cast<int>(i + 1);
#if defined(__SSE2__)
    // Eight characters at a time: the payload is the longest field.
    const __m128i comma = _mm_set1_epi16(u',');
    for (; i + 8 <= n; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int iMask = _mm_movemask_epi8(_mm_cmpeq_epi16(c, comma));
        if (iMask != 0)
            return static_cast<int>(i + __builtin_ctz(static_cast<unsigned>(iMask)) / 2 + 1);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u',')
            return static_cast<int>(i + 1);
    return 0;
}

// The characters between two 1-based comma positions.
QStringView Between(QStringView s, int iComma, int iNextComma)
{
    // Both commas lie within s, in order.
    return QStringView(s.data() + iComma, iNextComma - iComma - 1);
}

bool ReadWhole(QStringView s, int& iValue)
{
    if (s.isEmpty())
        return false;
    long long v = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    iValue = static_cast<int>(v);
    return true;
}

// The payload field after the channel's comma at p4 (0-based), which must not be empty.
void TakePayload(QStringView s, int p4, VdmSentence& v)
{
    const int p5 = CommaAfter(s, p4);
    if (p5 == 0 || p5 == p4 + 1) {
        v.check = VdmCheck::Payload;
        return;
    }
    v.iPayloadComma = p4;
    v.iPayloadEnd = p5;
}

} // namespace

QString VdmErrorText(VdmCheck check)
{
    switch (check) {
    case VdmCheck::Ok: break;
    case VdmCheck::Sentences: return QStringLiteral("Error - Sentences, ");
    case VdmCheck::Sentence: return QStringLiteral("Error - Sentence, ");
    case VdmCheck::SequenceId: return QStringLiteral("Error - SequenceId, ");
    case VdmCheck::Channel: return QStringLiteral("Error - Channel, ");
    case VdmCheck::Payload: return QStringLiteral("Error, ");
    }
    return QString();
}

namespace {
template <bool bEmptyChannel>
VdmSentence Split(QStringView s)
{
    VdmSentence v;
    // The usual form first: a one-digit count and number, an empty or one-digit id and a
    // one-letter channel ("!AIVDM,1,1,,A,", "!AIVDM,2,1,7,B,"), the same fields as below.
    const char16_t* c = s.utf16();
    const auto digit = [c](int i) { return c[i] >= u'0' && c[i] <= u'9'; };
    if (s.size() >= 15 && digit(7) && c[8] == u',' && digit(9) && c[10] == u',') {
        int j = 0; // 0-based start of the channel
        if (c[11] == u',')
            j = 12;
        else if (digit(11) && c[12] == u',')
            j = 13;
        const bool bOneLetter = j > 0 && c[j] != u',' && c[j + 1] == u',';
        if (bOneLetter || (bEmptyChannel && j > 0 && c[j] == u',')) {
            v.iSentenceCount = c[7] - u'0';
            v.iSentenceNumber = c[9] - u'0';
            if (j == 13)
                v.iSequenceId = c[11] - u'0';
            v.sChannel = QStringView(c + j, bOneLetter ? 1 : 0);
            TakePayload(s, bOneLetter ? j + 2 : j + 1, v);
            return v;
        }
    }

    const int p0 = 7;

    const int p1 = CommaAfter(s, p0);
    if (p1 == 0 || p1 == p0 + 1 || !ReadWhole(Between(s, p0, p1), v.iSentenceCount)) {
        v.check = VdmCheck::Sentences;
        return v;
    }
    const int p2 = CommaAfter(s, p1);
    if (p2 == 0 || p2 == p1 + 1 || !ReadWhole(Between(s, p1, p2), v.iSentenceNumber)) {
        v.check = VdmCheck::Sentence;
        return v;
    }
    const int p3 = CommaAfter(s, p2);
    if (p3 == 0 || (p3 != p2 + 1 && !ReadWhole(Between(s, p2, p3), v.iSequenceId))) {
        v.check = VdmCheck::SequenceId;
        return v;
    }
    const int p4 = CommaAfter(s, p3);
    if (p4 == 0 || (!bEmptyChannel && p4 == p3 + 1)) {
        v.check = VdmCheck::Channel;
        return v;
    }
    v.sChannel = Between(s, p3, p4);
    TakePayload(s, p4, v);
    return v;
}
} // namespace

VdmSentence VdmSplit(QStringView s, VdmChannelRule channel)
{
    return channel == VdmChannelRule::Required ? Split<false>(s) : Split<true>(s);
}

namespace {
// The channel as a text: the usual one-letter channels share one text each.
QString ChannelText(QStringView sChannel)
{
    static const QString sA = QStringLiteral("A");
    static const QString sB = QStringLiteral("B");
    if (sChannel.size() == 1) {
        if (sChannel[0] == u'A')
            return sA;
        if (sChannel[0] == u'B')
            return sB;
    }
    return sChannel.toString();
}

// The fill-bits field after the payload: one digit from 0 to 5 up to the "*", the end or a
// comma; 0 for anything else (no message has more than 5 bits of fill).
std::int32_t FillBitsField(QStringView sSentence, int iPayloadEnd)
{
    // iPayloadEnd is the 1-based position of the comma, so the field starts at that index.
    const QStringView sField = sSentence.mid(iPayloadEnd);
    if (sField.isEmpty() || sField[0] < u'0' || sField[0] > u'5')
        return 0;
    if (sField.size() > 1 && sField[1] != u'*' && sField[1] != u',')
        return 0;
    return sField[0].unicode() - u'0';
}

QString ErrorLine(VdmCheck check, QStringView sSentence)
{
    QString sLine = VdmErrorText(check);
    sLine.append(sSentence);
    return sLine;
}

AisDecodeResult Reject(VdmCheck check, QStringView sSentence)
{
    AisDecodeResult r;
    r.action = AisDecodeAction::Rejected;
    r.sLogLine = ErrorLine(check, sSentence);
    return r;
}

// A message starts: the earlier payload's slots are zeroed, so fields beyond the new
// payload read zero, never an earlier message's bits.
void StartMessage(AisBuffer& buffer)
{
    std::fill(buffer.Values.begin() + 1, buffer.Values.begin() + 1 + buffer.Count, 0);
    buffer.Count = 0;
}

// Appends a checked sentence's payload; the caller has made sure it fits the slots.
void AppendPart(QStringView sSentence, const VdmSentence& v, AisBuffer& buffer)
{
    AisPayloadAppend(sSentence, v.iPayloadComma, v.iPayloadEnd, buffer);
    buffer.Count += v.PayloadLength();
    buffer.FillBits = FillBitsField(sSentence, v.iPayloadEnd);
}
} // namespace

AisDecodeResult AisDecodeSentence(QStringView sSentence, AisBuffer& buffer, AisAssembly& assembly)
{
    const VdmSentence v = VdmSplit(sSentence);
    if (v.check != VdmCheck::Ok)
        return Reject(v.check, sSentence);
    const std::int32_t lSequenceId = v.iSequenceId;
    const bool bFirst = v.iSentenceNumber == 1;
    const bool bContinues = assembly.lLastPart > 0 && v.iSentenceCount == assembly.lSentenceCount
                            && lSequenceId == assembly.lSequenceId && v.iSentenceNumber == assembly.lLastPart + 1;
    // A later part that does not continue the message in progress belongs to a message
    // whose earlier parts were lost: it must not be joined to an unrelated payload.
    if (v.iSentenceNumber < 1 || v.iSentenceNumber > v.iSentenceCount || (!bFirst && !bContinues))
        return Reject(VdmCheck::Sentence, sSentence);
    const std::int32_t lStart = bFirst ? 0 : buffer.Count;
    if (lStart + v.PayloadLength() > kAisBufferSlots)
        return Reject(VdmCheck::Payload, sSentence);
    if (bFirst) {
        StartMessage(buffer);
        assembly.lSentenceCount = v.iSentenceCount;
        assembly.lSequenceId = lSequenceId;
    }
    AppendPart(sSentence, v, buffer);
    assembly.lLastPart = v.iSentenceNumber;
    AisDecodeResult r;
    if (v.iSentenceNumber != v.iSentenceCount) {
        r.action = AisDecodeAction::Pending;
        return r;
    }
    assembly.lLastPart = 0;
    r.action = AisDecodeAction::Complete;
    r.sChannel = ChannelText(v.sChannel);
    return r;
}

namespace {
AisPartResult PartError(AisPartOutcome outcome, VdmCheck check, QStringView sSentence)
{
    AisPartResult r;
    r.outcome = outcome;
    r.sLogLine = ErrorLine(check, sSentence);
    return r;
}

AisPartResult PartOutcome(AisPartOutcome outcome)
{
    AisPartResult r;
    r.outcome = outcome;
    return r;
}

// The message in `from` into `to`, which keeps every slot above its Count zero.
void CopyMessage(const AisBuffer& from, AisBuffer& to)
{
    const auto first = from.Values.begin() + 1;
    std::copy(first, first + from.Count, to.Values.begin() + 1);
    if (to.Count > from.Count)
        std::fill(to.Values.begin() + 1 + from.Count, to.Values.begin() + 1 + to.Count, 0);
    to.Count = from.Count;
    to.FillBits = from.FillBits;
}
} // namespace

AisMultiAssembler::Slot* AisMultiAssembler::Find(QStringView sSentence, const VdmSentence& v, std::int32_t lGroup)
{
    for (Slot& slot : m_slots) {
        if (slot.state == State::Free || slot.lGroup != lGroup)
            continue;
        if (!std::equal(slot.address.begin(), slot.address.end(), sSentence.utf16() + 1))
            continue;
        if (lGroup >= 0 || (slot.lSequenceId == v.iSequenceId && QStringView(slot.sChannel) == v.sChannel))
            return &slot;
    }
    return nullptr;
}

void AisMultiAssembler::SetKey(Slot& slot, QStringView sSentence, const VdmSentence& v, std::int32_t lGroup)
{
    std::copy(sSentence.utf16() + 1, sSentence.utf16() + 6, slot.address.begin());
    slot.lGroup = lGroup;
    slot.lSequenceId = v.iSequenceId;
    slot.sChannel = ChannelText(v.sChannel);
}

AisMultiAssembler::Slot* AisMultiAssembler::Place(bool bForMessage)
{
    Slot* pOldestBroken = nullptr;
    Slot* pOldest = nullptr;
    // Ages as differences, so the count of starts may wrap.
    const auto age = [this](const Slot* p) { return m_uStarts - p->uStarted; };
    for (Slot& slot : m_slots) {
        if (slot.state == State::Free)
            return &slot;
        Slot*& pOld = slot.state == State::Broken ? pOldestBroken : pOldest;
        if (pOld == nullptr || age(&slot) > age(pOld))
            pOld = &slot;
    }
    if (pOldestBroken != nullptr)
        return pOldestBroken;
    return bForMessage ? pOldest : nullptr;
}

AisPartResult AisMultiAssembler::Add(QStringView sSentence, std::int32_t lGroup, AisBuffer& out)
{
    const VdmSentence v = VdmSplit(sSentence, VdmChannelRule::MayBeEmpty);
    if (v.check != VdmCheck::Ok)
        return PartError(AisPartOutcome::Rejected, v.check, sSentence);
    const std::int32_t lNumber = v.iSentenceNumber;
    const std::int32_t lCount = v.iSentenceCount;
    if (lNumber < 1 || lNumber > lCount)
        return PartError(AisPartOutcome::Rejected, VdmCheck::Sentence, sSentence);
    const auto complete = [&v]() {
        AisPartResult r;
        r.outcome = AisPartOutcome::Complete;
        r.sChannel = ChannelText(v.sChannel);
        return r;
    };
    if (lCount == 1) {
        if (v.PayloadLength() > kAisBufferSlots)
            return PartError(AisPartOutcome::Rejected, VdmCheck::Payload, sSentence);
        StartMessage(out);
        AppendPart(sSentence, v, out);
        return complete();
    }
    if (lGroup < 0)
        lGroup = -1;
    Slot* pSlot = Find(sSentence, v, lGroup);
    if (lNumber == 1) {
        if (v.PayloadLength() > kAisBufferSlots)
            return PartError(AisPartOutcome::Rejected, VdmCheck::Payload, sSentence);
        if (pSlot == nullptr)
            pSlot = Place(true);
        Slot& slot = *pSlot;
        SetKey(slot, sSentence, v, lGroup);
        slot.state = State::Assembling;
        slot.lCount = lCount;
        slot.lLastPart = 1;
        slot.uStarted = ++m_uStarts;
        AisBuffer& buffer = m_buffers[static_cast<std::size_t>(pSlot - m_slots.data())];
        StartMessage(buffer);
        AppendPart(sSentence, v, buffer);
        return PartOutcome(AisPartOutcome::Pending);
    }
    const bool bContinues = pSlot != nullptr && pSlot->lCount == lCount && pSlot->lLastPart == lNumber - 1;
    if (bContinues && pSlot->state == State::Assembling) {
        AisBuffer& buffer = m_buffers[static_cast<std::size_t>(pSlot - m_slots.data())];
        if (buffer.Count + v.PayloadLength() > kAisBufferSlots) {
            // The message cannot be whole: its later parts are dropped without a line each.
            pSlot->state = lNumber == lCount ? State::Free : State::Broken;
            pSlot->lLastPart = lNumber;
            return PartError(AisPartOutcome::Rejected, VdmCheck::Payload, sSentence);
        }
        AppendPart(sSentence, v, buffer);
        pSlot->lLastPart = lNumber;
        if (lNumber != lCount)
            return PartOutcome(AisPartOutcome::Pending);
        pSlot->state = State::Free;
        CopyMessage(buffer, out);
        return complete();
    }
    if (bContinues) {
        // A later part of a message already logged.
        pSlot->state = lNumber == lCount ? State::Free : State::Broken;
        pSlot->lLastPart = lNumber;
        return PartOutcome(AisPartOutcome::Discarded);
    }
    // A stray part leaves a message in progress under its key alone; otherwise it marks its
    // message as broken, where a place is free or held by another broken one.
    if (pSlot == nullptr && lNumber != lCount) {
        pSlot = Place(false);
        if (pSlot != nullptr)
            SetKey(*pSlot, sSentence, v, lGroup);
    }
    if (pSlot != nullptr && pSlot->state != State::Assembling) {
        if (lNumber == lCount) {
            pSlot->state = State::Free;
        } else {
            pSlot->state = State::Broken;
            pSlot->lCount = lCount;
            pSlot->lLastPart = lNumber;
            pSlot->uStarted = ++m_uStarts;
        }
    }
    return PartError(AisPartOutcome::Stray, VdmCheck::Sentence, sSentence);
}

int AisMultiAssembler::InProgress() const
{
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.state == State::Assembling; }));
}

void AisMultiAssembler::Clear()
{
    for (Slot& slot : m_slots)
        slot.state = State::Free;
}

} // namespace core
