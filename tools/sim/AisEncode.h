#pragma once
// Building AIS messages (ITU-R M.1371) and the "!AIVDM" sentences that carry them:
// the inverse of core/AisPayload.h and core/Vdm.h, for the traffic simulator and for
// tests (the library marvolt_aisencode; the monitor itself never encodes).
//
// Bits are numbered as in AisPayload.h: bit 0 is the most significant bit of the
// message id, fields are written most significant bit first at 0-based offsets.
// Messages are at most five slots long (1008 bits).
//
//   AisPositionA p;  p.lMmsi = 477553000;  p.iSog = 0;  ...
//   QStringList s = AisVdmSentences(AisEncodePositionA(p), u'B', 0);
//   // {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"}

#include "core/AisPayload.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <type_traits>

namespace core {

// The longest message: five slots of the VHF data link.
inline constexpr int kAisMaxBits = 1008;

// A message as a bit string of a set length, all bits zero until written.
class AisBitWriter {
public:
    AisBitWriter() = default;
    explicit AisBitWriter(int iBits) { Resize(iBits); }

    // Length in bits, 0 to kAisMaxBits.
    int Bits() const { return m_iBits; }
    // Sets the length (clamped to 0..kAisMaxBits); bits past the new end are cleared.
    void Resize(int iBits);

    // Writes the low iWidth bits (1 to 32) of uValue from bit iStart, most significant
    // first; the message grows to cover them. Bits before 0 or past kAisMaxBits are
    // dropped. A width outside 1..32 writes nothing.
    void PutUnsigned(int iStart, int iWidth, std::uint32_t uValue);
    // The same for a signed value, in two's complement: -1 in 8 bits is 0xFF.
    void PutSigned(int iStart, int iWidth, std::int32_t lValue)
    {
        PutUnsigned(iStart, iWidth, static_cast<std::uint32_t>(lValue));
    }
    // iChars characters of six-bit ASCII from bit iStart (6 bits each): the text cut
    // to iChars and padded with "@" (value 0, "no character"). See AisSixBitAscii.
    void PutText(int iStart, int iChars, QStringView sText);
    // Appends the bits of another message.
    void Append(const AisBitWriter& other);

    // The unsigned field of iWidth bits (1 to 32) from bit iStart; bits past the end
    // read as zero.
    std::uint32_t Get(int iStart, int iWidth) const;
    bool Bit(int i) const { return i >= 0 && i < m_iBits && (m_bytes[i >> 3] >> (7 - (i & 7))) & 1; }

private:
    std::array<std::uint8_t, kAisMaxBits / 8> m_bytes{};
    int m_iBits = 0;
};

// Whether a field of iWidth bits (iWidth > 0) from bit iStart may follow fields that
// end before bit iPos: it starts right there and ends within the longest message.
constexpr bool AisFieldFollows(int iPos, int iStart, int iWidth)
{
    return iStart == iPos && iWidth > 0 && iStart + iWidth <= kAisMaxBits;
}

// The fields of a message written in order, each named with its start bit and width as
// the message's table gives them. AisFieldSequence<Pos> writes into a message whose
// fields so far end before bit Pos, and takes only a field that starts at Pos: a start
// or a width mistyped in a builder (a gap or an overlap) fails to compile instead of
// shifting every later field. Spare bits are fields of their own; End<Bits>() closes a
// message of Bits bits. Each step returns the sequence after the field written.
//
//   AisFields(w).Unsigned<0, 6>(27).Unsigned<6, 2>(0).Unsigned<8, 30>(lMmsi)...End<96>();
template <int Pos>
class [[nodiscard]] AisFieldSequence {
    template <bool bAccepted>
    using Accept = std::enable_if_t<bAccepted, int>;

public:
    explicit AisFieldSequence(AisBitWriter& w) : m_w(w) {}

    // Width 1 to 32; bools give 0 and 1.
    template <int Start, int Width, Accept<AisFieldFollows(Pos, Start, Width) && Width <= 32> = 0>
    AisFieldSequence<Start + Width> Unsigned(std::uint32_t uValue) const
    {
        m_w.PutUnsigned(Start, Width, uValue);
        return AisFieldSequence<Start + Width>(m_w);
    }
    template <int Start, int Width, Accept<AisFieldFollows(Pos, Start, Width) && Width <= 32> = 0>
    AisFieldSequence<Start + Width> Signed(std::int32_t lValue) const
    {
        m_w.PutSigned(Start, Width, lValue);
        return AisFieldSequence<Start + Width>(m_w);
    }
    // Zero bits: spare, or reserved for regional use.
    template <int Start, int Width, Accept<AisFieldFollows(Pos, Start, Width) && Width <= 32> = 0>
    AisFieldSequence<Start + Width> Spare() const
    {
        m_w.PutUnsigned(Start, Width, 0);
        return AisFieldSequence<Start + Width>(m_w);
    }
    // Chars characters of six-bit ASCII, as AisBitWriter::PutText.
    template <int Start, int Chars, Accept<AisFieldFollows(Pos, Start, 6 * Chars)> = 0>
    AisFieldSequence<Start + 6 * Chars> Text(QStringView sText) const
    {
        m_w.PutText(Start, Chars, sText);
        return AisFieldSequence<Start + 6 * Chars>(m_w);
    }
    // The last field ends the message of Bits bits.
    template <int Bits, Accept<Bits == Pos> = 0>
    void End() const
    {}

private:
    AisBitWriter& m_w;
};

// The fields of w from bit 0.
inline AisFieldSequence<0> AisFields(AisBitWriter& w) { return AisFieldSequence<0>(w); }

// The armouring character of a six-bit value 0..63: 0..39 give "0".."W", 40..63
// give "`".."w" (the inverse of AisSixBit).
constexpr char AisArmourChar(int v) { return v < 40 ? char(v + 48) : char(v + 56); }

// The six-bit ASCII value of a text character: "@" 0, "A".."Z" 1..26, "[\]^_" 27..31,
// blank 32, "!".."?" 33..63. Lower-case letters count as upper case; any other
// character gives 63 ("?").
constexpr int AisSixBitAscii(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        c = char16_t(c - 32);
    return c >= 32 && c < 96 ? int(c) & 63 : 63;
}

// The payload characters of a message and the fill bits (0 to 5) that complete its
// last character.
struct AisArmoured {
    QString sPayload;
    int iFillBits = 0;
};
AisArmoured AisArmour(const AisBitWriter& bits);

// Payload characters per sentence: 60 keeps "!AIVDM,2,1,3,A,<60>,0*hh" and its CR LF
// within the 82 characters of NMEA 0183.
inline constexpr int kVdmPayloadPerSentence = 60;

// The "!AIVDM" sentences of a message on a channel ("A" or "B"), each with its
// checksum and without a line end:
//   !AIVDM,<count>,<number>,<sequential id>,<channel>,<payload>,<fill bits>*hh
// A message of one sentence has an empty sequential id; the parts of a longer one
// carry iSequenceId (taken modulo 10). Every part but the last has fill bits 0.
// An empty message gives one sentence with an empty payload (which a reader rejects).
QStringList AisVdmSentences(const AisArmoured& armoured, QChar cChannel, int iSequenceId,
                            int iPerSentence = kVdmPayloadPerSentence);
QStringList AisVdmSentences(const AisBitWriter& bits, QChar cChannel, int iSequenceId);

// The buffer of six-bit values a message fills once its payload is in (slots from 1, as
// core/AisPayload.h keeps them, and their count; fill bits 0): the message read back
// without the sentence around it. With iChars >= 0 only the first iChars payload
// characters are in, as a message cut short leaves them.
AisBuffer AisEncodeBuffer(const AisBitWriter& bits, int iChars = -1);

// --- Unit conversions to the raw field values.

// Degrees (north / east positive) to 1/10000 minute of arc: 49.2735 -> 29564100.
std::int32_t AisCoordinateRaw(double dDegrees);
// Rate of turn in degrees per minute to the coded value 4.733 * sqrt(|r|) with the
// sign of r, rounded, limited to -126..126 (708 degrees per minute and more).
int AisRotRaw(double dDegreesPerMinute);
// Knots to 0.1 knot, rounded, limited to 0..1022 (102.2 knots and more).
int AisSogRaw(double dKnots);
// Degrees to 0.1 degree, rounded, taken into 0..3599.
int AisCogRaw(double dDegrees);

// --- Not-available values of the raw fields.
inline constexpr int kAisRotNotAvailable = -128;
inline constexpr int kAisSogNotAvailable = 1023;
inline constexpr std::int32_t kAisLongitudeNotAvailable = 108600000; // 181 degrees
inline constexpr std::int32_t kAisLatitudeNotAvailable = 54600000;   // 91 degrees
inline constexpr int kAisCogNotAvailable = 3600;
inline constexpr int kAisHeadingNotAvailable = 511;
inline constexpr int kAisSecondNotAvailable = 60;

// Hull dimensions from the position reference point, metres (bow and stern 0..511,
// port and starboard 0..63).
struct AisDimensions {
    int iToBow = 0;
    int iToStern = 0;
    int iToPort = 0;
    int iToStarboard = 0;
};

// --- Message builders. Values are raw field values in the units noted; out-of-range
// values are cut to the field's width, not checked.

// Types 1, 2, 3: position report of class A, 168 bits.
struct AisPositionA {
    int iType = 1;                  // 1 scheduled, 2 assigned, 3 special (response to interrogation)
    int iRepeat = 0;                // 0..3
    std::uint32_t lMmsi = 0;        // 30 bits
    int iNavStatus = 15;            // 0 under way using engine, 1 at anchor, 5 moored, 8 sailing, 15 not defined
    int iRot = kAisRotNotAvailable; // coded, see AisRotRaw
    int iSog = kAisSogNotAvailable; // 0.1 knot
    bool bAccuracy = false;         // true: better than 10 m
    std::int32_t lLongitude = kAisLongitudeNotAvailable; // 1/10000 minute, east positive
    std::int32_t lLatitude = kAisLatitudeNotAvailable;   // 1/10000 minute, north positive
    int iCog = kAisCogNotAvailable;                      // 0.1 degree
    int iHeading = kAisHeadingNotAvailable;              // degree
    int iSecond = kAisSecondNotAvailable;                // UTC second of the fix
    int iManoeuvre = 0;                                  // 0 not available, 1 none, 2 special
    bool bRaim = false;
    std::uint32_t lRadio = 0; // 19-bit communication state
};
AisBitWriter AisEncodePositionA(const AisPositionA& m);
// A class A under way using engine at a position in degrees, SOG in knots and COG in degrees,
// heading along the course.
AisPositionA AisPositionUnderWay(std::uint32_t lMmsi, double dLatitude, double dLongitude, double dSog, double dCog);

// Type 4: base station report, 168 bits. The date and time are UTC.
struct AisBaseStation {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    int iYear = 0;    // 1..9999, 0 not available
    int iMonth = 0;   // 1..12, 0 not available
    int iDay = 0;     // 1..31, 0 not available
    int iHour = 24;   // 0..23, 24 not available
    int iMinute = 60; // 0..59, 60 not available
    int iSecond = 60; // 0..59, 60 not available
    bool bAccuracy = false;
    std::int32_t lLongitude = kAisLongitudeNotAvailable;
    std::int32_t lLatitude = kAisLatitudeNotAvailable;
    int iEpfd = 0; // fixing device: 1 GPS, 7 surveyed, 15 internal GNSS
    bool bRaim = false;
    std::uint32_t lRadio = 0; // 19 bits
};
AisBitWriter AisEncodeBaseStation(const AisBaseStation& m);

// Type 5: static and voyage related data of class A, 424 bits (two sentences).
struct AisStaticVoyage {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    int iAisVersion = 0;    // 0..3
    std::uint32_t lImo = 0; // 30 bits, 0 not available
    QString sCallSign;      // 7 characters
    QString sName;          // 20 characters
    int iShipType = 0;      // 0 not available, 30 fishing, 52 tug, 60.. passenger, 70.. cargo, 80.. tanker
    AisDimensions dimensions;
    int iEpfd = 0;
    int iEtaMonth = 0;         // 0 not available
    int iEtaDay = 0;           // 0 not available
    int iEtaHour = 24;         // 24 not available
    int iEtaMinute = 60;       // 60 not available
    int iDraught = 0;          // 0.1 metre, 0 not available
    QString sDestination;      // 20 characters
    bool bDteNotReady = false; // data terminal: false available
};
AisBitWriter AisEncodeStaticVoyage(const AisStaticVoyage& m);

// Type 18: standard position report of class B, 168 bits.
struct AisPositionB {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    int iSog = kAisSogNotAvailable;
    bool bAccuracy = false;
    std::int32_t lLongitude = kAisLongitudeNotAvailable;
    std::int32_t lLatitude = kAisLatitudeNotAvailable;
    int iCog = kAisCogNotAvailable;
    int iHeading = kAisHeadingNotAvailable;
    int iSecond = kAisSecondNotAvailable;
    bool bCsUnit = true; // true: carrier-sense unit
    bool bDisplay = false;
    bool bDsc = false;
    bool bWholeBand = true;
    bool bMessage22 = false;
    bool bAssigned = false;
    bool bRaim = false;
    std::uint32_t lRadio = 0; // 20 bits: selector flag and communication state
};
AisBitWriter AisEncodePositionB(const AisPositionB& m);

// Type 19: extended position report of class B, 312 bits.
struct AisExtendedB {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    int iSog = kAisSogNotAvailable;
    bool bAccuracy = false;
    std::int32_t lLongitude = kAisLongitudeNotAvailable;
    std::int32_t lLatitude = kAisLatitudeNotAvailable;
    int iCog = kAisCogNotAvailable;
    int iHeading = kAisHeadingNotAvailable;
    int iSecond = kAisSecondNotAvailable;
    QString sName; // 20 characters
    int iShipType = 0;
    AisDimensions dimensions;
    int iEpfd = 0;
    bool bRaim = false;
    bool bDteNotReady = false;
    bool bAssigned = false;
};
AisBitWriter AisEncodeExtendedB(const AisExtendedB& m);

// Type 21: aid-to-navigation report, 272 bits, longer when the name has more than 20
// characters: up to 14 more go into the name extension, and spare bits make the
// message a whole number of bytes.
struct AisAidToNavigation {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    int iAidType = 0; // 1..15 fixed aids, 20..31 floating (e.g. 1 reference point, 24 port-hand mark)
    QString sName;    // up to 34 characters
    bool bAccuracy = false;
    std::int32_t lLongitude = kAisLongitudeNotAvailable;
    std::int32_t lLatitude = kAisLatitudeNotAvailable;
    AisDimensions dimensions;
    int iEpfd = 0;
    int iSecond = kAisSecondNotAvailable;
    bool bOffPosition = false;
    int iRegional = 0; // 8 bits
    bool bRaim = false;
    bool bVirtual = false;
    bool bAssigned = false;
};
AisBitWriter AisEncodeAidToNavigation(const AisAidToNavigation& m);

// Type 24: static data of class B, in two messages: part A (the name, 160 bits) and
// part B (type, vendor, call sign, dimensions; 168 bits).
struct AisStaticB {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    QString sName;             // part A, 20 characters
    int iShipType = 0;         // part B from here on
    QString sVendorId;         // 3 characters
    int iUnitModel = 0;        // 4 bits
    std::uint32_t lSerial = 0; // 20 bits
    QString sCallSign;         // 7 characters
    AisDimensions dimensions;
    std::uint32_t lMotherShip = 0; // auxiliary craft: written in place of the dimensions when set
    int iEpfd = 0;
};
AisBitWriter AisEncodeStaticBPartA(const AisStaticB& m);
AisBitWriter AisEncodeStaticBPartB(const AisStaticB& m);

// Type 9: position report of a SAR aircraft, 168 bits.
struct AisSarAircraft {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    int iAltitude = 4095;           // metres, 4095 not available, 4094 4094 m or higher
    int iSog = kAisSogNotAvailable; // knots (not tenths), 1022 1022 knots or more
    bool bAccuracy = false;
    std::int32_t lLongitude = kAisLongitudeNotAvailable;
    std::int32_t lLatitude = kAisLatitudeNotAvailable;
    int iCog = kAisCogNotAvailable;
    int iSecond = kAisSecondNotAvailable;
    bool bAssigned = false;
    bool bRaim = false;
    std::uint32_t lRadio = 0; // 20 bits
};
AisBitWriter AisEncodeSarAircraft(const AisSarAircraft& m);

// Type 27: long-range position report, 96 bits. Position in 1/10 minute of arc.
struct AisLongRange {
    int iRepeat = 0;
    std::uint32_t lMmsi = 0;
    bool bAccuracy = false;
    bool bRaim = false;
    int iNavStatus = 15;
    std::int32_t lLongitude = 108600; // 1/10 minute, 181 degrees not available
    std::int32_t lLatitude = 54600;   // 1/10 minute, 91 degrees not available
    int iSog = 63;                    // knots, 63 not available
    int iCog = 511;                   // degrees, 511 not available
    bool bGnssLate = false;           // 0: position of the current GNSS fix
};
AisBitWriter AisEncodeLongRange(const AisLongRange& m);

// Types 12 and 14: safety-related text, addressed (a sequence number, the destination
// MMSI and the retransmitted flag before the text at bit 72) or broadcast (text at bit 40).
// The message is as long as its text, cut at kAisMaxBits (156 characters for type 12, 161
// for type 14); six-bit ASCII as AisBitWriter::PutText.
AisBitWriter AisEncodeSafetyAddressed(std::uint32_t lMmsi, int iSequence, std::uint32_t lDestination,
                                      bool bRetransmitted, QStringView sText, int iRepeat = 0);
AisBitWriter AisEncodeSafetyBroadcast(std::uint32_t lMmsi, QStringView sText, int iRepeat = 0);

// Type 8: binary broadcast message: the application identifier (designated area code
// and function identifier) followed by the application data, 56 bits plus the data,
// cut at kAisMaxBits.
AisBitWriter AisEncodeBinaryBroadcast(std::uint32_t lMmsi, int iDac, int iFi, const AisBitWriter& data,
                                      int iRepeat = 0);

} // namespace core
