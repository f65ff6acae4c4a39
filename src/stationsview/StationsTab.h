#pragma once
// The Stations tab and the station memory's window side: the tab's view of the station
// store, the store's clock, and the memory read as stations are heard and written at most
// every 10 seconds and at the end of each run.
//
// Owns: the tab's view (m_stationsView), the station memory (m_stationMemory, which the
// reception statistics also read through stationMemory()), the memory's save timer, the
// store revision of the last save, the per-station marks that make each save add only the
// messages heard since, the memory's note in panel 2, and where an ended playback's time
// stands.
// Uses: the station store, the tab's page, the status bar (panel 2) and the window's run
// fault text it leads, the run flags, and through StationsTabHooks the playback's line
// time, the Targets tab's station box, and the memory's place beside the profile.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QDateTime;
class QTimer;
class QWidget;

namespace core {
class ProfileFile;
struct RunFlags;
} // namespace core
namespace platform {
class StatusBar;
} // namespace platform
namespace storage {
class StationMemory;
} // namespace storage

namespace stations {

class StationStore;
class StationsView;

// What the tab reads and owns elsewhere; the window owns them and outlives the tab.
struct StationsTabParts {
    StationStore& store;
    QWidget& page; // the Stations tab's page, empty
    platform::StatusBar& statusBar;
    QString& sRunFault; // panel 2's text, which the memory's note leads
    const core::RunFlags& runFlags;
};

// What the tab calls in the other subsystems. Every hook is set.
struct StationsTabHooks {
    // The time of input port 0's current line (a playback's clock).
    std::function<const QDateTime&()> playbackTime;
    // A station picked in the tab: as typing its MMSI into the Targets tab's station box.
    std::function<void(std::uint32_t mmsi)> pick;
    // The memory's file where the window keeps it (its folder made where needed), read
    // unless s_sStationMemoryFile is set; empty keeps none.
    std::function<QString()> memoryPath;
};

class StationsTab : public QObject {
    Q_OBJECT
public:
    StationsTab(const StationsTabParts& parts, StationsTabHooks hooks);
    ~StationsTab() override;
    StationsTab(const StationsTab&) = delete;
    StationsTab& operator=(const StationsTab&) = delete;

    // The store's clock, milliseconds since the epoch.
    qint64 stationsNowMs();
    void stationsRunEnding();
    // At Start: the new run's stations age by its own clock (where an ended playback's
    // time stood counts no more), and the memory's state stays in panel 2 beside the new
    // run's counts.
    void stationsRunStarting();

    void stationMemoryOpen();
    void stationMemorySave();
    void stationMemoryClose(); // saved, then the file is free for the next copy
    // The memory's state as panel 2 leads with it; empty while there is nothing to say.
    const QString& stationMemoryNote() const { return m_sStationMemoryNote; }
    // The station memory; null while none is kept (none asked for, or it failed).
    const storage::StationMemory* stationMemory() const { return m_stationMemory.get(); }
    // The timer whose tick saves the memory (null while none is kept).
    QTimer* stationMemoryTimer() const { return m_stationMemoryTimer; }
    StationsView& stationsView() { return *m_stationsView; }

    // Both read when the memory opens, as the window loads; set by the replay tool and
    // tests. When set, the memory is kept in this file in place of the hooks' memoryPath;
    // an empty text keeps none.
    static inline std::optional<QString> s_sStationMemoryFile;
    // Stations the memory keeps (storage::StationMemory::kDefaultKept); lower in tests.
    static int s_iStationMemoryKept;

    // The tab's layout ([Stations Tab]: sort, columns, splitter).
    void stationsLayoutLoad(const core::ProfileFile& profile);
    void stationsLayoutWrite(core::ProfileFile& profile) const;

private:
    void stationMemoryFailed(const QString& sReason);
    void stationMemoryNote(const QString& sLine);

    StationStore& m_stationStore;
    platform::StatusBar& m_statusBar;
    QString& m_sRunFault;
    const core::RunFlags& m_runFlags;
    StationsTabHooks m_hooks;

    std::unique_ptr<StationsView> m_stationsView;
    std::unique_ptr<storage::StationMemory> m_stationMemory; // null while no memory is kept
    QTimer* m_stationMemoryTimer = nullptr;
    quint64 m_stationMemoryRevision = 0; // store revision of the last save
    // Per station in the store: what it was first heard at (a new station of the same MMSI
    // after one left differs) and its message count at the last save.
    struct StationMemoryMark {
        qint64 firstHeardMs = 0;
        std::uint32_t messages = 0;
    };
    std::unordered_map<std::uint32_t, StationMemoryMark> m_stationMemoryMarks;
    // The memory's state in panel 2 (leading m_sRunFault), and the stations it forgot for
    // its bound as last shown there.
    QString m_sStationMemoryNote;
    qint64 m_stationMemoryForgotten = 0;
    bool m_bStationsPlaybackClock = false; // the last run was a playback: its time stands
    qint64 m_stationsPlaybackMs = 0;
};

} // namespace stations
