// The messages beyond the reports, decoded from bits written by hand: met-hydro and inland
// data field by field (each against its not-available code and the codes at its ends), the
// other types by the lines the details pane shows, and messages too short for a field.
#include "core/AisBinary.h"
#include "core/AisDataFields.h"
#include "core/AisMessageDetails.h"
#include "sim/AisEncode.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace core;

namespace {

// One field to write. `start` counts from the first bit of the message, so the type is at 0 and
// the MMSI at 8.
struct Put {
    int start;
    int width;
    std::int64_t raw; // two's complement for a negative value
};

// Starts a message of `bits` bits with its type and sender. Bits 6 and 7 and everything from bit
// 38 on are left to the caller. What a case does not write reads back as zero, and some expected
// lines below rely on that, such as "timeout 0 min".
AisBitWriter Header(int type, int bits, std::uint32_t mmsi = 2579999)
{
    AisBitWriter w(bits);
    w.PutUnsigned(0, 6, std::uint32_t(type));
    w.PutUnsigned(8, 30, mmsi);
    return w;
}

// The puts go in order over what the writer already holds, so a case can replace a not-available
// code: visibility 127 becomes 55, which needs bits cleared as well as set. The cast keeps the low
// 32 bits of a negative value and the low `width` bits of those are the field: -1024 in 11 bits is
// 0x400.
void Write(AisBitWriter& w, const std::vector<Put>& puts)
{
    for (const Put& p : puts)
        w.PutUnsigned(p.start, p.width, std::uint32_t(p.raw));
}

// With `chars` at -1 the whole message is decoded. Otherwise only that many payload characters of
// six bits are kept, and AisDataBits tells the decoder where the shortened message ends, so 34
// characters leave 204 bits.
AisMessageFields Decode(const AisBitWriter& w, int chars = -1)
{
    const AisBuffer b = AisEncodeBuffer(w, chars);
    return AisDecodeMessageFields(b, AisDataBits(b));
}

// A type 8 of DAC 1, FI 31 (360 bits) with every field at its not-available code.
AisBitWriter MetHydroNothing()
{
    AisBitWriter w = Header(8, 360);
    // Most of these codes lie just outside the range of real values: longitude 10860000 / 60000 is
    // 181°, latitude 5460000 / 60000 is 91°, and a direction of 360 is one past 359. The position
    // accuracy at bit 105 has no such code and stays 0; without a position it must give no line.
    Write(w, {{40, 10, 1},   {50, 6, 31},    {56, 25, 10860000}, {81, 24, 5460000}, {106, 5, 0},    {111, 5, 24},
              {116, 6, 60},  {122, 7, 127},  {129, 7, 127},      {136, 9, 360},     {145, 9, 360},  {154, 11, -1024},
              {165, 7, 101}, {172, 10, 501}, {182, 9, 511},      {191, 2, 3},       {193, 8, 127},  {201, 12, 4001},
              {213, 2, 3},   {215, 8, 255},  {223, 9, 360},      {232, 8, 255},     {240, 9, 360},  {249, 5, 31},
              {254, 8, 255}, {262, 9, 360},  {271, 5, 31},       {276, 8, 255},     {284, 6, 63},   {290, 9, 360},
              {299, 8, 255}, {307, 6, 63},   {313, 9, 360},      {322, 4, 13},      {326, 10, 501}, {336, 3, 7},
              {339, 9, 501}, {348, 2, 3}});
    return w;
}

const QString kMetHead = "Message 8: met-hydro data, DAC 1, FI 31";

} // namespace

// The field cases below start from this same message and put every line after the heading down to
// the bits they change. That holds only while the untouched message gives the heading alone.
TEST(AisBinary, MetHydroNotAvailableGivesNoValue)
{
    const AisMessageFields m = Decode(MetHydroNothing());
    // The application is recognised from DAC and FI, even when no field has a value.
    EXPECT_EQ(m.application, AisApplication::MetHydro);
    EXPECT_EQ(AisMessageLines(m), QStringList{kMetHead});
    EXPECT_EQ(AisMetHydroLabel(m), QString());
}

// Each field alone over the not-available rest: its place, scale, sign and the codes at
// its ends.
TEST(AisBinary, MetHydroFields)
{
    struct Case {
        const char* name;
        std::vector<Put> puts;
        // An empty list means the code must give no line at all, not a line with a placeholder.
        QStringList lines; // after the heading
    };
    // Worked values: longitude 615000 / 60000 is 10.25°, shown as 010°15.00'E, and latitude
    // -3270000 / 60000 is -54.5°. Pressure is the code plus 799, so 214 is 1013 hPa, while 0 and
    // 402 are the open ends and 403 is past them. Water level is code / 100 - 10, so 1123 is 1.23
    // m and 0 is -10.00 m. The top bit of visibility means "or more", the other seven hold tenths
    // of a mile. A day and a minute without an hour give no observation time.
    const Case cases[] = {
        {"position 1/1000 minute",
         {{56, 25, 615000}, {81, 24, -3270000}, {105, 1, 1}},
         {"Position: 54°30.00'S 010°15.00'E", "Position accuracy: better than 10 m"}},
        {"observed day and time", {{106, 5, 14}, {111, 5, 10}, {116, 6, 30}}, {"Observed: day 14, 10:30 UTC"}},
        {"observed without a day", {{111, 5, 9}, {116, 6, 5}}, {"Observed: 09:05 UTC"}},
        {"observed hour not available", {{106, 5, 14}, {116, 6, 30}}, {}},
        {"wind",
         {{122, 7, 12}, {129, 7, 126}, {136, 9, 240}, {145, 9, 359}},
         {"Wind speed: 12 kn", "Wind gust: 126 kn or more", "Wind direction: 240°", "Gust direction: 359°"}},
        {"wind direction out of range", {{136, 9, 361}}, {}},
        {"air temperature below zero", {{154, 11, -125}}, {"Air temperature: -12.5 °C"}},
        {"air temperature beyond 60 °C", {{154, 11, 601}}, {}},
        {"humidity and dew point",
         {{165, 7, 100}, {172, 10, -200}},
         {"Relative humidity: 100 %", "Dew point: -20.0 °C"}},
        {"pressure", {{182, 9, 214}, {191, 2, 1}}, {"Air pressure: 1013 hPa", "Pressure tendency: decreasing"}},
        {"pressure 799 or less", {{182, 9, 0}}, {"Air pressure: 799 hPa or less"}},
        {"pressure 1201 or more", {{182, 9, 402}}, {"Air pressure: 1201 hPa or more"}},
        {"pressure reserved code", {{182, 9, 403}}, {}},
        {"visibility", {{193, 8, 55}}, {"Visibility: 5.5 nm"}},
        {"visibility greater than", {{193, 8, 0x80 | 126}}, {"Visibility: 12.6 nm or more"}},
        {"water level and trend",
         {{201, 12, 1123}, {213, 2, 2}},
         {"Water level: 1.23 m", "Water level trend: increasing"}},
        {"water level lowest", {{201, 12, 0}}, {"Water level: -10.00 m"}},
        {"currents",
         {{215, 8, 12}, {223, 9, 45}, {232, 8, 251}, {249, 5, 10}, {262, 9, 90}, {271, 5, 30}},
         {"Surface current speed: 1.2 kn", "Surface current direction: 45°", "Current 2 speed: 25.1 kn or more",
          "Current 2 level: 10 m", "Current 3 direction: 90°", "Current 3 level: 30 m"}},
        {"waves and swell",
         {{276, 8, 15}, {284, 6, 6}, {290, 9, 270}, {299, 8, 30}, {307, 6, 12}, {313, 9, 0}},
         {"Wave height: 1.5 m", "Wave period: 6 s", "Wave direction: 270°", "Swell height: 3.0 m", "Swell period: 12 s",
          "Swell direction: 0°"}},
        {"wave period reserved code", {{284, 6, 61}}, {}},
        {"sea state and water temperature",
         {{322, 4, 4}, {326, 10, -15}},
         {"Sea state: 4 Beaufort", "Water temperature: -1.5 °C"}},
        {"sea state reserved code", {{322, 4, 14}}, {}},
        {"precipitation, salinity, ice",
         {{336, 3, 5}, {339, 9, 350}, {348, 2, 1}},
         {"Precipitation: snow", "Salinity: 35.0 ‰", "Ice: yes"}},
        {"precipitation reserved code, salinity sensor not available", {{336, 3, 0}, {339, 9, 511}, {348, 2, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh message for each case, so no field set by one case can reach the next.
        AisBitWriter w = MetHydroNothing();
        Write(w, c.puts);
        // The whole list is compared, so a stray extra line or a changed order fails too.
        EXPECT_EQ(AisMessageLines(Decode(w)), QStringList{kMetHead} + c.lines);
    }
}

// The label is a short form of the details: wind speed and direction, air temperature and
// pressure. The first message also holds a water level, which is left out there; the second holds
// nothing else, and then the water level is the label.
TEST(AisBinary, MetHydroLabelAndShortMessage)
{
    AisBitWriter w = MetHydroNothing();
    Write(w, {{122, 7, 12}, {136, 9, 240}, {154, 11, 145}, {182, 9, 214}, {201, 12, 1123}});
    EXPECT_EQ(AisMetHydroLabel(Decode(w)), "12 kn 240° 14.5 °C 1013 hPa");

    AisBitWriter gauge = MetHydroNothing();
    Write(gauge, {{201, 12, 1123}});
    EXPECT_EQ(AisMetHydroLabel(Decode(gauge)), "1.23 m") << "a tide gauge shows its water level";

    // Cut after 34 characters (204 bits): the water level (201..212) runs past the end.
    const AisMessageFields cut = Decode(w, 34);
    // A field cut by the end of the message is absent, not decoded from the bits that remain.
    EXPECT_EQ(cut.find(AisItem::WaterLevel), nullptr);
    // Air pressure ends at bit 190, inside the 204 bits kept. This has to be an ASSERT because the
    // next line dereferences the result.
    ASSERT_NE(cut.find(AisItem::AirPressure), nullptr);
    EXPECT_EQ(cut.find(AisItem::AirPressure)->value, 1013);
}

TEST(AisBinary, InlandStaticAndVoyageData)
{
    AisBitWriter w = Header(8, 168);
    Write(w, {{40, 10, 200}, {50, 6, 10}});
    // Eight characters of six bits fill bits 56 to 103, right up to the length at 104.
    w.PutText(56, 8, u"02345678");
    // Length and beam are in tenths of a metre (1100 is 110.0 m, 114 is 11.4 m), draught in
    // hundredths (250 is 2.50 m). The three quality flags are neighbouring single bits, set to 1,
    // 0, 1 so that a read one bit off changes the expected lines.
    Write(w, {{104, 13, 1100},
              {117, 10, 114},
              {127, 14, 8010},
              {141, 3, 2},
              {144, 11, 250},
              {155, 2, 1},
              {157, 1, 1},
              {158, 1, 0},
              {159, 1, 1}});
    EXPECT_EQ(AisMessageLines(Decode(w)),
              (QStringList{"Message 8: inland vessel data, DAC 200, FI 10", "ENI: 02345678", "Length: 110.0 m",
                           "Beam: 11.4 m", "ERI ship type: 8010", "Hazardous cargo: 2 blue cones", "Draught: 2.50 m",
                           "Loaded: loaded", "Speed quality: high", "Course quality: low", "Heading quality: high"}));

    // Zero stands for not available in the ENI, the sizes, the type and the load state, so these
    // bits are simply not written. Hazard needs its own code, 5. A quality flag has no such code,
    // and its 0 is shown as "low".
    AisBitWriter none = Header(8, 168);
    Write(none, {{40, 10, 200}, {50, 6, 10}, {141, 3, 5}});
    EXPECT_EQ(AisMessageLines(Decode(none)),
              (QStringList{"Message 8: inland vessel data, DAC 200, FI 10", "Speed quality: low", "Course quality: low",
                           "Heading quality: low"}))
        << "no ENI, length, beam, type, draught or load; hazard 5 is unknown";
}

// Messages 7, 13, 15 and 20 give one line for each block that is filled in. Blocks of message 20
// are 30 bits apart (40, 70) and acknowledgements 32 bits apart (40, 72); a block left at zero
// gives no line. In messages 22 and 25 flag bits decide how the rest is read: with bit 139 set,
// bits 69 and 104 of message 22 start two MMSIs instead of the corners of an area.
TEST(AisBinary, OtherTypesByTheirLines)
{
    struct Case {
        const char* name;
        int type;
        int bits;
        std::vector<Put> puts;
        QStringList lines;
        int chars = -1; // payload characters kept, -1 all
    };
    // Two different stations, so that a message naming both fails if they are swapped or one is
    // read twice.
    const std::uint32_t a = 211000001, b = 211000002;
    // Positions here are in tenths of a minute: 6300 / 600 is 10°30' and -600 / 600 is 1° W. The
    // DGNSS codes 108600 and 54600 are 181° and 91°, not available, so only the heading is left.
    // The zone of message 22 is the code plus one, 3 giving 4 nm and an unwritten 0 giving 1 nm.
    // Eleven characters hold 66 bits, short of the acknowledged MMSI that ends at bit 69. DAC 235
    // has no field decoding here, so DAC, FI and size are shown.
    const Case cases[] = {
        {"data link, one block",
         20,
         72,
         {{40, 12, 1234}, {52, 4, 2}, {56, 3, 7}, {59, 11, 225}},
         {"Message 20: offset 1234, 2 slots, timeout 7 min, increment 225"}},
        {"data link, a block unused",
         20,
         104,
         {{40, 12, 1234}, {52, 4, 2}, {56, 3, 7}, {59, 11, 225}, {100, 12, 0}, {112, 4, 0}},
         {"Message 20: offset 1234, 2 slots, timeout 7 min, increment 225"}},
        {"data link, two blocks",
         20,
         104,
         {{40, 12, 10}, {52, 4, 1}, {70, 12, 20}, {82, 4, 3}, {89, 11, 750}},
         {"Message 20: offset 10, 1 slot, timeout 0 min, increment 0",
          "Message 20: offset 20, 3 slots, timeout 0 min, increment 750"}},
        {"acknowledgement", 7, 72, {{40, 30, a}, {70, 2, 1}}, {"Message 7: acknowledges 211000001, sequence 1"}},
        {"safety acknowledgement, two",
         13,
         104,
         {{40, 30, a}, {70, 2, 3}, {72, 30, b}},
         {"Message 13: acknowledges 211000001, sequence 3", "Message 13: acknowledges 211000002, sequence 0"}},
        {"acknowledgement too short", 7, 72, {{40, 30, a}, {70, 2, 1}}, {"Message 7"}, 11},
        {"UTC inquiry", 10, 72, {{40, 30, a}}, {"Message 10: to 211000001"}},
        {"interrogation of two stations",
         15,
         160,
         {{40, 30, a}, {70, 6, 5}, {76, 12, 0}, {90, 6, 24}, {96, 12, 15}, {110, 30, b}, {140, 6, 3}, {146, 12, 100}},
         {"Message 15: interrogates 211000001, message 5, offset 0",
          "Message 15: interrogates 211000001, message 24, offset 15",
          "Message 15: interrogates 211000002, message 3, offset 100"}},
        {"interrogation of one message",
         15,
         88,
         {{40, 30, a}, {70, 6, 5}, {76, 12, 0}},
         {"Message 15: interrogates 211000001, message 5, offset 0"}},
        {"assigned mode, one station",
         16,
         96,
         {{40, 30, a}, {70, 12, 100}, {82, 10, 375}},
         {"Message 16: assigns 211000001, offset 100, increment 375"}},
        {"DGNSS",
         17,
         168,
         {{40, 18, 6300}, {58, 17, 32550}, {80, 6, 9}, {86, 10, 100}, {96, 13, 3000}, {112, 5, 2}, {117, 3, 0}},
         {"Message 17: reference 54°15.00'N 010°30.00'E, correction type 9, station 100, Z count 3000, 2 words, "
          "health 0"}},
        {"DGNSS without its position", 17, 80, {{40, 18, 108600}, {58, 17, 54600}}, {"Message 17"}},
        {"channel management, an area",
         22,
         168,
         {{40, 12, 2087},
          {52, 12, 2088},
          {68, 1, 1},
          {69, 18, 6600},
          {87, 17, 33000},
          {104, 18, -600},
          {122, 17, 32400},
          {142, 3, 3}},
         {"Message 22: channel A 2087, channel B 2088, Tx A/B, Rx A/B, low power, area 55°00.00'N 011°00.00'E to "
          "54°00.00'N 001°00.00'W, zone 4 nm"}},
        {"channel management, addressed",
         22,
         168,
         {{40, 12, 2087}, {52, 12, 2088}, {64, 4, 2}, {69, 30, a}, {104, 30, b}, {139, 1, 1}, {141, 1, 1}},
         {"Message 22: channel A 2087, channel B 2088, Tx B, Rx A/B, high power, to 211000001, to 211000002, "
          "channel B 12.5 kHz, zone 1 nm"}},
        {"group assignment",
         23,
         160,
         {{40, 18, 6600}, {58, 17, 33000}, {75, 18, 6000}, {93, 17, 32400}, {110, 4, 6}, {144, 2, 1}, {146, 4, 4}},
         {"Message 23: area 55°00.00'N 011°00.00'E to 54°00.00'N 010°00.00'E, station type inland waterways, all ship "
          "types, Tx A, Rx A/B, reporting interval 1 min, no quiet time"}},
        {"binary addressed",
         6,
         168,
         {{38, 2, 1}, {40, 30, a}, {72, 10, 235}, {82, 6, 10}},
         {"Message 6: to 211000001, sequence 1, DAC 235, FI 10, 168 bits"}},
        {"binary broadcast", 8, 168, {{40, 10, 235}, {50, 6, 10}}, {"Message 8: DAC 235, FI 10, 168 bits"}},
        {"single slot, addressed and structured",
         25,
         96,
         {{38, 1, 1}, {39, 1, 1}, {40, 30, a}, {70, 10, 1}, {80, 6, 0}},
         {"Message 25: to 211000001, DAC 1, FI 0, 96 bits"}},
        {"multiple slot, broadcast and unstructured", 26, 120, {}, {"Message 26: 120 bits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AisBitWriter w = Header(c.type, c.bits);
        Write(w, c.puts);
        const AisMessageFields m = Decode(w, c.chars);
        // The type must survive even when the message is cut before its first field.
        EXPECT_EQ(m.type, c.type);
        EXPECT_EQ(AisMessageLines(m), c.lines);
    }
}
