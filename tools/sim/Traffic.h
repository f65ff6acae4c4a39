#pragma once
// The traffic model of marvolt-sim: what an AIS receiver (a NASA AIS Engine) and a GPS
// would put on their serial lines around an own position.
//
// Stations and what they send (ITU-R M.1371 reporting intervals):
//   class A vessels   type 1 (now and then 2 or 3) at 2 s (> 23 kn), 6 s (> 14 kn),
//                     10 s (moving), 180 s (0 kn: at anchor or moored); type 5 in two
//                     sentences every 6 minutes
//   class B vessels   type 18 (now and then 19) at 5 s (> 23 kn), 15 s (> 14 kn),
//                     30 s (> 2 kn), 180 s (slower); type 24 parts A and B every 6 minutes
//   a base station    type 4 every 10 s, and a type 8 meteorological report every 5 minutes
//   aids to navigation type 21 every 3 minutes
//   with Options::distress: an AIS-SART, a MOB device and an EPIRB within 3 nm of the own
//                     position, type 1 with status 14 (active) or 15 (test) every minute
//                     and a type 14 "SART ACTIVE", "MOB TEST", ... every 4 minutes; and
//                     every 5 minutes a safety message: a type 14 warning of the base
//                     station, or a type 12 from one station to another (one of 156
//                     characters, three sentences)
//   the own GPS       GPGLL and GPRMC every second, the own vessel moving slowly
// After the last sentence of every AIS message the receiver reports the message's
// signal level, its threshold and its threshold setting interval:
//   $PNMLS,<signal>,<threshold>,<interval>*hh      for example $PNMLS,35,22,3*hh
// in the receiver's units (19 = -107 dBm, 29 = -87 dBm, 40 = -67 dBm); the signal
// falls with range. Messages go out on channels A and B alternately.
//
// Time is simulated: milliseconds since the start, advanced event by event, so the
// same options and seed give the same lines on any machine (the model draws its own
// random numbers and uses no clock).

#include <QByteArray>
#include <QDateTime>

#include <queue>
#include <cstdint>
#include <vector>

namespace core {
class AisBitWriter;
}

namespace sim {

// A small, portable pseudo-random generator (SplitMix64), so that a seed gives the same
// sequence with every compiler and standard library.
class Random {
public:
    explicit Random(std::uint64_t uSeed) : m_state(uSeed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double dLow, double dHigh) { return dLow + (dHigh - dLow) * Unit(); }
    // Uniform whole number from iLow to iHigh, both included.
    int Int(int iLow, int iHigh) { return iLow + int(Next() % std::uint64_t(iHigh - iLow + 1)); }
    bool Chance(double dProbability) { return Unit() < dProbability; }

private:
    std::uint64_t m_state;
};

// The distress devices of the traffic (Options::distress): none, alerting, or testing.
enum class DistressMode { None, Active, Test };

struct Options {
    int iVessels = 20; // class A and class B vessels
    int iAids = 3;     // aids to navigation
    std::uint64_t uSeed = 1;
    double dFaults = 0;          // share of lines that are spoiled, 0..1
    double dLatitude = 49.25;    // own position, degrees north positive
    double dLongitude = -123.55; // degrees east positive
    double dRadius = 12;         // nautical miles around the own position the vessels keep to
    QDateTime dtStart;           // the instant the simulation starts (its UTC gives the GPS time)
    // Distress devices and safety messages; None adds nothing and leaves the rest of the
    // traffic exactly as without.
    DistressMode distress = DistressMode::None;
};

// How a line was spoiled.
enum class Fault {
    None,
    BadChecksum,   // the two checksum digits do not match
    ShortLine,     // cut short: below six characters, or cut before its checksum
    LostFirstPart, // the first sentence of a two-part message, not sent at all
    LfOnly,        // ended by LF alone instead of CR LF
};

struct Line {
    std::int64_t iMs = 0; // simulated milliseconds since the start
    QByteArray text;      // the sentence without its line end (ASCII)
    Fault fault = Fault::None;

    bool Sent() const { return fault != Fault::LostFirstPart; }
    // The line end as sent: CR LF, or LF alone for Fault::LfOnly.
    const char* Ending() const { return fault == Fault::LfOnly ? "\n" : "\r\n"; }
};

enum class StationKind { ClassA, ClassB, BaseStation, AidToNavigation, DistressDevice };

struct Station {
    StationKind kind = StationKind::ClassA;
    std::uint32_t lMmsi = 0;
    double dLatitude = 0;      // degrees
    double dLongitude = 0;     // degrees
    double dSog = 0;           // knots; constant for a vessel
    double dCog = 0;           // degrees true
    double dTurn = 0;          // degrees per minute, positive to starboard
    double dHeadingOffset = 0; // heading minus course, degrees (set and drift)
    int iNavStatus = 15;
    int iShipType = 0;
    int iDimBow = 0, iDimStern = 0, iDimPort = 0, iDimStarboard = 0;
    int iDraught = 0; // 0.1 m
    int iAidType = 0;
    bool bAccuracy = false;
    bool bTurnIndicator = true; // class A: false reports rate of turn not available
    bool bHeadingSensor = true; // false reports heading not available
    QByteArray sName;
    QByteArray sCallSign;
    QByteArray sDestination;
    std::uint32_t lImo = 0;
    std::int64_t iMovedMs = 0; // simulated time of the position above
};

// The reporting interval of a vessel in milliseconds, from its class and the speed
// over ground it reports, in 0.1 knot: class A 2 s above 23 kn, 6 s above 14 kn,
// 10 s above 0 kn, 180 s at 0 kn; class B 5 s above 23 kn, 15 s above 14 kn, 30 s above
// 2 kn, 180 s otherwise.
int ReportIntervalMs(bool bClassB, int iSogTenths);

// The receiver's signal level for a station at a range in nautical miles, before fading:
// 50 at 1 nm, falling 20 units a decade (10 nm 30, 20 nm 24), within 19..60.
double SignalLevel(double dRangeNm);

class Traffic {
public:
    explicit Traffic(const Options& options);

    // Simulated time of the next event, milliseconds since the start.
    std::int64_t NextMs() const { return m_events.top().iMs; }

    // Runs the next event and appends its lines to `lines`, in the order they are sent
    // (lost parts included, see Line::Sent). Returns the event's time.
    std::int64_t Step(std::vector<Line>& lines);

    const std::vector<Station>& Stations() const { return m_stations; }
    const Options& Settings() const { return m_options; }

    // What the receiver's commands set: the channel ("A", "B", or "S" for both
    // alternately) and the threshold setting interval reported in $PNMLS (1..7 s).
    void SetChannel(char cChannel) { m_cChannelMode = cChannel; }
    void SetInterval(int iSeconds) { m_iInterval = iSeconds; }

private:
    enum class EventKind {
        Position,
        Static,
        BaseStation,
        BinaryBroadcast,
        Aid,
        Gps,
        Threshold,
        Distress,
        DistressText,
        Safety
    };
    struct Event {
        std::int64_t iMs;
        std::uint64_t uOrder; // ties go in the order the events were scheduled
        EventKind kind;
        int iStation;
        bool operator>(const Event& other) const { return iMs != other.iMs ? iMs > other.iMs : uOrder > other.uOrder; }
    };

    void Schedule(std::int64_t iMs, EventKind kind, int iStation = -1);
    void AddVessel(bool bClassB);
    void Move(Station& s, std::int64_t iMs);
    void EmitMessage(std::int64_t iMs, const core::AisBitWriter& bits, const Station& from, std::vector<Line>& lines);
    void EmitLine(std::int64_t iMs, QByteArray text, bool bFirstOfSeveral, std::vector<Line>& lines);
    void EmitPosition(std::int64_t iMs, int iStation, std::vector<Line>& lines);
    void EmitStatic(std::int64_t iMs, const Station& s, std::vector<Line>& lines);
    void EmitBaseStation(std::int64_t iMs, std::vector<Line>& lines);
    void EmitBinaryBroadcast(std::int64_t iMs, std::vector<Line>& lines);
    void EmitAid(std::int64_t iMs, const Station& s, std::vector<Line>& lines);
    void EmitGps(std::int64_t iMs, std::vector<Line>& lines);
    void AddDistressDevices();
    void EmitDistress(std::int64_t iMs, int iStation, std::vector<Line>& lines);
    void EmitDistressText(std::int64_t iMs, const Station& s, std::vector<Line>& lines);
    void EmitSafety(std::int64_t iMs, std::vector<Line>& lines);
    double RangeNm(double dLatitude, double dLongitude) const;

    Options m_options;
    Random m_random;
    std::vector<Station> m_stations;
    int m_iBaseStation = -1;
    Station m_own; // the own vessel, as its GPS sees it
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> m_events;
    std::uint64_t m_uOrder = 0;
    int m_iMessages = 0;   // for alternating the channels
    int m_iSequence = 0;   // sequential message id of multi-part messages, 0..9
    int m_iThreshold = 20; // receiver units
    int m_iInterval = 3;   // seconds
    char m_cChannelMode = 'S';
    int m_iSafety = 0; // safety messages sent, for their turn and sequence number
};

} // namespace sim
