// Distress devices on the plot, painted offscreen: a red ring with a cross, drawn over any
// other station's symbol and over the own ship, red when stale or selected too.
#include "pictures/PlotPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictures;
using stations::Distress;
using stations::Station;
using stations::StationClass;

namespace {

constexpr qint64 kNow = 1797595200000;

Station Make(std::uint32_t mmsi, StationClass c, double rangeNm, double bearingDeg)
{
    Station s;
    s.mmsi = mmsi;
    s.stationClass = c;
    s.rangeNm = rangeNm;
    s.bearingDeg = bearingDeg;
    s.lastHeardMs = kNow - 5000;
    return s;
}

bool Red(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }
bool White(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }

// 400 x 400 at 5 nm: the centre at (200, 200), 35.6 pixels to the mile, so a station
// 2.5 nm north stands on the pixel corner (200, 111).
QImage Paint(const std::vector<const Station*>& stations, std::uint32_t selected = 0)
{
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    PlotScene scene;
    scene.ownPosition = true;
    scene.ownCog = 0;
    scene.ownSog = 0;
    scene.scaleNm = 5;
    scene.stations = stations;
    scene.selected = selected;
    scene.stale = [](const Station& s) { return s.lastHeardMs < kNow - 600 * 1000; };
    scene.dangerous = [](const Station& s) { return s.cpaNm && *s.cpaNm < 0.5; };
    QPainter p(&image);
    PlotPainter::Paint(p, QRectF(0, 0, 400, 400), scene);
    return image;
}

} // namespace

TEST(DistressPaint, RingWithACrossOnTopOfEverything)
{
    // Listed first, so that the others would cover it were it drawn in list order.
    Station sart = Make(970111001, StationClass::AisSart, 2.5, 0);
    Station ship = Make(316001234, StationClass::A, 2.5, 0);
    ship.cpaNm = 0.1; // dangerous, which is drawn over the others
    ship.heading = 90;
    Station mob = Make(972111002, StationClass::Mob, 0, 0); // on the own ship
    const QImage image = Paint({&sart, &mob, &ship});

    const QPoint at(200, 111);
    EXPECT_EQ(QColor(image.pixel(at)), PlotColours::Distress()) << "the cross's centre over the dangerous class A";
    EXPECT_TRUE(Red(image.pixel(at + QPoint(3, 3)))) << "on the cross";
    EXPECT_TRUE(Red(image.pixel(at + QPoint(0, -7)))) << "on the ring";
    EXPECT_TRUE(Red(image.pixel(at + QPoint(-8, 0)))) << "on the ring, where the triangle is not";
    EXPECT_EQ(QColor(image.pixel(QPoint(200, 200))), PlotColours::Distress()) << "over the own ship's mark";

    // Without the devices the class A's triangle is not red there: the pixels above are the
    // ring's own.
    const QImage alone = Paint({&ship});
    EXPECT_TRUE(White(alone.pixel(at + QPoint(-8, 0))));
    EXPECT_TRUE(White(alone.pixel(at + QPoint(0, -9))));
    EXPECT_FALSE(Red(alone.pixel(QPoint(200, 200))));
}

TEST(DistressPaint, RedWhenStaleSelectedOrAnyStationInDistress)
{
    Station sart = Make(970111001, StationClass::AisSart, 2.5, 0);
    sart.lastHeardMs = kNow - 3600 * 1000; // stale
    const QImage stale = Paint({&sart}, sart.mmsi);
    EXPECT_TRUE(Red(stale.pixel(QPoint(200, 111))));
    EXPECT_TRUE(White(stale.pixel(QPoint(200, 111 - 4)))) << "a ring, not a disc";

    Station vessel = Make(316001234, StationClass::A, 2.5, 0);
    vessel.heading = 0;
    EXPECT_FALSE(Red(Paint({&vessel}).pixel(QPoint(200, 111))));
    vessel.distress = Distress::Active;
    EXPECT_TRUE(Red(Paint({&vessel}).pixel(QPoint(200, 111))));
}
