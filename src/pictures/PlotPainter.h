#pragma once
// The plot of the stations around the own ship: north up, the own ship at the centre
// (turned to its heading when known, else to its course when it moves), range rings, bearings every 30 degrees, a symbol per
// station by class with its 6-minute course and speed vector and, where there is room, its
// name; a station beyond the outer ring is an arrow at the edge with its range. A distress
// device (a red ring with a cross) or a station in distress is red and drawn on top of
// everything. Names go first to those, then to the dangerous stations, the selected one,
// the moving ones, the others and the stale ones; ring labels go where no symbol or vector is. Paints into any QPainter,
// so the same code serves the widget, the tests and the benchmark.

#include "stations/StationStore.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace pictures {

struct PlotScene {
    bool ownPosition = false;         // without it nothing but a message is drawn
    std::optional<double> ownCog;     // degrees true
    std::optional<double> ownSog;     // knots
    std::optional<double> ownHeading; // degrees true, where the own bow points (none: its course)
    double scaleNm = 10;              // range of the outer ring
    std::vector<const stations::Station*> stations;
    std::uint32_t selected = 0;
    std::function<bool(const stations::Station&)> stale;
    std::function<bool(const stations::Station&)> dangerous;
    // A short text under a station's name (met-hydro data), at the station or, for one
    // without a position of its own, at the place the text was measured (then with a dot).
    struct Note {
        std::uint32_t mmsi = 0;
        double rangeNm = 0;
        double bearingDeg = 0;
        bool ownPlace = true; // at the station's own position
        QString text;
    };
    std::vector<Note> notes;
};

// Where a paint put its labels and edge arrows, for the tests.
struct PlotLayout {
    struct Label {
        std::uint32_t mmsi;
        QRectF box;
    };
    std::vector<QRectF> ringLabels;    // one per ring that has its label, innermost first
    std::vector<QRectF> bearingLabels; // 000 to 330
    std::vector<Label> names;          // a station's name, or the range of one at the edge
    std::vector<Label> edgeArrows;     // the arrow's bounds
    std::vector<Label> notes;          // the notes drawn
    std::vector<QLineF> vectors;       // as drawn, the own ship's included
    std::vector<QLineF> reckoned;      // dotted, from a dead-reckoned station's symbol back to its report
};

// Colours of the plot, also read by the tests.
struct PlotColours {
    static QColor Background();
    static QColor Station();
    static QColor Stale();
    static QColor Dangerous();
    static QColor Distress();
};

class PlotPainter {
public:
    static constexpr double kVectorMinutes = 6;
    static constexpr double kMovingKnots = 0.5; // slower: no vector

    // The centre and the outer ring's radius (pixels) of the plot in `area`.
    static QPointF Centre(const QRectF& area);
    static double Radius(const QRectF& area);
    // Where a station is drawn, or nullopt when it has no range and bearing or is beyond
    // the outer ring.
    static std::optional<QPointF> StationPoint(const QRectF& area, double scaleNm, const stations::Station& s);
    // Where a station's mark is: its symbol, or its arrow at the edge when it is beyond the
    // outer ring; nullopt when it has no range and bearing.
    static std::optional<QPointF> MarkPoint(const QRectF& area, double scaleNm, const stations::Station& s);
    // The direction a station's symbol points (degrees true): its heading, else its course
    // while it moves; nullopt (a round symbol) when neither is known.
    static std::optional<double> Direction(const stations::Station& s);
    // The MMSI of the station marked nearest to `point`, within a symbol's reach; 0 when none.
    static std::uint32_t StationAt(const QRectF& area, const PlotScene& scene, const QPointF& point);

    static void Paint(QPainter& painter, const QRectF& area, const PlotScene& scene, PlotLayout* layout = nullptr);
};

// One line about a station: name, MMSI, range, bearing, SOG, COG, CPA/TCPA, age (nowMs in
// the store's time) and how long its position is dead-reckoned.
QString StationSummary(const stations::Station& s, qint64 nowMs);

// A range as the ring labels show it: "0.5 nm", "2.5 nm", "10 nm".
QString RangeText(double nm);

} // namespace pictures
