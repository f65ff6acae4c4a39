// The window's side of the Stations tab and of the station memory: the tab after the
// designed ones, the store's clock, and the memory read as stations are heard and written at
// most every 10 seconds and at the end of each run.
#include "shell/frmMain.h"

#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/SerialComm.h"
#include "shell/ProfilePlace.h"
#include "stations/view/StationsView.h"
#include "storage/DatabasePlace.h"
#include "storage/StationMemory.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kStationMemoryIntervalMs = 10000;
} // namespace

void frmMain::ComposeStationsTab()
{
    QWidget* page = SSTab->AddPage(QStringLiteral("Stations"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stationsView.reset(new stations::StationsView(
        m_stationStore, [this] { return stationsNowMs(); }, page));
    layout->addWidget(m_stationsView.get());
    // As typing the MMSI into the Targets tab's station box.
    m_stationsView->setPickHandler([this](std::uint32_t mmsi) { cmbTargetTarget->SetText(QString::number(mmsi)); });
}

void frmMain::StationsViewDeleter::operator()(stations::StationsView* view) const { delete view; }

// A playback's stations age by its lines' times, also once it has ended; a live run's by
// the clock.
qint64 frmMain::stationsNowMs()
{
    if (m_runFlags.m_bPlayback || m_runFlags.m_bPlaybackBurst)
        return stations::stationTimeMs(m_dCommTime[0]);
    if (m_bStationsPlaybackClock)
        return m_stationsPlaybackMs;
    return stations::stationTimeMs(platform::Clock::Now());
}

void frmMain::stationsRunEnding()
{
    m_bStationsPlaybackClock = m_runFlags.m_bPlayback || m_runFlags.m_bPlaybackBurst;
    if (m_bStationsPlaybackClock)
        m_stationsPlaybackMs = stations::stationTimeMs(m_dCommTime[0]);
    stationMemorySave();
}

void frmMain::stationMemoryFailed(const QString& sReason)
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
void frmMain::stationMemoryNote(const QString& sLine)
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
    StatusBar->SetPanelText(2, m_sRunFault);
}

void frmMain::stationMemoryOpen()
{
    const QString sPath = s_sStationMemoryFile ? *s_sStationMemoryFile : storage::DatabaseBesideProfile(m_sProfileFile);
    if (sPath.isEmpty())
        return;
    // Beside a profile in the user's configuration folder, which the first save at exit makes.
    if (!s_sStationMemoryFile)
        shell::MakeUserFolderFor(sPath);
    m_stationMemory = std::make_unique<storage::StationMemory>();
    if (!m_stationMemory->open(sPath, s_iStationMemoryKept)) {
        stationMemoryFailed(m_stationMemory->error());
        return;
    }
    // Each station's identity is read when the store takes the station in. A read that
    // fails closes the memory; the next save says so.
    m_stationStore.setRecall([this](std::uint32_t mmsi, stations::Station& into) {
        return m_stationMemory && m_stationMemory->recall(mmsi, into);
    });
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
        connect(m_stationMemoryTimer, &QTimer::timeout, this, &frmMain::stationMemorySave);
    }
    m_stationMemoryTimer->start();
}

void frmMain::stationMemoryClose()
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
void frmMain::stationMemorySave()
{
    if (!m_stationMemory)
        return;
    if (!m_stationMemory->isOpen()) { // a recall failed
        stationMemoryFailed(m_stationMemory->error());
        return;
    }
    if (m_stationMemory->isReadOnly() || m_stationStore.revision() == m_stationMemoryRevision)
        return;
    std::vector<stations::Station> changed;
    for (int i = 0; i < m_stationStore.size(); ++i) {
        const stations::Station& s = m_stationStore.at(i);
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
