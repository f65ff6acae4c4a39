#pragma once
// The health of the installation, fed by the window: per-port counts, the statistics of
// what the station store hears, the alarms, and the all-time coverage kept on disk.
// Owns its counters, statistics and alarm rules and a one-second tick; uses the station
// store (as one of its listeners), the window's hooks below, platform::Clock, and
// storage::ReceptionMemory for the kept coverage. Paints nothing: the Reception tab
// (pictures::ReceptionTab) shows it.

#include "reception/Alarms.h"
#include "reception/PortCounts.h"
#include "reception/ReceptionStats.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace storage {
class ReceptionMemory;
}

namespace reception {

class Reception : public QObject, public stations::StationListener {
public:
    // Least time between two writes of the kept coverage.
    static constexpr int kSaveIntervalMs = 10 * 1000;

    explicit Reception(QObject* parent = nullptr);
    ~Reception() override; // writes what is not yet kept

    // ---- from the window's input path: counts only, so a line costs next to nothing;
    // the one-second tick reads the clock (platform::Clock) and stamps what came.
    void Line(int port, LineOutcome outcome)
    {
        m_ports.Line(port, outcome);
        ++m_revision;
    }
    // A line of a feed whose tag block names its source (`s:`), on any port.
    void SourceLine(int port, const QString& sSource)
    {
        Q_UNUSED(port);
        ++m_sourceLines[sSource];
        ++m_revision;
    }
    void PortEvent(int port, int eventCode, quint64 count = 1);
    void StatusReport(int port)
    {
        m_ports.StatusReport(port);
        ++m_revision;
    }
    void Fix() { ++m_fixes; }
    // Start (or a playback) clears what counts since Start.
    void RunStarted();

    // ---- from the station store
    void messageAdded(const stations::Station& station, int messageType, int port, QChar channel,
                      qint64 timeMs) override;
    void signalAdded(const stations::Station& station, double dbm, int port) override;
    // A base station's clock offset, for the clock alarm.
    void clockReported(const stations::Station& station, std::optional<qint64> offsetMs) override;

    // Whether the own position is known (ranges need it), asked when the coverage chart
    // says why it is empty.
    std::function<bool()> ownPosition;
    // Which input ports are open, asked once a second for the alarms.
    std::function<std::array<bool, 2>()> openPorts;
    // Told when the alarms change.
    std::function<void(const QStringList&)> onAlarms;
    // Called first on destruction (the owner stops the store telling it).
    std::function<void()> onDestroy;
    // Stamps what came since the last tick and works the alarms out (the one-second tick
    // does it too).
    void CheckAlarms();
    const QStringList& alarmTexts() const { return m_alarmTexts; }

    // Reads the kept coverage from `path` (empty: none); returns the failure, empty when
    // all went well.
    QString OpenMemory(const QString& path);
    // Writes the coverage when it changed since the last write.
    void SaveMemory();
    bool memoryOpen() const;
    // The database the all-time coverage is kept in; empty when none is open.
    QString memoryPath() const;
    // Everything counted; the all-time coverage (and what is kept of it) too unless
    // keepAllTime.
    void ResetStatistics(bool keepAllTime = false);
    // The clock's time of the last reset; invalid when there was none.
    const QDateTime& resetAt() const { return m_resetAt; }

    ReceptionStats& stats() { return m_stats; }
    const ReceptionStats& stats() const { return m_stats; }
    const PortCounter& ports() const { return m_ports; }
    // Lines per tag-block source since Start, by source name.
    const QMap<QString, quint64>& sourceLines() const { return m_sourceLines; }
    AlarmWatch& alarms() { return m_alarms; }
    // Raised by every count and every message.
    quint64 revision() const { return m_revision; }

private:
    ReceptionStats m_stats;
    PortCounter m_ports;
    QMap<QString, quint64> m_sourceLines;
    AlarmWatch m_alarms;
    QStringList m_alarmTexts;
    // What the last tick saw: lines and status reports per port, fixes, AIS messages.
    std::array<quint64, PortCounter::kPorts> m_tickLines{};
    std::array<quint64, PortCounter::kPorts> m_tickStatus{};
    quint64 m_fixes = 0;
    quint64 m_tickFixes = 0;
    quint64 m_aisMessages = 0;
    quint64 m_tickAisMessages = 0;
    std::unique_ptr<storage::ReceptionMemory> m_memory;
    quint64 m_savedRevision = 0;
    quint64 m_revision = 0;
    QDateTime m_resetAt;
    QTimer m_alarmTimer;
    QTimer m_saveTimer;
};

} // namespace reception
