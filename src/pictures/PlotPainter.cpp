#include "pictures/PlotPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMargin = 22;    // pixels around the outer ring for the bearing labels
constexpr double kHitPixels = 8;  // a click this close to a symbol hits it
constexpr double kLabelCell = 8;  // pixels per cell of the label occupancy grid

double Rad(double deg) { return deg * kPi / 180.0; }

// Screen offset of a distance along a true bearing, `pixelsPerNm` pixels to the mile.
QPointF Along(double bearingDeg, double nm, double pixelsPerNm)
{
    const double r = nm * pixelsPerNm;
    return QPointF(r * std::sin(Rad(bearingDeg)), -r * std::cos(Rad(bearingDeg)));
}

// Cells of a grid over the area that labels already cover: a label is drawn only where
// none is, so names never overlap and the cost stays linear in the stations.
class LabelRoom {
public:
    explicit LabelRoom(const QRectF& area)
        : m_origin(area.topLeft()), m_cols(std::max(1, int(std::ceil(area.width() / kLabelCell)))),
          m_rows(std::max(1, int(std::ceil(area.height() / kLabelCell)))), m_used(size_t(m_cols) * size_t(m_rows))
    {
    }
    // Takes the cells of `r` when all are free and inside; false otherwise.
    bool Take(const QRectF& r)
    {
        const int c0 = int((r.left() - m_origin.x()) / kLabelCell), c1 = int((r.right() - m_origin.x()) / kLabelCell);
        const int r0 = int((r.top() - m_origin.y()) / kLabelCell), r1 = int((r.bottom() - m_origin.y()) / kLabelCell);
        if (r.left() < m_origin.x() || r.top() < m_origin.y() || c1 >= m_cols || r1 >= m_rows)
            return false;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                if (m_used[size_t(y) * size_t(m_cols) + size_t(x)])
                    return false;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                m_used[size_t(y) * size_t(m_cols) + size_t(x)] = true;
        return true;
    }

private:
    QPointF m_origin;
    int m_cols;
    int m_rows;
    std::vector<bool> m_used;
};

// The symbol of a station's class at the origin, pointing north (rotated by the caller).
void DrawSymbol(QPainter& p, stations::StationClass c)
{
    using stations::StationClass;
    switch (c) {
    case StationClass::A:
    case StationClass::B: {
        const double s = c == StationClass::A ? 7 : 5;
        const QPointF tri[3] = {{0, -s}, {s * 0.6, s * 0.7}, {-s * 0.6, s * 0.7}};
        p.drawPolygon(tri, 3);
        break;
    }
    case StationClass::BaseStation: p.drawRect(QRectF(-4.5, -4.5, 9, 9)); break;
    case StationClass::AidToNavigation: {
        const QPointF diamond[4] = {{0, -6}, {5, 0}, {0, 6}, {-5, 0}};
        p.drawPolygon(diamond, 4);
        break;
    }
    case StationClass::SarAircraft: {
        // An aircraft seen from above: fuselage, wings and tail.
        const QPointF plane[] = {{0, -8}, {1.5, -3}, {8, 0}, {8, 1.5}, {1.5, 0.5}, {1, 5}, {3.5, 7}, {3.5, 8},
                                 {0, 7},  {-3.5, 8}, {-3.5, 7}, {-1, 5}, {-1.5, 0.5}, {-8, 1.5}, {-8, 0}, {-1.5, -3}};
        p.drawPolygon(plane, int(std::size(plane)));
        break;
    }
    case StationClass::Other: p.drawEllipse(QPointF(0, 0), 3.5, 3.5); break;
    }
}

bool Rotates(stations::StationClass c)
{
    using stations::StationClass;
    return c == StationClass::A || c == StationClass::B || c == StationClass::SarAircraft;
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }
} // namespace

QColor PlotColours::Background() { return QColor(255, 255, 255); }
QColor PlotColours::Station() { return QColor(0, 90, 170); }
QColor PlotColours::Stale() { return QColor(160, 160, 160); }
QColor PlotColours::Dangerous() { return QColor(220, 0, 0); }

QPointF PlotPainter::Centre(const QRectF& area) { return area.center(); }

double PlotPainter::Radius(const QRectF& area)
{
    return std::max(10.0, std::min(area.width(), area.height()) / 2 - kMargin);
}

std::optional<QPointF> PlotPainter::StationPoint(const QRectF& area, double scaleNm, const stations::Station& s)
{
    if (!s.rangeNm || !s.bearingDeg || !std::isfinite(*s.rangeNm) || !std::isfinite(*s.bearingDeg)
        || *s.rangeNm > scaleNm || scaleNm <= 0)
        return std::nullopt;
    return Centre(area) + Along(*s.bearingDeg, *s.rangeNm, Radius(area) / scaleNm);
}

std::uint32_t PlotPainter::StationAt(const QRectF& area, const PlotScene& scene, const QPointF& point)
{
    if (!scene.ownPosition)
        return 0;
    std::uint32_t best = 0;
    double bestDistance = kHitPixels * kHitPixels;
    for (const stations::Station* s : scene.stations) {
        const std::optional<QPointF> at = StationPoint(area, scene.scaleNm, *s);
        if (!at)
            continue;
        const QPointF d = *at - point;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = s->mmsi;
        }
    }
    return best;
}

QString RangeText(double nm)
{
    QString s = QString::number(nm, 'f', 2);
    while (s.endsWith(QChar('0')))
        s.chop(1);
    if (s.endsWith(QChar('.')))
        s.chop(1);
    return s + QStringLiteral(" nm");
}

void PlotPainter::Paint(QPainter& p, const QRectF& area, const PlotScene& scene)
{
    p.save();
    p.setClipRect(area);
    p.fillRect(area, PlotColours::Background());
    const QFontMetricsF metrics(p.font());
    if (!scene.ownPosition) {
        p.setPen(Qt::black);
        p.drawText(area, Qt::AlignCenter, QStringLiteral("No own position"));
        p.restore();
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = Centre(area);
    const double radius = Radius(area);
    const double pixelsPerNm = radius / scene.scaleNm;

    // Rings: quarters of the scale, fifths of a scale that starts with a 5.
    const double first = scene.scaleNm / std::pow(10.0, std::floor(std::log10(scene.scaleNm) + 1e-9));
    const int rings = std::lround(first) == 5 ? 5 : 4;
    const QColor ringColour(200, 200, 200);
    p.setPen(QPen(ringColour, 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= rings; ++i)
        p.drawEllipse(centre, radius * i / rings, radius * i / rings);
    p.setPen(QColor(120, 120, 120));
    for (int i = 1; i <= rings; ++i) {
        const QPointF at = centre + QPointF(3, -radius * i / rings + metrics.ascent() + 1);
        p.drawText(at, RangeText(scene.scaleNm * i / rings));
    }
    // Bearings every 30 degrees: a tick outside the outer ring and the bearing beyond it.
    for (int b = 0; b < 360; b += 30) {
        p.setPen(QPen(ringColour, 1));
        p.drawLine(centre + Along(b, radius, 1), centre + Along(b, radius + 5, 1));
        const QString text = QStringLiteral("%1").arg(b, 3, 10, QChar('0'));
        const QPointF at = centre + Along(b, radius + 6 + metrics.height() / 2, 1);
        const QRectF box(at.x() - metrics.horizontalAdvance(text) / 2, at.y() - metrics.height() / 2,
                         metrics.horizontalAdvance(text), metrics.height());
        p.setPen(QColor(90, 90, 90));
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.setPen(Qt::black);
    p.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Scale %1").arg(RangeText(scene.scaleNm)));

    // Stations: in the order given, the dangerous ones last so that they stay on top.
    LabelRoom room(area);
    std::vector<const stations::Station*> order;
    order.reserve(scene.stations.size());
    std::vector<const stations::Station*> dangerous;
    for (const stations::Station* s : scene.stations)
        (scene.dangerous && scene.dangerous(*s) ? dangerous : order).push_back(s);
    const size_t ordinary = order.size();
    order.insert(order.end(), dangerous.begin(), dangerous.end());
    const double circle2 = radius * radius;
    for (size_t i = 0; i < order.size(); ++i) {
        const stations::Station& s = *order[i];
        const std::optional<QPointF> at = StationPoint(area, scene.scaleNm, s);
        if (!at)
            continue;
        const QPointF d = *at - centre;
        if (d.x() * d.x() + d.y() * d.y() > circle2)
            continue;
        const QColor colour = i >= ordinary                  ? PlotColours::Dangerous()
                              : scene.stale && scene.stale(s) ? PlotColours::Stale()
                                                               : PlotColours::Station();
        if (s.sog && s.cog && *s.sog >= kMovingKnots && std::isfinite(*s.sog) && std::isfinite(*s.cog)) {
            p.setPen(QPen(colour, 1));
            p.drawLine(*at, *at + Along(*s.cog, *s.sog * kVectorMinutes / 60.0, pixelsPerNm));
        }
        p.save();
        p.translate(*at);
        if (Rotates(s.stationClass) && (s.heading || s.cog))
            p.rotate(s.heading ? double(*s.heading) : s.cog.value_or(0.0));
        p.setPen(QPen(colour.darker(130), 1));
        p.setBrush(colour);
        DrawSymbol(p, s.stationClass);
        p.restore();
        if (s.mmsi == scene.selected && s.mmsi != 0) {
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(*at, 11, 11);
        }
        const QString name = s.name.isEmpty() ? QString::number(s.mmsi) : s.name;
        const QRectF box(at->x() + 9, at->y() - metrics.height() / 2, metrics.horizontalAdvance(name),
                         metrics.height());
        if (room.Take(box)) {
            p.setPen(colour == PlotColours::Station() ? QColor(40, 40, 40) : colour);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);
        }
    }

    // The own ship on top, with its 6-minute course vector.
    p.setPen(QPen(Qt::black, 1.5));
    if (scene.ownSog && scene.ownCog && *scene.ownSog >= kMovingKnots)
        p.drawLine(centre, centre + Along(*scene.ownCog, *scene.ownSog * kVectorMinutes / 60.0, pixelsPerNm));
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 4, 4);
    p.restore();
}

QString StationSummary(const stations::Station& s, qint64 nowMs)
{
    auto value = [](const std::optional<double>& v, int decimals, const QString& unit) {
        return v && std::isfinite(*v) ? Number(*v, decimals) + unit : QStringLiteral("-");
    };
    const QString name = s.name.isEmpty() ? QStringLiteral("(no name)") : s.name;
    QString age = QStringLiteral("-");
    if (s.lastHeardMs > 0)
        age = QString::number(std::max<qint64>(0, (nowMs - s.lastHeardMs) / 1000)) + QStringLiteral(" s");
    return name + QStringLiteral(", MMSI ") + QString::number(s.mmsi) + QStringLiteral(", range ")
           + value(s.rangeNm, 2, QStringLiteral(" nm")) + QStringLiteral(", bearing ")
           + value(s.bearingDeg, 0, QStringLiteral("°")) + QStringLiteral(", SOG ")
           + value(s.sog, 1, QStringLiteral(" kn")) + QStringLiteral(", COG ") + value(s.cog, 1, QStringLiteral("°"))
           + QStringLiteral(", CPA ") + value(s.cpaNm, 2, QStringLiteral(" nm")) + QStringLiteral(", TCPA ")
           + value(s.tcpaMin, 1, QStringLiteral(" min")) + QStringLiteral(", age ") + age;
}

} // namespace pictures
