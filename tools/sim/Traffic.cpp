/*
 * Generates the NMEA 0183 output of a simulated AIS receiver and its own ship's GPS as a discrete
 * event simulation. The constructor places the stations around a centre and queues their first
 * events; each Step then takes one event, lets its handler append lines to the caller's vector and
 * queues the successor, so the queue does not run dry. AIS data goes from a Station through an
 * encoder into EmitMessage, which adds a signal report and passes each line to EmitLine, where
 * faults may be put in. Placement, motion, message contents and faults draw from the one m_random,
 * so an added or reordered draw changes the traffic after it. Handlers hold references into
 * m_stations, which must not grow while they run.
 */
#include "sim/Traffic.h"

#include "core/Nmea.h"
#include "sim/AisEncode.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace sim {

namespace {

constexpr double kDegToRad = 3.14159265358979 / 180.0;

// Simulated milliseconds between two events of a kind. The static, base station and aid intervals
// also bound the random first delay in the constructor, which spreads the stations over the
// interval instead of sending all at once.
constexpr int kStaticIntervalMs = 360000;   // type 5, type 24: every 6 minutes
constexpr int kBaseIntervalMs = 10000;      // type 4
constexpr int kAidIntervalMs = 180000;      // type 21
constexpr int kBinaryIntervalMs = 300000;   // type 8
constexpr int kGpsIntervalMs = 1000;        // GLL and RMC
constexpr int kThresholdIntervalMs = 60000; // the receiver re-sets its threshold
constexpr int kDistressIntervalMs = 60000;  // a distress device's type 1
constexpr int kDistressTextMs = 240000;     // its type 14
constexpr int kSafetyIntervalMs = 300000;   // a type 12 or 14 of the other stations

// Maritime identification digits of the flags the vessels fly.
constexpr int kMidsA[] = {316, 338, 366, 367, 369, 477, 636, 538, 563, 412, 431, 235, 257, 351};
// A repeated entry is a weight for Pick: 316 stands twice among five, so about two in five class B
// vessels get it.
constexpr int kMidsB[] = {316, 316, 338, 367, 368};

constexpr const char* kNameFirst[] = {
    "PACIFIC", "COASTAL", "NORTHERN", "OCEAN", "ISLAND", "GOLDEN", "SILVER", "CAPE",      "SEASPAN",
    "ARCTIC",  "CORAL",   "HARBOUR",  "STAR",  "GLOBAL", "EVER",   "MAERSK", "SPIRIT OF", "QUEEN OF",
};
constexpr const char* kNameSecond[] = {
    "RAVEN",   "TRADER", "EXPLORER", "PRIDE",     "VOYAGER",    "HORIZON",   "EAGLE",    "DAWN",
    "PIONEER", "SPIRIT", "MERIDIAN", "NAVIGATOR", "CHALLENGER", "ENDEAVOUR", "COWICHAN", "ALBERNI",
};
constexpr const char* kNameB[] = {
    "SEA BREEZE", "BLUE HERON", "WINDSONG",  "KINGFISHER", "SALTY DOG", "OSPREY",   "DRIFTER",
    "NORTH WIND", "PUFFIN",     "SEA OTTER", "LADY JANE",  "ORCA",      "WANDERER", "TIDE RUNNER",
};
constexpr const char* kDestinations[] = {
    "VANCOUVER",  "NANAIMO",  "SWARTZ BAY",    "TSAWWASSEN",   "SEATTLE",      "VICTORIA",
    "PORT MOODY", "SQUAMISH", "DEPARTURE BAY", "POWELL RIVER", "ROBERTS BANK", "TACOMA",
};
constexpr const char* kAidNames[] = {
    "HALIBUT BANK",   "SAND HEADS",   "ENTRANCE ISLAND", "GRANTHAM ROCK",           "BALLENAS ISLAND",
    "POINT ATKINSON", "MERRY ISLAND", "GALIANO ISLAND",  "VIRTUAL WRECK MARK WEST",
};

// Takes one entry with equal chance per index. N comes from the array type, so a table can grow or
// shrink without a count to keep in step; the table must not be empty.
template <typename T, std::size_t N>
const T& Pick(Random& r, const T (&items)[N])
{
    return items[r.Int(0, int(N) - 1)];
}

// Into (-180, 180].
double Wrap180(double d)
{
    // fmod keeps the sign and leaves a value between -360 and 360, so a single correction is
    // enough: 350 becomes -10, and -180 becomes 180.
    d = std::fmod(d, 360.0);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

double Wrap360(double d)
{
    // A negative remainder stays negative after fmod, hence the added turn: -10 becomes 350.
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360 : d;
}

// "ddmm.mmmm" / "dddmm.mmmm" and the hemisphere letter of NMEA 0183.
void CoordinateField(char* sOut, std::size_t uSize, double dDegrees, bool bLatitude)
{
    // Rounding to whole 1/10000 minutes comes before the split, so the minutes cannot print as
    // 60.0000. 49.25 degrees gives 29550000, which splits into 49 degrees and a rest of 150000,
    // printed as "4915.0000,N".
    const long long t = std::llround(std::fabs(dDegrees) * 600000.0); // 1/10000 minute
    const long long iDegrees = t / 600000;
    const long long iRest = t % 600000;
    // The sign is carried by the letter alone, since the digits are made from the absolute value.
    const char cHemisphere = bLatitude ? (dDegrees < 0 ? 'S' : 'N') : (dDegrees < 0 ? 'W' : 'E');
    std::snprintf(sOut, uSize, bLatitude ? "%02lld%02lld.%04lld,%c" : "%03lld%02lld.%04lld,%c", iDegrees, iRest / 10000,
                  iRest % 10000, cHemisphere);
}

// Appends "*hh" to a sentence.
QByteArray WithChecksum(const char* sSentence)
{
    QByteArray s(sSentence);
    s.append('*');
    // The length less one leaves the '*' just appended out of the sum.
    s.append(core::NmeaChecksum(QString::fromLatin1(s.constData(), s.size() - 1)).toLatin1());
    return s;
}

// The prefix counts towards iLength: "WD" with length 7 gets five random characters. A prefix
// already that long is returned unchanged.
QByteArray RandomCallSign(Random& r, const char* sPrefix, int iLength)
{
    QByteArray s(sPrefix);
    static const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    while (s.size() < iLength)
        s.append(kAlnum[r.Int(0, 35)]);
    return s;
}

} // namespace

// One SplitMix64 step: the state moves on by a fixed odd constant and the output is a scrambled
// copy of it. The state therefore runs through all 64-bit values before it repeats, and no seed,
// zero included, gets stuck.
std::uint64_t Random::Next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Time to a vessel's next position report, from its speed in tenths of a knot. The limits are
// exclusive: a class A vessel at 14.0 knots (140) reports every 10 seconds, at 14.1 (141) every 6.
// Class B counts as slow up to and including 2.0 knots, class A only at 0.
int ReportIntervalMs(bool bClassB, int iSogTenths)
{
    if (bClassB) {
        if (iSogTenths > 230)
            return 5000;
        if (iSogTenths > 140)
            return 15000;
        if (iSogTenths > 20)
            return 30000;
        return 180000;
    }
    if (iSogTenths > 230)
        return 2000;
    if (iSogTenths > 140)
        return 6000;
    if (iSogTenths > 0)
        return 10000;
    return 180000;
}

// Signal strength falls by 20 for each tenfold range: 50 at 1 mile, 30 at 10 miles. The floor of
// 0.01 mile keeps the logarithm finite at range zero, and the clamp holds the result from 19
// (reached at about 35 miles) to 60.
double SignalLevel(double dRangeNm)
{
    const double dLevel = 50.0 - 20.0 * std::log10(std::max(dRangeNm, 0.01));
    return std::clamp(dLevel, 19.0, 60.0);
}

// Puts the options in order first, then creates the stations in a fixed sequence: base station,
// aids, vessels, distress devices. Each creation draws random numbers, so moving a block gives the
// later stations other values for the same seed.
Traffic::Traffic(const Options& options) : m_options(options), m_random(options.uSeed)
{
    if (!m_options.dtStart.isValid())
        m_options.dtStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    // The clock fields of the messages are computed from this start plus the event's milliseconds,
    // so it is held in UTC whatever zone the caller gave.
    m_options.dtStart = m_options.dtStart.toUTC();
    m_options.dFaults = std::clamp(m_options.dFaults, 0.0, 1.0);
    m_options.iVessels = std::max(m_options.iVessels, 0);
    m_options.iAids = std::max(m_options.iAids, 0);

    m_own.dLatitude = m_options.dLatitude;
    m_own.dLongitude = m_options.dLongitude;
    m_own.dSog = 2.5;
    m_own.dCog = m_random.Uniform(0, 360);
    m_own.dTurn = m_random.Uniform(-1, 1);

    // Puts a station at a random spot within dMaxNm of the centre. The square root spreads the
    // stations evenly over the area: half the radius holds a quarter of them, as it holds a
    // quarter of the circle. A minute of latitude is taken as one mile, and longitude is widened
    // by the cosine of the latitude.
    const auto place = [this](Station& s, double dMaxNm) {
        const double dRange = dMaxNm * std::sqrt(m_random.Unit());
        const double dBearing = m_random.Uniform(0, 360) * kDegToRad;
        s.dLatitude = m_options.dLatitude + dRange * std::cos(dBearing) / 60.0;
        s.dLongitude =
            m_options.dLongitude + dRange * std::sin(dBearing) / (60.0 * std::cos(m_options.dLatitude * kDegToRad));
    };

    // The base station: a shore station a few miles off.
    {
        Station s;
        s.kind = StationKind::BaseStation;
        s.lMmsi = 3160001; // 00 MID 0001
        s.bAccuracy = true;
        place(s, 6);
        // Kept for the base station, broadcast and safety handlers, which look the station up by
        // this index and not by the event's.
        m_iBaseStation = int(m_stations.size());
        m_stations.push_back(s);
        Schedule(m_random.Int(0, kBaseIntervalMs - 1), EventKind::BaseStation, m_iBaseStation);
        Schedule(m_random.Int(30000, 90000), EventKind::BinaryBroadcast, m_iBaseStation);
    }
    for (int k = 0; k < m_options.iAids; ++k) {
        Station s;
        s.kind = StationKind::AidToNavigation;
        s.lMmsi = 993161001u + std::uint32_t(k); // 99 MID xxxx
        s.sName = kAidNames[k % std::size(kAidNames)];
        // From the second round through the names a number keeps them apart: with nine names, aid
        // 9 is "HALIBUT BANK 2".
        if (k >= int(std::size(kAidNames)))
            s.sName += ' ' + QByteArray::number(k / int(std::size(kAidNames)) + 1);
        // The type follows from the name, and EmitAid in turn derives the virtual flag from type
        // 29, so renaming the virtual aid would change both.
        s.iAidType = s.sName.startsWith("VIRTUAL") ? 29 : (k % 2 ? 9 : 24); // wreck / light / port-hand mark
        s.bAccuracy = true;
        s.iDimBow = s.iDimStern = s.iDimPort = s.iDimStarboard = 1;
        place(s, m_options.dRadius * 0.7);
        const int i = int(m_stations.size());
        m_stations.push_back(s);
        Schedule(m_random.Int(0, kAidIntervalMs - 1), EventKind::Aid, i);
    }
    // Identities already given out, so that no vessel gets the number of the base station or of an
    // aid.
    std::unordered_set<std::uint32_t> used;
    for (const Station& s : m_stations)
        used.insert(s.lMmsi);
    m_stations.reserve(m_stations.size() + std::size_t(m_options.iVessels));
    for (int k = 0; k < m_options.iVessels; ++k) {
        const bool bClassB = m_random.Chance(0.45);
        AddVessel(bClassB);
        // This reference holds only until the next station is added. Nothing further down in the
        // loop body adds one; the event gets the index instead, which stays good.
        Station& s = m_stations.back();
        // On a clash the first three digits, the flag's, are kept and the last six drawn again
        // until the number is new: 316123450 may become 316704218.
        while (!used.insert(s.lMmsi).second)
            s.lMmsi = std::uint32_t(s.lMmsi / 1000000) * 1000000u + std::uint32_t(m_random.Int(0, 999999));
        place(s, m_options.dRadius);
        const int i = int(m_stations.size()) - 1;
        // The first report falls anywhere within the vessel's own interval, so vessels of equal
        // speed do not report in step.
        const int iInterval = ReportIntervalMs(bClassB, core::AisSogRaw(s.dSog));
        Schedule(m_random.Int(0, iInterval - 1), EventKind::Position, i);
        Schedule(m_random.Int(0, kStaticIntervalMs - 1), EventKind::Static, i);
    }
    // The position fix starts at time 0, so it is queued ahead of the first threshold change at
    // one minute.
    Schedule(0, EventKind::Gps);
    Schedule(kThresholdIntervalMs, EventKind::Threshold);
    if (m_options.distress != DistressMode::None)
        AddDistressDevices();
}

// After every other station, so that the others are what they are without them.
void Traffic::AddDistressDevices()
{
    struct Device {
        std::uint32_t lMmsi;
        double dRangeNm;
        double dBearing;
        double dDriftKnots;
        const char* sName; // the word of its texts
    };
    static constexpr Device kDevices[] = {
        {970111001u, 1.2, 45, 0.0, "SART"},
        {972111002u, 0.6, 200, 0.8, "MOB"},
        {974111003u, 2.5, 300, 0.0, "EPIRB"},
    };
    for (int k = 0; k < int(std::size(kDevices)); ++k) {
        const Device& d = kDevices[k];
        Station s;
        s.kind = StationKind::DistressDevice;
        s.lMmsi = d.lMmsi;
        // 14 marks an active device and 15 one under test; EmitDistressText picks its wording by
        // the same number.
        s.iNavStatus = m_options.distress == DistressMode::Active ? 14 : 15;
        s.dSog = d.dDriftKnots;
        s.dCog = 90;
        s.bAccuracy = true;
        s.bTurnIndicator = false;
        s.bHeadingSensor = false;
        s.sName = d.sName;
        // Fixed range and bearing from the centre, turned into degrees as in the constructor: 1.2
        // miles at 45 degrees is 0.85 mile north, or about 0.0141 degree of latitude.
        s.dLatitude = m_options.dLatitude + d.dRangeNm * std::cos(d.dBearing * kDegToRad) / 60.0;
        s.dLongitude =
            m_options.dLongitude
            + d.dRangeNm * std::sin(d.dBearing * kDegToRad) / (60.0 * std::cos(m_options.dLatitude * kDegToRad));
        const int i = int(m_stations.size());
        m_stations.push_back(s);
        // Staggered by a second for each device: positions at 2, 3 and 4 seconds, texts at 5, 6
        // and 7, so each device has been seen before its text comes.
        Schedule(2000 + 1000 * k, EventKind::Distress, i);
        Schedule(5000 + 1000 * k, EventKind::DistressText, i);
    }
    // The safety messages are started here only, so they are part of the traffic just when a
    // distress mode is chosen.
    Schedule(20000, EventKind::Safety);
}

// Appends one vessel with random but consistent particulars. Position, events and uniqueness of
// the number are left to the constructor, which must see to them before the vessel is used.
void Traffic::AddVessel(bool bClassB)
{
    Station s;
    Random& r = m_random;
    s.kind = bClassB ? StationKind::ClassB : StationKind::ClassA;
    s.bAccuracy = r.Chance(0.3);
    s.dCog = r.Uniform(0, 360);
    s.dHeadingOffset = r.Uniform(-3, 3);
    s.dTurn = r.Chance(0.5) ? 0.0 : r.Uniform(-3, 3);
    // One draw decides both status and speed, so the two cannot contradict each other: a vessel at
    // anchor or moored is given no speed.
    const double u = r.Unit();
    if (!bClassB) {
        // The last digit is 0 here: 316 with a draw of 12345 gives 316123450. A redraw after a
        // clash does not keep to that.
        s.lMmsi = std::uint32_t(Pick(r, kMidsA)) * 1000000u + std::uint32_t(r.Int(0, 99999)) * 10u;
        s.bTurnIndicator = r.Chance(0.9);
        if (u < 0.15) {
            s.iNavStatus = 1; // at anchor
        } else if (u < 0.2) {
            s.iNavStatus = 5; // moored
        } else {
            s.iNavStatus = 0; // under way using engine
            // The speed bands match the steps of ReportIntervalMs (up to 14, up to 23 and above),
            // so a large enough fleet shows each interval of moving vessels.
            s.dSog = u < 0.8 ? r.Uniform(6, 14) : u < 0.93 ? r.Uniform(14.1, 23) : r.Uniform(23.1, 32);
        }
        if (s.dSog == 0)
            s.dTurn = 0;
        s.sName = QByteArray(Pick(r, kNameFirst)) + ' ' + Pick(r, kNameSecond);
        s.sCallSign = RandomCallSign(r, r.Chance(0.5) ? "V" : "C", r.Int(4, 6));
        s.sDestination = Pick(r, kDestinations);
        s.lImo = std::uint32_t(r.Int(9000000, 9899999));
        static constexpr int kTypes[] = {70, 70, 71, 79, 80, 84, 60, 69, 52, 30, 31};
        s.iShipType = Pick(r, kTypes);
        const int iLength = s.iShipType == 52 || s.iShipType == 30 ? r.Int(15, 40) : r.Int(80, 330);
        const int iBeam = std::max(5, iLength / r.Int(6, 8));
        // The antenna sits two thirds of the length from the bow. Stern and starboard are taken as
        // remainders so that integer division loses nothing: a length of 200 gives 133 and 67.
        s.iDimBow = iLength * 2 / 3;
        s.iDimStern = iLength - s.iDimBow;
        // A side dimension has six bits in the AIS message, hence the limit of 63.
        s.iDimPort = std::min(63, iBeam / 2);
        s.iDimStarboard = std::min(63, iBeam - iBeam / 2);
        // In tenths of a metre, in one byte: a length of 200 gives 80 plus 10 to 40, so 9 to 12
        // metres.
        s.iDraught = std::min(255, iLength / 25 * 10 + r.Int(10, 40));
        // Only a vessel under way is changed to fishing; one at anchor or moored keeps that status
        // and its lack of speed.
        if (s.iShipType == 30)
            s.iNavStatus = s.iNavStatus == 0 ? 7 : s.iNavStatus; // engaged in fishing
    } else {
        s.lMmsi = std::uint32_t(Pick(r, kMidsB)) * 1000000u + std::uint32_t(r.Int(0, 999999));
        s.bTurnIndicator = false;
        s.bHeadingSensor = r.Chance(0.5);
        // A fifth of the vessels are slow, half of those lying still. The other bands start just
        // above the limits of ReportIntervalMs, so 2.1 knots already falls under the 30-second
        // interval.
        s.dSog = u < 0.2   ? (r.Chance(0.5) ? 0.0 : r.Uniform(0.1, 2.0))
                 : u < 0.7 ? r.Uniform(2.1, 14)
                 : u < 0.9 ? r.Uniform(14.1, 23)
                           : r.Uniform(23.1, 35);
        if (s.dSog < 2)
            s.dTurn = 0;
        s.sName = Pick(r, kNameB);
        s.sCallSign = RandomCallSign(r, "WD", 7);
        static constexpr int kTypes[] = {37, 37, 37, 36, 36, 30};
        s.iShipType = Pick(r, kTypes);
        const int iLength = r.Int(6, 20);
        s.iDimBow = iLength / 2;
        s.iDimStern = iLength - s.iDimBow;
        // Both sides get a sixth of the length and at least 1, so the shortest boat still has a
        // beam of 2.
        s.iDimPort = s.iDimStarboard = std::max(1, iLength / 6);
    }
    m_stations.push_back(s);
}

// The running number tells apart events due in the same millisecond by the order in which they
// were queued. A station of no meaning is left out, as for the GPS and threshold events.
void Traffic::Schedule(std::int64_t iMs, EventKind kind, int iStation)
{
    m_events.push(Event{iMs, m_uOrder++, kind, iStation});
}

// Miles from the own ship, which moves, and not from the centre. The flat approximation suits the
// short distances here; longitude shrinks with the cosine of the own latitude.
double Traffic::RangeNm(double dLatitude, double dLongitude) const
{
    const double dy = (dLatitude - m_own.dLatitude) * 60.0;
    const double dx = (dLongitude - m_own.dLongitude) * 60.0 * std::cos(m_own.dLatitude * kDegToRad);
    return std::sqrt(dx * dx + dy * dy);
}

// Brings a station forward to iMs in a single step from its last move, however long ago that was.
// Speed is never changed, so a vessel keeps its reporting interval. Call it before reading a
// position that is to be current.
void Traffic::Move(Station& s, std::int64_t iMs)
{
    const double dt = double(iMs - s.iMovedMs) / 1000.0; // seconds
    s.iMovedMs = iMs;
    if (dt <= 0)
        return;
    // The heading wanders within 5 degrees of the course. This comes before the speed test, so a
    // stopped vessel also swings a little.
    s.dHeadingOffset = std::clamp(s.dHeadingOffset + m_random.Uniform(-0.5, 0.5), -5.0, 5.0);
    if (s.dSog <= 0)
        return;
    // Keep to the area: a vessel beyond it turns back towards the centre.
    const double dLimit = &s == &m_own ? 2.0 : m_options.dRadius;
    const double dy = (m_options.dLatitude - s.dLatitude) * 60.0;
    const double dx = (m_options.dLongitude - s.dLongitude) * 60.0 * std::cos(s.dLatitude * kDegToRad);
    if (std::sqrt(dx * dx + dy * dy) > dLimit) {
        // East before north in atan2 gives a bearing clockwise from north. Wrap180 makes the
        // difference the shorter way round, so its sign tells which way to turn: course 350 and
        // home at 20 gives +30, a turn to the right.
        const double dHome = Wrap180(std::atan2(dx, dy) / kDegToRad - s.dCog);
        // Turns at 8 degrees a minute until within 10 degrees of the way home, then goes straight.
        // Without that margin a long step would swing from side to side.
        s.dTurn = std::fabs(dHome) > 10 ? (dHome > 0 ? 8.0 : -8.0) : 0.0;
    } else if (m_random.Chance(dt / 240.0)) {
        s.dTurn = m_random.Chance(0.5) ? 0.0 : m_random.Uniform(-4, 4);
    }
    // dTurn is in degrees a minute, so dt / 60 gives the whole turn and dt / 120 half of it. At 3
    // degrees a minute over 10 seconds the course changes by 0.5 and the track is laid 0.25 degree
    // off the old course. It must be computed before dCog is updated.
    const double dCourse = s.dCog + s.dTurn * dt / 120.0; // mean course over the step
    s.dCog = Wrap360(s.dCog + s.dTurn * dt / 60.0);
    const double dNm = s.dSog * dt / 3600.0;
    s.dLatitude += dNm * std::cos(dCourse * kDegToRad) / 60.0;
    s.dLongitude += dNm * std::sin(dCourse * kDegToRad) / (60.0 * std::cos(s.dLatitude * kDegToRad));
}

// Runs one event and returns its simulated time. Lines are appended and the vector is not cleared;
// a threshold event adds none. Each case must queue its own successor, or that kind of traffic
// ends there.
std::int64_t Traffic::Step(std::vector<Line>& lines)
{
    // A copy, because pop destroys the element that top refers to.
    const Event e = m_events.top();
    m_events.pop();
    switch (e.kind) {
    case EventKind::Position: {
        EmitPosition(e.iMs, e.iStation, lines);
        const Station& s = m_stations[std::size_t(e.iStation)];
        Schedule(e.iMs + ReportIntervalMs(s.kind == StationKind::ClassB, core::AisSogRaw(s.dSog)), EventKind::Position,
                 e.iStation);
        break;
    }
    case EventKind::Static:
        EmitStatic(e.iMs, m_stations[std::size_t(e.iStation)], lines);
        Schedule(e.iMs + kStaticIntervalMs, EventKind::Static, e.iStation);
        break;
    case EventKind::BaseStation:
        EmitBaseStation(e.iMs, lines);
        Schedule(e.iMs + kBaseIntervalMs, EventKind::BaseStation, e.iStation);
        break;
    case EventKind::BinaryBroadcast:
        EmitBinaryBroadcast(e.iMs, lines);
        Schedule(e.iMs + kBinaryIntervalMs, EventKind::BinaryBroadcast, e.iStation);
        break;
    case EventKind::Aid:
        EmitAid(e.iMs, m_stations[std::size_t(e.iStation)], lines);
        Schedule(e.iMs + kAidIntervalMs, EventKind::Aid, e.iStation);
        break;
    case EventKind::Gps:
        EmitGps(e.iMs, lines);
        Schedule(e.iMs + kGpsIntervalMs, EventKind::Gps);
        break;
    case EventKind::Threshold:
        // A random walk of one step at most, between 19 and 22. It shows in the next signal
        // report, and must stay below the 60 that EmitMessage uses as its upper bound.
        m_iThreshold = std::clamp(m_iThreshold + m_random.Int(-1, 1), 19, 22);
        Schedule(e.iMs + kThresholdIntervalMs, EventKind::Threshold);
        break;
    case EventKind::Distress:
        EmitDistress(e.iMs, e.iStation, lines);
        Schedule(e.iMs + kDistressIntervalMs, EventKind::Distress, e.iStation);
        break;
    case EventKind::DistressText:
        EmitDistressText(e.iMs, m_stations[std::size_t(e.iStation)], lines);
        Schedule(e.iMs + kDistressTextMs, EventKind::DistressText, e.iStation);
        break;
    case EventKind::Safety:
        EmitSafety(e.iMs, lines);
        Schedule(e.iMs + kSafetyIntervalMs, EventKind::Safety);
        break;
    }
    return e.iMs;
}

// The single way out for lines, and the place where faults are put in. The text must end in "*hh",
// since two of the faults work on that ending. One fault at most is put on a line.
void Traffic::EmitLine(std::int64_t iMs, QByteArray text, bool bFirstOfSeveral, std::vector<Line>& lines)
{
    Line line;
    line.iMs = iMs;
    // With faults switched off the test ends before Chance, so no random number is used up.
    if (m_options.dFaults > 0 && m_random.Chance(m_options.dFaults)) {
        // Losing the first part makes sense only for a message of several sentences, so that
        // fourth kind is offered for their first one alone.
        const int iKinds = bFirstOfSeveral ? 4 : 3;
        switch (m_random.Int(0, iKinds - 1)) {
        case 0: {
            line.fault = Fault::BadChecksum;
            // The mask is never 0, so the sum surely changes: 4F with 10 becomes 5F.
            const int iSum = text.right(2).toInt(nullptr, 16) ^ m_random.Int(1, 255);
            text.chop(2);
            text.append(QByteArray::number(iSum, 16).toUpper().rightJustified(2, '0'));
            break;
        }
        case 1: {
            line.fault = Fault::ShortLine;
            const int iLongest = int(text.size()) - 4; // cut before the checksum
            // Half of these keep 0 to 5 characters, the others at least 6 but never the '*'. The
            // test for iLongest below 6 keeps the bounds of the second draw in order.
            text.truncate(m_random.Chance(0.5) || iLongest < 6 ? m_random.Int(0, 5) : m_random.Int(6, iLongest));
            break;
        }
        // This fault and the next leave the text whole and only mark the line; the mark takes
        // effect when the line is turned into bytes.
        case 2: line.fault = Fault::LfOnly; break;
        default: line.fault = Fault::LostFirstPart; break;
        }
    }
    line.text = std::move(text);
    lines.push_back(std::move(line));
}

void Traffic::EmitMessage(std::int64_t iMs, const core::AisBitWriter& bits, const Station& from,
                          std::vector<Line>& lines)
{
    // Channels alternate by message, so all parts of one message share a channel. A fixed channel
    // mode overrides this, but the count goes on.
    const char cChannel =
        m_cChannelMode == 'A' || m_cChannelMode == 'B' ? m_cChannelMode : (m_iMessages % 2 == 0 ? 'A' : 'B');
    ++m_iMessages;
    const QStringList sentences = core::AisVdmSentences(bits, QChar(cChannel), m_iSequence);
    // The sequence number ties the parts of one message together, so only messages of several
    // parts use one up; it runs from 0 to 9.
    if (sentences.size() > 1)
        m_iSequence = (m_iSequence + 1) % 10;
    for (int i = 0; i < sentences.size(); ++i)
        EmitLine(iMs, sentences[i].toLatin1(), i == 0 && sentences.size() > 1, lines);

    // The signal report follows the sentences it describes and uses the station's position as last
    // moved. A reading below the threshold is raised to it, as a message under the threshold would
    // not have been received: 17 with a threshold of 20 is reported as 20.
    const double dLevel = SignalLevel(RangeNm(from.dLatitude, from.dLongitude)) + m_random.Uniform(-3, 3);
    const int iSignal = std::clamp(int(std::lround(dLevel)), m_iThreshold, 60);
    char s[64];
    std::snprintf(s, sizeof s, "$PNMLS,%d,%d,%d", iSignal, m_iThreshold, m_iInterval);
    EmitLine(iMs, WithChecksum(s), false, lines);
}

void Traffic::EmitPosition(std::int64_t iMs, int iStation, std::vector<Line>& lines)
{
    Station& s = m_stations[std::size_t(iStation)];
    Move(s, iMs);
    const int iSecond = m_options.dtStart.addMSecs(iMs).toUTC().time().second();
    const int iSog = core::AisSogRaw(s.dSog);
    // Rounding can give 360, for instance from 359.7, which the remainder turns into 0.
    const int iHeading =
        s.bHeadingSensor ? int(std::lround(Wrap360(s.dCog + s.dHeadingOffset))) % 360 : core::kAisHeadingNotAvailable;
    if (s.kind == StationKind::ClassA) {
        core::AisPositionA m;
        const double u = m_random.Unit();
        // Mostly type 1, with about 7 in 100 of type 3 and 3 in 100 of type 2, so that all three
        // position types occur.
        m.iType = u < 0.9 ? 1 : u < 0.97 ? 3 : 2;
        m.lMmsi = s.lMmsi;
        m.iNavStatus = s.iNavStatus;
        m.iRot = s.bTurnIndicator ? core::AisRotRaw(s.dTurn) : core::kAisRotNotAvailable;
        m.iSog = iSog;
        m.bAccuracy = s.bAccuracy;
        m.lLongitude = core::AisCoordinateRaw(s.dLongitude);
        m.lLatitude = core::AisCoordinateRaw(s.dLatitude);
        m.iCog = core::AisCogRaw(s.dCog);
        m.iHeading = iHeading;
        m.iSecond = iSecond;
        m.iManoeuvre = 1;
        m.lRadio = std::uint32_t(m_random.Next() & 0x7FFFF);
        EmitMessage(iMs, core::AisEncodePositionA(m), s, lines);
    } else if (m_random.Chance(0.05)) {
        core::AisExtendedB m;
        m.lMmsi = s.lMmsi;
        m.iSog = iSog;
        m.bAccuracy = s.bAccuracy;
        m.lLongitude = core::AisCoordinateRaw(s.dLongitude);
        m.lLatitude = core::AisCoordinateRaw(s.dLatitude);
        m.iCog = core::AisCogRaw(s.dCog);
        m.iHeading = iHeading;
        m.iSecond = iSecond;
        m.sName = QString::fromLatin1(s.sName);
        m.iShipType = s.iShipType;
        m.dimensions = {s.iDimBow, s.iDimStern, s.iDimPort, s.iDimStarboard};
        m.iEpfd = 1;
        EmitMessage(iMs, core::AisEncodeExtendedB(m), s, lines);
    } else {
        core::AisPositionB m;
        m.lMmsi = s.lMmsi;
        m.iSog = iSog;
        m.bAccuracy = s.bAccuracy;
        m.lLongitude = core::AisCoordinateRaw(s.dLongitude);
        m.lLatitude = core::AisCoordinateRaw(s.dLatitude);
        m.iCog = core::AisCogRaw(s.dCog);
        m.iHeading = iHeading;
        m.iSecond = iSecond;
        m.bDsc = true;
        m.bMessage22 = true;
        m.lRadio = 0xE0006; // the fixed communication state of carrier-sense units
        EmitMessage(iMs, core::AisEncodePositionB(m), s, lines);
    }
}

// Does not move the vessel: the signal report uses the place of its last position report. A class
// B vessel sends two separate messages, each with its own channel turn and signal report.
void Traffic::EmitStatic(std::int64_t iMs, const Station& s, std::vector<Line>& lines)
{
    const core::AisDimensions dims{s.iDimBow, s.iDimStern, s.iDimPort, s.iDimStarboard};
    if (s.kind == StationKind::ClassA) {
        core::AisStaticVoyage m;
        m.lMmsi = s.lMmsi;
        m.lImo = s.lImo;
        m.sCallSign = QString::fromLatin1(s.sCallSign);
        m.sName = QString::fromLatin1(s.sName);
        m.iShipType = s.iShipType;
        m.dimensions = dims;
        m.iEpfd = 1;
        // Due a few hours after the start, the same for every report of the vessel.
        const QDateTime eta = m_options.dtStart.toUTC().addSecs(3600 * (2 + s.lMmsi % 40));
        m.iEtaMonth = eta.date().month();
        m.iEtaDay = eta.date().day();
        m.iEtaHour = eta.time().hour();
        // Rounded down to the quarter hour: 47 becomes 45.
        m.iEtaMinute = eta.time().minute() / 15 * 15;
        m.iDraught = s.iDraught;
        m.sDestination = QString::fromLatin1(s.sDestination);
        EmitMessage(iMs, core::AisEncodeStaticVoyage(m), s, lines);
    } else {
        core::AisStaticB m;
        m.lMmsi = s.lMmsi;
        m.sName = QString::fromLatin1(s.sName);
        m.iShipType = s.iShipType;
        m.sVendorId = QStringLiteral("MVS");
        m.iUnitModel = 1;
        // The low 20 bits of the identity, so the serial number stays the same in every report.
        m.lSerial = s.lMmsi & 0xFFFFF;
        m.sCallSign = QString::fromLatin1(s.sCallSign);
        m.dimensions = dims;
        m.iEpfd = 1;
        EmitMessage(iMs, core::AisEncodeStaticBPartA(m), s, lines);
        EmitMessage(iMs, core::AisEncodeStaticBPartB(m), s, lines);
    }
}

void Traffic::EmitBaseStation(std::int64_t iMs, std::vector<Line>& lines)
{
    const Station& s = m_stations[std::size_t(m_iBaseStation)];
    const QDateTime utc = m_options.dtStart.addMSecs(iMs).toUTC();
    core::AisBaseStation m;
    m.lMmsi = s.lMmsi;
    m.iYear = utc.date().year();
    m.iMonth = utc.date().month();
    m.iDay = utc.date().day();
    m.iHour = utc.time().hour();
    m.iMinute = utc.time().minute();
    m.iSecond = utc.time().second();
    m.bAccuracy = true;
    m.lLongitude = core::AisCoordinateRaw(s.dLongitude);
    m.lLatitude = core::AisCoordinateRaw(s.dLatitude);
    m.iEpfd = 7; // surveyed
    m.lRadio = std::uint32_t(m_random.Next() & 0x7FFFF);
    EmitMessage(iMs, core::AisEncodeBaseStation(m), s, lines);
}

void Traffic::EmitBinaryBroadcast(std::int64_t iMs, std::vector<Line>& lines)
{
    // IMO meteorological and hydrological data (DAC 1, FI 11): position in 1/1000
    // minute, the UTC day, hour and minute, wind in knots and degrees and the relative
    // humidity; the readings after those are left zero. 296 data bits.
    const Station& s = m_stations[std::size_t(m_iBaseStation)];
    const QDateTime utc = m_options.dtStart.addMSecs(iMs).toUTC();
    core::AisBitWriter data(296);
    // Each offset is the sum of the widths before it: 24 bits of latitude, then 25 of longitude,
    // so the day starts at 49. In 1/1000 minute, 180 degrees is 10800000, which fits 25 signed
    // bits.
    data.PutSigned(0, 24, std::int32_t(std::lround(s.dLatitude * 60000.0)));
    data.PutSigned(24, 25, std::int32_t(std::lround(s.dLongitude * 60000.0)));
    data.PutUnsigned(49, 5, std::uint32_t(utc.date().day()));
    data.PutUnsigned(54, 5, std::uint32_t(utc.time().hour()));
    data.PutUnsigned(59, 6, std::uint32_t(utc.time().minute()));
    const int iWind = m_random.Int(4, 25);
    const int iDirection = m_random.Int(0, 359);
    data.PutUnsigned(65, 7, std::uint32_t(iWind));
    // The gust is 2 to 10 knots above the mean wind, so it is never the lower of the two.
    data.PutUnsigned(72, 7, std::uint32_t(iWind + m_random.Int(2, 10)));
    data.PutUnsigned(79, 9, std::uint32_t(iDirection));
    // The gust's direction is up to 20 degrees clockwise of the wind's and wraps at north: 350 and
    // 15 give 5.
    data.PutUnsigned(88, 9, std::uint32_t((iDirection + m_random.Int(0, 20)) % 360));
    data.PutUnsigned(108, 7, std::uint32_t(m_random.Int(60, 95)));
    EmitMessage(iMs, core::AisEncodeBinaryBroadcast(s.lMmsi, 1, 11, data), s, lines);
}

void Traffic::EmitAid(std::int64_t iMs, const Station& s, std::vector<Line>& lines)
{
    core::AisAidToNavigation m;
    m.lMmsi = s.lMmsi;
    m.iAidType = s.iAidType;
    m.sName = QString::fromLatin1(s.sName);
    m.bAccuracy = s.bAccuracy;
    m.lLongitude = core::AisCoordinateRaw(s.dLongitude);
    m.lLatitude = core::AisCoordinateRaw(s.dLatitude);
    m.dimensions = {s.iDimBow, s.iDimStern, s.iDimPort, s.iDimStarboard};
    m.iEpfd = 7;
    m.iSecond = m_options.dtStart.addMSecs(iMs).toUTC().time().second();
    m.bVirtual = s.iAidType == 29;
    EmitMessage(iMs, core::AisEncodeAidToNavigation(m), s, lines);
}

// Unlike the texts, this moves the device first, so one with a drift changes place between its
// reports.
void Traffic::EmitDistress(std::int64_t iMs, int iStation, std::vector<Line>& lines)
{
    Station& s = m_stations[std::size_t(iStation)];
    Move(s, iMs);
    core::AisPositionA m;
    m.lMmsi = s.lMmsi;
    m.iNavStatus = s.iNavStatus;
    m.iSog = core::AisSogRaw(s.dSog);
    m.bAccuracy = s.bAccuracy;
    m.lLongitude = core::AisCoordinateRaw(s.dLongitude);
    m.lLatitude = core::AisCoordinateRaw(s.dLatitude);
    // A device that does not drift has no meaningful course, so it is reported as not available.
    m.iCog = s.dSog > 0 ? core::AisCogRaw(s.dCog) : core::kAisCogNotAvailable;
    m.iSecond = m_options.dtStart.addMSecs(iMs).toUTC().time().second();
    EmitMessage(iMs, core::AisEncodePositionA(m), s, lines);
}

void Traffic::EmitDistressText(std::int64_t iMs, const Station& s, std::vector<Line>& lines)
{
    const QString sText =
        QString::fromLatin1(s.sName) + (s.iNavStatus == 14 ? QStringLiteral(" ACTIVE") : QStringLiteral(" TEST"));
    EmitMessage(iMs, core::AisEncodeSafetyBroadcast(s.lMmsi, sText), s, lines);
}

// In turn: the base station's warning to all, a vessel's message to another, and the base
// station's long message to a vessel.
void Traffic::EmitSafety(std::int64_t iMs, std::vector<Line>& lines)
{
    const Station& base = m_stations[std::size_t(m_iBaseStation)];
    // Collected anew at each call. The pointers are good for this call only, as no station is
    // added meanwhile.
    std::vector<const Station*> vessels;
    for (const Station& s : m_stations)
        if (s.kind == StationKind::ClassA || s.kind == StationKind::ClassB)
            vessels.push_back(&s);
    const int iTurn = m_iSafety % 3;
    // The sequence number of an addressed message has two bits, hence 0 to 3. It runs apart from
    // the turn, which has three steps.
    const int iSequence = m_iSafety % 4;
    ++m_iSafety;
    // Without vessels each turn falls back to the warning, which also keeps front() below from an
    // empty list.
    if (iTurn == 0 || vessels.empty()) {
        EmitMessage(
            iMs,
            core::AisEncodeSafetyBroadcast(base.lMmsi, QStringLiteral("NAVIGATIONAL WARNING: LIGHT BUOY 12 UNLIT")),
            base, lines);
    } else if (iTurn == 1) {
        const Station& from = *vessels.front();
        // A lone vessel writes to the base station, so it does not address itself.
        const Station& to = vessels.size() > 1 ? *vessels[1] : base;
        EmitMessage(iMs,
                    core::AisEncodeSafetyAddressed(from.lMmsi, iSequence, to.lMmsi, false,
                                                   QStringLiteral("PLEASE KEEP CLEAR, I AM RESTRICTED IN MY "
                                                                  "ABILITY TO MANOEUVRE")),
                    from, lines);
    } else {
        // 156 characters: the longest text a type 12 holds, in five slots.
        const QString sLong = QStringLiteral(
            "SECURITE. DREDGING OPERATIONS IN THE FAIRWAY NORTH OF LIGHT BUOY 12 UNTIL 1800 UTC. PASS AT SLOW SPEED "
            "AND KEEP 200 M CLEAR OF THE DREDGER. CALL US ON CH 12");
        EmitMessage(iMs, core::AisEncodeSafetyAddressed(base.lMmsi, iSequence, vessels.front()->lMmsi, false, sLong),
                    base, lines);
    }
}

// Moves the own ship and reports the fix twice, as GLL and RMC built from the same position and
// time strings, so the two cannot disagree. RangeNm measures from this position, so signal levels
// follow the own ship's motion.
void Traffic::EmitGps(std::int64_t iMs, std::vector<Line>& lines)
{
    Move(m_own, iMs);
    const QDateTime utc = m_options.dtStart.addMSecs(iMs).toUTC();
    char sLat[32];
    char sLon[32];
    CoordinateField(sLat, sizeof sLat, m_own.dLatitude, true);
    CoordinateField(sLon, sizeof sLon, m_own.dLongitude, false);
    char sTime[64];
    std::snprintf(sTime, sizeof sTime, "%02d%02d%02d.%02d", utc.time().hour(), utc.time().minute(), utc.time().second(),
                  utc.time().msec() / 10);
    // Rounded to the printed tenth before the test for 360: 359.96 would otherwise pass as below
    // 360 and print as 360.0, while here it becomes 0.0.
    double dCourse = std::round(m_own.dCog * 10.0) / 10.0;
    if (dCourse >= 360)
        dCourse -= 360;
    char s[256];
    std::snprintf(s, sizeof s, "$GPGLL,%s,%s,%s,A,A", sLat, sLon, sTime);
    EmitLine(iMs, WithChecksum(s), false, lines);
    std::snprintf(s, sizeof s, "$GPRMC,%s,A,%s,%s,%.1f,%05.1f,%02d%02d%02d,,,A", sTime, sLat, sLon, m_own.dSog, dCourse,
                  utc.date().day(), utc.date().month(), utc.date().year() % 100);
    EmitLine(iMs, WithChecksum(s), false, lines);
}

} // namespace sim
