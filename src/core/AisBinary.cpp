/*
 * Decodes the bit fields of AIS messages that carry more than a position or static report into a
 * flat list of items. AisDecodeMessageFields picks a function by message type, and each one reads
 * through a Decoder, which checks every field against the message's length and appends accepted
 * values to the result. Truncated messages therefore yield the fields that arrived, and
 * unavailable values leave no item. Repeated blocks are told apart by a group number. Messages
 * with an application id go on through Application, which reads the met-hydro and inland data and
 * merely identifies the rest.
 */
#include "core/AisBinary.h"

#include "core/AisDataFields.h"

#include <cmath>
#include <optional>

namespace core {

namespace {

constexpr double kTenthMinute = 1.0 / 600.0;        // degrees per 1/10 minute of arc
constexpr double kThousandthMinute = 1.0 / 60000.0; // degrees per 1/1000 minute of arc

// Reads fields within the message's bits only and appends what it finds.
class Decoder {
public:
    // Keeps references to the buffer and the result, so both must outlive the decoder.
    Decoder(const AisBuffer& buffer, int bits, AisMessageFields& out) : m_buffer(buffer), m_bits(bits), m_out(out) {}

    // A field counts as present only if its last bit is too: 30 bits from bit 40 need a message of
    // at least 70 bits.
    bool holds(int start, int width) const { return start >= 0 && start + width <= m_bits; }
    int bits() const { return m_bits; }
    const AisBuffer& buffer() const { return m_buffer; }

    std::optional<std::uint32_t> u(int start, int width) const
    {
        if (!holds(start, width))
            return std::nullopt;
        return AisBits(m_buffer, start, width);
    }
    std::optional<std::int32_t> s(int start, int width) const
    {
        if (!holds(start, width))
            return std::nullopt;
        // The field's top bit is its sign: 18 bits all set read as -1, not 262143.
        return AisSignExtend(AisBits(m_buffer, start, width), width);
    }

    void add(AisItem item, double value, int group = 0, int bound = 0)
    {
        // A bound of 1 means the true value may be higher, -1 that it may be lower, and 0 that the
        // value is as given.
        m_out.items.push_back(AisItemValue{item, std::uint8_t(group), std::int8_t(bound), value});
    }

    // An unsigned field kept when it lies in [lo, hi], scaled and offset; anything else
    // (the not-available code, reserved codes) gives no value.
    void number(AisItem item, int start, int width, std::uint32_t lo, std::uint32_t hi, double scale = 1,
                double offset = 0, int group = 0)
    {
        const std::optional<std::uint32_t> v = u(start, width);
        // The limits apply to the raw code, before scaling. A water level code of 1250, with scale
        // 0.01 and offset -10, passes 0..4000 and becomes 2.5.
        if (v && *v >= lo && *v <= hi)
            add(item, *v * scale + offset, group);
    }
    void signedNumber(AisItem item, int start, int width, std::int32_t lo, std::int32_t hi, double scale, int group = 0)
    {
        const std::optional<std::int32_t> v = s(start, width);
        // Limits are raw here too: -600..600 with scale 0.1 lets through -60.0 to 60.0.
        if (v && *v >= lo && *v <= hi)
            add(item, *v * scale, group);
    }
    // A field whose top code below the not-available one means "this much or more".
    void atLeast(AisItem item, int start, int width, std::uint32_t more, double scale, int group = 0)
    {
        const std::optional<std::uint32_t> v = u(start, width);
        // With `more` at 126, code 125 is kept as an exact value, 126 is kept with bound 1, and
        // 127 is dropped.
        if (v && *v <= more)
            add(item, *v * scale, group, *v == more ? 1 : 0);
    }
    void mmsi(AisItem item, int start, int group = 0)
    {
        const std::optional<std::uint32_t> v = u(start, 30);
        // An MMSI of 0 means that no station is named.
        if (v && *v != 0)
            add(item, *v, group);
    }
    // A position (longitude first) in units of `scale` degrees; both halves or neither.
    bool position(AisItem lonItem, int lonStart, int lonWidth, AisItem latItem, int latStart, int latWidth,
                  double scale)
    {
        const std::optional<std::int32_t> lon = s(lonStart, lonWidth), lat = s(latStart, latWidth);
        if (!lon || !lat)
            return false;
        // At 1/600 degree per unit, a longitude code of 108600 gives 181 degrees and is refused
        // below, along with its latitude.
        const double dLon = *lon * scale, dLat = *lat * scale;
        if (std::fabs(dLon) > 180.0 || std::fabs(dLat) > 90.0)
            return false; // 181 and 91 degrees: not available
        add(latItem, dLat);
        add(lonItem, dLon);
        return true;
    }

private:
    const AisBuffer& m_buffer;
    int m_bits;
    AisMessageFields& m_out;
};

void Acknowledgements(Decoder& d)
{
    for (int k = 0; k < 4; ++k) {
        // Up to four blocks of a 30-bit MMSI and a 2-bit sequence number, from bits 40, 72, 104
        // and 136. A 72-bit message holds just the first; the others fail the length check and are
        // skipped. The group is the block's place in the message, so a skipped block leaves a gap.
        const int start = 40 + 32 * k;
        const std::optional<std::uint32_t> mmsi = d.u(start, 30), seq = d.u(start + 30, 2);
        if (!mmsi || !seq || *mmsi == 0)
            continue;
        d.add(AisItem::AckMmsi, *mmsi, k);
        d.add(AisItem::AckSequence, *seq, k);
    }
}

void Interrogation(Decoder& d)
{
    // (MMSI, message type, slot offset) as the message lays them out: the first station
    // asked for one or two messages, the second station for one.
    struct Request {
        int mmsiStart, typeStart;
    };
    // The first two requests share the MMSI at bit 40. Each type is followed directly by its
    // 12-bit slot offset, so type 70 has its offset at 76.
    static const Request requests[] = {{40, 70}, {40, 90}, {110, 140}};
    int group = 0;
    for (const Request& r : requests) {
        const std::optional<std::uint32_t> mmsi = d.u(r.mmsiStart, 30), type = d.u(r.typeStart, 6),
                                           offset = d.u(r.typeStart + 6, 12);
        if (!mmsi || !type || !offset || *mmsi == 0 || *type == 0)
            continue;
        d.add(AisItem::InterrogatedMmsi, *mmsi, group);
        d.add(AisItem::InterrogatedType, *type, group);
        d.add(AisItem::InterrogatedOffset, *offset, group);
        // Counts accepted requests, not places: if the second one is empty, the second station's
        // request becomes group 1.
        ++group;
    }
}

void AssignedMode(Decoder& d)
{
    for (int k = 0; k < 2; ++k) {
        // Two blocks of 52 bits, from bits 40 and 92. In a 96-bit message the second MMSI would
        // end at bit 122, so only the first station is reported.
        const int start = 40 + 52 * k;
        const std::optional<std::uint32_t> mmsi = d.u(start, 30), offset = d.u(start + 30, 12),
                                           increment = d.u(start + 42, 10);
        if (!mmsi || !offset || !increment || *mmsi == 0)
            continue;
        d.add(AisItem::AssignedMmsi, *mmsi, k);
        d.add(AisItem::AssignedOffset, *offset, k);
        d.add(AisItem::AssignedIncrement, *increment, k);
    }
}

void Dgnss(Decoder& d)
{
    // The position takes bits 40 to 74. A message that ends at bit 80 carries no correction data
    // and gives the position alone.
    d.position(AisItem::Longitude, 40, 18, AisItem::Latitude, 58, 17, kTenthMinute);
    d.number(AisItem::DgnssType, 80, 6, 0, 63);
    d.number(AisItem::DgnssStation, 86, 10, 0, 1023);
    d.number(AisItem::DgnssZCount, 96, 13, 0, 8191);
    d.number(AisItem::DgnssWords, 112, 5, 0, 31);
    d.number(AisItem::DgnssHealth, 117, 3, 0, 7);
}

void DataLink(Decoder& d)
{
    for (int k = 0; k < 4; ++k) {
        // Four reservations of 30 bits each (12 + 4 + 3 + 11), from bits 40, 70, 100 and 130.
        const int start = 40 + 30 * k;
        const std::optional<std::uint32_t> offset = d.u(start, 12), count = d.u(start + 12, 4),
                                           timeout = d.u(start + 16, 3), increment = d.u(start + 19, 11);
        if (!offset || !count || !timeout || !increment || (*offset == 0 && *count == 0))
            continue; // an unused reservation
        d.add(AisItem::SlotOffset, *offset, k);
        d.add(AisItem::SlotCount, *count, k);
        d.add(AisItem::SlotTimeout, *timeout, k);
        d.add(AisItem::SlotIncrement, *increment, k);
    }
}

// A rectangle by its north-east and south-west corners in 1/10 minutes.
void Area(Decoder& d, int neLon, int neLat, int swLon, int swLat)
{
    const std::optional<std::int32_t> e = d.s(neLon, 18), n = d.s(neLat, 17), w = d.s(swLon, 18), s = d.s(swLat, 17);
    // All four corners or none: a partial rectangle would be of no use to a reader of the items.
    if (!e || !n || !w || !s)
        return;
    const double corners[] = {*n * kTenthMinute, *e * kTenthMinute, *s * kTenthMinute, *w * kTenthMinute};
    if (std::fabs(corners[0]) > 90 || std::fabs(corners[2]) > 90 || std::fabs(corners[1]) > 180
        || std::fabs(corners[3]) > 180)
        return;
    d.add(AisItem::AreaNorth, corners[0]);
    d.add(AisItem::AreaEast, corners[1]);
    d.add(AisItem::AreaSouth, corners[2]);
    d.add(AisItem::AreaWest, corners[3]);
}

void ChannelManagement(Decoder& d)
{
    d.number(AisItem::ChannelA, 40, 12, 0, 4095);
    d.number(AisItem::ChannelB, 52, 12, 0, 4095);
    d.number(AisItem::TxRxMode, 64, 4, 0, 2);
    d.number(AisItem::LowPower, 68, 1, 0, 1);
    // Bit 139 comes after the bits it explains: 69 to 138 hold either two station MMSIs or the
    // corners of an area. It has to be read first, and if the message ends before it, neither
    // reading is taken.
    const std::optional<std::uint32_t> addressed = d.u(139, 1);
    if (addressed && *addressed) {
        d.mmsi(AisItem::AddressedMmsi, 69, 0);
        d.mmsi(AisItem::AddressedMmsi, 104, 0);
    } else if (addressed) {
        Area(d, 69, 87, 104, 122);
    }
    d.number(AisItem::BandwidthA, 140, 1, 0, 1);
    d.number(AisItem::BandwidthB, 141, 1, 0, 1);
    d.number(AisItem::ZoneSize, 142, 3, 0, 7, 1, 1); // 0..7: 1..8 nm
}

void GroupAssignment(Decoder& d)
{
    // The corners fill bits 40 to 109 (18 + 17 + 18 + 17), right up to the station type.
    Area(d, 40, 58, 75, 93);
    d.number(AisItem::StationType, 110, 4, 0, 15);
    d.number(AisItem::ShipType, 114, 8, 0, 255);
    d.number(AisItem::TxRxMode, 144, 2, 0, 2);
    // Codes 12 to 15 fit the four bits but are not accepted, so they give no item.
    d.number(AisItem::ReportInterval, 146, 4, 0, 11);
    d.number(AisItem::QuietTime, 150, 4, 0, 15);
}

// Met-hydro data from bit `d0` (DAC 1, FI 31).
void MetHydro(Decoder& d, int d0)
{
    // The accuracy flag describes the position and is left out when there is none.
    if (d.position(AisItem::Longitude, d0, 25, AisItem::Latitude, d0 + 25, 24, kThousandthMinute))
        d.number(AisItem::Accuracy, d0 + 49, 1, 0, 1);
    const std::optional<std::uint32_t> day = d.u(d0 + 50, 5), hour = d.u(d0 + 55, 5), minute = d.u(d0 + 60, 6);
    // Packed as decimal day, hour, minute: day 12 at 14:05 becomes 121405. Hour 24 or minute 60
    // drops the whole time, while day 0 is still added, so 14:05 then reads 1405.
    if (day && hour && minute && *hour < 24 && *minute < 60)
        d.add(AisItem::ObservedTime, *day * 10000.0 + *hour * 100.0 + *minute); // day 0: not available
    d.atLeast(AisItem::WindSpeed, d0 + 66, 7, 126, 1);
    d.atLeast(AisItem::WindGust, d0 + 73, 7, 126, 1);
    d.number(AisItem::WindDirection, d0 + 80, 9, 0, 359);
    d.number(AisItem::GustDirection, d0 + 89, 9, 0, 359);
    d.signedNumber(AisItem::AirTemperature, d0 + 98, 11, -600, 600, 0.1);
    d.number(AisItem::Humidity, d0 + 109, 7, 0, 100);
    d.signedNumber(AisItem::DewPoint, d0 + 116, 10, -200, 500, 0.1);
    // Pressure is 799 plus the code: 214 gives 1013. The end codes are open: 0 means 799 or less,
    // 402 means 1201 or more, and higher codes are dropped.
    if (const std::optional<std::uint32_t> p = d.u(d0 + 126, 9); p && *p <= 402)
        d.add(AisItem::AirPressure, 799.0 + *p, 0, *p == 0 ? -1 : *p == 402 ? 1 : 0);
    d.number(AisItem::PressureTendency, d0 + 135, 2, 0, 2);
    // The low seven bits count tenths and the top bit says "or more": 0xB2 is 50 tenths with the
    // flag, so 5.0 with bound 1. A low part of 127 gives nothing, whatever the flag.
    if (const std::optional<std::uint32_t> v = d.u(d0 + 137, 8); v && (*v & 0x7f) != 127)
        d.add(AisItem::Visibility, (*v & 0x7f) * 0.1, 0, (*v & 0x80) ? 1 : 0);
    d.number(AisItem::WaterLevel, d0 + 145, 12, 0, 4000, 0.01, -10.0);
    d.number(AisItem::WaterLevelTrend, d0 + 157, 2, 0, 2);
    // Surface current, then two more at their measuring levels.
    static const int currents[] = {159, 176, 198};
    // The surface current takes 17 bits (speed 8, direction 9), which puts the next at 176; the
    // other two add a 5-bit level and take 22, hence 198. Group 0 has no level item.
    for (int k = 0; k < 3; ++k) {
        const int at = d0 + currents[k];
        d.atLeast(AisItem::CurrentSpeed, at, 8, 251, 0.1, k);
        d.number(AisItem::CurrentDirection, at + 8, 9, 0, 359, 1, 0, k);
        if (k > 0)
            d.number(AisItem::CurrentLevel, at + 17, 5, 0, 30, 1, 0, k);
    }
    // Code 251 means 25.1 or more; 252 to 255 are dropped.
    d.atLeast(AisItem::WaveHeight, d0 + 220, 8, 251, 0.1);
    d.number(AisItem::WavePeriod, d0 + 228, 6, 0, 60);
    d.number(AisItem::WaveDirection, d0 + 234, 9, 0, 359);
    d.atLeast(AisItem::SwellHeight, d0 + 243, 8, 251, 0.1);
    d.number(AisItem::SwellPeriod, d0 + 251, 6, 0, 60);
    d.number(AisItem::SwellDirection, d0 + 257, 9, 0, 359);
    d.number(AisItem::SeaState, d0 + 266, 4, 0, 12);
    d.signedNumber(AisItem::WaterTemperature, d0 + 270, 10, -100, 500, 0.1);
    // Starts at 1, so code 0 gives no item, unlike most fields here.
    d.number(AisItem::Precipitation, d0 + 280, 3, 1, 5);
    d.number(AisItem::Salinity, d0 + 283, 9, 0, 500, 0.1);
    d.number(AisItem::Ice, d0 + 292, 2, 0, 1);
}

// Inland static and voyage data from bit `d0` (DAC 200, FI 10).
void Inland(Decoder& d, int d0, AisMessageFields& out)
{
    // The identifier is eight characters of six bits each, taken whole or not at all; `eni` has
    // room to spare for them.
    if (d.holds(d0, 48)) {
        char eni[16];
        const int n = AisDataText(d.buffer(), d.bits(), d0, 8, eni);
        out.text = QString::fromLatin1(eni, n);
    }
    // A lower limit of 1 drops the code 0 here, so an unset dimension is not shown as a length of
    // zero. A length code of 1350 gives 135.0.
    d.number(AisItem::InlandLength, d0 + 48, 13, 1, 8000, 0.1);
    d.number(AisItem::InlandBeam, d0 + 61, 10, 1, 1000, 0.1);
    d.number(AisItem::EriType, d0 + 71, 14, 1, 9999);
    d.number(AisItem::HazardousCargo, d0 + 85, 3, 0, 4);
    d.number(AisItem::InlandDraught, d0 + 88, 11, 1, 2000, 0.01);
    d.number(AisItem::Loaded, d0 + 99, 2, 1, 2);
    d.number(AisItem::SpeedQuality, d0 + 101, 1, 0, 1);
    d.number(AisItem::CourseQuality, d0 + 102, 1, 0, 1);
    d.number(AisItem::HeadingQuality, d0 + 103, 1, 0, 1);
}

// The application id at `at` and, for the applications read whole, their data after it.
void Application(Decoder& d, int at, AisMessageFields& out)
{
    const std::optional<std::uint32_t> dac = d.u(at, 10), fi = d.u(at + 10, 6);
    if (!dac || !fi)
        return;
    out.dac = int(*dac);
    out.fi = int(*fi);
    d.add(AisItem::Dac, *dac);
    d.add(AisItem::Fi, *fi);
    // The id takes 10 + 6 bits, so the data starts 16 bits on: bit 56 in type 8, bit 88 in type 6.
    const int data = at + 16;
    // Types 25 and 26 also reach this point; their id is reported but their data is not read.
    if (out.type != 6 && out.type != 8) {
        out.application = AisApplication::Other;
        return;
    }
    if (out.dac == 1 && out.fi == 31) {
        out.application = AisApplication::MetHydro;
        MetHydro(d, data);
    } else if (out.dac == 200 && out.fi == 10 && out.type == 8) {
        out.application = AisApplication::Inland;
        Inland(d, data, out);
    } else {
        out.application = AisApplication::Other;
    }
}

} // namespace

// Returns the first match in order of decoding, or null. The pointer goes into `items` and is
// valid only until that list changes.
const AisItemValue* AisMessageFields::find(AisItem item, int group) const
{
    for (const AisItemValue& v : items)
        if (v.item == item && v.group == group)
            return &v;
    return nullptr;
}

// Lists the same types as the switch in AisDecodeMessageFields; a type added to one belongs in the
// other.
bool AisHasMessageFields(int type)
{
    switch (type) {
    case 6:
    case 7:
    case 8:
    case 10:
    case 13:
    case 15:
    case 16:
    case 17:
    case 20:
    case 22:
    case 23:
    case 25:
    case 26: return true;
    default: return false;
    }
}

AisMessageFields AisDecodeMessageFields(const AisBuffer& buffer, int bits)
{
    AisMessageFields out;
    out.type = AisMessageId(buffer);
    Decoder d(buffer, bits, out);
    switch (out.type) {
    case 6:
        d.mmsi(AisItem::Destination, 40);
        d.number(AisItem::Sequence, 38, 2, 0, 3);
        d.number(AisItem::Retransmit, 70, 1, 0, 1);
        Application(d, 72, out);
        break;
    case 8: Application(d, 40, out); break;
    case 7:
    case 13: Acknowledgements(d); break;
    case 10: d.mmsi(AisItem::Destination, 40); break;
    case 15: Interrogation(d); break;
    case 16: AssignedMode(d); break;
    case 17: Dgnss(d); break;
    case 20: DataLink(d); break;
    case 22: ChannelManagement(d); break;
    case 23: GroupAssignment(d); break;
    case 25:
    case 26: {
        // Bit 38: addressed, bit 39: structured (an application id leads the data).
        const std::optional<std::uint32_t> addressed = d.u(38, 1), structured = d.u(39, 1);
        if (!addressed || !structured)
            break;
        if (*addressed)
            d.mmsi(AisItem::Destination, 40);
        // A destination MMSI takes 30 bits, which moves the application id from bit 40 to 70.
        if (*structured)
            Application(d, *addressed ? 70 : 40, out);
        break;
    }
    default: break;
    }
    // Added for every type, so even a message with no fields of its own yields its length.
    d.add(AisItem::Bits, bits);
    return out;
}

} // namespace core
