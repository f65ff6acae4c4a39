#include "stations/StationStore.h"

#include "core/AisDataFields.h"
#include "core/AisSafety.h"
#include "core/AisTables.h"
#include "core/RangeBearing.h"
#include "stations/IdentityFields.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace stations {

namespace {

using core::AisData;

constexpr double kDegToRad = core::kPi / 180.0;

// The whole second of a time (ms), counted down for a time before the epoch.
qint64 SecondOf(qint64 ms) { return ms >= 0 ? ms / 1000 * 1000 : -((-ms + 999) / 1000 * 1000); }

// A position carried `nm` along `courseDeg` on the local plane (at most the stale time's
// run, a few miles): latitude by the northing, longitude by the easting at the mean
// latitude, kept within +-90 and +-180.
void Carry(double& latitude, double& longitude, double courseDeg, double nm)
{
    const double c = courseDeg * kDegToRad;
    const double to = std::clamp(latitude + nm * std::cos(c) / 60.0, -90.0, 90.0);
    const double scale = std::cos((latitude + to) * 0.5 * kDegToRad);
    if (scale > 1e-9) {
        longitude += nm * std::sin(c) / (60.0 * scale);
        if (longitude > 180)
            longitude -= 360;
        else if (longitude < -180)
            longitude += 360;
    }
    latitude = to;
}

// The class a message type makes a station; Other for the types that tell none.
StationClass ClassOf(int type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 5: return StationClass::A;
    case 18:
    case 19:
    case 24: return StationClass::B;
    case 4: return StationClass::BaseStation;
    case 9: return StationClass::SarAircraft;
    case 21: return StationClass::AidToNavigation;
    default: return StationClass::Other;
    }
}

// Reads the fields of one message into a station: a field the message does not hold
// (its layout has none, or the message is too short) leaves the station's value; a
// not-available value clears it.
class Reader {
public:
    explicit Reader(const core::AisDecoded& m) : m_m(m) {}

    // The row of a field when the message holds it.
    const core::AisFieldRow* held(AisData field) const { return m_m.heldRow(field); }

    std::uint32_t raw(const core::AisFieldRow& row) const { return m_m.raw[std::size_t(row.field)]; }

    static bool notAvailable(const core::AisFieldRow& row, std::uint32_t raw)
    {
        return row.hasNotAvailable && raw == row.notAvailable;
    }

    static double value(const core::AisFieldRow& row, std::uint32_t raw)
    {
        return (row.isSigned ? double(core::AisSignExtend(raw, row.width)) : double(raw)) * row.scale;
    }

    // Whether a scaled value lies in the row's valid range.
    static bool inRange(const core::AisFieldRow& row, double v) { return v >= row.lo && v <= row.hi; }

    // Sets target to the field's value when it lies in the row's valid range, clears it
    // otherwise. Inline at each of its dozen uses a message makes: the field is a
    // constant there.
    template <typename T>
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    bool
    number(AisData field, std::optional<T>& target) const
    {
        const core::AisFieldRow* row = held(field);
        if (!row)
            return false;
        const std::uint32_t r = raw(*row);
        const double v = value(*row, r);
        if (notAvailable(*row, r) || !inRange(*row, v))
            target.reset();
        else
            target = T(v);
        return true;
    }

    std::optional<double> optional(AisData field) const
    {
        const core::AisFieldRow* row = held(field);
        if (!row)
            return std::nullopt;
        const std::uint32_t r = raw(*row);
        if (notAvailable(*row, r))
            return std::nullopt;
        return value(*row, r);
    }

    // A text field into target, assigned only when it differs (no allocation for a
    // repeated name).
    bool text(AisData field, QString& target) const
    {
        if (!m_m.rows[std::size_t(field)])
            return false;
        char buffer[64];
        const int n = core::AisDataTextOf(*m_m.payload, m_m.bits, m_m.layout, field, buffer);
        if (n < 0)
            return false;
        const QLatin1String view(buffer, n);
        if (target != view)
            target = view;
        return true;
    }

    int layout() const { return m_m.layout; }

private:
    const core::AisDecoded& m_m;
};

// One size (length or beam) from the distances to its two ends. A side of all ones ("this
// much or more") gives no size, nor does a pair of zeros (not available); a message without
// the fields leaves the size as it was.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline void
Span(const Reader& r, AisData first, AisData second, std::optional<double>& size)
{
    const core::AisFieldRow* a = r.held(first);
    const core::AisFieldRow* b = r.held(second);
    if (!a || !b)
        return;
    const std::uint32_t ua = r.raw(*a), ub = r.raw(*b);
    const std::uint32_t ones = (1u << a->width) - 1;
    if (ua == ones || ub == ones || ua + ub == 0)
        size.reset();
    else
        size = double(ua + ub);
}

void Dimensions(const Reader& r, Station& s)
{
    Span(r, AisData::ToBow, AisData::ToStern, s.length);
    Span(r, AisData::ToPort, AisData::ToStarboard, s.beam);
}

// The packed ETA (month, day, hour, minute), -1 when month or day is not a date.
// Hour and minute may be unknown (24, 60): the text then shows the date only.
int EtaCode(const Reader& r)
{
    const core::AisFieldRow* rows[] = {r.held(AisData::EtaMonth), r.held(AisData::EtaDay), r.held(AisData::EtaHour),
                                       r.held(AisData::EtaMinute)};
    if (!rows[0] || !rows[1])
        return -1;
    const int month = int(r.raw(*rows[0]));
    const int day = int(r.raw(*rows[1]));
    if (!Reader::inRange(*rows[0], month) || !Reader::inRange(*rows[1], day))
        return -1;
    int hour = rows[2] ? int(r.raw(*rows[2])) : -1;
    int minute = rows[3] ? int(r.raw(*rows[3])) : -1;
    if (!rows[2] || !rows[3] || !Reader::inRange(*rows[2], hour) || !Reader::inRange(*rows[3], minute))
        hour = minute = 0xff;
    return month << 24 | day << 16 | hour << 8 | minute;
}

QString EtaText(int code)
{
    if (code < 0)
        return QString();
    // Undoes the packing of EtaCode: 0x05030E05 becomes "05-03 14:05", and 0x0503FFFF becomes
    // "05-03".
    const int hour = (code >> 8) & 0xff;
    const int minute = code & 0xff;
    const QString date =
        QStringLiteral("%1-%2").arg(code >> 24, 2, 10, QChar('0')).arg((code >> 16) & 0xff, 2, 10, QChar('0'));
    if (hour == 0xff)
        return date;
    return date + QStringLiteral(" %1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
}

// UTC of a type 4 or 11 report, when it is a whole date and time; whether the message
// held it (available or not).
bool ReportedUtc(const Reader& r, Station& s)
{
    const std::optional<double> year = r.optional(AisData::Year), month = r.optional(AisData::Month),
                                day = r.optional(AisData::Day), hour = r.optional(AisData::Hour),
                                minute = r.optional(AisData::Minute), second = r.optional(AisData::Second);
    if (!r.held(AisData::Second))
        return false;
    const QDate date(int(year.value_or(0)), int(month.value_or(0)), int(day.value_or(0)));
    if (!year || !month || !day || !hour || !minute || !second || !date.isValid()
        || !Reader::inRange(*r.held(AisData::Hour), *hour) || !Reader::inRange(*r.held(AisData::Minute), *minute)
        || !Reader::inRange(*r.held(AisData::Second), *second)) {
        s.reportedUtcMs.reset();
        return true;
    }
    s.reportedUtcMs =
        (date.toJulianDay() - 2440588) * 86400000LL + qint64((*hour * 3600 + *minute * 60 + *second) * 1000);
    return true;
}

} // namespace

StationStore::StationStore(StationLimits limits) : m_limits(limits) {}

void StationStore::setLimits(const StationLimits& limits)
{
    m_limits = limits;
    m_limits.maxStations = std::max(1, m_limits.maxStations);
    while (size() > m_limits.maxStations && m_oldest >= 0) {
        removeAt(m_oldest);
        ++m_droppedForCap;
    }
    ++m_revision;
}

// The index must be in range, as it is not checked. The reference holds only until a station is
// added or removed, since both can move the entries.
const Station& StationStore::at(int index) const
{
    refresh(index, true);
    return m_stations[std::size_t(index)];
}

const Station* StationStore::find(std::uint32_t mmsi) const
{
    const int i = indexOf(mmsi);
    return i < 0 ? nullptr : &at(i);
}

int StationStore::indexOf(std::uint32_t mmsi) const { return m_index.find(mmsi); }

// Joins the two neighbours, or moves the list's end where there is none; a lone station leaves
// both ends at -1. The station itself stays in m_stations.
void StationStore::unlink(int i)
{
    Link& l = m_links[std::size_t(i)];
    if (l.older >= 0)
        m_links[std::size_t(l.older)].newer = l.newer;
    else
        m_oldest = l.newer;
    if (l.newer >= 0)
        m_links[std::size_t(l.newer)].older = l.older;
    else
        m_newest = l.older;
    l.older = l.newer = -1;
}

// Expects a station that is not in the list at the moment: a new one, or one just passed to
// unlink.
void StationStore::linkNewest(int i)
{
    Link& l = m_links[std::size_t(i)];
    l.older = m_newest;
    l.newer = -1;
    if (m_newest >= 0)
        m_links[std::size_t(m_newest)].newer = i;
    else
        m_oldest = i;
    m_newest = i;
}

int StationStore::create(std::uint32_t mmsi, qint64 timeMs)
{
    if (size() >= std::max(1, m_limits.maxStations) && m_oldest >= 0) {
        removeAt(m_oldest);
        ++m_droppedForCap;
    }
    const int i = size();
    Station s;
    s.mmsi = mmsi;
    s.firstHeardMs = timeMs;
    s.flag = core::AisMidCountry(core::AisMmsiMid(mmsi));
    const auto restored = m_restoredIds.find(mmsi) >= 0 ? m_restored.find(mmsi) : m_restored.end();
    if (restored != m_restored.end()) {
        takeIdentity(s, restored->second);
        m_restored.erase(restored);
        m_restoredIds.erase(mmsi);
    } else if (m_recall) {
        Station remembered;
        if (m_recall(mmsi, remembered))
            takeIdentity(s, remembered);
    }
    m_stations.push_back(std::move(s));
    m_links.push_back(Link{});
    linkNewest(i);
    m_index.set(mmsi, i);
    ++m_layoutRevision;
    return i;
}

// The identity of `from` as current, into a station new in the store; its voyage data
// only as remembered.
void StationStore::takeIdentity(Station& s, const Station& from)
{
    ForEachIdentityField([&](const auto& f) {
        if (f.kept == Kept::Class || f.kept == Kept::Identity || f.kept == Kept::TypeCode || f.kept == Kept::TypeText)
            s.*f.member = from.*f.member;
    });
    s.remembered = VoyageOf(from);
}

// What a station told of itself stays known when it leaves, as if restored.
void StationStore::keepIdentity(Station& s)
{
    if (int(m_restored.size()) >= std::max(1, m_limits.maxStations))
        return;
    if (!s.name.isEmpty() || !s.callSign.isEmpty() || s.imo || s.shipTypeCode || VoyageOf(s).heardMs) {
        m_restoredIds.set(s.mmsi, 0);
        m_restored[s.mmsi] = std::move(s);
    }
}

void StationStore::removeAt(int i)
{
    for (StationListener* l : m_listeners)
        l->stationRemoved(m_stations[std::size_t(i)]);
    const std::uint32_t mmsi = m_stations[std::size_t(i)].mmsi;
    if (mmsi == m_ownMmsi)
        m_ownMmsi = 0;
    m_messages.erase(mmsi);
    keepIdentity(m_stations[std::size_t(i)]);
    unlink(i);
    m_index.erase(mmsi);
    const int last = size() - 1;
    if (i != last) {
        // The last station takes the freed place; its neighbours follow it.
        m_stations[std::size_t(i)] = std::move(m_stations[std::size_t(last)]);
        m_links[std::size_t(i)] = m_links[std::size_t(last)];
        Link& l = m_links[std::size_t(i)];
        if (l.older >= 0)
            m_links[std::size_t(l.older)].newer = i;
        else
            m_oldest = i;
        if (l.newer >= 0)
            m_links[std::size_t(l.newer)].older = i;
        else
            m_newest = i;
        m_index.set(m_stations[std::size_t(i)].mmsi, i);
    }
    m_stations.pop_back();
    m_links.pop_back();
    ++m_layoutRevision;
    ++m_revision;
}

// The store-wide count is stamped on the station, so a reader that remembers the last count it saw
// can find what has changed since.
void StationStore::changed(Station& s) { s.revision = ++m_revision; }

void StationStore::addMessage(const core::AisBuffer& payload, qint64 timeMs, int port, QChar channel)
{
    core::AisDecoded m;
    core::AisDecodeFields(payload, m);
    addMessage(m, timeMs, port, channel);
}

void StationStore::addMessage(const core::AisDecoded& m, qint64 timeMs, int port, QChar channel)
{
    const int i = enter(m, timeMs, port, channel);
    if (i < 0)
        return;
    Station& s = m_stations[std::size_t(i)];
    if (port >= 0 && port < kPorts)
        m_lastOnPort[port] = s.ownShip ? 0u : s.mmsi; // no signal report is the own ship's
    if (m_enteredSafety && !s.ownShip) {
        m_safety.push_back(*m_enteredSafety);
        if (int(m_safety.size()) > kSafetyKept)
            m_safety.pop_front();
        ++m_safetyRevision;
    }
    if (!m_listeners.empty() && !s.ownShip) {
        refresh(i, false);
        for (StationListener* l : m_listeners)
            l->messageAdded(s, m.type, port, channel, timeMs);
        if (m_enteredDistressChange)
            for (StationListener* l : m_listeners)
                l->distressChanged(s);
        if (m_enteredSafety)
            for (StationListener* l : m_listeners)
                l->safetyMessageAdded(*m_enteredSafety, s);
        if (m_clockReported) {
            const StationMessages* kept = m_messages.find(s.mmsi);
            for (StationListener* l : m_listeners)
                l->clockReported(s, kept ? kept->clockOffsetMs : std::nullopt);
        }
    }
}

void StationStore::addOwnMessage(const core::AisDecoded& m, qint64 timeMs, int port, QChar channel)
{
    const int i = enter(m, timeMs, port, channel);
    if (i < 0)
        return;
    Station& s = m_stations[std::size_t(i)];
    if (s.ownShip)
        return;
    if (const int old = indexOf(m_ownMmsi); old >= 0) {
        m_stations[std::size_t(old)].ownShip = false;
        m_links[std::size_t(old)].rangeFor = 0;
        changed(m_stations[std::size_t(old)]);
    }
    s.ownShip = true;
    m_ownMmsi = s.mmsi;
    m_links[std::size_t(i)].rangeFor = 0;
    ++m_layoutRevision; // the heard count changes
}

// The station of a message, made or refreshed; its index, or -1 for a message without an MMSI.
int StationStore::enter(const core::AisDecoded& m, qint64 timeMs, int port, QChar channel)
{
    if (m.bits < core::kAisMmsiRow.start + core::kAisMmsiRow.width)
        return -1; // no MMSI
    // A message no layout fits (id 0 or 28 to 63, a type 24 of part 2 or 3) says nothing of
    // a station, not even that one was heard: its MMSI bits may be anything.
    if (m.type == 0 || m.type >= 28 || m.layout == core::kAisLayoutNone)
        return -1;
    m_nowMs = timeMs;
    if (timeMs - m_lastExpireMs >= 1000 || timeMs < m_lastExpireMs)
        expire(timeMs);
    m_clockReported = false;
    const int type = m.type;
    const std::uint32_t mmsi = m.mmsi;
    int i = indexOf(mmsi);
    if (i < 0)
        i = create(mmsi, timeMs);
    else if (i != m_newest) {
        unlink(i);
        linkNewest(i);
    }
    Station& s = m_stations[std::size_t(i)];
    s.lastHeardMs = timeMs;
    ++s.messages;
    if (type >= 0 && type < 64)
        s.messageTypes |= std::uint64_t(1) << type;
    s.channel = channel;
    s.port = port;
    if (!m_lineSource.isEmpty() && s.source != m_lineSource)
        s.source = m_lineSource;
    const Distress distress = s.distress;
    decode(s, m_links[std::size_t(i)], m);
    m_enteredSafety.reset();
    if ((type == 12 || type == 14) && m.payload) {
        if (std::optional<core::AisSafety> safety = core::AisSafetyDecode(*m.payload)) {
            if (type == 14) {
                switch (core::AisDistressText(safety->text, distressClassOf(mmsi).has_value())) {
                case core::AisDistressWord::Active: s.distress = Distress::Active; break;
                case core::AisDistressWord::Test: s.distress = Distress::Test; break;
                case core::AisDistressWord::None: break;
                }
            }
            m_enteredSafety = SafetyMessage{
                timeMs, mmsi, safety->destination, safety->sequence, std::move(safety->text), port, channel};
        }
    }
    m_enteredDistressChange = s.distress != distress;
    if (m_enteredDistressChange)
        s.distressMs = s.distress == Distress::None ? 0 : timeMs;
    changed(s);
    return i;
}

void StationStore::decode(Station& s, Link& link, const core::AisDecoded& m)
{
    const int type = m.type;
    const StationClass c = ClassOf(type);
    const std::optional<StationClass> device = distressClassOf(s.mmsi);
    // A distress device's MMSI tells its class, whatever it sends. Type 24 (class B static
    // data) does not make a class A or other station class B.
    if (device)
        s.stationClass = *device;
    else if (c != StationClass::Other && (type != 24 || s.stationClass == StationClass::Other))
        s.stationClass = c;

    const Reader r(m);

    // Position: both halves or neither; a coordinate outside +-90 / +-180 is no position.
    std::optional<double> latitude, longitude;
    const bool bLat = r.number(AisData::Latitude, latitude);
    const bool bLon = r.number(AisData::Longitude, longitude);
    if (bLat && bLon && latitude && longitude) {
        // A dead-reckoned station starts again from its new report.
        if (s.latitude != latitude || s.longitude != longitude || link.fix == Fix::Reckoned)
            link.rangeFor = 0;
        s.latitude = latitude;
        s.longitude = longitude;
        s.positionTimeMs = s.lastHeardMs;
    }

    const std::optional<double> sog = s.sog, cog = s.cog;
    r.number(AisData::Sog, s.sog);
    r.number(AisData::Cog, s.cog);
    // Course and speed count for CPA and TCPA only; range and bearing stand.
    if (sog != s.sog || cog != s.cog) {
        link.cpaFor = 0;
        s.cpaNm = s.tcpaMin = std::nullopt;
        if (link.fix == Fix::Reckoned)
            link.rangeFor = 0;
    }
    r.number(AisData::Heading, s.heading);
    r.number(AisData::TimeStamp, s.timeStamp);
    r.number(AisData::Epfd, s.epfd);
    if (const core::AisFieldRow* row = r.held(AisData::Accuracy))
        s.accuracy = r.raw(*row) != 0;
    if (const core::AisFieldRow* row = r.held(AisData::RateOfTurn))
        s.rateOfTurn = core::AisRateOfTurn(int(core::AisSignExtend(r.raw(*row), row->width)));
    if (r.number(AisData::NavStatus, s.navStatusCode))
        s.navStatus = s.navStatusCode ? core::AisNavStatusText(*s.navStatusCode) : QString();
    // Each class A report tells the distress state anew: status 14 is an active AIS-SART, MOB
    // or EPIRB from any station; 15 is a device's test, but from any other station only the
    // usual "not defined".
    if (type >= 1 && type <= 3) {
        if (const core::AisFieldRow* row = r.held(AisData::NavStatus)) {
            const std::uint32_t status = r.raw(*row);
            s.distress = status == 14 ? Distress::Active : status == 15 && device ? Distress::Test : Distress::None;
        }
    }

    switch (r.layout()) {
    case 4:
    case 11:
        if (ReportedUtc(r, s)) {
            m_clockReported = true;
            m_messages.setClockOffset(
                s.mmsi,
                s.reportedUtcMs ? std::optional<qint64>(clockOffsetMs(*s.reportedUtcMs, s.lastHeardMs)) : std::nullopt);
        }
        break;
    case 5: {
        r.number(AisData::AisVersion, s.aisVersion);
        r.number(AisData::Imo, s.imo);
        r.number(AisData::Draught, s.draught);
        r.text(AisData::Destination, s.destination);
        // The station's own voyage data: what was remembered of it is past.
        s.voyageTimeMs = s.lastHeardMs;
        if (s.remembered.heardMs)
            s.remembered = RememberedVoyage();
        if (r.held(AisData::EtaMinute) || r.held(AisData::EtaDay)) {
            const int code = EtaCode(r);
            if (code != link.etaCode) {
                link.etaCode = code;
                s.eta = EtaText(code);
            }
        }
        break;
    }
    case 9: r.number(AisData::Altitude, s.altitude); break;
    case 21:
        if (const core::AisFieldRow* row = r.held(AisData::AidType)) {
            const int code = int(r.raw(*row));
            s.shipTypeCode = code ? std::optional<int>(code) : std::nullopt;
            s.shipType = core::AisAidTypeText(code);
        }
        if (const core::AisFieldRow* row = r.held(AisData::OffPosition))
            s.offPosition = r.raw(*row) != 0;
        if (const core::AisFieldRow* row = r.held(AisData::Virtual))
            s.virtualAid = r.raw(*row) != 0;
        break;
    case 24: break;
    case core::kAisLayout24B:
        r.text(AisData::VendorId, s.vendorId);
        // An auxiliary craft (98MIDxxxx) sends its mother ship's MMSI where others
        // send their dimensions.
        if (s.mmsi / 10000000 == 98) {
            if (const core::AisFieldRow* row = r.held(AisData::MotherShip)) {
                const std::uint32_t mother = r.raw(*row);
                s.motherShip = mother ? std::optional<std::uint32_t>(mother) : std::nullopt;
            }
        }
        break;
    default:
        if (m.payload && core::AisHasMessageFields(r.layout()))
            m_messages.add(s.mmsi, s.lastHeardMs, core::AisDecodeMessageFields(*m.payload, m.bits));
        break;
    }
    r.text(AisData::Name, s.name);
    r.text(AisData::CallSign, s.callSign);
    if (r.number(AisData::ShipType, s.shipTypeCode))
        s.shipType = s.shipTypeCode ? core::AisShipTypeText(*s.shipTypeCode) : QString();
    if (!(r.layout() == core::kAisLayout24B && s.mmsi / 10000000 == 98))
        Dimensions(r, s);
}

void StationStore::addSignal(int port, double dbm, std::optional<double> snr)
{
    if (port < 0 || port >= kPorts || !std::isfinite(dbm))
        return;
    // The signal belongs to the last sender on this port. If that station has been removed, or the
    // store cleared since, the lookup finds none and the reading is dropped.
    const int i = indexOf(m_lastOnPort[port]);
    if (i < 0)
        return;
    Station& s = m_stations[std::size_t(i)];
    s.signalDbm = dbm;
    s.snr = snr && std::isfinite(*snr) ? snr : std::nullopt;
    changed(s);
    if (!m_listeners.empty()) {
        refresh(i, false);
        for (StationListener* l : m_listeners)
            l->signalAdded(s, dbm, port);
    }
}

void StationStore::setOwnShip(std::optional<double> latitude, std::optional<double> longitude,
                              std::optional<double> cog, std::optional<double> sog)
{
    const auto valid = [](std::optional<double> v, double lo, double hi) {
        return v && std::isfinite(*v) && *v >= lo && *v <= hi ? v : std::nullopt;
    };
    OwnShip own{valid(latitude, -90, 90), valid(longitude, -180, 180), valid(cog, 0, 360), valid(sog, 0, 1000)};
    // A position is kept whole or not at all, which lets refresh test the latitude alone.
    if (!own.latitude || !own.longitude)
        own.latitude = own.longitude = std::nullopt;
    // An unchanged own ship must not raise m_ownRevision, or the range of every station would be
    // computed again for nothing.
    if (own.latitude == m_own.latitude && own.longitude == m_own.longitude && own.cog == m_own.cog
        && own.sog == m_own.sog)
        return;
    m_own = own;
    // Raising this one number outdates the cached range and CPA of all stations without visiting
    // them.
    ++m_ownRevision;
    ++m_revision;
}

StationStore::Fix StationStore::fixAt(const Station& s, qint64 secondMs) const
{
    if (!s.latitude || s.ownShip)
        return Fix::Reported;
    const qint64 age = secondMs - s.positionTimeMs;
    if (age >= qint64(m_limits.staleSeconds) * 1000)
        return Fix::Stale;
    if (age >= 1000 && s.sog && s.cog && *s.sog >= kMovingKnots)
        return Fix::Reckoned;
    return Fix::Reported;
}

// The derived fields hold for the own ship's revision, the position's Fix and, while
// dead-reckoned, the second of the store's clock: a station read many times a second is
// worked out at most once in it, and the same in every reader.
void StationStore::refresh(int i, bool withCpa) const
{
    Link& link = m_links[std::size_t(i)];
    Station& s = m_stations[std::size_t(i)];
    const qint64 second = SecondOf(m_nowMs);
    const Fix fix = fixAt(s, second);
    if (link.rangeFor != m_ownRevision || fix != link.fix || (fix == Fix::Reckoned && s.reckonedMs != second)) {
        link.rangeFor = m_ownRevision;
        link.cpaFor = 0;
        link.fix = fix;
        s.rangeNm = s.bearingDeg = s.cpaNm = s.tcpaMin = std::nullopt;
        s.reckonedMs = 0;
        s.reckonedLatitude = s.reckonedLongitude = std::nullopt;
        if (fix == Fix::Reckoned) {
            double latitude = *s.latitude, longitude = *s.longitude;
            Carry(latitude, longitude, *s.cog, *s.sog * double(second - s.positionTimeMs) / 3'600'000.0);
            s.reckonedMs = second;
            s.reckonedLatitude = latitude;
            s.reckonedLongitude = longitude;
        }
        if (m_own.latitude && s.latitude && !s.ownShip) {
            const core::RangeBearing rb =
                core::RangeBearingCalc(*m_own.latitude, *m_own.longitude, s.reckonedLatitude.value_or(*s.latitude),
                                       s.reckonedLongitude.value_or(*s.longitude));
            s.rangeNm = rb.dRange;
            s.bearingDeg = rb.dBearing >= 360.0 ? rb.dBearing - 360.0 : rb.dBearing;
        }
    }
    if (!withCpa || link.cpaFor == m_ownRevision)
        return;
    link.cpaFor = m_ownRevision;
    s.cpaNm = s.tcpaMin = std::nullopt;
    if (!s.rangeNm || link.fix == Fix::Stale)
        return;
    const double latitude = s.reckonedLatitude.value_or(*s.latitude);
    const double longitude = s.reckonedLongitude.value_or(*s.longitude);

    // CPA on the local plane around the own ship (nm and knots). A station without a
    // course and speed is stationary only when it cannot move (base station, aid);
    // otherwise its CPA is unknown. The own ship without RMC is stationary.
    const bool fixed = s.stationClass == StationClass::BaseStation || s.stationClass == StationClass::AidToNavigation;
    double tvx = 0, tvy = 0;
    if (s.sog && (s.cog || *s.sog == 0.0)) {
        const double c = s.cog.value_or(0) * kDegToRad;
        tvx = *s.sog * std::sin(c);
        tvy = *s.sog * std::cos(c);
    } else if (!fixed) {
        return;
    }
    double ovx = 0, ovy = 0;
    if (m_own.sog && m_own.cog) {
        const double c = *m_own.cog * kDegToRad;
        ovx = *m_own.sog * std::sin(c);
        ovy = *m_own.sog * std::cos(c);
    }
    double dLon = longitude - *m_own.longitude;
    if (dLon > 180)
        dLon -= 360;
    else if (dLon < -180)
        dLon += 360;
    const double x = dLon * 60.0 * std::cos((latitude + *m_own.latitude) * 0.5 * kDegToRad);
    const double y = (latitude - *m_own.latitude) * 60.0;
    const double vx = tvx - ovx, vy = tvy - ovy;
    const double v2 = vx * vx + vy * vy;
    if (v2 < 1e-6) {
        // No relative motion: the distance stays as it is, and there is no time of closest approach.
        s.cpaNm = s.rangeNm;
        return;
    }
    const double tHours = -(x * vx + y * vy) / v2;
    s.cpaNm = std::hypot(x + vx * tHours, y + vy * tHours);
    s.tcpaMin = tHours * 60.0;
}

// Oldest heard first: the walk stops at the first station heard within the removal time.
void StationStore::expire(qint64 nowMs)
{
    m_lastExpireMs = nowMs;
    m_nowMs = nowMs;
    const qint64 limit = qint64(m_limits.removeSeconds) * 1000;
    while (m_oldest >= 0 && nowMs - m_stations[std::size_t(m_oldest)].lastHeardMs >= limit)
        removeAt(m_oldest);
}

void StationStore::clear()
{
    for (Station& s : m_stations)
        keepIdentity(s);
    m_stations.clear();
    m_links.clear();
    m_index.clear();
    m_messages.clear();
    m_oldest = m_newest = -1;
    std::fill(std::begin(m_lastOnPort), std::end(m_lastOnPort), 0u);
    m_selected = 0;
    m_ownMmsi = 0;
    m_droppedForCap = 0;
    m_safety.clear();
    ++m_safetyRevision;
    ++m_layoutRevision;
    ++m_revision;
    for (StationListener* l : m_listeners)
        l->stationsCleared();
}

bool StationStore::isStale(const Station& s, qint64 nowMs) const
{
    return nowMs - s.lastHeardMs >= qint64(m_limits.staleSeconds) * 1000;
}

bool StationStore::isDangerous(const Station& s) const
{
    return !s.ownShip && s.cpaNm && s.tcpaMin && *s.cpaNm < m_limits.cpaAlarmNm && *s.tcpaMin >= 0.0
           && *s.tcpaMin <= m_limits.tcpaAlarmMin;
}

void StationStore::setSelected(std::uint32_t mmsi)
{
    if (mmsi == m_selected)
        return;
    m_selected = mmsi;
    ++m_revision;
    for (StationListener* listener : m_listeners)
        listener->selectionChanged(mmsi);
}

void StationStore::restore(const Station& identity)
{
    const int i = indexOf(identity.mmsi);
    if (i >= 0) {
        Station& s = m_stations[std::size_t(i)];
        // A gap is filled, a known value kept; the type text goes with its code.
        bool bTypeTaken = false;
        ForEachIdentityField([&](const auto& f) {
            auto& field = s.*f.member;
            const auto& from = identity.*f.member;
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QString>) {
                if (f.kept == Kept::Identity && field.isEmpty())
                    field = from;
                else if (f.kept == Kept::TypeText && bTypeTaken)
                    field = from;
            } else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, StationClass>) {
                if (f.kept == Kept::Class && field == StationClass::Other)
                    field = from;
            } else if constexpr (IsOptional<std::decay_t<decltype(field)>>::value) {
                if ((f.kept == Kept::Identity || f.kept == Kept::TypeCode) && !field && from) {
                    field = from;
                    bTypeTaken = f.kept == Kept::TypeCode;
                }
            }
        });
        if (s.voyageTimeMs == 0 && !s.remembered.heardMs)
            s.remembered = VoyageOf(identity);
        changed(s);
        return;
    }
    if (int(m_restored.size()) >= std::max(1, m_limits.maxStations) && !m_restored.count(identity.mmsi))
        return;
    m_restoredIds.set(identity.mmsi, 0);
    m_restored[identity.mmsi] = identity;
}

std::optional<std::pair<double, double>> StationStore::rangeBearingOf(double latitude, double longitude) const
{
    if (!m_own.latitude)
        return std::nullopt;
    const core::RangeBearing rb = core::RangeBearingCalc(*m_own.latitude, *m_own.longitude, latitude, longitude);
    return std::make_pair(rb.dRange, rb.dBearing >= 360.0 ? rb.dBearing - 360.0 : rb.dBearing);
}

// Null and duplicates are ignored, so a listener is not called twice for one event. The pointer is
// not owned: a listener has to be removed before it is destroyed.
void StationStore::addListener(StationListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void StationStore::removeListener(StationListener* listener)
{
    // Removing a listener that was not added does nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

} // namespace stations
