// The target table's view of the window: the run fault beside the counts, the station
// store's bound and selection, the window's text width.
#include "shell/frmMain.h"

#include "input/Intake.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "shell/WindowGeometry.h"
#include "targets/TargetTable.h"

#include <functional>
#include <utility>

namespace {
// Tells the target table of each change of the store's selection, and of each station the
// store drops to make room under its bound, while it lives.
class SelectionFollower : public stations::StationListener {
public:
    SelectionFollower(stations::StationStore& store, std::function<void(std::uint32_t)> follow,
                      std::function<void(std::uint32_t)> dropped)
        : m_store(store), m_follow(std::move(follow)), m_dropped(std::move(dropped))
    {
        m_store.addListener(this);
    }
    ~SelectionFollower() override { m_store.removeListener(this); }
    void selectionChanged(std::uint32_t mmsi) override { m_follow(mmsi); }
    // Told before the station goes: a store that holds its bound is making room (a station
    // that expires from a full store goes from the list too); one below it only expires
    // stations, and the list keeps those.
    void stationRemoved(const stations::Station& s) override
    {
        if (m_store.size() >= m_store.limits().maxStations)
            m_dropped(s.mmsi);
    }

private:
    stations::StationStore& m_store;
    std::function<void(std::uint32_t)> m_follow;
    std::function<void(std::uint32_t)> m_dropped;
};
} // namespace

void frmMain::ComposeTargets()
{
    targets::TargetHooks hooks;
    hooks.runFault = [this]() -> const QString& { return m_intake->m_sRunFault; };
    hooks.maxStations = [this] { return m_stationStore.limits().maxStations; };
    hooks.selectStation = [this](std::uint32_t mmsi) { m_stationStore.setSelected(mmsi); };
    hooks.textWidth = [this](const QString& sText) { return m_geometry->TextWidth(sText); };
    m_targets = std::make_unique<targets::TargetTable>(
        targets::TargetControls{*cmbTargetSort, *cmbTargetTarget, *chkTargetTrack, *cmbTargetDetail, *grdTargetData},
        *chkRxNasaPower, *StatusBar, std::move(hooks));
}

void frmMain::ConnectTargets()
{
    m_targets->ConnectTargetEvents();
    m_targetSelectionFollower = std::make_unique<SelectionFollower>(
        m_stationStore, [this](std::uint32_t mmsi) { m_targets->TargetFollowSelection(mmsi); },
        [this](std::uint32_t mmsi) { m_targets->TargetStationLeft(mmsi); });
}
