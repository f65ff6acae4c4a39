// One repaint of the plot with 2,000 stations around the own ship (all classes, moving and
// stationary, some stale, some dangerous, names on all), into an image of a typical tab size
// and of a large window. The target is under 20 ms per repaint.
#include "pictures/PlotPainter.h"

#include "BenchMain.h"

#include <QImage>
#include <QPainter>

#include <random>
#include <vector>

namespace {
std::vector<stations::Station> Stations(int n)
{
    // The fixed seed makes each run with the same standard library place the same stations, so
    // timings of two builds can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> range(0.1, 20.0), bearing(0, 360), speed(0, 25);
    const stations::StationClass classes[] = {stations::StationClass::A,
                                              stations::StationClass::A,
                                              stations::StationClass::B,
                                              stations::StationClass::BaseStation,
                                              stations::StationClass::AidToNavigation,
                                              stations::StationClass::SarAircraft,
                                              stations::StationClass::Other};
    std::vector<stations::Station> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        stations::Station& s = out[static_cast<size_t>(i)];
        s.mmsi = 200000000u + static_cast<std::uint32_t>(i);
        // Class A stands twice among the seven entries, so it takes two stations in seven: with
        // 2,000 stations, 572 are class A.
        s.stationClass = classes[static_cast<size_t>(i) % std::size(classes)];
        s.name = QStringLiteral("VESSEL %1").arg(i);
        s.rangeNm = range(random);
        s.bearingDeg = bearing(random);
        s.sog = i % 3 == 0 ? 0.0 : speed(random);
        s.cog = bearing(random);
        // The course set just above is there to dereference; the cast drops the fraction, so 271.9
        // gives heading 271. Odd-numbered stations keep the default heading.
        if (i % 2 == 0)
            s.heading = static_cast<int>(*s.cog);
        // Zero is the mark that the stale test in PlotRepaint looks for, not a real time; change
        // both together.
        s.lastHeardMs = i % 10 == 0 ? 0 : 1; // every tenth stale
        s.cpaNm = i % 50 == 0 ? 0.1 : 5.0;   // every fiftieth dangerous
        s.tcpaMin = 10;
    }
    return out;
}

void PlotRepaint(benchmark::State& state)
{
    const std::vector<stations::Station> list = Stations(2000);
    pictures::PlotScene scene;
    scene.ownPosition = true;
    scene.ownCog = 45;
    scene.ownSog = 12;
    scene.scaleNm = 20;
    // The scene holds pointers into the list, so the list must outlive it and must not grow or be
    // reordered after this loop.
    for (const stations::Station& s : list)
        scene.stations.push_back(&s);
    scene.stale = [](const stations::Station& s) { return s.lastHeardMs == 0; };
    // A station without a CPA is never dangerous; of the two values given above, 0.1 passes and
    // 5.0 does not.
    scene.dangerous = [](const stations::Station& s) { return s.cpaNm && *s.cpaNm < 0.5; };
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image is reused, so its allocation is not timed, but starting and ending the painter is.
    for (auto _ : state) {
        QPainter painter(&image);
        pictures::PlotPainter::Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), scene);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
// Each pair is width, then height.
BENCHMARK(PlotRepaint)->Args({530, 230})->Args({1200, 900})->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
