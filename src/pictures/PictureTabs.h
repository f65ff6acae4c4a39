#pragma once
// The Plot and Reception tabs: two pages after the designed tabs, and what they show.
//
// Owns: the reception statistics and alarms (m_reception, which every input line, port event
// and fix is counted into), the plot's view of the station store (m_plotSource), the two tab
// widgets, the Reception tab's index (for the alarms' tooltip), and the [Reception] and
// [Plot] profile keys.
// Uses: the window's tab control (the pages are added to it), the station store (the plot's
// stations; the statistics listen to it while they live), the own position and the feed's
// own course, speed, heading and own report (the plot's own ship and the coverage's
// centre), and through
// PictureTabsHooks the stations' clock, the run state, the enabled input ports and the
// station memory's database.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace core {
class ProfileFile;
}
namespace platform {
class TabControl;
}
namespace position {
class OwnPosition;
}
namespace reception {
class Reception;
}
namespace stations {
class StationFeed;
class StationStore;
} // namespace stations

namespace pictures {

class PlotTab;
class ReceptionTab;
class StorePlotSource;

// What the tabs read of the window. Every hook is set.
struct PictureTabsHooks {
    // The station store's time (ms since the epoch), for the plot's ages and stale marks.
    std::function<qint64()> now;
    // A live run reads the devices: the comm timer runs and no playback is under way.
    std::function<bool()> liveRun;
    // Input port i (0 or 1) is enabled.
    std::function<bool(int i)> portEnabled;
    // The station memory's database when this copy holds it writable; empty otherwise.
    std::function<QString()> heldMemoryPath;
};

class PictureTabs {
public:
    // The own course and speed are the feed's, read at each plot; all references outlive this.
    PictureTabs(platform::TabControl& SSTab, stations::StationStore& store, const position::OwnPosition& position,
                const stations::StationFeed& feed, PictureTabsHooks hooks);
    ~PictureTabs();
    PictureTabs(const PictureTabs&) = delete;
    PictureTabs& operator=(const PictureTabs&) = delete;

    reception::Reception& reception() { return *m_reception; }
    // The two tabs, the Reception tab's index in SSTab and the plot's view of the store.
    ReceptionTab& receptionTab() { return *m_receptionTab; }
    int receptionTabIndex() const { return m_iReceptionTab; }
    PlotTab& plotTab() { return *m_plotTab; }
    StorePlotSource& plotSource() { return *m_plotSource; }

    // Reads the alarm thresholds and the plot's scale from the profile read at start;
    // PicturesWrite writes the plot's scale.
    void PicturesLoad(const QString& sProfileRead);
    void PicturesWrite(core::ProfileFile& profile) const;
    // Keeps the statistics in the station memory's database when this copy holds it.
    void receptionMemoryOpen();

private:
    void ComposePictureTabs();

    platform::TabControl& SSTab;
    stations::StationStore& m_stationStore;
    const position::OwnPosition& m_position;
    const stations::StationFeed& m_stationFeed;
    PictureTabsHooks m_hooks;

    // The statistics and the plot source, and the widgets that show them (owned by their pages).
    std::unique_ptr<reception::Reception> m_reception;
    ReceptionTab* m_receptionTab = nullptr;
    int m_iReceptionTab = -1;
    std::unique_ptr<StorePlotSource> m_plotSource;
    PlotTab* m_plotTab = nullptr;
};

} // namespace pictures
