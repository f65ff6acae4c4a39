/*
 * Turns structs of raw field values into the bit strings of AIS messages, and those into the
 * sentences that carry them. A builder writes its fields in order into a fresh AisBitWriter
 * through AisFieldSequence steps, which refer to that writer and must not outlive it. Parts whose
 * length is known only at run time (name extension, safety text, application data) go straight to
 * the writer afterwards. AisArmour then cuts the bits into six-bit characters, which
 * AisVdmSentences splits into sentences and AisEncodeBuffer puts into a reader's buffer. The raw
 * conversions come first: they turn degrees and knots into the integers the structs hold.
 */
#include "sim/AisEncode.h"

#include "core/Nmea.h"

#include <algorithm>
#include <cmath>

namespace core {

void AisBitWriter::Resize(int iBits)
{
    iBits = std::clamp(iBits, 0, kAisMaxBits);
    // Keeps the invariant that bits at and past m_iBits are zero. A later growth only raises the
    // length, here or in PutUnsigned, so a stale bit left behind would reappear as data.
    for (int i = iBits; i < m_iBits; ++i)
        m_bytes[i >> 3] &= std::uint8_t(~(0x80u >> (i & 7)));
    m_iBits = iBits;
}

// Also overwrites: a zero bit of uValue clears what stood there, so a field can be written twice.
// The value 5 in 3 bits from bit 6 sets bit 6, clears bit 7 and sets bit 8, the top bit of the
// second byte.
void AisBitWriter::PutUnsigned(int iStart, int iWidth, std::uint32_t uValue)
{
    if (iWidth < 1 || iWidth > 32)
        return;
    const int iEnd = std::min(iStart + iWidth, kAisMaxBits);
    // The message only grows here; rewriting an earlier field leaves the length alone. Bits
    // skipped between the old end and iStart read as zero.
    if (iEnd > m_iBits)
        m_iBits = iEnd;
    for (int k = 0; k < iWidth; ++k) {
        const int i = iStart + k;
        // Skips single bits, not the field: the bits that do fall inside the message still land at
        // their right places.
        if (i < 0 || i >= kAisMaxBits)
            continue;
        const std::uint8_t mask = std::uint8_t(0x80u >> (i & 7));
        if ((uValue >> (iWidth - 1 - k)) & 1u)
            m_bytes[i >> 3] |= mask;
        else
            m_bytes[i >> 3] &= std::uint8_t(~mask);
    }
}

void AisBitWriter::PutText(int iStart, int iChars, QStringView sText)
{
    for (int k = 0; k < iChars; ++k) {
        // Past the end of the text the value is 0, the "@" that ends a text, and not a blank,
        // which is 32. "AB" in 3 characters gives 1, 2, 0.
        const int v = k < sText.size() ? AisSixBitAscii(sText[k].unicode()) : 0;
        PutUnsigned(iStart + 6 * k, 6, std::uint32_t(v));
    }
}

void AisBitWriter::Append(const AisBitWriter& other)
{
    // The old length must be taken before the loop, since each PutUnsigned below moves m_iBits.
    // Bits that would pass kAisMaxBits are dropped there.
    const int iBase = m_iBits;
    for (int i = 0; i < other.Bits(); ++i)
        PutUnsigned(iBase + i, 1, other.Bit(i) ? 1u : 0u);
}

std::uint32_t AisBitWriter::Get(int iStart, int iWidth) const
{
    if (iWidth < 1 || iWidth > 32)
        return 0;
    std::uint32_t v = 0;
    // Bit gives false past the end, so a field that overhangs the message is filled with zeros on
    // the right. AisArmour relies on this for its last character.
    for (int k = 0; k < iWidth; ++k)
        v = (v << 1) | (Bit(iStart + k) ? 1u : 0u);
    return v;
}

AisArmoured AisArmour(const AisBitWriter& bits)
{
    AisArmoured a;
    // Rounds up to whole characters: 168 bits give 28 characters and no fill bits, 424 bits give
    // 71 characters (426 bits) and 2 fill bits. An empty message gives no characters and 0 fill
    // bits.
    const int iChars = (bits.Bits() + 5) / 6;
    a.iFillBits = iChars * 6 - bits.Bits();
    a.sPayload.reserve(iChars);
    for (int k = 0; k < iChars; ++k)
        a.sPayload.append(QChar(AisArmourChar(int(bits.Get(6 * k, 6)))));
    return a;
}

QStringList AisVdmSentences(const AisArmoured& armoured, QChar cChannel, int iSequenceId, int iPerSentence)
{
    // At least one character per sentence, or the division below would be by zero.
    iPerSentence = std::max(iPerSentence, 1);
    const int iLength = int(armoured.sPayload.size());
    // Rounds up, so 71 characters at 60 per sentence make 2 sentences of 60 and 11. The lower
    // limit of 1 lets an empty payload still produce a sentence.
    const int iCount = std::max(1, (iLength + iPerSentence - 1) / iPerSentence);
    // The second remainder brings negative ids into 0..9 as well: -3 gives 7, where a plain %
    // would leave -3 and put a sign into the field.
    const QString sSequence = iCount > 1 ? QString::number(((iSequenceId % 10) + 10) % 10) : QString();
    QStringList sentences;
    sentences.reserve(iCount);
    for (int n = 1; n <= iCount; ++n) {
        QString s = QStringLiteral("!AIVDM,%1,%2,%3,").arg(iCount).arg(n).arg(sSequence);
        s.append(cChannel);
        s.append(u',');
        s.append(QStringView(armoured.sPayload).mid((n - 1) * iPerSentence, iPerSentence));
        s.append(u',');
        s.append(QChar(u'0' + (n == iCount ? armoured.iFillBits : 0)));
        // Taken while s still ends with the fill bits, because the "*" and the sum itself are not
        // part of an NMEA checksum.
        const QString sSum = NmeaChecksum(s);
        s.append(u'*');
        s.append(sSum);
        sentences.append(s);
    }
    return sentences;
}

QStringList AisVdmSentences(const AisBitWriter& bits, QChar cChannel, int iSequenceId)
{
    return AisVdmSentences(AisArmour(bits), cChannel, iSequenceId);
}

AisBuffer AisEncodeBuffer(const AisBitWriter& bits, int iChars)
{
    QString sPayload = AisArmour(bits).sPayload;
    // A negative iChars keeps the whole payload; one larger than the payload cuts nothing.
    if (iChars >= 0)
        sPayload.truncate(iChars);
    // The payload is set between commas as in a sentence, and reading starts at index 1, just
    // behind the first one.
    const QString sSentence = QStringLiteral(",") + sPayload + QStringLiteral(",");
    AisBuffer b;
    AisPayloadAppend(sSentence, 1, int(sSentence.size()), b);
    b.Count = int(sPayload.size());
    return b;
}

// A degree has 60 minutes of 10000 units each. The not-available values follow the same scale: 181
// degrees gives 108600000 and 91 degrees gives 54600000.
std::int32_t AisCoordinateRaw(double dDegrees) { return static_cast<std::int32_t>(std::lround(dDegrees * 600000.0)); }

int AisRotRaw(double dDegreesPerMinute)
{
    // Works on the magnitude and puts the sign back at the end, so left and right turns round
    // alike: 20 degrees per minute gives 21.17, hence 21, and -20 gives -21.
    const double v = 4.733 * std::sqrt(std::fabs(dDegreesPerMinute));
    const int i = std::min(126, int(std::lround(v)));
    return dDegreesPerMinute < 0 ? -i : i;
}

// The upper limit stops one short of 1023, which means not available; negative speeds become 0.
int AisSogRaw(double dKnots) { return std::clamp(int(std::lround(dKnots * 10.0)), 0, 1022); }

int AisCogRaw(double dDegrees)
{
    // The remainder is taken after rounding: 359.97 degrees rounds to 3600, which would mean not
    // available, and becomes 0. A negative course keeps its sign through %, so -0.5 degrees gives
    // -5 and then 3595.
    const int i = int(std::lround(dDegrees * 10.0)) % 3600;
    return i < 0 ? i + 3600 : i;
}

namespace {

// Ends at bit 38, and the return type says so: the caller's next field has to start there.
AisFieldSequence<38> PutHeader(AisBitWriter& w, int iType, int iRepeat, std::uint32_t lMmsi)
{
    return AisFields(w)
        .Unsigned<0, 6>(std::uint32_t(iType))
        .Unsigned<6, 2>(std::uint32_t(iRepeat))
        .Unsigned<8, 30>(lMmsi);
}

// To bow, to stern, to port, to starboard: 30 bits from bit Start, which the fields
// before must end at.
template <int Start, int Pos>
AisFieldSequence<Pos + 30> PutDimensions(AisFieldSequence<Pos> f, const AisDimensions& d)
{
    static_assert(Start == Pos, "the dimensions start where the field before them ended");
    return f.template Unsigned<Pos, 9>(std::uint32_t(d.iToBow))
        .template Unsigned<Pos + 9, 9>(std::uint32_t(d.iToStern))
        .template Unsigned<Pos + 18, 6>(std::uint32_t(d.iToPort))
        .template Unsigned<Pos + 24, 6>(std::uint32_t(d.iToStarboard));
}

// Speed, accuracy, position, course, heading and second: bits 46-138, the same in the
// class B position reports, types 18 and 19 (ITU-R M.1371, tables 47 and 48).
template <typename ClassB>
AisFieldSequence<139> PutClassBPosition(AisFieldSequence<46> f, const ClassB& m)
{
    // ClassB is a template parameter because AisPositionB and AisExtendedB have no common base;
    // they only share these member names.
    return f.Unsigned<46, 10>(std::uint32_t(m.iSog))
        .template Unsigned<56, 1>(m.bAccuracy)
        .template Signed<57, 28>(m.lLongitude)
        .template Signed<85, 27>(m.lLatitude)
        .template Unsigned<112, 12>(std::uint32_t(m.iCog))
        .template Unsigned<124, 9>(std::uint32_t(m.iHeading))
        .template Unsigned<133, 6>(std::uint32_t(m.iSecond));
}

} // namespace

// Rate of turn and second keep their not-available defaults; a caller that needs them sets them on
// the result.
AisPositionA AisPositionUnderWay(std::uint32_t lMmsi, double dLatitude, double dLongitude, double dSog, double dCog)
{
    AisPositionA p;
    p.lMmsi = lMmsi;
    p.iNavStatus = 0;
    p.lLatitude = AisCoordinateRaw(dLatitude);
    p.lLongitude = AisCoordinateRaw(dLongitude);
    p.iSog = AisSogRaw(dSog);
    p.iCog = AisCogRaw(dCog);
    p.iHeading = int(dCog);
    return p;
}

// One builder serves types 1, 2 and 3, as m.iType goes into the header unchecked. Signed fields
// keep the low bits of the two's complement, so a rate of turn of -128 is written as 0x80.
AisBitWriter AisEncodePositionA(const AisPositionA& m)
{
    AisBitWriter w;
    PutHeader(w, m.iType, m.iRepeat, m.lMmsi)
        .Unsigned<38, 4>(std::uint32_t(m.iNavStatus))
        .Signed<42, 8>(m.iRot)
        .Unsigned<50, 10>(std::uint32_t(m.iSog))
        .Unsigned<60, 1>(m.bAccuracy)
        .Signed<61, 28>(m.lLongitude)
        .Signed<89, 27>(m.lLatitude)
        .Unsigned<116, 12>(std::uint32_t(m.iCog))
        .Unsigned<128, 9>(std::uint32_t(m.iHeading))
        .Unsigned<137, 6>(std::uint32_t(m.iSecond))
        .Unsigned<143, 2>(std::uint32_t(m.iManoeuvre))
        .Spare<145, 3>()
        .Unsigned<148, 1>(m.bRaim)
        .Unsigned<149, 19>(m.lRadio)
        .End<168>();
    return w;
}

AisBitWriter AisEncodeBaseStation(const AisBaseStation& m)
{
    AisBitWriter w;
    PutHeader(w, 4, m.iRepeat, m.lMmsi)
        .Unsigned<38, 14>(std::uint32_t(m.iYear))
        .Unsigned<52, 4>(std::uint32_t(m.iMonth))
        .Unsigned<56, 5>(std::uint32_t(m.iDay))
        .Unsigned<61, 5>(std::uint32_t(m.iHour))
        .Unsigned<66, 6>(std::uint32_t(m.iMinute))
        .Unsigned<72, 6>(std::uint32_t(m.iSecond))
        .Unsigned<78, 1>(m.bAccuracy)
        .Signed<79, 28>(m.lLongitude)
        .Signed<107, 27>(m.lLatitude)
        .Unsigned<134, 4>(std::uint32_t(m.iEpfd))
        .Spare<138, 10>()
        .Unsigned<148, 1>(m.bRaim)
        .Unsigned<149, 19>(m.lRadio)
        .End<168>();
    return w;
}

AisBitWriter AisEncodeStaticVoyage(const AisStaticVoyage& m)
{
    AisBitWriter w;
    const auto f = PutHeader(w, 5, m.iRepeat, m.lMmsi)
                       .Unsigned<38, 2>(std::uint32_t(m.iAisVersion))
                       .Unsigned<40, 30>(m.lImo)
                       .Text<70, 7>(m.sCallSign)
                       .Text<112, 20>(m.sName)
                       .Unsigned<232, 8>(std::uint32_t(m.iShipType));
    // PutDimensions is a free function, so the chain has to be held in f and passed in; it goes on
    // from bit 270.
    PutDimensions<240>(f, m.dimensions)
        .Unsigned<270, 4>(std::uint32_t(m.iEpfd))
        .Unsigned<274, 4>(std::uint32_t(m.iEtaMonth))
        .Unsigned<278, 5>(std::uint32_t(m.iEtaDay))
        .Unsigned<283, 5>(std::uint32_t(m.iEtaHour))
        .Unsigned<288, 6>(std::uint32_t(m.iEtaMinute))
        .Unsigned<294, 8>(std::uint32_t(m.iDraught))
        .Text<302, 20>(m.sDestination)
        .Unsigned<422, 1>(m.bDteNotReady)
        .Spare<423, 1>()
        .End<424>();
    return w;
}

// The 8 spare bits bring the sequence to bit 46, the only position PutClassBPosition accepts.
AisBitWriter AisEncodePositionB(const AisPositionB& m)
{
    AisBitWriter w;
    PutClassBPosition(PutHeader(w, 18, m.iRepeat, m.lMmsi).Spare<38, 8>(), m)
        .Spare<139, 2>()
        .Unsigned<141, 1>(m.bCsUnit)
        .Unsigned<142, 1>(m.bDisplay)
        .Unsigned<143, 1>(m.bDsc)
        .Unsigned<144, 1>(m.bWholeBand)
        .Unsigned<145, 1>(m.bMessage22)
        .Unsigned<146, 1>(m.bAssigned)
        .Unsigned<147, 1>(m.bRaim)
        .Unsigned<148, 20>(m.lRadio)
        .End<168>();
    return w;
}

AisBitWriter AisEncodeExtendedB(const AisExtendedB& m)
{
    AisBitWriter w;
    const auto f = PutClassBPosition(PutHeader(w, 19, m.iRepeat, m.lMmsi).Spare<38, 8>(), m)
                       .Spare<139, 4>()
                       .Text<143, 20>(m.sName)
                       .Unsigned<263, 8>(std::uint32_t(m.iShipType));
    PutDimensions<271>(f, m.dimensions)
        .Unsigned<301, 4>(std::uint32_t(m.iEpfd))
        .Unsigned<305, 1>(m.bRaim)
        .Unsigned<306, 1>(m.bDteNotReady)
        .Unsigned<307, 1>(m.bAssigned)
        .Spare<308, 4>()
        .End<312>();
    return w;
}

AisBitWriter AisEncodeAidToNavigation(const AisAidToNavigation& m)
{
    AisBitWriter w;
    const auto f = PutHeader(w, 21, m.iRepeat, m.lMmsi)
                       .Unsigned<38, 5>(std::uint32_t(m.iAidType))
                       .Text<43, 20>(m.sName)
                       .Unsigned<163, 1>(m.bAccuracy)
                       .Signed<164, 28>(m.lLongitude)
                       .Signed<192, 27>(m.lLatitude);
    PutDimensions<219>(f, m.dimensions)
        .Unsigned<249, 4>(std::uint32_t(m.iEpfd))
        .Unsigned<253, 6>(std::uint32_t(m.iSecond))
        .Unsigned<259, 1>(m.bOffPosition)
        .Unsigned<260, 8>(std::uint32_t(m.iRegional))
        .Unsigned<268, 1>(m.bRaim)
        .Unsigned<269, 1>(m.bVirtual)
        .Unsigned<270, 1>(m.bAssigned)
        .Spare<271, 1>()
        .End<272>();
    // The name extension has the length of the name: written by the runtime writer.
    const int iExtension = int(std::clamp<qsizetype>(m.sName.size() - 20, 0, 14));
    // A name of up to 20 characters has no extension, and the message stays at 272 bits, already
    // 34 whole bytes.
    if (iExtension > 0) {
        w.PutText(272, iExtension, QStringView(m.sName).mid(20));
        // With a 26-character name the 6 extra characters end at bit 308, and the length becomes
        // 312, adding 4 zero bits. The longest extension, 14 characters, ends at 356 and gives
        // 360.
        w.Resize((272 + 6 * iExtension + 7) / 8 * 8); // spare bits up to a whole byte
    }
    return w;
}

// Carries only the name; the other static data needs a second message from AisEncodeStaticBPartB
// with the same m. The part number at bit 38 tells the two apart.
AisBitWriter AisEncodeStaticBPartA(const AisStaticB& m)
{
    AisBitWriter w;
    PutHeader(w, 24, m.iRepeat, m.lMmsi)
        .Unsigned<38, 2>(0) // part number
        .Text<40, 20>(m.sName)
        .End<160>();
    return w;
}

AisBitWriter AisEncodeStaticBPartB(const AisStaticB& m)
{
    AisBitWriter w;
    const auto f = PutHeader(w, 24, m.iRepeat, m.lMmsi)
                       .Unsigned<38, 2>(1) // part number
                       .Unsigned<40, 8>(std::uint32_t(m.iShipType))
                       .Text<48, 3>(m.sVendorId)
                       .Unsigned<66, 4>(std::uint32_t(m.iUnitModel))
                       .Unsigned<70, 20>(m.lSerial)
                       .Text<90, 7>(m.sCallSign);
    // An auxiliary craft gives its mother ship in place of the dimensions.
    const auto g = m.lMotherShip != 0 ? f.Unsigned<132, 30>(m.lMotherShip) : PutDimensions<132>(f, m.dimensions);
    // Both branches above fill the same 30 bits and return AisFieldSequence<162>, which lets the
    // conditional compile and keeps the fields from here on in place.
    g.Unsigned<162, 4>(std::uint32_t(m.iEpfd)).Spare<166, 2>().End<168>();
    return w;
}

// The speed is in whole knots, so the result of AisSogRaw, in tenths, does not fit m.iSog.
AisBitWriter AisEncodeSarAircraft(const AisSarAircraft& m)
{
    AisBitWriter w;
    PutHeader(w, 9, m.iRepeat, m.lMmsi)
        .Unsigned<38, 12>(std::uint32_t(m.iAltitude))
        .Unsigned<50, 10>(std::uint32_t(m.iSog))
        .Unsigned<60, 1>(m.bAccuracy)
        .Signed<61, 28>(m.lLongitude)
        .Signed<89, 27>(m.lLatitude)
        .Unsigned<116, 12>(std::uint32_t(m.iCog))
        .Unsigned<128, 6>(std::uint32_t(m.iSecond))
        .Spare<134, 8>()     // regional
        .Unsigned<142, 1>(0) // data terminal ready
        .Spare<143, 3>()
        .Unsigned<146, 1>(m.bAssigned)
        .Unsigned<147, 1>(m.bRaim)
        .Unsigned<148, 20>(m.lRadio)
        .End<168>();
    return w;
}

// The position has a thousandth of the resolution of AisCoordinateRaw: 49.2735 degrees is 29564
// here, not 29564100, which would be cut to 17 bits. Speed and course are whole knots and degrees,
// so AisSogRaw and AisCogRaw do not fit either.
AisBitWriter AisEncodeLongRange(const AisLongRange& m)
{
    AisBitWriter w;
    PutHeader(w, 27, m.iRepeat, m.lMmsi)
        .Unsigned<38, 1>(m.bAccuracy)
        .Unsigned<39, 1>(m.bRaim)
        .Unsigned<40, 4>(std::uint32_t(m.iNavStatus))
        .Signed<44, 18>(m.lLongitude)
        .Signed<62, 17>(m.lLatitude)
        .Unsigned<79, 6>(std::uint32_t(m.iSog))
        .Unsigned<85, 9>(std::uint32_t(m.iCog))
        .Unsigned<94, 1>(m.bGnssLate)
        .Spare<95, 1>()
        .End<96>();
    return w;
}

namespace {
// The text of a safety message from bit iStart to its end, in whole characters.
void PutSafetyText(AisBitWriter& w, int iStart, QStringView sText)
{
    // Only whole characters count: from bit 40 there are 968 bits left, which hold 161 characters
    // and leave 2 bits unused.
    const int iChars = int(std::min<qsizetype>(sText.size(), (kAisMaxBits - iStart) / 6));
    w.PutText(iStart, iChars, sText);
    w.Resize(iStart + 6 * iChars);
}
} // namespace

AisBitWriter AisEncodeSafetyAddressed(std::uint32_t lMmsi, int iSequence, std::uint32_t lDestination,
                                      bool bRetransmitted, QStringView sText, int iRepeat)
{
    AisBitWriter w;
    PutHeader(w, 12, iRepeat, lMmsi)
        .Unsigned<38, 2>(std::uint32_t(iSequence))
        .Unsigned<40, 30>(lDestination)
        .Unsigned<70, 1>(bRetransmitted)
        .Spare<71, 1>()
        .End<72>();
    // The start bit is a plain argument that the compiler does not compare with End<72> above; the
    // two have to change together.
    PutSafetyText(w, 72, sText);
    return w;
}

AisBitWriter AisEncodeSafetyBroadcast(std::uint32_t lMmsi, QStringView sText, int iRepeat)
{
    AisBitWriter w;
    PutHeader(w, 14, iRepeat, lMmsi).Spare<38, 2>().End<40>();
    PutSafetyText(w, 40, sText);
    return w;
}

AisBitWriter AisEncodeBinaryBroadcast(std::uint32_t lMmsi, int iDac, int iFi, const AisBitWriter& data, int iRepeat)
{
    AisBitWriter w;
    PutHeader(w, 8, iRepeat, lMmsi)
        .Spare<38, 2>()
        .Unsigned<40, 10>(std::uint32_t(iDac))
        .Unsigned<50, 6>(std::uint32_t(iFi))
        .End<56>();
    // Starts at bit 56, where the header ended, so at most 952 bits of data fit; the rest is
    // dropped without notice.
    w.Append(data); // the application data, of its own length
    return w;
}

} // namespace core
