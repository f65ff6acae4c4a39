// The plot and the coverage chart painted offscreen with a few known stations: a pixel of
// a known symbol and one of an empty place; clicks, keys and the wheel on the plot.
#include "pictures/PlotScale.h"
#include "pictures/PlotView.h"
#include "pictures/Reception.h"
#include "pictures/ReceptionView.h"

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace pictures;
using stations::Station;
using stations::StationClass;

namespace {
// Ages in these tests are counted from this fixed instant, so stale colours and age texts do not
// depend on the real time.
constexpr qint64 kNow = 1797595200000;

// Heard 5 s before kNow, which is where "age 5 s" in the station line comes from. Speed, course,
// CPA and TCPA stay unset unless a test fills them in.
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

// Stands in for the program's station data. A click reaches Select, which stores the MMSI, and the
// next Scene hands it back as the selected one; 0 means none.
class FakeSource : public PlotSource {
public:
    PlotScene Scene() const override
    {
        PlotScene scene;
        scene.ownPosition = ownPosition;
        scene.ownCog = 90;
        scene.ownSog = 12;
        // The loop variable must be a reference: the scene keeps pointers to the elements of list.
        // They hold until list is changed or the source goes away.
        for (const Station& s : list)
            scene.stations.push_back(&s);
        scene.selected = selected;
        // The limit is 600 s and strict, so a station heard exactly that long ago is not yet
        // stale.
        scene.stale = [](const Station& s) { return s.lastHeardMs < kNow - 600 * 1000; };
        // Both values must be present, with the closest approach still ahead. ALPHA with 0.2 nm in
        // 10 min qualifies; 0.5 nm exactly, or a negative TCPA, would not.
        scene.dangerous = [](const Station& s) { return s.cpaNm && *s.cpaNm < 0.5 && s.tcpaMin && *s.tcpaMin >= 0; };
        return scene;
    }
    qint64 NowMs() const override { return kNow; }
    void Select(std::uint32_t mmsi) override { selected = mmsi; }
    quint64 Revision() const override { return revision; }

    std::vector<Station> list;
    bool ownPosition = true;
    std::uint32_t selected = 0;
    quint64 revision = 1;
};

QImage Render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents. The fill makes a place the widget left unpainted show
    // up as magenta instead of chance data.
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

// Takes the pixel that contains the point: 199.6 belongs to pixel 199, where rounding would give
// 200.
QPoint Pixel(const QPointF& p) { return QPoint(int(std::floor(p.x())), int(std::floor(p.y()))); }

// A point of the plot at a range and bearing.
QPoint At(const QWidget& w, double scaleNm, double rangeNm, double bearingDeg)
{
    // The position comes from the painter's own geometry, through a throwaway station, so it
    // follows changes in the layout. Range and bearing must be such that StationPoint yields a
    // point at this scale.
    Station s = Make(0, StationClass::Other, rangeNm, bearingDeg);
    return Pixel(*PlotPainter::StationPoint(QRectF(w.rect()), scaleNm, s));
}

class PlotPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ranges and bearings are spread out so that no symbol covers the sample point of another.
        // The largest range, 4.5 nm, decides the fitted scale.
        source.list = {Make(211000001, StationClass::A, 4.0, 45, "ALPHA"),
                       Make(211000002, StationClass::B, 3.0, 135, "BRAVO"),
                       Make(3669999, StationClass::BaseStation, 2.0, 225),
                       Make(992110003, StationClass::AidToNavigation, 1.5, 315, "BUOY"),
                       Make(111211004, StationClass::SarAircraft, 4.5, 90, "RESCUE")};
        source.list[1].lastHeardMs = kNow - 3600 * 1000 + 1; // stale
        source.list[0].cpaNm = 0.2;                          // dangerous
        source.list[0].tcpaMin = 10;
        source.list[0].cog = 200;
        source.list[0].sog = 15;
        view.resize(400, 400);
    }
    FakeSource source;
    // Declared after source because it is built from it: members are created in this order and
    // destroyed in reverse, so the source outlives the view.
    PlotView view{source};
};
} // namespace

TEST_F(PlotPaint, SymbolsByStateAndEmptyPlaces)
{
    ASSERT_DOUBLE_EQ(view.ScaleNm(), 5); // the farthest station is at 4.5 nm
    const QImage image = Render(view);
    struct Case {
        const char* name;
        double rangeNm;
        double bearingDeg;
        QColor colour;
    };
    const Case cases[] = {
        {"dangerous class A red", 4.0, 45, PlotColours::Dangerous()},
        {"stale class B grey", 3.0, 135, PlotColours::Stale()},
        {"base station", 2.0, 225, PlotColours::Station()},
        {"aid to navigation", 1.5, 315, PlotColours::Station()},
        {"SAR aircraft", 4.5, 90, PlotColours::Station()},
        {"empty place", 3.1, 260, PlotColours::Background()},
        {"beyond the own ship's mark", 0.6, 0, PlotColours::Background()},
    };
    // Samples the image at the place of each symbol. Danger and staleness replace the colour,
    // while the three remaining stations share the ordinary one.
    for (const Case& c : cases)
        EXPECT_EQ(QColor(image.pixel(At(view, 5, c.rangeNm, c.bearingDeg))), c.colour) << c.name;
    // The own ship at the centre.
    EXPECT_EQ(QColor(image.pixel(Pixel(PlotPainter::Centre(QRectF(view.rect()))))), QColor(Qt::black));
}

TEST_F(PlotPaint, WithoutOwnPositionOnlyTheMessage)
{
    source.ownPosition = false;
    const QImage image = Render(view);
    EXPECT_EQ(QColor(image.pixel(At(view, 5, 4.0, 45))), PlotColours::Background());
    EXPECT_EQ(QColor(image.pixel(At(view, 5, 2.0, 225))), PlotColours::Background());
    // Hit testing must agree with the picture: at a place where ALPHA would otherwise be found,
    // the answer is 0, no station.
    EXPECT_EQ(PlotPainter::StationAt(QRectF(view.rect()), source.Scene(), At(view, 5, 4.0, 45)), 0u);
}

TEST_F(PlotPaint, ClickSelectsAndTheLineTellsAboutIt)
{
    PlotTab tab(source);
    tab.resize(400, 440);
    tab.show();
    // The layout gives the inner view its final size when the tab is shown, and the click points
    // below are worked out from that size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    // The tab has a view of its own; the fixture's view, with its 400 by 400 pixels, is not used
    // in this test.
    PlotView& v = tab.view();
    QTest::mouseClick(&v, Qt::LeftButton, {}, At(v, v.ScaleNm(), 2.0, 225));
    EXPECT_EQ(source.selected, 3669999u);
    EXPECT_TRUE(tab.line().text().contains("MMSI 3669999")) << tab.line().text().toStdString();
    QTest::mouseClick(&v, Qt::LeftButton, {}, At(v, v.ScaleNm(), 4.0, 45));
    EXPECT_EQ(source.selected, 211000001u);
    EXPECT_EQ(tab.line().text().toStdString(),
              "ALPHA, MMSI 211000001, range 4.00 nm, bearing 45°, SOG 15.0 kn, COG 200.0°, CPA 0.20 nm, "
              "TCPA 10.0 min, age 5 s");
    // A click on an empty place clears the selection and does not keep the previous station.
    QTest::mouseClick(&v, Qt::LeftButton, {}, At(v, v.ScaleNm(), 3.1, 260));
    EXPECT_EQ(source.selected, 0u);
    EXPECT_EQ(tab.line().text(), QString("No station selected"));
}

TEST_F(PlotPaint, KeysAndWheelChangeTheScale)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.ScaleFitted());
    // One step in from the fitted 5 nm gives 2 and ends the fitting. The two steps out that follow
    // go back through 5 to 10.
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view.ScaleNm(), 2);
    EXPECT_FALSE(view.ScaleFitted());
    QTest::keyClick(&view, Qt::Key_Minus);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view.ScaleNm(), 10);
    // Towards the user: out, one step per notch.
    QWheelEvent out(QPointF(200, 200), view.mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    // A notch is 120 units, so -240 makes two steps out, from 10 nm past one scale to 50.
    // sendEvent delivers before it returns, which allows an event on the stack.
    QApplication::sendEvent(&view, &out);
    EXPECT_DOUBLE_EQ(view.ScaleNm(), 50);
    // At 50 nm the station at 4 nm is drawn nearer the centre.
    const QImage image = Render(view);
    EXPECT_EQ(QColor(image.pixel(At(view, 50, 4.0, 45))), PlotColours::Dangerous());
}

TEST(CoveragePaint, SectorsOfTheLastHourOverAllTime)
{
    CoverageChart chart;
    chart.resize(300, 300);
    // Zeroed on creation; a sector left at 0 counts as never heard and must stay background.
    Coverage::Sectors hour{};
    Coverage::Sectors all{};
    // Each sector spans ten degrees, so the index is the bearing divided by 10: 95 falls in sector
    // 9 and 275 in sector 27. The samples lie in the middle of a sector, away from its edges.
    hour[9] = 4; // 90..100 degrees
    all[9] = 8;
    all[27] = 10; // 270..280 degrees: all time only
    chart.SetRanges(hour, all);
    ASSERT_DOUBLE_EQ(chart.ScaleNm(), 10);
    const QImage image = Render(chart);
    const QPointF centre = QRectF(chart.rect()).center();
    // Worked out here independently of the chart: 300 / 2 - 18 = 132 pixels for the full 10 nm. A
    // change to the chart's margin has to be repeated here.
    const double radius = std::min(chart.width(), chart.height()) / 2.0 - 18;
    // Bearings run clockwise from north and y grows downwards, hence the sine for x and the
    // negative cosine for y: 0 degrees points up, 90 to the right. At 3 nm the point is 39.6
    // pixels from the centre.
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
    // At 95 degrees the hour reaches 4 nm and all time 8, so 3, 6.5 and 9.2 nm fall in the hour,
    // in all time alone, and beyond both.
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

TEST(ReceptionPaint, TabShowsCountsAlarmsAndSignalPoints)
{
    Reception reception;
    ReceptionTab tab(reception);
    tab.resize(600, 400);
    // Two lines on the first port, one good and one spoiled, give the 2, 1 and 1 in rows 0 to 2.
    // The parity event goes to the second port and shows in column 1.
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
    const QPointF point = view.mapFromScene(view.chart()->mapToPosition(QPointF(12, -95), &tab.signalSeries()));
    const QPointF empty = view.mapFromScene(view.chart()->mapToPosition(QPointF(3, -55), &tab.signalSeries()));
    // The grabbed image is in device pixels while the mapped points are in widget units. At a
    // ratio of 2, point 100 lies at image pixel 200.
    const qreal ratio = image.devicePixelRatio();
    EXPECT_EQ(QColor(image.pixel(Pixel(point * ratio))), QColor(20, 80, 160));
    EXPECT_NE(QColor(image.pixel(Pixel(empty * ratio))), QColor(20, 80, 160));

    tab.resetButton().click();
    EXPECT_EQ(tab.portTable().item(0, 0)->text(), QString("0"));
    EXPECT_EQ(tab.signalSeries().count(), 0);
    // Bearing 100 belongs to sector 10, from 100 to 110 degrees, which must be empty after the
    // reset.
    EXPECT_DOUBLE_EQ(reception.stats().coverage().AllTime()[10], 0);
}
