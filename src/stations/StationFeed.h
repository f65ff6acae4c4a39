#pragma once
// What reaches the station store from the input: each completed message with its line's
// time, port and channel, the receiver's signal report of the message before it, the own
// ship (position, with the course and speed of the latest RMC), and the once-a-second
// expiry of a live run. Plain inputs only (sentences as text, local times, positions as
// optionals): the caller knows the ports, the run and where the own position comes from.
//
// Owns: the own course and speed of the latest RMC (the Plot draws them too).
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
    // A "VDO" message, the own vessel's, completed on input port Index in the line of local
    // time lineTime, on channel sChannel.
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
    // Once a second: a live run ages its stations by the clock (now, local time); a
    // playback ages them by its lines' times, which the store does as messages come.
    void stationsTick(const QDateTime& now, bool bLiveRun);
    // A new run: the store empties.
    void stationsClear();

    const std::optional<double>& ownCog() const { return m_ownCog; }
    const std::optional<double>& ownSog() const { return m_ownSog; }

private:
    StationStore& m_stationStore;
    std::optional<double> m_ownCog; // degrees true
    std::optional<double> m_ownSog; // knots
};

} // namespace stations
