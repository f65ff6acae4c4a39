#include "pictures/PlotPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace pictures {

namespace {
// A cosmetic pen (always one device pixel wide) takes the raster engine's fast path; a
// 1-unit geometric pen goes through the path stroker, several times slower.
QPen Thin(const QColor& colour)
{
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    return pen;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kMargin = 22;   // pixels around the outer ring for the bearing labels
constexpr double kHitPixels = 8; // a click this close to a symbol hits it
constexpr double kLabelCell = 8; // pixels per cell of the label occupancy grid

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
    {}
    // Whether the cells of `r` are all free and inside.
    bool Free(const QRectF& r) const { return Cells(r, false); }
    // Takes the cells of `r` when all are free and inside; false otherwise.
    bool Take(const QRectF& r) { return Cells(r, false) && Cells(r, true); }

private:
    bool Cells(const QRectF& r, bool take) const
    {
        const int c0 = int((r.left() - m_origin.x()) / kLabelCell), c1 = int((r.right() - m_origin.x()) / kLabelCell);
        const int r0 = int((r.top() - m_origin.y()) / kLabelCell), r1 = int((r.bottom() - m_origin.y()) / kLabelCell);
        if (r.left() < m_origin.x() || r.top() < m_origin.y() || c1 >= m_cols || r1 >= m_rows)
            return false;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) {
                const size_t i = size_t(y) * size_t(m_cols) + size_t(x);
                if (take)
                    m_used[i] = true;
                else if (m_used[i])
                    return false;
            }
        return true;
    }

    QPointF m_origin;
    int m_cols;
    int m_rows;
    mutable std::vector<bool> m_used;
};

// The outline of a class's symbol around the origin, pointing north.
struct Outline {
    const QPointF* points;
    int count;
};
Outline OutlineOf(stations::StationClass c)
{
    using stations::StationClass;
    static const QPointF kClassA[] = {{0, -7}, {4.2, 4.9}, {-4.2, 4.9}};
    static const QPointF kClassB[] = {{0, -5}, {3, 3.5}, {-3, 3.5}};
    static const QPointF kSquare[] = {{-4.5, -4.5}, {4.5, -4.5}, {4.5, 4.5}, {-4.5, 4.5}};
    static const QPointF kDiamond[] = {{0, -6}, {5, 0}, {0, 6}, {-5, 0}};
    // An aircraft seen from above: fuselage, wings and tail.
    static const QPointF kPlane[] = {{0, -8},     {1.5, -3}, {8, 0},  {8, 1.5},  {1.5, 0.5}, {1, 5},
                                     {3.5, 7},    {3.5, 8},  {0, 7},  {-3.5, 8}, {-3.5, 7},  {-1, 5},
                                     {-1.5, 0.5}, {-8, 1.5}, {-8, 0}, {-1.5, -3}};
    switch (c) {
    case StationClass::A: return {kClassA, int(std::size(kClassA))};
    case StationClass::B: return {kClassB, int(std::size(kClassB))};
    case StationClass::BaseStation: return {kSquare, int(std::size(kSquare))};
    case StationClass::AidToNavigation: return {kDiamond, int(std::size(kDiamond))};
    case StationClass::SarAircraft: return {kPlane, int(std::size(kPlane))};
    case StationClass::Other: break;
    }
    return {nullptr, 0};
}

// The symbol of a station at `at`, turned to `direction` (degrees true) for the classes
// that move; without transforms on the painter, which cost more than the symbol.
void DrawSymbol(QPainter& p, stations::StationClass c, const QPointF& at, std::optional<double> direction)
{
    using stations::StationClass;
    const Outline outline = OutlineOf(c);
    if (outline.count == 0) {
        p.drawEllipse(at, 3.5, 3.5);
        return;
    }
    const bool turns = (c == StationClass::A || c == StationClass::B || c == StationClass::SarAircraft) && direction;
    const double sine = turns ? std::sin(Rad(*direction)) : 0.0;
    const double cosine = turns ? std::cos(Rad(*direction)) : 1.0;
    QPointF points[16];
    for (int i = 0; i < outline.count; ++i) {
        const QPointF& q = outline.points[i];
        points[i] = at + QPointF(q.x() * cosine - q.y() * sine, q.x() * sine + q.y() * cosine);
    }
    p.drawPolygon(points, outline.count);
}

// Symbols drawn once into small images and copied from then on: an antialiased polygon
// costs microseconds, a copy a fraction of that, and 2,000 stations are drawn in each
// repaint. One image per class, shade, 5-degree step of direction and pixel ratio.
constexpr int kSpriteHalf = 10;     // pixels from a sprite's centre to its edge
constexpr int kDirectionSteps = 72; // 5 degrees each; step 72 for no direction

const QImage& Sprite(stations::StationClass c, const QColor& fill, int shade, std::optional<double> direction,
                     qreal ratio)
{
    static std::unordered_map<quint64, QImage> sprites;
    int step = kDirectionSteps;
    if (direction && std::isfinite(*direction)) {
        step = int(std::lround(std::fmod(*direction, 360.0) / 5.0)) % kDirectionSteps;
        if (step < 0)
            step += kDirectionSteps;
    }
    const quint64 key = ((quint64(c) * 8 + quint64(shade)) * (kDirectionSteps + 1) + quint64(step)) * 1000
                        + quint64(std::lround(ratio * 100));
    auto it = sprites.find(key);
    if (it != sprites.end())
        return it->second;
    const int side = 2 * kSpriteHalf;
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Thin(fill.darker(130)));
    p.setBrush(fill);
    DrawSymbol(p, c, QPointF(kSpriteHalf, kSpriteHalf),
               step == kDirectionSteps ? std::optional<double>() : std::optional<double>(step * 5.0));
    p.end();
    return sprites.emplace(key, std::move(image)).first->second;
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
    p.setPen(Thin(ringColour));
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
        p.setPen(Thin(ringColour));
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
    const double charWidth = metrics.averageCharWidth();
    const double labelHeight = metrics.height();

    // Where each station inside the outer ring goes and in which colour; the course
    // vectors first, under every symbol, one call per colour.
    enum Shade { Ordinary, Stale, Danger, kShades };
    const QColor shades[kShades] = {PlotColours::Station(), PlotColours::Stale(), PlotColours::Dangerous()};
    struct Placed {
        const stations::Station* station;
        QPointF at;
        Shade shade;
    };
    std::vector<Placed> placed;
    placed.reserve(order.size());
    std::vector<QLineF> vectors[kShades];
    for (size_t i = 0; i < order.size(); ++i) {
        const stations::Station& s = *order[i];
        const std::optional<QPointF> at = StationPoint(area, scene.scaleNm, s);
        if (!at)
            continue;
        const QPointF d = *at - centre;
        if (d.x() * d.x() + d.y() * d.y() > circle2)
            continue;
        const Shade shade = i >= ordinary ? Danger : scene.stale && scene.stale(s) ? Stale : Ordinary;
        placed.push_back(Placed{&s, *at, shade});
        if (s.sog && s.cog && *s.sog >= kMovingKnots && std::isfinite(*s.sog) && std::isfinite(*s.cog))
            vectors[shade].emplace_back(*at, *at + Along(*s.cog, *s.sog * kVectorMinutes / 60.0, pixelsPerNm));
    }
    for (int k = 0; k < kShades; ++k) {
        p.setPen(Thin(shades[k].darker(130)));
        p.drawLines(vectors[k].data(), int(vectors[k].size()));
    }

    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (const Placed& item : placed) {
        const stations::Station& s = *item.station;
        const QColor& colour = shades[item.shade];
        const std::optional<double> direction = s.heading ? std::optional<double>(*s.heading)
                                                : s.cog   ? s.cog
                                                          : std::optional<double>();
        const QImage& sprite = Sprite(s.stationClass, colour, item.shade, direction, ratio);
        p.drawImage(QPoint(int(std::lround(item.at.x())) - kSpriteHalf, int(std::lround(item.at.y())) - kSpriteHalf),
                    sprite);
        if (s.mmsi == scene.selected && s.mmsi != 0) {
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(item.at, 11, 11);
        }
        // A name only where no other is: measured (which costs) only when an estimate fits.
        const QString name = s.name.isEmpty() ? QString::number(s.mmsi) : s.name;
        const QPointF corner(item.at.x() + 9, item.at.y() - labelHeight / 2);
        if (!room.Free(QRectF(corner, QSizeF(charWidth * name.size(), labelHeight))))
            continue;
        const QRectF box(corner, QSizeF(metrics.horizontalAdvance(name), labelHeight));
        if (room.Take(box)) {
            p.setPen(item.shade == Ordinary ? QColor(40, 40, 40) : colour);
            p.drawText(QPointF(corner.x(), corner.y() + metrics.ascent()), name);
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
