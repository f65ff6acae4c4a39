#pragma once
// One record per station (MMSI) heard on either input port, live or played back: its
// class, identity, latest state, reception and range, bearing and CPA/TCPA from the
// own ship. Qt Core only: the window hands it each completed message and each receiver
// signal report; it never reads a control. Views poll revision() and layoutRevision()
// at their paced flush instead of being told of every message.
//
// Times are milliseconds since the epoch from the caller's clock (the line's stamp);
// the store only compares and subtracts them.

#include "stations/FlatIndex.h"
#include "stations/StationMessages.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {
struct AisBuffer;
struct AisDecoded;
} // namespace core

namespace stations {

// A local date and time as the window hands it to the store: its wall-clock reading in
// milliseconds since 1970-01-01 00:00, without a time-zone lookup per message.
inline qint64 stationTimeMs(const QDateTime& localTime)
{
    if (!localTime.isValid())
        return 0;
    return (localTime.date().toJulianDay() - 2440588) * 86400000LL + localTime.time().msecsSinceStartOfDay();
}

// The values are kept in marvolt.db: new classes are appended, never inserted.
enum class StationClass { A, B, BaseStation, AidToNavigation, SarAircraft, Other, AisSart, Mob, Epirb };

// A distress device's (or any station's) state from its reports: a navigational status of
// 14 ("active") or a safety text "... ACTIVE" is Active, a status of 15 or a text with
// "TEST" is Test, which raises no alarm.
enum class Distress { None, Active, Test };

// A safety-related message (type 12, addressed, or 14, broadcast) as it was received.
struct SafetyMessage {
    qint64 timeMs = 0; // reception time, the caller's clock
    std::uint32_t mmsi = 0;
    std::optional<std::uint32_t> destination; // type 12 only
    int sequence = 0;                         // 0..3
    QString text;                             // six-bit text, trailing blanks dropped
    int port = 0;
    QChar channel;
};

// The class of a distress device by its MMSI (970xxxxxx AIS-SART, 972xxxxxx MOB, 974xxxxxx
// EPIRB), whatever message it sends; nullopt for any other MMSI.
inline std::optional<StationClass> distressClassOf(std::uint32_t mmsi)
{
    switch (mmsi / 1000000) {
    case 970: return StationClass::AisSart;
    case 972: return StationClass::Mob;
    case 974: return StationClass::Epirb;
    default: return std::nullopt;
    }
}

// Voyage data a station sent before it was heard in this run (kept by the station memory, or
// when it left the store): not current, so kept apart from the station's own, with the time
// it was heard.
struct RememberedVoyage {
    QString destination;
    QString eta;
    std::optional<double> draught; // m
    qint64 heardMs = 0;            // when the station sent it; 0: nothing remembered
};

struct Station {
    std::uint32_t mmsi = 0;
    StationClass stationClass = StationClass::Other;

    // Identity (types 5, 19, 21, 24). Empty / nullopt when unknown.
    QString name;
    QString callSign;
    std::optional<std::uint32_t> imo;
    std::optional<int> shipTypeCode; // 0..99 (types 5, 19, 24B); aid type 0..31 for type 21
    QString shipType;                // text of shipTypeCode, or the aid-to-navigation type text
    std::optional<double> length;    // m, bow + stern
    std::optional<double> beam;      // m, port + starboard
    std::optional<double> draught;   // m
    QString destination;
    QString eta;                             // "MM-DD hh:mm" ("MM-DD" without a time), empty when not available
    qint64 voyageTimeMs = 0;                 // time of the latest type 5 (draught, destination, ETA) heard, 0 when none
    RememberedVoyage remembered;             // until the station sends its own (voyageTimeMs set)
    QString flag;                            // country of the MMSI's MID, empty when none
    QString vendorId;                        // type 24B
    std::optional<std::uint32_t> motherShip; // type 24B, auxiliary craft
    std::optional<double> altitude;          // m, type 9
    std::optional<bool> offPosition;         // type 21
    std::optional<bool> virtualAid;          // type 21
    std::optional<int> aisVersion;           // type 5, 0..3
    std::optional<int> epfd;                 // type of position fixing device (core::AisEpfdText)
    std::optional<qint64> reportedUtcMs;     // UTC date and time a type 4 or 11 reported, ms since the epoch

    // Latest state.
    std::optional<double> latitude;   // degrees, north positive, within +-90
    std::optional<double> longitude;  // degrees, east positive, within +-180
    qint64 positionTimeMs = 0;        // time of the latest position, 0 when none
    std::optional<double> sog;        // knots
    std::optional<double> cog;        // degrees true
    std::optional<int> heading;       // degrees true
    std::optional<double> rateOfTurn; // degrees per minute, signed (right positive)
    QString navStatus;                // ITU-R M.1371 navigational status text
    std::optional<int> navStatusCode; // 0..14 (15, not defined, is nullopt)
    std::optional<bool> accuracy;     // position accuracy: true better than 10 m
    std::optional<int> timeStamp;     // UTC second of the latest report, 0..59

    // Reception.
    qint64 firstHeardMs = 0;
    qint64 lastHeardMs = 0;
    std::uint32_t messages = 0;
    std::uint64_t messageTypes = 0;  // bit n set when message type n was heard
    QChar channel;                   // 'A', 'B' or null
    int port = 0;                    // input port index of the latest message
    QString source;                  // the tag-block source (`s:`) it was last heard from; empty when none
    std::optional<double> signalDbm; // from the receiver report after the message
    std::optional<double> snr;       // dB

    // The own vessel, from its transponder's own reports: never dangerous, no range, bearing
    // or CPA from itself, not counted among the stations heard and not told to listeners.
    bool ownShip = false;

    Distress distress = Distress::None;
    qint64 distressMs = 0; // time distress last changed, 0 when None

    // From the own ship (nullopt without an own position or a station position).
    std::optional<double> rangeNm;
    std::optional<double> bearingDeg;
    std::optional<double> cpaNm;
    std::optional<double> tcpaMin; // negative when the closest point is past

    // The position range, bearing and CPA/TCPA are worked from while the station moves (SOG
    // at least StationStore::kMovingKnots with a course) and its position is younger than
    // the stale time: the reported one carried along COG at SOG to reckonedMs, the store's
    // clock in whole seconds. 0 and nullopt: they are worked from the reported position.
    qint64 reckonedMs = 0;
    std::optional<double> reckonedLatitude;
    std::optional<double> reckonedLongitude;
    bool deadReckoned() const { return reckonedMs != 0; }
    // Whole seconds the position was carried, 0 when it is not dead-reckoned.
    qint64 reckonedSeconds() const { return reckonedMs ? (reckonedMs - positionTimeMs) / 1000 : 0; }

    quint64 revision = 0; // store revision of this station's latest change
};

struct StationLimits {
    int staleSeconds = 600;     // not heard for this long: stale
    int removeSeconds = 3600;   // not heard for this long: removed
    int maxStations = 10000;    // beyond this the longest unheard station goes
    double cpaAlarmNm = 0.5;    // dangerous: CPA below this ...
    double tcpaAlarmMin = 30.0; // ... with TCPA in [0, this]
};

// Told of each message and each signal report, after the station is updated. In these
// calls range and bearing are up to date; CPA and TCPA are brought up to date when the
// station is read through at() or find(). Both are at the store's clock (nowMs()).
struct StationListener {
    virtual ~StationListener() = default;
    virtual void messageAdded(const Station&, int /*messageType*/, int /*port*/, QChar /*channel*/, qint64 /*timeMs*/)
    {}
    virtual void signalAdded(const Station&, double /*dbm*/, int /*port*/) {}
    virtual void stationsCleared() {}
    // Before a station leaves the store (not heard for the removal time, or the cap).
    virtual void stationRemoved(const Station&) {}
    // The selection shared by the window's views changed (0: none).
    virtual void selectionChanged(std::uint32_t /*mmsi*/) {}
    // A station's distress state changed (Station::distress, Station::distressMs).
    virtual void distressChanged(const Station&) {}
    // A safety-related message arrived from `from` (already updated with the message).
    virtual void safetyMessageAdded(const SafetyMessage&, const Station& /*from*/) {}
    // A type 4 or 11 gave the station's UTC (after messageAdded): its clock offset
    // (clockOffsetMs), nullopt when the UTC was not available.
    virtual void clockReported(const Station&, std::optional<qint64> /*offsetMs*/) {}
};

class StationStore {
public:
    // Slower, or without a course (COG 360) or speed (SOG 102.3), a station is not
    // dead-reckoned: at rest its reported course and speed are mostly noise.
    static constexpr double kMovingKnots = 0.5;

    explicit StationStore(StationLimits limits = {});

    void setLimits(const StationLimits& limits);
    const StationLimits& limits() const { return m_limits; }

    // A completed message of `payload` (AisMessageId gives its type), received at
    // `timeMs` on input port `port` on `channel` ('A', 'B' or null).
    void addMessage(const core::AisBuffer& payload, qint64 timeMs, int port, QChar channel);
    // The same message decoded once for every reader (core::AisDecodeFields).
    void addMessage(const core::AisDecoded& message, qint64 timeMs, int port, QChar channel);
    // The source (a feed's tag-block `s:`) of the messages added after it, empty for none; a
    // station keeps the last source it was heard from.
    void setLineSource(const QString& sSource) { m_lineSource = sSource; }
    // A completed message of the own vessel's transponder: its station is the own ship's
    // row (one at a time: a report of another MMSI moves the mark to it).
    void addOwnMessage(const core::AisDecoded& message, qint64 timeMs, int port, QChar channel);
    // The own ship's MMSI (0: none in the store).
    std::uint32_t ownMmsi() const { return m_ownMmsi; }
    // The stations heard, the own ship's row left out.
    int heardCount() const { return size() - (m_ownMmsi ? 1 : 0); }
    // The signal level the receiver reports for the latest message on `port`.
    void addSignal(int port, double dbm, std::optional<double> snr);
    // The own ship: position in degrees, course in degrees, speed in knots. Without a
    // course and speed (no RMC) the own ship is taken as stationary.
    void setOwnShip(std::optional<double> latitude, std::optional<double> longitude, std::optional<double> cog,
                    std::optional<double> sog);
    // Removes stations not heard for removeSeconds before `nowMs`, oldest heard first
    // (a station is kept while one heard before it is). addMessage does it too, once
    // per second of message time, so a burst playback ages as it goes.
    void expire(qint64 nowMs);
    // The store's clock, which dead reckoning runs to: the time of the latest message or
    // expire(), or of setNow() (a playback's last line). Derived values follow it at most
    // once per second of it.
    void setNow(qint64 nowMs) { m_nowMs = nowMs; }
    qint64 nowMs() const { return m_nowMs; }
    // Empties the store. The identity of a station that leaves the store (cleared,
    // expired or over the cap) is kept as if restored (see restore).
    void clear();

    bool isStale(const Station& s, qint64 nowMs) const;
    bool isDangerous(const Station& s) const;

    // Stations in a dense order that changes only with layoutRevision().
    int size() const { return int(m_stations.size()); }
    // Range, bearing and CPA/TCPA are brought up to date when a station is read: for the
    // own ship as it is and the station's position at the store's clock (dead-reckoned,
    // see Station::reckonedMs); a position older than the stale time gives no CPA/TCPA.
    const Station& at(int index) const;
    const Station* find(std::uint32_t mmsi) const;
    int indexOf(std::uint32_t mmsi) const; // -1 when absent

    // Stations that left the store for maxStations since it was last cleared (heard in
    // this run, then dropped to make room for another).
    qint64 droppedForCap() const { return m_droppedForCap; }

    // Raised by every change; layoutRevision() only when stations come or go.
    quint64 revision() const { return m_revision; }
    quint64 layoutRevision() const { return m_layoutRevision; }

    // The station selected in the window's views (0: none); shared by all of them.
    void setSelected(std::uint32_t mmsi);
    std::uint32_t selected() const { return m_selected; }

    // Identity from the station memory, for a station not heard yet in this run:
    // shown with its name at once, not counted as heard. Kept aside until the station is
    // heard (at most maxStations of them); a station already heard takes the fields it
    // lacks. The identity (the class, identity and type fields of stations::kIdentityFields,
    // in IdentityFields.h) is taken as current; its voyage data (remembered, or its own when
    // it has a time) only as remembered, and only by a station that has sent none of its own.
    void restore(const Station& identity);
    // Asked for the remembered identity of each station the store takes in (not one kept
    // aside by restore or by leaving); fills `into` as restore's argument and says whether
    // there is one. Empty: none asked.
    using Recall = std::function<bool(std::uint32_t mmsi, Station& into)>;
    void setRecall(Recall recall) { m_recall = std::move(recall); }

    // The safety messages heard (types 12 and 14; the own ship's left out), oldest first: the
    // latest kSafetyKept of them since the store was last cleared.
    static constexpr int kSafetyKept = 500;
    const std::deque<SafetyMessage>& safetyMessages() const { return m_safety; }
    // Raised by every safety message kept and by clear().
    quint64 safetyRevision() const { return m_safetyRevision; }
    // What stations sent besides their reports (StationMessages.h).
    const StationMessageTable& messages() const { return m_messages; }
    // Range (nm) and bearing (degrees true) of a point from the own ship; nullopt without
    // an own position.
    std::optional<std::pair<double, double>> rangeBearingOf(double latitude, double longitude) const;

    void addListener(StationListener* listener);
    void removeListener(StationListener* listener);

private:
    // How a station's position stands at the store's clock, for its derived fields.
    enum class Fix : std::uint8_t {
        Reported, // as reported: younger than a second, or not moving
        Reckoned, // dead-reckoned (Station::reckonedMs)
        Stale,    // older than the stale time: range and bearing as reported, no CPA/TCPA
    };

    // Per station, beside it: its place in the heard order (oldest first, for the cap)
    // and what its derived fields were computed for.
    struct Link {
        int older = -1;
        int newer = -1;
        quint64 rangeFor = 0; // m_ownRevision range and bearing were computed for, 0: stale
        quint64 cpaFor = 0;   // the same for CPA and TCPA
        int etaCode = -2;     // packed month, day, hour, minute of `eta`; -1 none, -2 not yet read
        // The Fix the derived fields were computed for (with Station::reckonedMs, their second).
        Fix fix = Fix::Reported;
    };
    static constexpr int kPorts = 4;

    int create(std::uint32_t mmsi, qint64 timeMs);
    void removeAt(int index);
    void keepIdentity(Station& s);
    static void takeIdentity(Station& s, const Station& from);
    void unlink(int index);
    void linkNewest(int index);
    void refresh(int index, bool withCpa) const;
    Fix fixAt(const Station& s, qint64 secondMs) const;
    int enter(const core::AisDecoded& m, qint64 timeMs, int port, QChar channel);
    void decode(Station& s, Link& link, const core::AisDecoded& m);
    void changed(Station& s);

    StationLimits m_limits;
    mutable std::vector<Station> m_stations;
    mutable std::vector<Link> m_links;
    FlatIndex m_index;
    std::unordered_map<std::uint32_t, Station> m_restored;
    // The MMSIs of m_restored in 8 bytes each: a new station looks here first, not in the
    // map's scattered nodes of whole stations.
    FlatIndex m_restoredIds;
    Recall m_recall;
    int m_oldest = -1;
    int m_newest = -1;
    quint64 m_revision = 0;
    quint64 m_layoutRevision = 0;
    std::uint32_t m_selected = 0;
    std::uint32_t m_ownMmsi = 0;
    std::vector<StationListener*> m_listeners;
    std::uint32_t m_lastOnPort[kPorts] = {};
    QString m_lineSource; // see setLineSource
    qint64 m_lastExpireMs = 0;
    qint64 m_nowMs = 0; // see setNow
    qint64 m_droppedForCap = 0;
    std::deque<SafetyMessage> m_safety; // see safetyMessages
    quint64 m_safetyRevision = 0;
    // What the latest enter() found beyond the station's fields, for addMessage to tell.
    std::optional<SafetyMessage> m_enteredSafety;
    bool m_enteredDistressChange = false;
    StationMessageTable m_messages;
    bool m_clockReported = false; // the message being entered gave a UTC

    struct OwnShip {
        std::optional<double> latitude;
        std::optional<double> longitude;
        std::optional<double> cog;
        std::optional<double> sog;
    } m_own;
    quint64 m_ownRevision = 1;
};

} // namespace stations
