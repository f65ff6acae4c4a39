#pragma once
// What reaches the station store from the input: each completed message with its line's
// time, port and channel, the receiver's signal report of the message before it, the own
// ship (position, with the course and speed of the latest RMC), the own vessel's
// transponder reports, and the once-a-second expiry of a live run.
//
// The own position is the GPS's (GLL, RMC or the GPS tab's boxes) unless no GLL or RMC fix
// came for kFixLapseMs before an own report with a position: that report's position,
// course and speed then take over until the next fix. Plain inputs only (sentences as text, local times, positions as
// optionals): the caller knows the ports, the run and where the own position comes from.
//
// Owns: the own course and speed (the Plot draws them too), the own vessel's heading and
// which source the own position is.
// Uses: the station store.

#include <QString>
#include <QStringView>

#include <optional>

class QDateTime;

namespace core {
struct AisDecoded;
} // namespace core

namespace stations {

class StationStore;

class StationFeed {
public:
    explicit StationFeed(StationStore& store);
    StationFeed(const StationFeed&) = delete;
    StationFeed& operator=(const StationFeed&) = delete;

    // A completed message heard on input port Index in the line of local time lineTime;
    // the first character of sChannel is its channel (empty: none).
    void stationsAddMessage(short Index, const QDateTime& lineTime, const QString& sChannel,
                            const core::AisDecoded& message);
    // A completed message the own vessel's transponder reported, on port Index in the line of
    // local time lineTime: its station is the own ship's row.
    void stationsAddOwnMessage(short Index, const QDateTime& lineTime, const QString& sChannel,
                               const core::AisDecoded& message);
    // "$PNMLS,<signal>,<threshold>,...", the report of the last message on port Index:
    // signal in dBm, and its margin over the detection threshold as the signal-to-noise
    // ratio (none without a threshold).
    void stationsAddSignal(short Index, QStringView sSentence);
    // "$--RMC,time,A,lat,N,lon,W,speed,course,...": own speed (knots) and course (degrees
    // true), each none when its field is not a number; passed on with the own position as
    // it stands (degrees, none while unknown).
    void stationsRmc(QStringView sSentence, std::optional<double> latitude, std::optional<double> longitude);
    // The own position changed (degrees, none while unknown); course and speed stay.
    void stationsOwnShip(std::optional<double> latitude, std::optional<double> longitude);
    // A GLL or RMC fix in the line of local time lineTime: the GPS position is the own one.
    void stationsFix(const QDateTime& lineTime);
    // Once a second: a live run ages its stations by the clock (now, local time); a
    // playback ages them by its lines' times, which the store does as messages come.
    void stationsTick(const QDateTime& now, bool bLiveRun);
    // A new run: the store empties, and the own position is the GPS's until an own report.
    void stationsClear();

    static constexpr qint64 kFixLapseMs = 30000;

    // The own course and speed as the store takes them: the latest RMC's, or the own
    // report's while its position is the own one.
    const std::optional<double>& ownCog() const { return m_ownCog; }
    const std::optional<double>& ownSog() const { return m_ownSog; }
    // Where the own vessel's bow points (degrees true): its reported heading, else its
    // course; none before an own report has either.
    std::optional<double> ownHeading() const;
    // Whether the own report's position is the own position.
    bool ownFromReport() const { return m_bFromReport; }

private:
    void gpsBack();

    StationStore& m_stationStore;
    std::optional<double> m_ownCog;      // degrees true
    std::optional<double> m_ownSog;      // knots
    std::optional<double> m_rmcCog;      // the latest RMC's, degrees true
    std::optional<double> m_rmcSog;      // knots
    std::optional<double> m_gpsLatitude; // degrees, as the GPS gave it
    std::optional<double> m_gpsLongitude;
    std::optional<qint64> m_lastFixMs; // line time of the latest GLL or RMC fix (stationTimeMs)
    bool m_bFromReport = false;
    std::optional<int> m_reportHeading; // degrees true, the latest own report's
    std::optional<double> m_reportCog;  // degrees true
};

} // namespace stations
