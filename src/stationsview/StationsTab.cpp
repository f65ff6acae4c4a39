// The Stations tab after the designed ones, the store's clock, and the station memory read
// as stations are heard and written at most every 10 seconds and at the end of each run.
#include "stationsview/StationsTab.h"

#include "core/ProfileFile.h"
#include "core/RunFlags.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "stations/StationStore.h"
#include "stationsview/StationsView.h"
#include "storage/StationMemory.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace stations {

namespace {
constexpr int kStationMemoryIntervalMs = 10000;
} // namespace

int StationsTab::s_iStationMemoryKept = storage::StationMemory::kDefaultKept;

StationsTab::StationsTab(const StationsTabParts& parts, StationsTabHooks hooks)
    : m_stationStore(parts.store), m_statusBar(parts.statusBar), m_sRunFault(parts.sRunFault),
      m_runFlags(parts.runFlags), m_hooks(std::move(hooks))
{
    auto* layout = new QVBoxLayout(&parts.page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stationsView = std::make_unique<StationsView>(
        m_stationStore, [this] { return stationsNowMs(); }, &parts.page);
    layout->addWidget(m_stationsView.get());
    m_stationsView->setPickHandler([this](std::uint32_t mmsi) { m_hooks.pick(mmsi); });
}

// The store outlives the tab: its recall must not reach this object.
StationsTab::~StationsTab() { m_stationStore.setRecall({}); }

// A playback's stations age by its lines' times, also once it has ended; a live run's by
// the clock.
qint64 StationsTab::stationsNowMs()
{
    if (m_runFlags.m_bPlayback || m_runFlags.m_bPlaybackBurst)
        return stationTimeMs(m_hooks.playbackTime());
    if (m_bStationsPlaybackClock)
        return m_stationsPlaybackMs;
    return stationTimeMs(platform::Clock::Now());
}

void StationsTab::stationsRunStarting()
{
    m_bStationsPlaybackClock = false;
    if (!m_sStationMemoryNote.isEmpty()) {
        m_sRunFault = m_sStationMemoryNote;
        m_statusBar.SetPanelText(2, m_sRunFault);
    }
}

void StationsTab::stationsRunEnding()
{
    m_bStationsPlaybackClock = m_runFlags.m_bPlayback || m_runFlags.m_bPlaybackBurst;
    if (m_bStationsPlaybackClock) {
        m_stationsPlaybackMs = stationTimeMs(m_hooks.playbackTime());
        m_stationStore.setNow(m_stationsPlaybackMs); // dead reckoning to the last line too
    }
    stationMemorySave();
}

void StationsTab::stationMemoryFailed(const QString& sReason)
{
    const QString sLine = QStringLiteral("Station memory off - ") + sReason;
    stationMemoryNote(sLine);
    platform::ErrorLine(sLine);
    m_stationStore.setRecall({});
    m_stationMemory.reset();
    m_stationMemoryMarks.clear();
}

// Panel 2 leads with the memory's state (off, read-only, full) beside the counts, until it
// changes; a Start keeps it.
void StationsTab::stationMemoryNote(const QString& sLine)
{
    QString sRest = m_sRunFault;
    if (!m_sStationMemoryNote.isEmpty() && sRest.startsWith(m_sStationMemoryNote)) {
        sRest.remove(0, m_sStationMemoryNote.size());
        if (sRest.startsWith(QLatin1String("; ")))
            sRest.remove(0, 2);
    }
    m_sStationMemoryNote = sLine;
    m_sRunFault =
        sLine.isEmpty() || sRest.isEmpty() ? QString(sLine + sRest) : QString(sLine + QStringLiteral("; ") + sRest);
    m_statusBar.SetPanelText(2, m_sRunFault);
}

void StationsTab::stationMemoryOpen()
{
    const QString sPath = s_sStationMemoryFile ? *s_sStationMemoryFile : m_hooks.memoryPath();
    if (sPath.isEmpty())
        return;
    m_stationMemory = std::make_unique<storage::StationMemory>();
    if (!m_stationMemory->open(sPath, s_iStationMemoryKept)) {
        stationMemoryFailed(m_stationMemory->error());
        return;
    }
    // Each station's identity is read when the store takes the station in. A read that
    // fails closes the memory; the next save says so.
    m_stationStore.setRecall(
        [this](std::uint32_t mmsi, Station& into) { return m_stationMemory && m_stationMemory->recall(mmsi, into); });
    m_stationMemoryForgotten = 0;
    if (m_stationMemory->isReadOnly()) {
        const QString sLine =
            QStringLiteral("Station memory read-only - ") + QFileInfo(m_stationMemory->path()).absoluteFilePath();
        stationMemoryNote(sLine);
        platform::ErrorLine(sLine);
    }
    m_stationMemoryRevision = m_stationStore.revision();
    if (!m_stationMemoryTimer) {
        m_stationMemoryTimer = new QTimer(this);
        m_stationMemoryTimer->setInterval(kStationMemoryIntervalMs);
        connect(m_stationMemoryTimer, &QTimer::timeout, this, &StationsTab::stationMemorySave);
    }
    m_stationMemoryTimer->start();
}

void StationsTab::stationMemoryClose()
{
    stationMemorySave();
    if (m_stationMemoryTimer)
        m_stationMemoryTimer->stop();
    m_stationStore.setRecall({});
    m_stationMemory.reset();
    m_stationMemoryMarks.clear();
}

// The stations changed since the last save, in one transaction; the message counts they
// add are those heard since.
void StationsTab::stationMemorySave()
{
    if (!m_stationMemory)
        return;
    if (!m_stationMemory->isOpen()) { // a recall failed
        stationMemoryFailed(m_stationMemory->error());
        return;
    }
    if (m_stationMemory->isReadOnly() || m_stationStore.revision() == m_stationMemoryRevision)
        return;
    std::vector<Station> changed;
    for (int i = 0; i < m_stationStore.size(); ++i) {
        const Station& s = m_stationStore.at(i);
        if (s.revision <= m_stationMemoryRevision)
            continue;
        StationMemoryMark& mark = m_stationMemoryMarks[s.mmsi];
        if (mark.firstHeardMs != s.firstHeardMs) // new in the store since the last save
            mark = StationMemoryMark{s.firstHeardMs, 0};
        changed.push_back(s);
        changed.back().messages = s.messages - std::min(mark.messages, s.messages);
        mark.messages = s.messages;
    }
    m_stationMemoryRevision = m_stationStore.revision();
    // Marks of stations that left the store are spent: their counts are saved.
    if (m_stationMemoryMarks.size() > std::size_t(m_stationStore.size()) + 1024) {
        for (auto it = m_stationMemoryMarks.begin(); it != m_stationMemoryMarks.end();)
            it = m_stationStore.indexOf(it->first) < 0 ? m_stationMemoryMarks.erase(it) : std::next(it);
    }
    if (!m_stationMemory->save(changed)) {
        stationMemoryFailed(m_stationMemory->error());
        return;
    }
    if (m_stationMemory->forgotten() != m_stationMemoryForgotten) {
        m_stationMemoryForgotten = m_stationMemory->forgotten();
        const QLocale english(QLocale::English);
        const QString sLine =
            QStringLiteral("Station memory full - %1 stations heard longest ago forgotten, %2 kept")
                .arg(english.toString(m_stationMemoryForgotten), english.toString(m_stationMemory->kept()));
        stationMemoryNote(sLine);
        platform::ErrorLine(sLine);
    }
}

void StationsTab::stationsLayoutLoad(const core::ProfileFile& profile)
{
    const QString sSection = QString::fromLatin1(StationsView::kProfileSection);
    m_stationsView->applyLayoutSettings([&](const QString& sKey) -> std::optional<QString> {
        QString sValue;
        if (profile.ReadString(sSection, sKey, sValue) <= 0)
            return std::nullopt;
        return sValue;
    });
}

void StationsTab::stationsLayoutWrite(core::ProfileFile& profile) const
{
    const QString sSection = QString::fromLatin1(StationsView::kProfileSection);
    for (const auto& [sKey, sValue] : m_stationsView->layoutSettings())
        profile.WriteString(sSection, sKey, sValue);
}

} // namespace stations
