#include "pictures/PlotPainter.h"

#include "stations/StationColours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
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
    // Takes the cells of `r` that are inside, free or not.
    void Mark(const QRectF& r)
    {
        const int c0 = std::max(0, int(std::floor((r.left() - m_origin.x()) / kLabelCell)));
        const int c1 = std::min(m_cols - 1, int(std::floor((r.right() - m_origin.x()) / kLabelCell)));
        const int r0 = std::max(0, int(std::floor((r.top() - m_origin.y()) / kLabelCell)));
        const int r1 = std::min(m_rows - 1, int(std::floor((r.bottom() - m_origin.y()) / kLabelCell)));
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                m_used[size_t(y) * size_t(m_cols) + size_t(x)] = true;
    }
    // How many cells of `r` are taken (those outside count as taken).
    int Taken(const QRectF& r) const
    {
        int n = 0;
        const int c0 = int(std::floor((r.left() - m_origin.x()) / kLabelCell));
        const int c1 = int(std::floor((r.right() - m_origin.x()) / kLabelCell));
        const int r0 = int(std::floor((r.top() - m_origin.y()) / kLabelCell));
        const int r1 = int(std::floor((r.bottom() - m_origin.y()) / kLabelCell));
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                n += x < 0 || y < 0 || x >= m_cols || y >= m_rows || m_used[size_t(y) * size_t(m_cols) + size_t(x)];
        return n;
    }
    // Takes the cells a line passes through.
    void Mark(const QLineF& line)
    {
        const int steps = std::max(1, int(std::ceil(line.length() / (kLabelCell / 2))));
        for (int i = 0; i <= steps; ++i)
            Mark(QRectF(line.pointAt(double(i) / steps), QSizeF(0, 0)));
    }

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
    case StationClass::AisSart:
    case StationClass::Mob:
    case StationClass::Epirb:
    case StationClass::Other: break;
    }
    return {nullptr, 0};
}

// The symbol of a station at `at`, turned to `direction` (degrees true) for the classes
// that move, round for those when no direction is known; without transforms on the
// painter, which cost more than the symbol.
void DrawSymbol(QPainter& p, stations::StationClass c, const QPointF& at, std::optional<double> direction)
{
    using stations::StationClass;
    if (c == StationClass::AisSart || c == StationClass::Mob || c == StationClass::Epirb) {
        // A distress device: a ring with a cross, in the fill's colour, 2 pixels wide.
        QPen pen(p.brush().color(), 2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 7, 7);
        const double d = 7 * std::sqrt(0.5);
        p.drawLine(at + QPointF(-d, -d), at + QPointF(d, d));
        p.drawLine(at + QPointF(-d, d), at + QPointF(d, -d));
        return;
    }
    const Outline outline = OutlineOf(c);
    if (outline.count == 0) {
        p.drawEllipse(at, 3.5, 3.5);
        return;
    }
    const bool moves = c == StationClass::A || c == StationClass::B || c == StationClass::SarAircraft;
    if (moves && !direction) {
        // Which way it points is not known: a round symbol, as large as the outline.
        const double r = c == StationClass::B ? 4 : 4.5;
        p.drawEllipse(at, r, r);
        return;
    }
    const bool turns = moves && direction;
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

constexpr int kArrowKind = 15; // beside the station classes (0 to 8): an edge arrow

// An edge arrow around `at`, 9 pixels long and 8 wide, pointing to `direction` (degrees
// true): its tip ahead of `at` by half its length.
void DrawArrow(QPainter& p, const QPointF& at, double direction)
{
    static const QPointF kArrow[] = {{0, -4.5}, {4, 4.5}, {-4, 4.5}};
    const double sine = std::sin(Rad(direction));
    const double cosine = std::cos(Rad(direction));
    QPointF points[3];
    for (int i = 0; i < 3; ++i)
        points[i] =
            at + QPointF(kArrow[i].x() * cosine - kArrow[i].y() * sine, kArrow[i].x() * sine + kArrow[i].y() * cosine);
    p.drawPolygon(points, 3);
}

// `kind`: a station class, or kArrowKind.
const QImage& Sprite(int kind, const QColor& fill, int shade, std::optional<double> direction, qreal ratio)
{
    static std::unordered_map<quint64, QImage> sprites;
    int step = kDirectionSteps;
    if (direction && std::isfinite(*direction)) {
        step = int(std::lround(std::fmod(*direction, 360.0) / 5.0)) % kDirectionSteps;
        if (step < 0)
            step += kDirectionSteps;
    }
    const quint64 key = ((quint64(kind) * 8 + quint64(shade)) * (kDirectionSteps + 1) + quint64(step)) * 1000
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
    const QPointF centre(kSpriteHalf, kSpriteHalf);
    if (kind == kArrowKind)
        DrawArrow(p, centre, step == kDirectionSteps ? 0.0 : step * 5.0);
    else
        DrawSymbol(p, static_cast<stations::StationClass>(kind), centre,
                   step == kDirectionSteps ? std::optional<double>() : std::optional<double>(step * 5.0));
    p.end();
    return sprites.emplace(key, std::move(image)).first->second;
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }
QColor Colour(const stations::StationColour& c) { return QColor(c.iRed, c.iGreen, c.iBlue); }
} // namespace

QColor PlotColours::Background() { return QColor(255, 255, 255); }
QColor PlotColours::Station() { return QColor(0, 90, 170); }
QColor PlotColours::Stale() { return Colour(stations::kStaleColour); }
QColor PlotColours::Dangerous() { return Colour(stations::kDangerousColour); }
QColor PlotColours::Distress() { return Colour(stations::kDistressColour); }

QPointF PlotPainter::Centre(const QRectF& area) { return area.center(); }

double PlotPainter::Radius(const QRectF& area)
{
    return std::max(10.0, std::min(area.width(), area.height()) / 2 - kMargin);
}

namespace {
bool Placeable(const stations::Station& s)
{
    return s.rangeNm && s.bearingDeg && std::isfinite(*s.rangeNm) && std::isfinite(*s.bearingDeg) && *s.rangeNm >= 0;
}

// Edge arrows (DrawArrow): the tip this far inside the outer ring, and this long.
constexpr double kArrowInset = 1;
constexpr double kArrowLength = 9;

// The part of the segment from `from` (inside the disc) to `to` that lies in the disc of
// `radius` around `centre`.
QLineF ClipToDisc(const QPointF& from, const QPointF& to, const QPointF& centre, double radius)
{
    const QPointF d = to - from;
    const QPointF f = from - centre;
    const double a = d.x() * d.x() + d.y() * d.y();
    const double c = f.x() * f.x() + f.y() * f.y() - radius * radius;
    const QPointF e = to - centre;
    if (a <= 0 || e.x() * e.x() + e.y() * e.y() <= radius * radius)
        return QLineF(from, to);
    // |f + t d| = radius, the root in [0, 1] (c <= 0: `from` is inside).
    const double b = f.x() * d.x() + f.y() * d.y();
    const double t = std::clamp((-b + std::sqrt(std::max(0.0, b * b - a * c))) / a, 0.0, 1.0);
    return QLineF(from, from + d * t);
}

// The range of a station beyond the outer ring, as its edge arrow says it.
QString OutlierText(double nm) { return QString::number(nm, 'f', nm < 10 ? 1 : 0) + QStringLiteral(" nm"); }
} // namespace

std::optional<QPointF> PlotPainter::StationPoint(const QRectF& area, double scaleNm, const stations::Station& s)
{
    if (!Placeable(s) || *s.rangeNm > scaleNm || scaleNm <= 0)
        return std::nullopt;
    return Centre(area) + Along(*s.bearingDeg, *s.rangeNm, Radius(area) / scaleNm);
}

std::optional<QPointF> PlotPainter::MarkPoint(const QRectF& area, double scaleNm, const stations::Station& s)
{
    if (!Placeable(s) || scaleNm <= 0)
        return std::nullopt;
    if (*s.rangeNm <= scaleNm)
        return StationPoint(area, scaleNm, s);
    return Centre(area) + Along(*s.bearingDeg, Radius(area) - kArrowInset - kArrowLength / 2, 1);
}

std::optional<double> PlotPainter::Direction(const stations::Station& s)
{
    if (s.heading && *s.heading >= 0 && *s.heading < 360)
        return double(*s.heading);
    // The course of a ship at rest is noise (a moored ship's is often 0, north).
    if (s.cog && s.sog && std::isfinite(*s.cog) && std::isfinite(*s.sog) && *s.sog >= kMovingKnots)
        return *s.cog;
    return std::nullopt;
}

std::uint32_t PlotPainter::StationAt(const QRectF& area, const PlotScene& scene, const QPointF& point)
{
    if (!scene.ownPosition)
        return 0;
    std::uint32_t best = 0;
    double bestDistance = kHitPixels * kHitPixels;
    for (const stations::Station* s : scene.stations) {
        const std::optional<QPointF> at = MarkPoint(area, scene.scaleNm, *s);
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

void PlotPainter::Paint(QPainter& p, const QRectF& area, const PlotScene& scene, PlotLayout* layout)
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
    const double labelHeight = metrics.height();
    const double charWidth = metrics.averageCharWidth();
    // Labels (ring labels, bearings, names) never overlap one another; `ink` holds what
    // symbols, arrows and vectors cover, which ring labels keep clear of.
    LabelRoom room(area);
    LabelRoom ink(area);

    // Rings: quarters of the scale, fifths of a scale that starts with a 5.
    const double first = scene.scaleNm / std::pow(10.0, std::floor(std::log10(scene.scaleNm) + 1e-9));
    const int rings = std::lround(first) == 5 ? 5 : 4;
    const QColor ringColour(200, 200, 200);
    p.setPen(Thin(ringColour));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= rings; ++i)
        p.drawEllipse(centre, radius * i / rings, radius * i / rings);
    // Bearings every 30 degrees: a tick outside the outer ring and the bearing beyond it.
    for (int b = 0; b < 360; b += 30) {
        p.setPen(Thin(ringColour));
        p.drawLine(centre + Along(b, radius, 1), centre + Along(b, radius + 5, 1));
        const QString text = QStringLiteral("%1").arg(b, 3, 10, QChar('0'));
        const QPointF at = centre + Along(b, radius + 6 + labelHeight / 2, 1);
        const QRectF box(at.x() - metrics.horizontalAdvance(text) / 2, at.y() - labelHeight / 2,
                         metrics.horizontalAdvance(text), labelHeight);
        room.Mark(box);
        if (layout)
            layout->bearingLabels.push_back(box);
        p.setPen(QColor(90, 90, 90));
        p.drawText(box, Qt::AlignCenter, text);
    }

    // Each station inside the outer ring at its place, each beyond it as an arrow at the
    // edge; by rank, which orders the names (dangerous first) and, reversed, the drawing
    // (dangerous on top).
    // Distress devices and stations in distress are red whatever else holds, named first
    // and drawn after everything else, the own ship included.
    enum Shade { Ordinary, Stale, Danger, InDistress, kShades };
    enum Rank { RankDistress, RankDanger, RankSelected, RankMoving, RankOther, RankStale, kRanks };
    const QColor shades[kShades] = {PlotColours::Station(), PlotColours::Stale(), PlotColours::Dangerous(),
                                    PlotColours::Distress()};
    struct Placed {
        const stations::Station* station;
        QPointF at;
        Shade shade;
        bool edge;
    };
    std::vector<Placed> ranks[kRanks];
    std::vector<QLineF> vectors[kShades];
    std::vector<QLineF> reckoned;
    int beyond = 0;
    for (const stations::Station* station : scene.stations) {
        const stations::Station& s = *station;
        if (!Placeable(s))
            continue;
        const bool distress = s.distress != stations::Distress::None || stations::distressClassOf(s.mmsi);
        const bool danger = !distress && scene.dangerous && scene.dangerous(s);
        const bool stale = !distress && !danger && scene.stale && scene.stale(s);
        const Shade shade = distress ? InDistress : danger ? Danger : stale ? Stale : Ordinary;
        const bool moving = s.sog && s.cog && std::isfinite(*s.sog) && std::isfinite(*s.cog) && *s.sog >= kMovingKnots;
        const bool selected = s.mmsi == scene.selected && s.mmsi != 0;
        const Rank rank = distress   ? RankDistress
                          : danger   ? RankDanger
                          : selected ? RankSelected
                          : stale    ? RankStale
                          : moving   ? RankMoving
                                     : RankOther;
        if (*s.rangeNm > scene.scaleNm) {
            ++beyond;
            const QPointF at = centre + Along(*s.bearingDeg, radius - kArrowInset - kArrowLength / 2, 1);
            ink.Mark(QRectF(at - QPointF(kArrowLength / 2, kArrowLength / 2), QSizeF(kArrowLength, kArrowLength)));
            ranks[rank].push_back(Placed{&s, at, shade, true});
            continue;
        }
        const QPointF at = centre + Along(*s.bearingDeg, *s.rangeNm, pixelsPerNm);
        ink.Mark(QRectF(at - QPointF(7, 7), QSizeF(14, 14)));
        ranks[rank].push_back(Placed{&s, at, shade, false});
        if (moving) {
            const QLineF v =
                ClipToDisc(at, at + Along(*s.cog, *s.sog * kVectorMinutes / 60.0, pixelsPerNm), centre, radius);
            vectors[shade].push_back(v);
            ink.Mark(v);
        }
        if (s.deadReckoned()) {
            // Back along its course to where it last reported itself; under two pixels: none.
            const double nm = *s.sog * double(s.reckonedMs - s.positionTimeMs) / 3'600'000.0;
            const QLineF back = ClipToDisc(at, at - Along(*s.cog, nm, pixelsPerNm), centre, radius);
            if (back.length() >= 2) {
                reckoned.push_back(back);
                ink.Mark(back);
            }
        }
    }

    // The own ship: turned to its course with a course line to the outer ring while it
    // moves, two rings (no direction) otherwise.
    const bool ownMoving = scene.ownCog && scene.ownSog && std::isfinite(*scene.ownCog) && std::isfinite(*scene.ownSog)
                           && *scene.ownSog >= kMovingKnots;
    QLineF ownCourse;
    QLineF ownVector;
    if (ownMoving) {
        ownCourse = QLineF(centre, centre + Along(*scene.ownCog, radius, 1));
        ownVector = ClipToDisc(
            centre, centre + Along(*scene.ownCog, *scene.ownSog * kVectorMinutes / 60.0, pixelsPerNm), centre, radius);
        ink.Mark(ownCourse);
    }
    ink.Mark(QRectF(centre - QPointF(16, 16), QSizeF(32, 32)));
    room.Mark(QRectF(centre - QPointF(15, 15), QSizeF(30, 30)));

    // The scale, and how many stations lie beyond it, at the bottom left.
    const QString scaleText = QStringLiteral("Scale %1").arg(RangeText(scene.scaleNm))
                              + (beyond == 0   ? QString()
                                 : beyond == 1 ? QStringLiteral(", 1 station beyond")
                                               : QStringLiteral(", %1 stations beyond").arg(beyond));
    const QRectF scaleBox = QRectF(area.adjusted(4, 2, -4, -2));
    room.Mark(
        QRectF(scaleBox.left(), scaleBox.bottom() - labelHeight, metrics.horizontalAdvance(scaleText), labelHeight));
    p.setPen(Qt::black);
    p.drawText(scaleBox, Qt::AlignLeft | Qt::AlignBottom, scaleText);

    // Notes (met-hydro labels) a line under where the station's name goes, right of it,
    // else left of it, else centred under it; their room is kept before the ring labels take theirs. Inside the outer
    // ring only.
    struct PlacedNote {
        const PlotScene::Note* note;
        QPointF at;
        QRectF box;
    };
    std::vector<PlacedNote> notes;
    for (const PlotScene::Note& note : scene.notes) {
        if (note.text.isEmpty() || !(note.rangeNm <= scene.scaleNm))
            continue;
        const QPointF at = centre + Along(note.bearingDeg, note.rangeNm, pixelsPerNm);
        const double width = metrics.horizontalAdvance(note.text);
        const double lefts[] = {at.x() + 9, at.x() - 9 - width, at.x() - width / 2};
        for (const double left : lefts) {
            const QRectF box(left, at.y() + labelHeight / 2 + 1, width, labelHeight);
            if (room.Take(box)) {
                notes.push_back({&note, at, box});
                break;
            }
        }
    }

    // Ring labels on one bearing where none of them meets ink (between the bearing labels
    // first), else each where it meets none, else (a crowded plot) where it meets least;
    // on a light ground, so that a vector under one does not hide it.
    static const double kLabelBearings[] = {45,   135,   225,   315,   0,    180,   90,    270,
                                            22.5, 337.5, 157.5, 202.5, 67.5, 292.5, 112.5, 247.5};
    std::vector<QString> ringTexts;
    std::vector<double> ringWidths;
    for (int i = 1; i <= rings; ++i) {
        ringTexts.push_back(RangeText(scene.scaleNm * i / rings));
        ringWidths.push_back(metrics.horizontalAdvance(ringTexts.back()) + 4);
    }
    auto ringBox = [&](int i, double bearing) {
        const QPointF at = centre + Along(bearing, radius * (i + 1) / rings, 1);
        return QRectF(at.x() - ringWidths[size_t(i)] / 2, at.y() - labelHeight / 2, ringWidths[size_t(i)], labelHeight);
    };
    auto clear = [&](const QRectF& box) { return room.Free(box) && ink.Free(box); };
    std::vector<std::optional<QRectF>> ringBoxes(static_cast<size_t>(rings));
    for (double bearing : kLabelBearings) {
        LabelRoom trial = room;
        bool all = true;
        for (int i = 0; i < rings && all; ++i)
            all = ink.Free(ringBox(i, bearing)) && trial.Take(ringBox(i, bearing));
        if (all) {
            room = trial;
            for (int i = 0; i < rings; ++i)
                ringBoxes[size_t(i)] = ringBox(i, bearing);
            break;
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (size_t k = 0; !ringBoxes[size_t(i)] && k < std::size(kLabelBearings); ++k)
            if (clear(ringBox(i, kLabelBearings[k])) && room.Take(ringBox(i, kLabelBearings[k])))
                ringBoxes[size_t(i)] = ringBox(i, kLabelBearings[k]);
        if (ringBoxes[size_t(i)])
            continue;
        int least = std::numeric_limits<int>::max();
        for (double bearing : kLabelBearings) {
            const QRectF box = ringBox(i, bearing);
            if (room.Free(box) && ink.Taken(box) < least) {
                least = ink.Taken(box);
                ringBoxes[size_t(i)] = box;
            }
        }
        if (ringBoxes[size_t(i)])
            room.Take(*ringBoxes[size_t(i)]);
    }

    QPen dotted = Thin(PlotColours::Stale());
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    p.drawLines(reckoned.data(), int(reckoned.size()));
    // Vectors under every symbol, one call per colour.
    for (int k = 0; k < kShades; ++k) {
        p.setPen(Thin(shades[k].darker(130)));
        p.drawLines(vectors[k].data(), int(vectors[k].size()));
    }
    if (ownMoving) {
        p.setPen(Thin(QColor(60, 60, 60)));
        p.drawLine(ownCourse);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(ownVector);
    }
    for (int i = 0; i < rings; ++i) {
        if (!ringBoxes[size_t(i)])
            continue;
        p.fillRect(*ringBoxes[size_t(i)], QColor(255, 255, 255, 210));
        p.setPen(QColor(120, 120, 120));
        p.drawText(*ringBoxes[size_t(i)], Qt::AlignCenter, ringTexts[size_t(i)]);
    }

    // The own ship over every station but those in distress: a hull turned to the heading,
    // else to the course while it moves; two rings when neither is known.
    const auto drawOwnShip = [&] {
        p.setPen(QPen(Qt::black, 1.5));
        const bool ownHeading = scene.ownHeading && std::isfinite(*scene.ownHeading);
        if (ownHeading || ownMoving) {
            // Pointed bow ahead of the centre, a square stern behind it: 26 pixels long.
            static const QPointF kHull[] = {{0, -15}, {5, -5}, {5, 9}, {3, 11}, {-3, 11}, {-5, 9}, {-5, -5}};
            const double direction = ownHeading ? *scene.ownHeading : *scene.ownCog;
            const double sine = std::sin(Rad(direction));
            const double cosine = std::cos(Rad(direction));
            QPointF hull[std::size(kHull)];
            for (size_t i = 0; i < std::size(kHull); ++i)
                hull[i] =
                    centre
                    + QPointF(kHull[i].x() * cosine - kHull[i].y() * sine, kHull[i].x() * sine + kHull[i].y() * cosine);
            p.setBrush(Qt::black);
            p.drawPolygon(hull, int(std::size(kHull)));
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, 8, 8);
            p.setBrush(Qt::black);
            p.drawEllipse(centre, 4, 4);
        }
    };
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (int r = kRanks - 1; r >= 0; --r) {
        if (r == RankDistress)
            drawOwnShip();
        for (const Placed& item : ranks[r]) {
            const stations::Station& s = *item.station;
            const QColor& colour = shades[item.shade];
            if (item.edge) {
                // An arrow pointing out along the bearing, its tip just inside the ring.
                const QImage& sprite = Sprite(kArrowKind, colour, item.shade, *s.bearingDeg, ratio);
                const QPoint corner(int(std::lround(item.at.x())) - kSpriteHalf,
                                    int(std::lround(item.at.y())) - kSpriteHalf);
                p.drawImage(corner, sprite);
                if (layout)
                    layout->edgeArrows.push_back({s.mmsi, QRectF(item.at - QPointF(5, 5), QSizeF(10, 10))});
            } else {
                const QImage& sprite = Sprite(int(s.stationClass), colour, item.shade, Direction(s), ratio);
                p.drawImage(
                    QPoint(int(std::lround(item.at.x())) - kSpriteHalf, int(std::lround(item.at.y())) - kSpriteHalf),
                    sprite);
            }
            if (s.mmsi == scene.selected && s.mmsi != 0) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(item.at, 11, 11);
            }
        }
    }

    // Names by rank, right of the symbol (or else left of it); a station at the edge gets its
    // range inside the arrow. Measured (which costs) only when an estimate fits.
    for (int r = 0; r < kRanks; ++r)
        for (const Placed& item : ranks[r]) {
            const stations::Station& s = *item.station;
            const QString text = item.edge          ? OutlierText(*s.rangeNm)
                                 : s.name.isEmpty() ? QString::number(s.mmsi)
                                                    : s.name;
            const double estimate = charWidth * text.size();
            std::optional<QRectF> placed;
            if (item.edge) {
                // Its near side against the arrow's base, towards the centre.
                const double b = Rad(*s.bearingDeg);
                auto box = [&](double width) {
                    const double reach = width / 2 * std::fabs(std::sin(b)) + labelHeight / 2 * std::fabs(std::cos(b));
                    const QPointF at =
                        centre + Along(*s.bearingDeg, radius - kArrowInset - kArrowLength - 2 - reach, 1);
                    return QRectF(at.x() - width / 2, at.y() - labelHeight / 2, width, labelHeight);
                };
                if (room.Free(box(estimate))) {
                    const QRectF measured = box(metrics.horizontalAdvance(text));
                    if (room.Take(measured))
                        placed = measured;
                }
            } else {
                const double top = item.at.y() - labelHeight / 2;
                // Left of the symbol too for the dangerous and the selected only: each try
                // that fits costs a measure and a text, which for 2,000 stations doubles a
                // repaint.
                const int tries = r <= RankSelected ? 2 : 1;
                const double lefts[] = {item.at.x() + 9, item.at.x() - 9 - estimate};
                for (int t = 0; t < tries; ++t) {
                    const double left = lefts[t];
                    if (!room.Free(QRectF(left, top, estimate, labelHeight)))
                        continue;
                    const double width = metrics.horizontalAdvance(text);
                    const QRectF box(left < item.at.x() ? item.at.x() - 9 - width : left, top, width, labelHeight);
                    if (room.Take(box)) {
                        placed = box;
                        break;
                    }
                }
            }
            if (!placed)
                continue;
            p.setPen(item.shade == Ordinary ? QColor(40, 40, 40) : shades[item.shade]);
            p.drawText(QPointF(placed->left(), placed->top() + metrics.ascent()), text);
            if (layout)
                layout->names.push_back({s.mmsi, *placed});
        }

    // Notes over the names, in their places kept before the ring labels.
    for (const PlacedNote& placed : notes) {
        if (!placed.note->ownPlace) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(placed.at, 2, 2);
        }
        p.setPen(QColor(0, 90, 160));
        p.drawText(QPointF(placed.box.left(), placed.box.top() + metrics.ascent()), placed.note->text);
        if (layout)
            layout->notes.push_back({placed.note->mmsi, placed.box});
    }
    if (layout) {
        for (const std::optional<QRectF>& box : ringBoxes)
            if (box)
                layout->ringLabels.push_back(*box);
        for (const std::vector<QLineF>& list : vectors)
            layout->vectors.insert(layout->vectors.end(), list.begin(), list.end());
        if (ownMoving)
            layout->vectors.push_back(ownVector);
        layout->reckoned = reckoned;
    }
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
           + value(s.tcpaMin, 1, QStringLiteral(" min")) + QStringLiteral(", age ") + age
           + (s.deadReckoned() ? QStringLiteral(", dead-reckoned %1 s").arg(s.reckonedSeconds()) : QString());
}

} // namespace pictures
