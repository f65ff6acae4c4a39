#pragma once
// The plot's view of the window: the station store's stations and selection, and the own
// ship as the window knows it.

#include "pictures/PlotView.h"

#include <functional>

namespace pictures {

// The met-hydro labels of the store's stations (core::AisMetHydroLabel): at the station, or
// at the data's own position for a station without one.
std::vector<PlotScene::Note> MetHydroNotes(const stations::StationStore& store);

class StorePlotSource : public PlotSource {
public:
    // `store` may be null (no stations); the functions may be empty.
    explicit StorePlotSource(stations::StationStore* store) : m_store(store) {}

    PlotScene Scene() const override;
    qint64 NowMs() const override { return now ? now() : 0; }
    void Select(std::uint32_t mmsi) override;
    quint64 Revision() const override;

    // Fills the scene's own ship: whether its position is known, its course and speed.
    std::function<void(PlotScene&)> ownShip;
    // The store's time for ages and stale marks.
    std::function<qint64()> now;

private:
    stations::StationStore* m_store;
};

} // namespace pictures
