/*
 * Takes in counts of lines, status reports, fixes and AIS messages as they come, and leaves the
 * clock work to CheckAlarms, which compares each total with the one it saw last. A total that
 * moved counts as news at the time of that check, for the port's stamps, the alarm rules or both.
 * The all-time coverage goes its own way: OpenMemory restores it and starts the save timer, and
 * SaveMemory writes it when its revision differs from the one last kept.
 */
#include "reception/Reception.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialComm.h"
#include "storage/ReceptionMemory.h"

#include <algorithm>

namespace reception {

namespace {
qint64 NowMs() { return platform::Clock::Now().toMSecsSinceEpoch(); }
} // namespace

Reception::Reception(QObject* parent) : QObject(parent)
{
    m_alarmTimer.setInterval(1000);
    connect(&m_alarmTimer, &QTimer::timeout, this, [this] { CheckAlarms(); });
    m_alarmTimer.start();
    // Only set up here: OpenMemory starts this timer once a memory has been read.
    m_saveTimer.setInterval(kSaveIntervalMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { SaveMemory(); });
}

Reception::~Reception()
{
    if (onDestroy)
        onDestroy();
    SaveMemory();
}

void Reception::PortEvent(int port, int eventCode, quint64 count)
{
    m_ports.Event(port, eventCode, count);
    ++m_revision;
    // A lost device is an alarm at once, not at the next tick; the ports watched are
    // brought up to date first, so that the loss counts for this run.
    const bool bLost = eventCode == platform::comEventDeviceLost || eventCode == platform::comEventConnectionLost;
    if (!bLost && eventCode != platform::comEventConnected && eventCode != platform::comEventDeviceBack)
        return;
    if (openPorts)
        m_alarms.SetOpen(openPorts(), NowMs());
    if (bLost)
        m_alarms.DeviceLost(port);
    else
        m_alarms.DeviceBack(port);
    CheckAlarms();
}

void Reception::RunStarted()
{
    // Nothing is watched until the next tick sees the run's ports: their waits and losses
    // start afresh even when the last run ended within the same second.
    m_alarms.SetOpen({}, NowMs());
    m_alarms.ClearClocks();
    m_ports.Clear();
    m_sourceLines.clear();
    // Cleared together with the port counts: with 120 left here, a count restarted at 0 would
    // differ and the next tick would report a line that never came.
    m_tickLines = {};
    m_tickStatus = {};
    m_stats.ClearRun();
    ++m_revision;
}

void Reception::messageAdded(const stations::Station& station, int messageType, int port, QChar channel, qint64 timeMs)
{
    m_stats.messageAdded(station, messageType, port, channel, timeMs);
    ++m_aisMessages;
    ++m_revision;
}

void Reception::signalAdded(const stations::Station& station, double dbm, int port)
{
    m_stats.signalAdded(station, dbm, port);
    ++m_revision;
}

void Reception::clockReported(const stations::Station& station, std::optional<qint64> offsetMs)
{
    if (station.stationClass == stations::StationClass::BaseStation)
        m_alarms.BaseStationClock(station.mmsi, offsetMs, NowMs());
}

void Reception::CheckAlarms()
{
    const qint64 now = NowMs();
    if (openPorts)
        m_alarms.SetOpen(openPorts(), now);
    for (int i = 0; i < PortCounter::kPorts; ++i) {
        const PortCounts& n = m_ports.at(i);
        const size_t k = static_cast<size_t>(i);
        const bool line = n.received != m_tickLines[k];
        const bool status = n.statusReports != m_tickStatus[k];
        // When the count goes from 120 to 135, the alarms hear of one arrival at this tick, not
        // fifteen.
        if (line)
            m_alarms.Line(i, now);
        // SetTimes takes both stamps, so the one without news is handed its old value.
        if (line || status)
            m_ports.SetTimes(i, line ? now : n.lastLineMs, status ? now : n.lastStatusMs);
        m_tickLines[k] = n.received;
        m_tickStatus[k] = n.statusReports;
    }
    if (m_fixes != m_tickFixes)
        m_alarms.Fix(now);
    if (m_aisMessages != m_tickAisMessages)
        m_alarms.AisMessage(now);
    m_tickFixes = m_fixes;
    m_tickAisMessages = m_aisMessages;
    QStringList texts = m_alarms.Current(now);
    if (texts == m_alarmTexts)
        return;
    // Stored before the hook runs, so alarmTexts() already agrees with what the hook is given.
    m_alarmTexts = std::move(texts);
    if (onAlarms)
        onAlarms(m_alarmTexts);
}

QString Reception::OpenMemory(const QString& path)
{
    m_saveTimer.stop();
    m_memory.reset();
    if (path.isEmpty())
        return QString();
    m_memory = std::make_unique<storage::ReceptionMemory>(path);
    if (!m_memory->isOpen())
        return m_memory->error();
    if (const std::optional<storage::ReceptionMemory::Ranges> kept = m_memory->Load(Coverage::kSectors)) {
        Coverage::Sectors sectors{};
        // Relies on Load returning no more than the kSectors values asked for; after a shorter
        // result the remaining sectors stay 0.
        std::copy(kept->begin(), kept->end(), sectors.begin());
        m_stats.coverage().RestoreAllTime(sectors);
    }
    if (!m_memory->isOpen())
        return m_memory->error();
    // Read after RestoreAllTime, which raises the revision; taken earlier, the first save would
    // write back what was just loaded.
    m_savedRevision = m_stats.coverage().AllTimeRevision();
    m_saveTimer.start();
    return QString();
}

bool Reception::memoryOpen() const { return m_memory && m_memory->isOpen(); }

QString Reception::memoryPath() const { return memoryOpen() ? m_memory->path() : QString(); }

void Reception::SaveMemory()
{
    if (!memoryOpen() || m_stats.coverage().AllTimeRevision() == m_savedRevision)
        return;
    const Coverage::Sectors& allTime = m_stats.coverage().AllTime();
    if (m_memory->Save(storage::ReceptionMemory::Ranges(allTime.begin(), allTime.end()))) {
        m_savedRevision = m_stats.coverage().AllTimeRevision();
        return;
    }
    // Once, then the program goes on without the kept coverage.
    platform::ErrorLine(QStringLiteral("reception statistics not kept: ") + m_memory->error());
    // Only the periodic writes end: the saved revision has not moved, so a reset or the destructor
    // tries again if the memory is still open.
    m_saveTimer.stop();
}

void Reception::ResetStatistics(bool keepAllTime)
{
    m_ports.Clear();
    m_sourceLines.clear();
    m_tickLines = {};
    m_tickStatus = {};
    m_stats.ClearRun();
    if (!keepAllTime)
        m_stats.coverage().ClearAll();
    m_resetAt = platform::Clock::Now();
    ++m_revision;
    // ClearAll raises the coverage revision, so the cleared ranges are written now, not at the
    // next save; with keepAllTime this writes only changes still waiting.
    SaveMemory();
}

} // namespace reception
