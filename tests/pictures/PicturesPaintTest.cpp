// The plot and the coverage chart painted offscreen with a few known stations: a pixel of
// a known symbol and one of an empty place, which names and ring labels get the room,
// vectors kept inside the outer ring, the own ship and round symbols, far stations at the
// edge; clicks, keys and the wheel on the plot; the Reception tab's charts and its reset.
#include "pictures/PlotScale.h"
#include "pictures/PlotView.h"
#include "pictures/ReceptionView.h"
#include "pictures/StorePlotSource.h"
#include "platform/Dialogs.h"
#include "platform/ViewPacer.h"
#include "reception/Reception.h"
#include "sim/AisEncode.h"

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <QFile>
#include <QLineSeries>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <optional>

using namespace pictures;
using namespace reception;
using stations::Station;
using stations::StationClass;

namespace {
// Paints the plot and the reception charts into images and checks them in two ways: by the colour
// of pixels, and by the PlotLayout in which the painter notes where it put names, vectors and
// labels. Stations come from a FakeSource, from a real store or through Reception, and their ages
// count back from this fixed time. It falls on a whole minute, noon UTC, which the traffic test
// relies on when it starts 40 s later.
constexpr qint64 kNow = 1797595200000;

// Heard 5 s before kNow, so neither stale nor, without a CPA, dangerous. Heading, course and speed
// stay unset until a test gives them.
Station Make(std::uint32_t mmsi, StationClass c, double rangeNm, double bearingDeg, const char* name = "")
{
    Station s;
    s.mmsi = mmsi;
    s.stationClass = c;
    s.name = QString::fromLatin1(name);
    s.rangeNm = rangeNm;
    s.bearingDeg = bearingDeg;
    s.lastHeardMs = kNow - 5000;
    return s;
}

// A plot source whose whole state is public: a test changes the fields and the next Scene() shows
// it. Clicks come back through Select() into `selected`, where the test reads them.
class FakeSource : public PlotSource {
public:
    PlotScene Scene() const override
    {
        PlotScene scene;
        scene.ownPosition = ownPosition;
        scene.ownCog = ownCog;
        scene.ownSog = ownSog;
        scene.ownHeading = ownHeading;
        // The scene points into `list`, so it is good only until the list is replaced or grows;
        // tests therefore ask for a new scene after changing it.
        for (const Station& s : list)
            scene.stations.push_back(&s);
        scene.selected = selected;
        // Ten minutes without a report make a station stale here.
        scene.stale = [](const Station& s) { return s.lastHeardMs < kNow - 600 * 1000; };
        // A close CPA is not enough: the time to it must be known and not yet past. The tests that
        // want a dangerous station therefore set both values.
        scene.dangerous = [](const Station& s) { return s.cpaNm && *s.cpaNm < 0.5 && s.tcpaMin && *s.tcpaMin >= 0; };
        return scene;
    }
    qint64 NowMs() const override { return kNow; }
    void Select(std::uint32_t mmsi) override { selected = mmsi; }
    quint64 Revision() const override { return revision; }

    std::vector<Station> list;
    bool ownPosition = true;
    std::optional<double> ownCog = 90;
    std::optional<double> ownSog = 12;
    std::optional<double> ownHeading;
    std::uint32_t selected = 0;
    // Counted up by hand where a test wants the view to notice a change; changing `list` does not
    // touch it.
    quint64 revision = 1;
};

QImage Render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    // Magenta is none of the colours looked for, so a place the widget left unpainted does not
    // pass as background.
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

// Rounds down, as pixel (200, 111) covers the points from 200 up to 201 and from 111 up to 112.
// Rounding to the nearest would take 200.6 to the neighbour, 201.
QPoint Pixel(const QPointF& p) { return QPoint(int(std::floor(p.x())), int(std::floor(p.y()))); }

// Anything drawn on the white ground but the light grey of the rings.
bool Ink(QRgb c) { return 255 - std::min({qRed(c), qGreen(c), qBlue(c)}) > 60; }
bool Red(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }
// Blue must stand out from red by more than 60, so white and the greys, whose channels are equal,
// do not count.
bool Blue(QRgb c) { return qBlue(c) > 100 && qBlue(c) - qRed(c) > 60; }
// Even the brightest channel is below 90: black and near-black, but not pure red or a light grey.
bool Dark(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) < 90; }

// Pixels of `box` (clipped to the image) that pass `test`.
template <typename T>
int Count(const QImage& image, const QRectF& box, T test)
{
    // The aligned rectangle takes in pixels the box only partly covers. QRect's right() and
    // bottom() are the last pixels inside, hence the <= in the loops.
    const QRect r = box.toAlignedRect().intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// The scene painted at `scaleNm` into an image of `size`, with where things went.
QImage Painted(const PlotScene& scene, double scaleNm, PlotLayout& layout, QSize size = QSize(400, 400))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    // A copy, as the scale belongs to the painting: FakeSource leaves scaleNm alone. The copied
    // station pointers still lead into the source's list.
    PlotScene scaled = scene;
    scaled.scaleNm = scaleNm;
    QPainter p(&image);
    PlotPainter::Paint(p, QRectF(QPointF(0, 0), QSizeF(size)), scaled, &layout);
    return image;
}

// Null when the painter found no room for the name or the station has none. The pointer leads into
// `layout` and lasts no longer than it.
const PlotLayout::Label* NameOf(const PlotLayout& layout, std::uint32_t mmsi)
{
    for (const PlotLayout::Label& l : layout.names)
        if (l.mmsi == mmsi)
            return &l;
    return nullptr;
}

// A point of the plot at a range and bearing.
QPoint At(const QWidget& w, double scaleNm, double rangeNm, double bearingDeg)
{
    // A throwaway station lets the painter's own mapping do the work, so the tests do not repeat
    // its geometry. The scale must be the one the picture was painted at.
    Station s = Make(0, StationClass::Other, rangeNm, bearingDeg);
    return Pixel(*PlotPainter::StationPoint(QRectF(w.rect()), scaleNm, s));
}

// Five stations of different classes, each in a direction of its own so that their symbols do not
// touch. The first is made dangerous and the second stale; the others keep the plain station
// colour. `source` is declared before `view`, which is built on it.
class PlotPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.list = {Make(211000001, StationClass::A, 4.0, 45, "ALPHA"),
                       Make(211000002, StationClass::B, 3.0, 135, "BRAVO"),
                       Make(3669999, StationClass::BaseStation, 2.0, 225),
                       Make(992110003, StationClass::AidToNavigation, 1.5, 315, "BUOY"),
                       Make(111211004, StationClass::SarAircraft, 4.5, 90, "RESCUE")};
        // One millisecond short of an hour old, well past the ten minutes of FakeSource.
        source.list[1].lastHeardMs = kNow - 3600 * 1000 + 1; // stale
        source.list[0].cpaNm = 0.2;                          // dangerous
        source.list[0].tcpaMin = 10;
        source.list[0].cog = 200;
        source.list[0].sog = 15;
        view.resize(400, 400);
    }
    FakeSource source;
    PlotView view{source};
};
} // namespace

TEST_F(PlotPaint, SymbolsByStateAndEmptyPlaces)
{
    // The pixel positions below are worked out for 5 nm, so another fitted scale would make them
    // meaningless: stop here.
    ASSERT_DOUBLE_EQ(view.ScaleNm(), 5); // the farthest station is at 4.5 nm
    const QImage image = Render(view);
    struct Case {
        const char* name;
        double rangeNm;
        double bearingDeg;
        QColor colour;
    };
    // The last two places are meant to be blank. The one at 0.6 nm is about 21 pixels north of the
    // centre, clear of the own ship's mark and of its course line, which runs east.
    const Case cases[] = {
        {"dangerous class A red", 4.0, 45, PlotColours::Dangerous()},
        {"stale class B grey", 3.0, 135, PlotColours::Stale()},
        {"base station", 2.0, 225, PlotColours::Station()},
        {"aid to navigation", 1.5, 315, PlotColours::Station()},
        {"SAR aircraft", 4.5, 90, PlotColours::Station()},
        {"empty place", 3.1, 260, PlotColours::Background()},
        {"beyond the own ship's mark", 0.6, 0, PlotColours::Background()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QColor(image.pixel(At(view, 5, c.rangeNm, c.bearingDeg))), c.colour) << c.name;
    // The own ship at the centre.
    EXPECT_EQ(QColor(image.pixel(Pixel(PlotPainter::Centre(QRectF(view.rect()))))), QColor(Qt::black));
}

TEST_F(PlotPaint, WithoutOwnPositionOnlyTheMessage)
{
    // Ranges and bearings are measured from the own ship, so without its position no station has a
    // place on the plot.
    source.ownPosition = false;
    const QImage image = Render(view);
    EXPECT_EQ(QColor(image.pixel(At(view, 5, 4.0, 45))), PlotColours::Background());
    EXPECT_EQ(QColor(image.pixel(At(view, 5, 2.0, 225))), PlotColours::Background());
    // Nothing drawn means nothing to hit: 0 stands for no station, even where the dangerous one
    // would have been.
    EXPECT_EQ(PlotPainter::StationAt(QRectF(view.rect()), source.Scene(), At(view, 5, 4.0, 45)), 0u);
}

TEST_F(PlotPaint, ClickSelectsAndTheLineTellsAboutIt)
{
    // The tab has a plot view of its own; the fixture's `view` plays no part here. Both read the
    // same source.
    PlotTab tab(source);
    tab.resize(400, 440);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    PlotView& v = tab.view();
    // The scale is asked of the tab's view, whose size differs from that of the fixture's.
    QTest::mouseClick(&v, Qt::LeftButton, {}, At(v, v.ScaleNm(), 2.0, 225));
    EXPECT_EQ(source.selected, 3669999u);
    EXPECT_TRUE(tab.line().text().contains("MMSI 3669999")) << tab.line().text().toStdString();
    QTest::mouseClick(&v, Qt::LeftButton, {}, At(v, v.ScaleNm(), 4.0, 45));
    EXPECT_EQ(source.selected, 211000001u);
    // The whole line is compared, so the decimals and the order of the parts count too. The age of
    // 5 s is Make()'s kNow - 5000 against the source's NowMs().
    EXPECT_EQ(tab.line().text().toStdString(),
              "ALPHA, MMSI 211000001, range 4.00 nm, bearing 45°, SOG 15.0 kn, COG 200.0°, CPA 0.20 nm, "
              "TCPA 10.0 min, age 5 s");
    // A click on an empty place takes the selection away instead of leaving the old one.
    QTest::mouseClick(&v, Qt::LeftButton, {}, At(v, v.ScaleNm(), 3.1, 260));
    EXPECT_EQ(source.selected, 0u);
    EXPECT_EQ(tab.line().text(), QString("No station selected"));
}

TEST_F(PlotPaint, KeysAndWheelChangeTheScale)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.ScaleFitted());
    // One step in from the fitted 5 nm is 2 nm, and the first key ends the fitting. The two Minus
    // keys then go back through 5 to 10 nm.
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view.ScaleNm(), 2);
    EXPECT_FALSE(view.ScaleFitted());
    QTest::keyClick(&view, Qt::Key_Minus);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view.ScaleNm(), 10);
    // Towards the user: out, one step per notch.
    QWheelEvent out(QPointF(200, 200), view.mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt counts 120 to a notch, so -240 is two notches: two steps out, from 10 to 50 nm.
    QApplication::sendEvent(&view, &out);
    EXPECT_DOUBLE_EQ(view.ScaleNm(), 50);
    // At 50 nm the station at 4 nm is drawn nearer the centre.
    const QImage image = Render(view);
    // 4 nm at this scale is about 14 pixels from the centre, still outside the own ship's mark.
    EXPECT_EQ(QColor(image.pixel(At(view, 50, 4.0, 45))), PlotColours::Dangerous());
}

TEST_F(PlotPaint, NamesGoToTheHigherRankFirst)
{
    // Two stations on one spot: the first place for a name, right of the symbol, goes to
    // the higher rank, whichever comes first in the list.
    auto dangerous = [](Station& s) {
        s.cpaNm = 0.1;
        s.tcpaMin = 5;
    };
    auto moving = [](Station& s) {
        s.sog = 10;
        s.cog = 180; // the vector runs down, away from the names
    };
    auto stale = [](Station& s) { s.lastHeardMs = kNow - 3600 * 1000; };
    // Does nothing to the station: being selected is a matter of source.selected, set in the loop
    // from the two flags.
    auto selected = [](Station&) {};
    auto other = [](Station&) {};
    struct Case {
        const char* name;
        std::function<void(Station&)> winner;
        bool winnerSelected;
        std::function<void(Station&)> loser;
        bool loserSelected;
    };
    // Each row sets two ranks against each other. Neighbouring rows share a rank, so together they
    // fix the order dangerous, selected, moving, others, stale.
    const Case cases[] = {
        {"dangerous before selected", dangerous, false, selected, true},
        {"selected before moving", selected, true, moving, false},
        {"moving before others", moving, false, other, false},
        {"others before stale", other, false, stale, false},
        {"dangerous before stale", dangerous, false, stale, false},
    };
    for (const Case& c : cases)
        for (bool winnerFirst : {true, false}) {
            // The names differ in width on purpose: the winner's is long and the loser's a single
            // narrow letter, so ink far to the right can only be the winner's.
            Station win = Make(211000010, StationClass::A, 2.5, 200, "WWWWWWWWWW");
            Station lose = Make(211000020, StationClass::A, 2.5, 200, "I");
            c.winner(win);
            c.loser(lose);
            source.list = winnerFirst ? std::vector<Station>{win, lose} : std::vector<Station>{lose, win};
            source.selected = c.winnerSelected ? win.mmsi : c.loserSelected ? lose.mmsi : 0;
            PlotLayout layout;
            const QImage image = Painted(source.Scene(), 5, layout);
            const std::string name = std::string(c.name) + (winnerFirst ? ", winner first" : ", winner last");
            const PlotLayout::Label* label = NameOf(layout, win.mmsi);
            ASSERT_NE(label, nullptr) << name;
            const QPointF at = *PlotPainter::StationPoint(QRectF(0, 0, 400, 400), 5, win);
            EXPECT_GT(label->box.left(), at.x()) << name;
            const PlotLayout::Label* other = NameOf(layout, lose.mmsi);
            // The loser may go without a name. If it has one, it must have moved to the left of
            // the symbol, leaving the right to the winner.
            if (other) {
                EXPECT_LT(other->box.right(), at.x()) << name;
            }
            // Drawn: ink where only the long name reaches.
            EXPECT_GT(Count(image, label->box.adjusted(label->box.width() / 3, 2, 0, -2), Ink), 10) << name;
        }
}

TEST_F(PlotPaint, ACrowdOfStaleStationsLeavesTheNamesToTheDangerousAndTheSelected)
{
    // 270 stale stations listed first, packed around a dangerous and a selected one.
    source.list.clear();
    // A grid of 18 bearings by 15 ranges: i % 15 gives 3.00 to 3.70 nm, and i / 15, a whole number
    // from 0 to 17, gives 50 to 70.4 degrees. At 5 nm the ranges lie under 2 pixels apart, so
    // symbols cover each other and names compete for every place.
    for (int i = 0; i < 270; ++i) {
        Station s = Make(244000000 + i, StationClass::A, 3 + 0.05 * (i % 15), 50 + (i / 15) * 1.2,
                         QString("STALE %1").arg(i).toLatin1().constData());
        s.lastHeardMs = kNow - 3600 * 1000;
        source.list.push_back(s);
    }
    Station danger = Make(211000001, StationClass::A, 3.35, 60, "DANGER");
    danger.cpaNm = 0.2;
    danger.tcpaMin = 4;
    // Added after the crowd, so that a painter handing out places in list order would leave
    // nothing for these two.
    source.list.push_back(danger);
    source.list.push_back(Make(211000002, StationClass::B, 3.2, 65, "CHOSEN"));
    source.selected = 211000002;
    PlotLayout layout;
    const QImage image = Painted(source.Scene(), 5, layout);
    const PlotLayout::Label* dangerName = NameOf(layout, 211000001);
    const PlotLayout::Label* chosenName = NameOf(layout, 211000002);
    ASSERT_NE(dangerName, nullptr);
    ASSERT_NE(chosenName, nullptr);
    // The crowd is stale and drawn in grey, so red in this box speaks for the dangerous station's
    // name.
    EXPECT_GT(Count(image, dangerName->box, Red), 10);
    // The middle of the name: clear of the selection's ring around the symbol.
    const QRectF middle = chosenName->box.adjusted(chosenName->box.width() * 0.3, 0, -chosenName->box.width() * 0.3, 0);
    EXPECT_GT(Count(image, middle, Dark), 5);
    // Names never overlap.
    for (size_t i = 0; i < layout.names.size(); ++i)
        for (size_t j = i + 1; j < layout.names.size(); ++j)
            ASSERT_FALSE(layout.names[i].box.intersects(layout.names[j].box)) << i << " " << j;
}

TEST_F(PlotPaint, VectorsStayInsideTheOuterRing)
{
    // At 1 nm, 6-minute vectors of 3 and 2 nm and the own ship's 1.2 nm.
    source.list = {Make(211000001, StationClass::A, 0.9, 90, "FAST"), Make(211000002, StationClass::A, 0.8, 200)};
    // A vector is the way made in 6 minutes, a tenth of the speed: 30 kn gives 3 nm on a plot that
    // ends at 1 nm.
    source.list[0].sog = 30;
    source.list[0].cog = 45;
    source.list[1].sog = 20;
    source.list[1].cog = 250;
    // Dangerous, so that a red vector is tried as well as a blue one; the count outside the ring
    // looks for both.
    source.list[1].cpaNm = 0.1;
    source.list[1].tcpaMin = 1;
    PlotLayout layout;
    const QRectF area(0, 0, 400, 400);
    const QImage image = Painted(source.Scene(), 1, layout, area.size().toSize());
    const QPointF centre = PlotPainter::Centre(area);
    const double radius = PlotPainter::Radius(area);
    // Two stations and the own ship. Each vector would leave the ring uncut, so none of the three
    // passes merely by being short.
    ASSERT_EQ(layout.vectors.size(), 3u);
    for (const QLineF& v : layout.vectors)
        for (const QPointF& end : {v.p1(), v.p2()})
            EXPECT_LE(QLineF(centre, end).length(), radius + 0.01);
    // Pixels are measured from their centres, hence the 0.5. Two pixels beyond the radius are
    // allowed for the width of the pen.
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > radius + 2)
                outside += Blue(image.pixel(x, y)) || Red(image.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(outside, 0);
    // Beyond the ring on the own course (east): the light tick only, not the course line.
    for (int d = 2; d <= 4; ++d)
        EXPECT_FALSE(Dark(image.pixel(Pixel(centre + QPointF(radius + d, 0))))) << d;
}

// A dead-reckoned station is drawn where it has got to, with a dotted line back along its
// course to its report (12 kn north for 150 s: 0.5 nm south of it); one reported as it
// stands has none.
TEST_F(PlotPaint, ADeadReckonedStationHasALineBackToItsReport)
{
    source.list = {Make(211000001, StationClass::A, 1.0, 90, "RECKONED"),
                   Make(211000002, StationClass::A, 1.0, 270, "REPORTED")};
    for (Station& s : source.list) {
        s.sog = 12;
        s.cog = 0;
        s.positionTimeMs = kNow - 150'000;
    }
    // The one difference between the two that matters: both have moved on the same course since
    // the same report, but only this one is drawn at a reckoned position.
    source.list[0].reckonedMs = kNow;
    PlotLayout layout;
    const QRectF area(0, 0, 400, 400);
    const QImage image = Painted(source.Scene(), 2, layout, area.size().toSize());
    ASSERT_EQ(layout.reckoned.size(), 1u);
    const QLineF back = layout.reckoned[0];
    // The radius stands for the 2 nm of the scale: 178 / 2 = 89 pixels to the mile, so the line
    // back is about 44 pixels long.
    const double pixelsPerNm = PlotPainter::Radius(area) / 2;
    for (int i = 0; i < 2; ++i) {
        const QPointF at = *PlotPainter::StationPoint(area, 2, source.list[size_t(i)]);
        if (i == 0) {
            EXPECT_NEAR(QLineF(back.p1(), at).length(), 0, 0.01);
            EXPECT_NEAR(back.p2().x(), at.x(), 0.01);
            // y grows downwards in the image, so a report to the south has the larger y.
            EXPECT_NEAR(back.p2().y(), at.y() + 0.5 * pixelsPerNm, 0.01);
        }
        // South of the symbol, clear of it and of the name on its right.
        const QRectF below(at.x() - 2, at.y() + 10, 4, 0.5 * pixelsPerNm - 12);
        if (i == 0)
            EXPECT_GT(Count(image, below, Ink), 5) << "the line is drawn";
        else
            EXPECT_EQ(Count(image, below, Ink), 0);
    }
}

TEST_F(PlotPaint, RingLabelsKeepClearOfSymbolsVectorsAndNames)
{
    // Vectors out along the north, south, north-east and south-west lines (where ring labels
    // go first), names beside them and a name by the bearing labels.
    source.list = {Make(211000001, StationClass::A, 0.5, 0, "NORTHBOUND"),
                   Make(211000002, StationClass::A, 0.6, 180),
                   Make(211000003, StationClass::B, 2.1, 2, "NEAR THE LINE"),
                   Make(211000004, StationClass::BaseStation, 3.9, 358, "BASE"),
                   Make(211000005, StationClass::AidToNavigation, 4.95, 30, "BY THE BEARINGS"),
                   Make(211000006, StationClass::A, 1.3, 45),
                   Make(211000007, StationClass::A, 1.3, 225)};
    // Course and speed for the station at the same index in the list; an empty pair, 0 and 0,
    // leaves the station without either. At 45 kn the first goes 4.5 nm in 6 minutes, from 0.5 to
    // 5 nm, across the whole of the north line.
    const double courses[][2] = {{0, 45}, {180, 40}, {}, {}, {}, {45, 45}, {225, 45}};
    for (size_t i = 0; i < source.list.size(); ++i)
        if (courses[i][1] > 0) {
            source.list[i].cog = courses[i][0];
            source.list[i].sog = courses[i][1];
        }
    PlotLayout layout;
    const QRectF area(0, 0, 400, 400);
    const QImage image = Painted(source.Scene(), 5, layout, area.size().toSize());
    // Keeping clear must not mean leaving out: each ring still finds a place for its label.
    ASSERT_EQ(layout.ringLabels.size(), 5u); // rings of 1 to 5 nm, each labelled
    for (const QRectF& box : layout.ringLabels) {
        for (const QLineF& v : layout.vectors)
            for (int i = 0; i <= 50; ++i)
                ASSERT_FALSE(box.contains(v.pointAt(i / 50.0))) << "a vector crosses a ring label";
        for (const Station& s : source.list) {
            // A square of 12 pixels around the station's point stands for its symbol.
            const QPointF at = *PlotPainter::StationPoint(area, 5, s);
            EXPECT_FALSE(box.intersects(QRectF(at - QPointF(6, 6), QSizeF(12, 12)))) << s.mmsi;
        }
        for (const PlotLayout::Label& name : layout.names)
            EXPECT_FALSE(box.intersects(name.box)) << name.mmsi;
        EXPECT_GT(Count(image, box, Ink), 5);
        // Blue would be a vector or a symbol running through the figures, which the boxes alone
        // might not reveal.
        EXPECT_EQ(Count(image, box, Blue), 0);
    }
    ASSERT_EQ(layout.bearingLabels.size(), 12u);
    for (const QRectF& box : layout.bearingLabels)
        for (const PlotLayout::Label& name : layout.names)
            EXPECT_FALSE(box.intersects(name.box)) << name.mmsi;
}

// The hull points along the heading when one is known, else along the course while the
// ship moves; the course line goes with the motion alone.
TEST_F(PlotPaint, OwnShipPointsAlongItsHeadingOrCourse)
{
    struct Case {
        const char* name;
        std::optional<double> cog;
        std::optional<double> sog;
        std::optional<double> heading;
        bool turned; // a hull along the heading or course; two rings otherwise
        bool moving; // a course line
    };
    const Case cases[] = {
        {"east at 12 kn", 90, 12, std::nullopt, true, true},
        {"south-west at 5 kn", 225, 5, std::nullopt, true, true},
        {"a course at rest", 90, 0.2, std::nullopt, false, false},
        {"no course", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"heading 300 while going east", 90, 12, 300, true, true},
        {"heading 135 at rest", std::nullopt, std::nullopt, 135, true, false},
    };
    source.list.clear();
    const QRectF area(0, 0, 400, 400);
    const QPointF centre = PlotPainter::Centre(area);
    const double radius = PlotPainter::Radius(area);
    // Bearings run clockwise from north while y grows downwards, so the step is (sin, -cos): 90
    // degrees gives (1, 0), to the right.
    auto along = [&](double bearing, double pixels) {
        const double a = bearing * 3.14159265358979323846 / 180;
        return Pixel(centre + QPointF(std::sin(a), -std::cos(a)) * pixels);
    };
    for (const Case& c : cases) {
        source.ownCog = c.cog;
        source.ownSog = c.sog;
        source.ownHeading = c.heading;
        PlotLayout layout;
        const QImage image = Painted(source.Scene(), 5, layout, area.size().toSize());
        // The heading goes before the course, as in the painter. With neither, the mark is round
        // and 90 is as good a direction as another.
        const double bow = c.heading.value_or(c.cog.value_or(90));
        EXPECT_TRUE(Dark(image.pixel(along(bow, 8)))) << c.name << ": the bow";
        // The hull is narrower than 8 pixels to each side, while the round mark is dark there in
        // every direction. This is what tells the two apart.
        EXPECT_EQ(Dark(image.pixel(along(bow + 90, 8))), !c.turned) << c.name << ": abeam";
        EXPECT_EQ(Dark(image.pixel(along(bow + 180, 14))), false) << c.name << ": astern";
        // Looked for at 0.65 of the radius, 3.25 nm out and so between two rings. At 5 kn the
        // 6-minute vector covers just 0.5 nm, so ink here must be the longer course line. It
        // follows the course even where the heading, 300, points elsewhere.
        EXPECT_EQ(Ink(image.pixel(along(c.cog.value_or(90), radius * 0.65))), c.moving)
            << c.name << ": the course line";
    }
}

TEST_F(PlotPaint, AStationWithoutHeadingOrCourseIsRound)
{
    struct Case {
        const char* name;
        StationClass cls;
        std::optional<int> heading;
        std::optional<double> cog;
        std::optional<double> sog;
        bool round;
    };
    // A heading counts at rest too, but a course only while the station moves: 0 degrees at 0 kn
    // says nothing about where the bow points.
    const Case cases[] = {
        {"heading east", StationClass::A, 90, std::nullopt, std::nullopt, false},
        {"heading at rest", StationClass::A, 90, 0.0, 0.0, false},
        {"course west while moving", StationClass::A, std::nullopt, 270.0, 8.0, false},
        {"nothing known", StationClass::A, std::nullopt, std::nullopt, std::nullopt, true},
        {"moored: a course of 0 at 0 kn", StationClass::A, std::nullopt, 0.0, 0.0, true},
        {"class B, nothing known", StationClass::B, std::nullopt, std::nullopt, std::nullopt, true},
        {"class B heading east", StationClass::B, 90, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        Station s = Make(211000001, c.cls, 2, 120);
        s.heading = c.heading;
        s.cog = c.cog;
        s.sog = c.sog;
        source.list = {s};
        PlotLayout layout;
        const QImage image = Painted(source.Scene(), 5, layout);
        const QPoint at = Pixel(*PlotPainter::StationPoint(QRectF(0, 0, 400, 400), 5, s));
        // Four pixels, 4 away on each side: a round symbol inks them all, while a pointed one is
        // too narrow to reach every one.
        int inked = 0;
        for (const QPoint d : {QPoint(0, -4), QPoint(4, 0), QPoint(0, 4), QPoint(-4, 0)})
            inked += Ink(image.pixel(at + d)) ? 1 : 0;
        EXPECT_EQ(inked == 4, c.round) << c.name << ": " << inked << " of 4 sides";
        // Without this a symbol that was not drawn at all would pass as a pointed one.
        EXPECT_GE(inked, 1) << c.name;
    }
}

TEST_F(PlotPaint, FarStationsAtTheEdgeWithTheirRange)
{
    // A harbour of 12 stations within 1.5 nm and one 890 nm away: the scale fits the harbour.
    source.list.clear();
    for (int i = 0; i < 12; ++i)
        source.list.push_back(Make(244000000 + i, StationClass::A, 0.3 + 0.1 * i, 30 * i));
    source.list.push_back(Make(211000099, StationClass::A, 890, 70, "FAR AWAY"));
    // Asked after the list was replaced, so the fit must come from the source as it is now. It
    // covers the harbour, out to 1.4 nm, and not the 890 nm.
    ASSERT_DOUBLE_EQ(view.ScaleNm(), 2);
    PlotLayout layout;
    const QRectF area(0, 0, 400, 400);
    const QImage image = Painted(source.Scene(), view.ScaleNm(), layout, area.size().toSize());
    ASSERT_EQ(layout.edgeArrows.size(), 1u);
    EXPECT_EQ(layout.edgeArrows[0].mmsi, 211000099u);
    // MarkPoint() gives the place where the station is drawn, here the edge, and not where its
    // range would put it, far outside the picture.
    const QPointF mark = *PlotPainter::MarkPoint(area, 2, source.list.back());
    EXPECT_TRUE(layout.edgeArrows[0].box.contains(mark));
    EXPECT_LE(QLineF(PlotPainter::Centre(area), mark).length(), PlotPainter::Radius(area));
    EXPECT_TRUE(Blue(image.pixel(Pixel(mark))));
    const PlotLayout::Label* range = NameOf(layout, 211000099);
    ASSERT_NE(range, nullptr);
    EXPECT_GT(Count(image, range->box, Ink), 10);
    // The arrow can be clicked like a symbol. Scene() leaves the scale unset, so it is filled in
    // with the 2 nm of the painting; with another scale the arrow would be sought in the wrong
    // place.
    EXPECT_EQ(PlotPainter::StationAt(
                  area,
                  [&] {
                      PlotScene scene = source.Scene();
                      scene.scaleNm = 2;
                      return scene;
                  }(),
                  mark),
              211000099u);
}

TEST(CoveragePaint, SectorsOfTheLastHourOverAllTime)
{
    CoverageChart chart;
    chart.resize(300, 300);
    Coverage::Sectors hour{};
    Coverage::Sectors all{};
    hour[9] = 4; // 90..100 degrees
    all[9] = 8;
    all[27] = 10; // 270..280 degrees: all time only
    chart.SetRanges(hour, all);
    // The farthest range in either set is 10 nm, and the pixel positions below are worked out for
    // it.
    ASSERT_DOUBLE_EQ(chart.ScaleNm(), 10);
    const QImage image = Render(chart);
    const QPointF centre = QRectF(chart.rect()).center();
    // The chart's radius worked out again by the test: 300 / 2 - 18 = 132 pixels. Should the
    // chart's margin change, the 18 must follow.
    const double radius = std::min(chart.width(), chart.height()) / 2.0 - 18;
    auto at = [&](double nm, double bearing) {
        const double a = bearing * 3.14159265358979323846 / 180;
        return Pixel(centre + QPointF(std::sin(a), -std::cos(a)) * radius * nm / 10);
    };
    struct Case {
        const char* name;
        double nm;
        double bearing;
        QColor colour;
    };
    // At 95 degrees the last hour reaches 4 nm and all time 8, so 3, 6.5 and 9.2 nm fall into the
    // three bands in turn. The bearings are the middles of their sectors, away from the edges
    // between colours.
    const Case cases[] = {
        {"last hour", 3, 95, CoverageChart::LastHourColour()},
        {"all time beyond the last hour", 6.5, 95, CoverageChart::AllTimeColour()},
        {"beyond all time", 9.2, 95, PlotColours::Background()},
        {"all time only", 6.5, 275, CoverageChart::AllTimeColour()},
        {"a sector never heard", 6.5, 180, PlotColours::Background()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QColor(image.pixel(at(c.nm, c.bearing))), c.colour) << c.name;
}

// The plot follows the store at most once a second: a repaint draws every station.
TEST(PlotTabPaint, FollowsTheStoreAtMostOnceASecond)
{
    FakeSource source;
    source.list = {Make(211000001, StationClass::A, 3, 45)};
    PlotTab tab(source);
    tab.resize(400, 400);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    struct PaintCount : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Only counts: returning false lets the event go on to the view, which paints as
            // usual.
            n += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    tab.view().installEventFilter(&paints);
    // Gets the first paint over with, so that the wait below starts from a fresh repaint; the
    // count is then set back to 0.
    tab.Refresh();
    QCoreApplication::processEvents();
    paints.n = 0;
    ++source.revision; // a change just after a repaint
    QTest::qWait(2 * platform::ViewPacer::kIntervalMs);
    EXPECT_EQ(paints.n, 0) << "not within a second of the last repaint";
    // Waits for the repaint instead of sleeping a fixed time, so a slow machine gets up to 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.n > 0; }, 5000));
    tab.view().removeEventFilter(&paints);
}

TEST(ReceptionPaint, TabShowsCountsAlarmsAndSignalPoints)
{
    Reception reception;
    ReceptionTab tab(reception);
    tab.resize(600, 400);
    // Two lines at port 0, one good and one with a wrong checksum: the first row of the table
    // counts both, the next two one each. Columns are ports, so the event of port 1 is in column
    // 1.
    reception.Line(0, LineOutcome::Accepted);
    reception.Line(0, LineOutcome::ChecksumError);
    reception.PortEvent(1, 1009);
    Station s = Make(211000001, StationClass::A, 12, 100);
    s.lastHeardMs = kNow;
    reception.signalAdded(s, -95, 0);
    reception.messageAdded(s, 1, 0, QChar('A'), kNow);
    tab.ShowAlarms({"No GPS fix for 30 s"});
    tab.Refresh();
    EXPECT_EQ(tab.portTable().item(0, 0)->text(), QString("2"));
    EXPECT_EQ(tab.portTable().item(1, 0)->text(), QString("1"));
    EXPECT_EQ(tab.portTable().item(2, 0)->text(), QString("1"));
    EXPECT_EQ(tab.portTable().item(4, 1)->text(), QString("1"));
    EXPECT_EQ(tab.banner().text(), QString("No GPS fix for 30 s"));
    ASSERT_EQ(tab.signalSeries().count(), 1);

    // The scatter point where the chart puts it, and an empty place of the chart.
    tab.pages().setCurrentWidget(&tab.signalView());
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QChartView& view = tab.signalView();
    const QImage image = view.grab().toImage();
    // The chart gives a point in its own coordinates, and mapFromScene() turns it into the view's,
    // which is what the grabbed image shows.
    const QPointF point = view.mapFromScene(view.chart()->mapToPosition(QPointF(12, -95), &tab.signalSeries()));
    const QPointF empty = view.mapFromScene(view.chart()->mapToPosition(QPointF(3, -55), &tab.signalSeries()));
    // A grabbed image has device pixels: at a ratio of 2 the view's point (100, 50) is pixel (200,
    // 100).
    const qreal ratio = image.devicePixelRatio();
    EXPECT_EQ(QColor(image.pixel(Pixel(point * ratio))), QColor(20, 80, 160));
    EXPECT_NE(QColor(image.pixel(Pixel(empty * ratio))), QColor(20, 80, 160));

    // No memory file has been opened and no answer is queued, so the reset has to go through
    // without asking.
    tab.resetButton().click();
    EXPECT_EQ(tab.portTable().item(0, 0)->text(), QString("0"));
    EXPECT_EQ(tab.signalSeries().count(), 0);
    // Bearing 100 belongs to sector 10, from 100 to 110 degrees.
    EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[10], 0);
}

TEST(CoveragePaint, EveryRingLabelledAndTheEmptyStateSaysWhy)
{
    CoverageChart chart;
    chart.resize(300, 300);
    Coverage::Sectors all{};
    all[0] = 18; // a scale of 20 nm: rings of 5, 10, 15 and 20 nm
    all[9] = 12;
    chart.SetRanges(all, all);
    chart.SetEmptyText("No ranges heard yet");
    const QImage image = Render(chart);
    ASSERT_EQ(chart.RingLabels().size(), size_t(CoverageChart::kRings));
    for (const QRectF& box : chart.RingLabels()) {
        ASSERT_FALSE(box.isEmpty());
        EXPECT_GT(Count(image, box, Dark), 3) << box.y();
    }
    // With ranges to show the text is held back, though it has been set. It comes out once both
    // sets are empty.
    EXPECT_EQ(chart.ShownEmptyText(), QString());
    chart.SetRanges({}, {});
    EXPECT_EQ(chart.ShownEmptyText(), QString("No ranges heard yet"));

    struct Case {
        const char* name;
        bool ownPosition;
        QDateTime resetAt;
        const char* text;
    };
    // The missing position comes first: without it there would be no ranges, reset or not, so the
    // time of the reset is not mentioned. A null time means that there was no reset.
    const Case cases[] = {
        {"no own position", false, QDateTime(), "No ranges heard (they need the own position)"},
        {"no own position after a reset", false, QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7)),
         "No ranges heard (they need the own position)"},
        {"a position, nothing heard yet", true, QDateTime(), "No ranges heard yet"},
        {"a position after a reset", true, QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7)),
         "No ranges heard since the reset at 09:05:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoverageEmptyText(c.ownPosition, c.resetAt), QString(c.text)) << c.name;
}

TEST(ReceptionPaint, TrafficShowsWholeMinutesFromTheFirst)
{
    Reception reception;
    ReceptionTab tab(reception);
    tab.resize(600, 400);
    constexpr qint64 kMinute = 60 * 1000;
    const qint64 start = kNow + 40 * 1000; // Start at 12:00:40
    Station s = Make(211000001, StationClass::A, 2, 100);
    // Runs from 12:00:40 to 12:04:38. The first minute gets 10 messages and the last 20, against
    // 30 in each whole minute between them; drawn, these two would look like a drop in traffic.
    for (qint64 t = start; t < start + 4 * kMinute; t += 2000) // one message every 2 s
        reception.messageAdded(s, 1, 0, QChar('A'), t);
    tab.Refresh();
    // 12:00 (partial) and 12:04 (under way) are left out: 12:01, 12:02 and 12:03, whole.
    QLineSeries& a = tab.channelASeries();
    ASSERT_EQ(a.count(), 3);
    // x is in minutes before the one under way, 12:04, so 12:01 stands at -3 and 12:03 at -1.
    EXPECT_DOUBLE_EQ(a.at(0).x(), -3);
    EXPECT_DOUBLE_EQ(a.at(2).x(), -1);
    for (int i = 0; i < a.count(); ++i)
        EXPECT_DOUBLE_EQ(a.at(i).y(), 30) << i;
    // Counts stations, not messages: the 30 of that minute all came from one.
    EXPECT_DOUBLE_EQ(tab.stationsSeries().at(0).y(), 1);
    EXPECT_EQ(tab.trafficView().chart()->title(), QString());

    reception.RunStarted();
    tab.Refresh();
    EXPECT_EQ(a.count(), 0);
    // A chart without points explains itself in its title, which is empty as long as there is a
    // curve.
    EXPECT_FALSE(tab.trafficView().chart()->title().isEmpty());
}

TEST(ReceptionPaint, ResetAsksBeforeForgettingTheAllTimeCoverage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("marvolt.db");
    // Boxes are noted and answered from a queue instead of waiting for a user. The setting
    // outlasts the test, so it is switched off at the end.
    platform::MessageBoxLog::Record(true);
    struct Case {
        const char* name;
        int answer; // 0 reset all, 1 keep the all-time coverage, 2 cancel
        quint64 linesAfter;
        double keptNm; // in the file after the reset and the exit
    };
    // Cancel keeps the one line and the 15 nm, the second answer loses the line alone, and the
    // full reset loses both.
    const Case cases[] = {
        {"cancel changes nothing", 2, 1, 15},
        {"keep the all-time coverage", 1, 0, 15},
        {"reset all", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case begins without a file; the 15 nm kept by the case before would otherwise count
        // for this one.
        QFile::remove(path);
        {
            // In a block of its own, so that this Reception is gone, as at the program's exit,
            // before another opens the same file.
            Reception reception;
            ASSERT_EQ(reception.OpenMemory(path), QString());
            ReceptionTab tab(reception);
            reception.Line(0, LineOutcome::Accepted);
            Station s = Make(211000001, StationClass::A, 15, 100);
            s.positionTimeMs = kNow;
            reception.messageAdded(s, 1, 0, QChar('A'), kNow);
            // Queued before the click, because click() returns only after the question has been
            // asked and answered.
            platform::MessageBoxLog::QueueAnswer(c.answer);
            tab.resetButton().click();
            const QStringList boxes = platform::MessageBoxLog::Take();
            // One question, no more, and it must name the file whose contents are at stake.
            ASSERT_EQ(boxes.size(), 1) << c.name;
            EXPECT_TRUE(boxes[0].contains(path)) << boxes[0].toStdString();
            EXPECT_EQ(reception.ports().at(0).received, c.linesAfter) << c.name;
            EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[10], c.keptNm) << c.name;
            // Nothing kept over time left to lose: no question.
            if (c.answer == 0) {
                // Gives the second reset something to clear: the count must return to 0 although
                // no box appears.
                reception.Line(0, LineOutcome::Accepted);
                tab.resetButton().click();
                EXPECT_TRUE(platform::MessageBoxLog::Take().isEmpty());
                EXPECT_EQ(reception.ports().at(0).received, 0u);
            }
        }
        // What a new start finds in the file, and not just what the old object held in memory.
        Reception again;
        ASSERT_EQ(again.OpenMemory(path), QString());
        EXPECT_DOUBLE_EQ(again.stats().coverage().AllTime()[10], c.keptNm) << c.name;
    }
    platform::MessageBoxLog::Record(false);
}

namespace {
// A type 8 of met-hydro data at a position: 12 kn from 240°, 14.5 °C, 1013 hPa.
core::AisBuffer MetHydro(std::uint32_t mmsi, double lat, double lon)
{
    // The writer takes a start bit, a width and a value. Position is in 1/60000 degree, so 10.3
    // becomes 618000; lround() matters, as a product a hair below that would lose a unit when cut
    // off. The temperature is in tenths, 145 for 14.5, and the pressure is counted from 799 hPa,
    // 214 for 1013.
    core::AisBitWriter w(360);
    w.PutUnsigned(0, 6, 8);
    w.PutUnsigned(8, 30, mmsi);
    w.PutUnsigned(40, 10, 1);
    w.PutUnsigned(50, 6, 31);
    w.PutSigned(56, 25, std::int32_t(std::lround(lon * 60000)));
    w.PutSigned(81, 24, std::int32_t(std::lround(lat * 60000)));
    w.PutUnsigned(122, 7, 12);
    w.PutUnsigned(136, 9, 240);
    w.PutSigned(154, 11, 145);
    w.PutUnsigned(182, 9, 214);
    return core::AisEncodeBuffer(w);
}
} // namespace

// A met-hydro label goes beside its station, or, for a sender without a position of its
// own, at the data's position (with a dot), in the plot's blue.
TEST(PlotNotes, MetHydroLabelAtTheStationOrAtTheDataPosition)
{
    stations::StationStore store;
    // All distances follow from here, as 0.01 degree of latitude is 0.6 nm: the base station at
    // 54.05 is 3 nm north, and the second sender's data at 53.94 are 3.6 nm south.
    store.setOwnShip(54.0, 10.0, std::nullopt, std::nullopt);
    core::AisBaseStation b;
    b.lMmsi = 2320001;
    b.lLatitude = core::AisCoordinateRaw(54.05);
    b.lLongitude = core::AisCoordinateRaw(10.0);
    store.addMessage(core::AisEncodeBuffer(core::AisEncodeBaseStation(b)), kNow, 0, 'A');
    // The data's position is 18 nm north of the own ship, far from the station's 3 nm, so the
    // range shows which of the two was taken.
    store.addMessage(MetHydro(2320001, 54.3, 10.3), kNow, 0, 'A');
    // This sender has reported no position of its own, so the one in the data is all there is to
    // go by.
    store.addMessage(MetHydro(2320002, 53.94, 10.0), kNow, 0, 'A');

    std::vector<PlotScene::Note> notes = MetHydroNotes(store);
    ASSERT_EQ(notes.size(), 2u);
    // Sorted by MMSI so that the indices below do not depend on the order in which the store hands
    // out its stations.
    std::sort(notes.begin(), notes.end(), [](const auto& x, const auto& y) { return x.mmsi < y.mmsi; });
    EXPECT_EQ(notes[0].text, "12 kn 240° 14.5 °C 1013 hPa");
    EXPECT_TRUE(notes[0].ownPlace);
    EXPECT_NEAR(notes[0].rangeNm, 3.0, 0.02) << "the station's own position, not the data's";
    EXPECT_NEAR(notes[0].bearingDeg, 0.0, 0.1);
    EXPECT_FALSE(notes[1].ownPlace);
    EXPECT_NEAR(notes[1].rangeNm, 3.6, 0.02);
    EXPECT_NEAR(notes[1].bearingDeg, 180.0, 0.1);
    EXPECT_FALSE(store.find(2320002)->latitude) << "the data's position is not the station's";

    StorePlotSource source(&store);
    // The store does not fill in the own ship for the scene, so this hook does. Without a position
    // the plot would show its message and no notes.
    source.ownShip = [](PlotScene& scene) { scene.ownPosition = true; };
    PlotLayout layout;
    const QImage image = Painted(source.Scene(), 5, layout);
    ASSERT_EQ(layout.notes.size(), 2u);
    for (const PlotLayout::Label& note : layout.notes)
        EXPECT_GT(Count(image, note.box, Blue), 10) << note.mmsi;
    // At a scale of 2 nm both places, 3.0 and 3.6 nm away, lie outside. Unlike a far station, a
    // note gets no mark at the edge.
    PlotScene far = source.Scene();
    PlotLayout farLayout;
    Painted(far, 2, farLayout);
    EXPECT_TRUE(farLayout.notes.empty()) << "beyond the outer ring";
}
