#pragma once
// The plot's view of the window: the station store's stations, the own position of the
// GPS boxes and the own course and speed of the latest RMC.

#include "pictures/PlotView.h"

#include <functional>
#include <optional>

namespace pictures {

class StorePlotSource : public PlotSource {
public:
    // `store` may be null (no stations); the functions may be empty.
    explicit StorePlotSource(stations::StationStore* store) : m_store(store) {}

    PlotScene Scene() const override;
    qint64 NowMs() const override { return now ? now() : 0; }
    void Select(std::uint32_t mmsi) override;
    quint64 Revision() const override;

    // Whether the own position is known.
    std::function<bool()> ownPosition;
    // The store's time for ages and stale marks.
    std::function<qint64()> now;
    // Course (degrees true) and speed (knots) of the latest RMC, nullopt when unknown.
    std::optional<double> ownCog;
    std::optional<double> ownSog;

private:
    stations::StationStore* m_store;
};

// Speed (field 7, knots) and course (field 8, degrees true) of an RMC sentence; nullopt
// for a field that is empty or no number.
struct RmcCourse {
    std::optional<double> sog;
    std::optional<double> cog;
};
RmcCourse RmcCourseOf(const QString& sentence);

} // namespace pictures
