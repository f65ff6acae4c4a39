#pragma once
// A small encoder of AIS payloads for the decoding tests: fields are set by start bit and
// width (ITU-R M.1371 bit order, most significant first), negative values in two's
// complement, and the bits are armoured six at a time.

#include <QString>

#include <vector>

class AisPayload {
public:
    explicit AisPayload(int iBits) : m_bits(static_cast<size_t>(iBits), false) {}

    AisPayload& Set(int iStart, int iWidth, long long lValue)
    {
        for (int i = 0; i < iWidth; ++i)
            m_bits[static_cast<size_t>(iStart + i)] = ((lValue >> (iWidth - 1 - i)) & 1) != 0;
        return *this;
    }

    // The armoured characters; the last one is padded with zero bits.
    QString Armoured() const
    {
        QString s;
        for (size_t i = 0; i < m_bits.size(); i += 6) {
            int v = 0;
            for (size_t k = i; k < i + 6; ++k)
                v = (v << 1) | (k < m_bits.size() && m_bits[k] ? 1 : 0);
            s += QChar(v < 40 ? v + 48 : v + 56);
        }
        return s;
    }

private:
    std::vector<bool> m_bits;
};

// Raw position units: 1/10000 minute of arc.
inline long long AisDegrees(double dDegrees)
{
    return static_cast<long long>(dDegrees * 600000.0 + (dDegrees < 0 ? -0.5 : 0.5));
}

struct ClassAFields {
    int iType;
    long long lMmsi;
    int iRot;    // coded, -128..127
    int iSog;    // 0.1 knot
    double dLon; // degrees, or the raw not-available value through lRawLat/lRawLon
    double dLat;
    int iCog; // 0.1 degree
    int iHeading;
    long long lRawLat = -1; // when >= 0, written instead of dLat
};

// Types 1, 2, 3: 168 bits.
inline QString ClassAPayload(const ClassAFields& f)
{
    AisPayload p(168);
    p.Set(0, 6, f.iType).Set(8, 30, f.lMmsi).Set(42, 8, f.iRot).Set(50, 10, f.iSog);
    p.Set(61, 28, AisDegrees(f.dLon)).Set(89, 27, f.lRawLat >= 0 ? f.lRawLat : AisDegrees(f.dLat));
    p.Set(116, 12, f.iCog).Set(128, 9, f.iHeading);
    return p.Armoured();
}

// Type 4, base station report: 168 bits, position at 79 and 107.
inline QString BaseStationPayload(long long lMmsi, double dLon, double dLat)
{
    AisPayload p(168);
    p.Set(0, 6, 4).Set(8, 30, lMmsi).Set(38, 14, 2026).Set(79, 28, AisDegrees(dLon)).Set(107, 27, AisDegrees(dLat));
    return p.Armoured();
}

// Types 18 (168 bits) and 19 (312 bits): speed at 46, position at 57 and 85, course at
// 112, heading at 124; bits 38 to 45 (reserved) set to show they are not read.
inline QString ClassBPayload(int iType, long long lMmsi, int iSog, double dLon, double dLat, int iCog, int iHeading)
{
    AisPayload p(iType == 19 ? 312 : 168);
    p.Set(0, 6, iType).Set(8, 30, lMmsi).Set(38, 8, 0xFF).Set(46, 10, iSog);
    p.Set(57, 28, AisDegrees(dLon)).Set(85, 27, AisDegrees(dLat)).Set(112, 12, iCog).Set(124, 9, iHeading);
    return p.Armoured();
}

// Any other type: the id and the MMSI, then iBits - 38 zero bits.
inline QString OtherPayload(int iType, long long lMmsi, int iBits = 168)
{
    AisPayload p(iBits);
    p.Set(0, 6, iType).Set(8, 30, lMmsi);
    return p.Armoured();
}
