/*
 * Turns AIS message structs into bit strings, and bit strings into "!AIVDM" sentences. An encoder
 * creates an AisBitWriter of its message's length, writes the 38-bit header and then puts the
 * other fields at fixed positions. AisArmour packs the finished bits six to a character, and
 * AisVdmSentences cuts the characters into sentences with checksums. The Raw functions convert
 * degrees, knots and turn rates to the integers the fields carry; the encoders do not call them
 * and store the struct's values without scaling or range checks.
 */
#include "core/AisEncode.h"

#include "core/Nmea.h"

#include <algorithm>
#include <cmath>

namespace core {

// Dropped bits are cleared, so growing the writer again later shows zeros there and not old data:
// cutting 10 bits to 6 clears bits 6 to 9. A size outside 0..kAisMaxBits is clamped.
void AisBitWriter::Resize(int iBits)
{
    iBits = std::clamp(iBits, 0, kAisMaxBits);
    for (int i = iBits; i < m_iBits; ++i)
        m_bytes[i >> 3] &= std::uint8_t(~(0x80u >> (i & 7)));
    m_iBits = iBits;
}

// Writes the low iWidth bits of the value, most significant first, and lengthens the writer when
// the field ends past its current end. Higher bits of the value are dropped without notice: 512 in
// a 9-bit field is stored as 0. A width outside 1..32 changes nothing.
void AisBitWriter::PutUnsigned(int iStart, int iWidth, std::uint32_t uValue)
{
    if (iWidth < 1 || iWidth > 32)
        return;
    const int iEnd = std::min(iStart + iWidth, kAisMaxBits);
    if (iEnd > m_iBits)
        m_iBits = iEnd;
    for (int k = 0; k < iWidth; ++k) {
        const int i = iStart + k;
        // Positions outside the storage are skipped one by one, so a field across an edge keeps
        // the bits that fit.
        if (i < 0 || i >= kAisMaxBits)
            continue;
        const std::uint8_t mask = std::uint8_t(0x80u >> (i & 7));
        // Zeros are written as well as ones, so a field can be overwritten.
        if ((uValue >> (iWidth - 1 - k)) & 1u)
            m_bytes[i >> 3] |= mask;
        else
            m_bytes[i >> 3] &= std::uint8_t(~mask);
    }
}

// Text shorter than iChars is padded with code 0, the "@" of the AIS alphabet; longer text is cut.
// "AB" in seven characters at bit 70 takes bits 70 to 81, and 82 to 111 become zero.
void AisBitWriter::PutText(int iStart, int iChars, QStringView sText)
{
    for (int k = 0; k < iChars; ++k) {
        const int v = k < sText.size() ? AisSixBitAscii(sText[k].unicode()) : 0;
        PutUnsigned(iStart + 6 * k, 6, std::uint32_t(v));
    }
}

void AisBitWriter::Append(const AisBitWriter& other)
{
    // Taken before the loop because PutUnsigned moves m_iBits as it appends.
    const int iBase = m_iBits;
    for (int i = 0; i < other.Bits(); ++i)
        PutUnsigned(iBase + i, 1, other.Bit(i) ? 1u : 0u);
}

std::uint32_t AisBitWriter::Get(int iStart, int iWidth) const
{
    if (iWidth < 1 || iWidth > 32)
        return 0;
    std::uint32_t v = 0;
    for (int k = 0; k < iWidth; ++k)
        v = (v << 1) | (Bit(iStart + k) ? 1u : 0u);
    return v;
}

AisArmoured AisArmour(const AisBitWriter& bits)
{
    AisArmoured a;
    // Rounded up to whole characters: 424 bits give 71 characters with room for 426, so 2 bits are
    // fill; 168 bits give 28 characters and no fill.
    const int iChars = (bits.Bits() + 5) / 6;
    a.iFillBits = iChars * 6 - bits.Bits();
    a.sPayload.reserve(iChars);
    for (int k = 0; k < iChars; ++k)
        a.sPayload.append(QChar(AisArmourChar(int(bits.Get(6 * k, 6)))));
    return a;
}

QStringList AisVdmSentences(const AisArmoured& armoured, QChar cChannel, int iSequenceId,
                            int iPerSentence)
{
    iPerSentence = std::max(iPerSentence, 1);
    const int iLength = int(armoured.sPayload.size());
    // An empty payload still makes one sentence. 71 characters at 60 per sentence make (71 + 59) /
    // 60 = 2.
    const int iCount = std::max(1, (iLength + iPerSentence - 1) / iPerSentence);
    // Only a message of several sentences carries the id that ties them together. The double
    // remainder brings negative ids into 0..9 too: 12 gives 2, -3 gives 7.
    const QString sSequence =
        iCount > 1 ? QString::number(((iSequenceId % 10) + 10) % 10) : QString();
    QStringList sentences;
    sentences.reserve(iCount);
    for (int n = 1; n <= iCount; ++n) {
        QString s = QStringLiteral("!AIVDM,%1,%2,%3,").arg(iCount).arg(n).arg(sSequence);
        s.append(cChannel);
        s.append(u',');
        s.append(QStringView(armoured.sPayload).mid((n - 1) * iPerSentence, iPerSentence));
        s.append(u',');
        // Fill bits exist only at the end of the payload, so earlier sentences say 0. AisArmour
        // gives at most 5, which fits the single digit.
        s.append(QChar(u'0' + (n == iCount ? armoured.iFillBits : 0)));
        // Taken before the "*" goes on, because the sum must not cover it.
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

// 600000 steps per degree, 1/10000 of a minute each: 181 gives 108600000 and 91 gives 54600000,
// the values kAisFieldTable lists as not available.
std::int32_t AisCoordinateRaw(double dDegrees)
{
    return static_cast<std::int32_t>(std::lround(dDegrees * 600000.0));
}

// The root is taken of the absolute value and the sign put back afterwards: 10 gives 14.97, so 15,
// and -10 gives -15. The limit of 126 keeps clear of 127 and -127, which AisGetRot shows as
// "R>720" and "L>720".
int AisRotRaw(double dDegreesPerMinute)
{
    const double v = 4.733 * std::sqrt(std::fabs(dDegreesPerMinute));
    const int i = std::min(126, int(std::lround(v)));
    return dDegreesPerMinute < 0 ? -i : i;
}

int AisSogRaw(double dKnots)
{
    // 1023 means not available, so faster speeds are held at 1022 and negative ones at 0.
    return std::clamp(int(std::lround(dKnots * 10.0)), 0, 1022);
}

int AisCogRaw(double dDegrees)
{
    // Rounding comes before the wrap, so 359.96 becomes 3600 and then 0; the other way round it
    // would end as 3600, the code for not available. The remainder keeps the sign, so -0.1 gives
    // -1 and then 3599.
    const int i = int(std::lround(dDegrees * 10.0)) % 3600;
    return i < 0 ? i + 3600 : i;
}

namespace {

// Fills bits 0 to 37; the fields of the message itself follow from there.
void PutHeader(AisBitWriter& w, int iType, int iRepeat, std::uint32_t lMmsi)
{
    w.PutUnsigned(0, 6, std::uint32_t(iType));
    w.PutUnsigned(6, 2, std::uint32_t(iRepeat));
    w.PutUnsigned(8, 30, lMmsi);
}

// Takes 30 bits in all, as wide as an MMSI, which lets AisEncodeStaticBPartB put either one in the
// same place.
void PutDimensions(AisBitWriter& w, int iStart, const AisDimensions& d)
{
    w.PutUnsigned(iStart, 9, std::uint32_t(d.iToBow));
    w.PutUnsigned(iStart + 9, 9, std::uint32_t(d.iToStern));
    w.PutUnsigned(iStart + 18, 6, std::uint32_t(d.iToPort));
    w.PutUnsigned(iStart + 24, 6, std::uint32_t(d.iToStarboard));
}

} // namespace

// The type comes from the struct, as types 1, 2 and 3 share this layout. Bits 145 to 147 are not
// written.
AisBitWriter AisEncodePositionA(const AisPositionA& m)
{
    AisBitWriter w(168);
    PutHeader(w, m.iType, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 4, std::uint32_t(m.iNavStatus));
    w.PutSigned(42, 8, m.iRot);
    w.PutUnsigned(50, 10, std::uint32_t(m.iSog));
    w.PutUnsigned(60, 1, m.bAccuracy);
    w.PutSigned(61, 28, m.lLongitude);
    w.PutSigned(89, 27, m.lLatitude);
    w.PutUnsigned(116, 12, std::uint32_t(m.iCog));
    w.PutUnsigned(128, 9, std::uint32_t(m.iHeading));
    w.PutUnsigned(137, 6, std::uint32_t(m.iSecond));
    w.PutUnsigned(143, 2, std::uint32_t(m.iManoeuvre));
    w.PutUnsigned(148, 1, m.bRaim);
    w.PutUnsigned(149, 19, m.lRadio);
    return w;
}

// Longitude and latitude lie 18 bits later than in AisEncodePositionA because the date and time
// come first.
AisBitWriter AisEncodeBaseStation(const AisBaseStation& m)
{
    AisBitWriter w(168);
    PutHeader(w, 4, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 14, std::uint32_t(m.iYear));
    w.PutUnsigned(52, 4, std::uint32_t(m.iMonth));
    w.PutUnsigned(56, 5, std::uint32_t(m.iDay));
    w.PutUnsigned(61, 5, std::uint32_t(m.iHour));
    w.PutUnsigned(66, 6, std::uint32_t(m.iMinute));
    w.PutUnsigned(72, 6, std::uint32_t(m.iSecond));
    w.PutUnsigned(78, 1, m.bAccuracy);
    w.PutSigned(79, 28, m.lLongitude);
    w.PutSigned(107, 27, m.lLatitude);
    w.PutUnsigned(134, 4, std::uint32_t(m.iEpfd));
    w.PutUnsigned(148, 1, m.bRaim);
    w.PutUnsigned(149, 19, m.lRadio);
    return w;
}

AisBitWriter AisEncodeStaticVoyage(const AisStaticVoyage& m)
{
    AisBitWriter w(424);
    PutHeader(w, 5, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 2, std::uint32_t(m.iAisVersion));
    w.PutUnsigned(40, 30, m.lImo);
    w.PutText(70, 7, m.sCallSign);
    w.PutText(112, 20, m.sName);
    w.PutUnsigned(232, 8, std::uint32_t(m.iShipType));
    PutDimensions(w, 240, m.dimensions);
    w.PutUnsigned(270, 4, std::uint32_t(m.iEpfd));
    w.PutUnsigned(274, 4, std::uint32_t(m.iEtaMonth));
    w.PutUnsigned(278, 5, std::uint32_t(m.iEtaDay));
    w.PutUnsigned(283, 5, std::uint32_t(m.iEtaHour));
    w.PutUnsigned(288, 6, std::uint32_t(m.iEtaMinute));
    w.PutUnsigned(294, 8, std::uint32_t(m.iDraught));
    w.PutText(302, 20, m.sDestination);
    w.PutUnsigned(422, 1, m.bDteNotReady);
    return w;
}

namespace {
// Speed, accuracy, position, course, heading and second: bits 46-138, the same in the
// class B position reports, types 18 and 19 (ITU-R M.1371, tables 47 and 48).
template <typename ClassB>
void PutClassBPosition(AisBitWriter& w, const ClassB& m)
{
    // Bits 38 to 45, between the header and this block, are written by neither caller.
    w.PutUnsigned(46, 10, std::uint32_t(m.iSog));
    w.PutUnsigned(56, 1, m.bAccuracy);
    w.PutSigned(57, 28, m.lLongitude);
    w.PutSigned(85, 27, m.lLatitude);
    w.PutUnsigned(112, 12, std::uint32_t(m.iCog));
    w.PutUnsigned(124, 9, std::uint32_t(m.iHeading));
    w.PutUnsigned(133, 6, std::uint32_t(m.iSecond));
}
} // namespace

AisBitWriter AisEncodePositionB(const AisPositionB& m)
{
    AisBitWriter w(168);
    PutHeader(w, 18, m.iRepeat, m.lMmsi);
    PutClassBPosition(w, m);
    w.PutUnsigned(141, 1, m.bCsUnit);
    w.PutUnsigned(142, 1, m.bDisplay);
    w.PutUnsigned(143, 1, m.bDsc);
    w.PutUnsigned(144, 1, m.bWholeBand);
    w.PutUnsigned(145, 1, m.bMessage22);
    w.PutUnsigned(146, 1, m.bAssigned);
    w.PutUnsigned(147, 1, m.bRaim);
    // One bit wider than in AisEncodePositionA, so it starts at 148 and the RAIM flag sits in
    // front of it at 147.
    w.PutUnsigned(148, 20, m.lRadio);
    return w;
}

AisBitWriter AisEncodeExtendedB(const AisExtendedB& m)
{
    AisBitWriter w(312);
    PutHeader(w, 19, m.iRepeat, m.lMmsi);
    PutClassBPosition(w, m);
    w.PutText(143, 20, m.sName);
    w.PutUnsigned(263, 8, std::uint32_t(m.iShipType));
    PutDimensions(w, 271, m.dimensions);
    w.PutUnsigned(301, 4, std::uint32_t(m.iEpfd));
    w.PutUnsigned(305, 1, m.bRaim);
    w.PutUnsigned(306, 1, m.bDteNotReady);
    w.PutUnsigned(307, 1, m.bAssigned);
    return w;
}

AisBitWriter AisEncodeAidToNavigation(const AisAidToNavigation& m)
{
    AisBitWriter w(272);
    PutHeader(w, 21, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 5, std::uint32_t(m.iAidType));
    w.PutText(43, 20, m.sName);
    w.PutUnsigned(163, 1, m.bAccuracy);
    w.PutSigned(164, 28, m.lLongitude);
    w.PutSigned(192, 27, m.lLatitude);
    PutDimensions(w, 219, m.dimensions);
    w.PutUnsigned(249, 4, std::uint32_t(m.iEpfd));
    w.PutUnsigned(253, 6, std::uint32_t(m.iSecond));
    w.PutUnsigned(259, 1, m.bOffPosition);
    w.PutUnsigned(260, 8, std::uint32_t(m.iRegional));
    w.PutUnsigned(268, 1, m.bRaim);
    w.PutUnsigned(269, 1, m.bVirtual);
    w.PutUnsigned(270, 1, m.bAssigned);
    // The name is split: 20 characters in the fixed part, up to 14 more after bit 271. With 23
    // characters, 3 go to the extension, PutText grows the writer to 290 bits and the resize
    // rounds that to 296. A name of 20 or fewer leaves the length at 272.
    const int iExtension = int(std::clamp<qsizetype>(m.sName.size() - 20, 0, 14));
    if (iExtension > 0) {
        w.PutText(272, iExtension, QStringView(m.sName).mid(20));
        w.Resize((272 + 6 * iExtension + 7) / 8 * 8); // spare bits up to a whole byte
    }
    return w;
}

AisBitWriter AisEncodeStaticBPartA(const AisStaticB& m)
{
    AisBitWriter w(160);
    PutHeader(w, 24, m.iRepeat, m.lMmsi);
    // The part number: 0 here, 1 in part B. Both parts take their MMSI from the same struct, which
    // lets a receiver join them.
    w.PutUnsigned(38, 2, 0);
    w.PutText(40, 20, m.sName);
    return w;
}

AisBitWriter AisEncodeStaticBPartB(const AisStaticB& m)
{
    AisBitWriter w(168);
    PutHeader(w, 24, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 2, 1);
    w.PutUnsigned(40, 8, std::uint32_t(m.iShipType));
    w.PutText(48, 3, m.sVendorId);
    w.PutUnsigned(66, 4, std::uint32_t(m.iUnitModel));
    w.PutUnsigned(70, 20, m.lSerial);
    w.PutText(90, 7, m.sCallSign);
    // The mother ship's MMSI and the dimensions share bits 132 to 161, so only one can be sent; a
    // nonzero MMSI wins.
    if (m.lMotherShip != 0)
        w.PutUnsigned(132, 30, m.lMotherShip);
    else
        PutDimensions(w, 132, m.dimensions);
    w.PutUnsigned(162, 4, std::uint32_t(m.iEpfd));
    return w;
}

// Altitude takes the twelve bits that hold status and turn rate in AisEncodePositionA, so speed,
// position and course keep their places. There is no heading: the second follows the course
// directly.
AisBitWriter AisEncodeSarAircraft(const AisSarAircraft& m)
{
    AisBitWriter w(168);
    PutHeader(w, 9, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 12, std::uint32_t(m.iAltitude));
    w.PutUnsigned(50, 10, std::uint32_t(m.iSog));
    w.PutUnsigned(60, 1, m.bAccuracy);
    w.PutSigned(61, 28, m.lLongitude);
    w.PutSigned(89, 27, m.lLatitude);
    w.PutUnsigned(116, 12, std::uint32_t(m.iCog));
    w.PutUnsigned(128, 6, std::uint32_t(m.iSecond));
    w.PutUnsigned(146, 1, m.bAssigned);
    w.PutUnsigned(147, 1, m.bRaim);
    w.PutUnsigned(148, 20, m.lRadio);
    return w;
}

// Needs coarser units than the Raw functions give: one degree from AisCoordinateRaw is 600000,
// while 18 signed bits end at 131071. Speed has room for 0..63 and course for 0..511.
AisBitWriter AisEncodeLongRange(const AisLongRange& m)
{
    AisBitWriter w(96);
    PutHeader(w, 27, m.iRepeat, m.lMmsi);
    w.PutUnsigned(38, 1, m.bAccuracy);
    w.PutUnsigned(39, 1, m.bRaim);
    w.PutUnsigned(40, 4, std::uint32_t(m.iNavStatus));
    w.PutSigned(44, 18, m.lLongitude);
    w.PutSigned(62, 17, m.lLatitude);
    w.PutUnsigned(79, 6, std::uint32_t(m.iSog));
    w.PutUnsigned(85, 9, std::uint32_t(m.iCog));
    w.PutUnsigned(94, 1, m.bGnssLate);
    return w;
}

AisBitWriter AisEncodeBinaryBroadcast(std::uint32_t lMmsi, int iDac, int iFi,
                                      const AisBitWriter& data, int iRepeat)
{
    // Exactly 56 bits, because Append starts at the current end and the data must follow the 6-bit
    // iFi field directly. Data past kAisMaxBits is dropped.
    AisBitWriter w(56);
    PutHeader(w, 8, iRepeat, lMmsi);
    w.PutUnsigned(40, 10, std::uint32_t(iDac));
    w.PutUnsigned(50, 6, std::uint32_t(iFi));
    w.Append(data);
    return w;
}

} // namespace core
