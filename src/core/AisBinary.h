#pragma once
// The fields of the AIS messages a station sends besides its reports: binary messages
// (6, 8, 25, 26) with their application id, met-hydro data (DAC 1, FI 31) and inland
// static and voyage data (DAC 200, FI 10) read whole; acknowledgements (7, 13), the UTC
// inquiry (10), interrogations (15), assigned mode commands (16), DGNSS corrections (17),
// data link management (20), channel management (22) and group assignment (23).
//
// A message is decoded into a short list of values, not into texts: AisMessageDetails.h
// makes the texts when they are shown. A field the message is too short for gives no
// value, and so does a field that holds its not-available code.

#include "core/AisPayload.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace core {

enum class AisItem : std::uint8_t {
    // Addressing and binary data.
    Destination, // MMSI (6, 10, 12, 25, 26)
    Sequence,    // 0..3 (6)
    Retransmit,  // 1: retransmitted (6)
    Dac,         // designated area code
    Fi,          // function identifier
    Bits,        // bits in the message
    // Acknowledgements (7, 13), one group per acknowledged message.
    AckMmsi,
    AckSequence,
    // Interrogation (15): one group per interrogated station and message.
    InterrogatedMmsi,
    InterrogatedType,
    InterrogatedOffset, // slots
    // Assigned mode command (16), one group per station.
    AssignedMmsi,
    AssignedOffset, // slots
    AssignedIncrement,
    // DGNSS broadcast (17).
    Latitude,  // degrees, north positive (17, met-hydro)
    Longitude, // degrees, east positive
    DgnssType,
    DgnssStation,
    DgnssZCount, // 0.6 s
    DgnssWords,
    DgnssHealth,
    // Data link management (20), one group per reservation.
    SlotOffset,
    SlotCount,
    SlotTimeout, // minutes
    SlotIncrement,
    // Channel management (22) and group assignment (23).
    ChannelA, // channel number
    ChannelB,
    TxRxMode,  // code
    LowPower,  // 1: low power
    AreaNorth, // degrees: the area's north-east and south-west corners
    AreaEast,
    AreaSouth,
    AreaWest,
    AddressedMmsi, // 22 addressed: one or two stations
    BandwidthA,    // 1: 12.5 kHz
    BandwidthB,
    ZoneSize,    // nm
    StationType, // code (23)
    ShipType,    // 0..255 (23)
    ReportInterval,
    QuietTime, // minutes
    // Met-hydro (DAC 1, FI 31).
    Accuracy,      // 1: better than 10 m
    ObservedTime,  // day * 10000 + hour * 100 + minute, day 0 when not available (UTC)
    WindSpeed,     // knots, bound +1 at 126
    WindGust,      // knots
    WindDirection, // degrees
    GustDirection,
    AirTemperature,   // degrees Celsius
    Humidity,         // percent
    DewPoint,         // degrees Celsius
    AirPressure,      // hPa, bound -1 at 799 and +1 at 1201
    PressureTendency, // 0 steady, 1 decreasing, 2 increasing
    Visibility,       // nm, bound +1 when greater than shown
    WaterLevel,       // m
    WaterLevelTrend,  // 0 steady, 1 decreasing, 2 increasing
    CurrentSpeed,     // knots, group 0 surface, 1 and 2 below; bound +1 at 25.1
    CurrentDirection, // degrees
    CurrentLevel,     // m below the surface (groups 1, 2)
    WaveHeight,       // m, bound +1 at 25.1
    WavePeriod,       // s
    WaveDirection,    // degrees
    SwellHeight,
    SwellPeriod,
    SwellDirection,
    SeaState,         // Beaufort 0..12
    WaterTemperature, // degrees Celsius
    Precipitation,    // code 1..5
    Salinity,         // per mille
    Ice,              // 1: yes
    // Inland static and voyage data (DAC 200, FI 10); the ENI is the message's text.
    InlandLength,   // m
    InlandBeam,     // m
    EriType,        // ERI ship and combination type, 4 digits
    HazardousCargo, // 0..3 blue cones, 4 B-flag
    InlandDraught,  // m
    Loaded,         // 1 loaded, 2 unloaded
    SpeedQuality,   // 1: high
    CourseQuality,
    HeadingQuality,
};

struct AisItemValue {
    AisItem item;
    std::uint8_t group = 0; // block of the message the value belongs to
    std::int8_t bound = 0;  // +1: the value or more ("126 kn or more"), -1: the value or less
    double value = 0;
};

// What the message is, for its texts and for the side table's kinds.
enum class AisApplication { None, MetHydro, Inland, Other };

struct AisMessageFields {
    int type = 0;
    int dac = -1; // binary messages with an application id; -1 none
    int fi = -1;
    AisApplication application = AisApplication::None;
    QString text; // the ENI of inland data, empty otherwise
    std::vector<AisItemValue> items;

    // The value of an item in a group; nullptr when the message gave none.
    const AisItemValue* find(AisItem item, int group = 0) const;
};

// Whether a message type is decoded here (6, 7, 8, 10, 13, 15, 16, 17, 20, 22, 23, 25, 26).
bool AisHasMessageFields(int type);

// The fields of a message of `bits` bits (AisDataBits); the type is AisMessageId's.
AisMessageFields AisDecodeMessageFields(const AisBuffer& buffer, int bits);

} // namespace core
