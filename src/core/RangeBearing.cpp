#include "core/RangeBearing.h"

#include "core/Format.h"
#include "core/ThreadTable.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace core {

double ArcSin(double x)
{
    if (x >= 1)
        return 2 * std::atan(1.0);
    if (x <= -1)
        return -2 * std::atan(1.0);
    return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCos(double x)
{
    if (x >= 1)
        return 0;
    if (x <= -1)
        return 4 * std::atan(1.0);
    return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

double Atan2(double x, double y)
{
    if (x == 0) {
        if (y == 0)
            return 0;
        return y > 0 ? kPi / 2 : -kPi / 2;
    }
    if (x > 0)
        return std::atan(y / x);
    return y > 0 ? std::atan(y / x) + kPi : std::atan(y / x) - kPi;
}

namespace {
std::uint64_t Bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// The slot of four coordinates in a direct-mapped table of 2^iSlotBits entries.
std::size_t SlotOf(const std::uint64_t (&uKey)[4], int iSlotBits)
{
    std::uint64_t h = uKey[2] * 0x9E3779B97F4A7C15ull;
    h ^= (uKey[3] + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= (uKey[0] ^ (uKey[1] << 1)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h >> (64 - iSlotBits));
}

RangeBearing Compute(double dLatitude1, double dLongitude1, double dLatitude2, double dLongitude2)
{
    // A target at the own position, and the own position at a pole, where every direction
    // is south (north pole) or north (south pole): the formula below divides by a sine or
    // cosine that rounding makes tiny but not zero, and its bearing there is noise.
    const bool bPole1 = std::fabs(dLatitude1) >= 90;
    if (dLatitude1 == dLatitude2 && (bPole1 || std::remainder(dLongitude2 - dLongitude1, 360.0) == 0))
        return {};
    const double p1 = dLatitude1 * kPi / 180;
    const double l1 = dLongitude1 * kPi / 180;
    const double p2 = dLatitude2 * kPi / 180;
    const double l2 = dLongitude2 * kPi / 180;

    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(l1 - l2);
    const double d = ArcCos(c);
    RangeBearing rb;
    rb.dRange = d * 60 * 180 / kPi;
    if (bPole1) {
        rb.dBearing = dLatitude1 > 0 ? 180 : 0;
        return rb;
    }

    const double x = (std::sin(p2) - std::sin(p1) * c) / (std::sin(d) * std::cos(p1));
    const double b = std::isnan(x) ? 0.0 : ArcCos(x) * 180 / kPi;

    double dl = l2 - l1;
    if (dl < -kPi)
        dl += kTwoPi;
    else if (dl > kPi)
        dl -= kTwoPi;
    rb.dBearing = dl < 0 ? 360 - b : b;
    return rb;
}

// Results and their texts by the bits of their four coordinates: a station at anchor
// swings among a few positions, and the own ship holds its own between fixes. A slot's
// texts are made when first asked for.
struct RangeBearingSlot {
    std::uint64_t uKey[4] = {};
    bool bUsed = false;
    bool bText = false;
    RangeBearing rb;
    RangeBearingText text;
};
constexpr int kRangeBearingSlotBits = 12;
struct RangeBearingTable {
    RangeBearingSlot entries[1 << kRangeBearingSlotBits];
};

// The slot of the four coordinates, its result worked out.
RangeBearingSlot& SlotFor(double dLatitude1, double dLongitude1, double dLatitude2, double dLongitude2)
{
    RangeBearingSlot* table = ThreadTable<RangeBearingTable>().entries;
    const std::uint64_t uKey[4] = {Bits(dLatitude1), Bits(dLongitude1), Bits(dLatitude2), Bits(dLongitude2)};
    RangeBearingSlot& slot = table[SlotOf(uKey, kRangeBearingSlotBits)];
    if (!slot.bUsed || std::memcmp(slot.uKey, uKey, sizeof uKey) != 0) {
        slot.rb = Compute(dLatitude1, dLongitude1, dLatitude2, dLongitude2);
        std::memcpy(slot.uKey, uKey, sizeof uKey);
        slot.bUsed = true;
        slot.bText = false;
    }
    return slot;
}

} // namespace

RangeBearing RangeBearingCalc(double dLatitude1, double dLongitude1, double dLatitude2, double dLongitude2)
{
    return SlotFor(dLatitude1, dLongitude1, dLatitude2, dLongitude2).rb;
}

RangeBearingText RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                                      double dTargetLongitude)
{
    RangeBearingSlot& slot = SlotFor(dOwnLatitude, dOwnLongitude, dTargetLatitude, dTargetLongitude);
    if (!slot.bText) {
        slot.text = {FormatNumber(slot.rb.dRange, "0.0"), FormatNumber(slot.rb.dBearing, "0")};
        slot.bText = true;
    }
    return slot.text;
}

} // namespace core
