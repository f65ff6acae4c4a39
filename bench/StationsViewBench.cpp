// Cost of one paced update of the Stations tab (shown, offscreen) over a store of 1,000 or
// 10,000 stations sorted by range, after one station has moved: the model's refresh, the
// proxy's resort, the fitted columns and the count. At most four of these run a second,
// and only while the tab is shown; a message itself costs the tab nothing but a request.
#include "core/Vdm.h"
#include "sim/AisEncode.h"
#include "stations/StationColumns.h"
#include "stations/StationStore.h"
#include "stationsview/StationsView.h"

#include "BenchMain.h"

#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

core::AisBuffer Payload(std::uint32_t mmsi, double dLatitude, double dLongitude)
{
    core::AisPositionA p;
    p.lMmsi = mmsi;
    p.lLatitude = core::AisCoordinateRaw(dLatitude);
    p.lLongitude = core::AisCoordinateRaw(dLongitude);
    p.iSog = 100;
    p.iCog = 900;
    core::AisBuffer b;
    core::AisAssembly a;
    for (const QString& s : core::AisVdmSentences(core::AisEncodePositionA(p), u'A', 0))
        core::AisDecodeSentence(s, b, a);
    return b;
}

void BM_StationsViewUpdate(benchmark::State& state)
{
    const int iStations = static_cast<int>(state.range(0));
    stations::StationStore store;
    store.setOwnShip(49.0, -123.0, 0.0, 0.0);
    qint64 t = 1'700'000'000'000;
    for (int i = 0; i < iStations; ++i)
        store.addMessage(Payload(200000000 + i, 49.0 + (i % 100) * 0.001, -123.0 + (i / 100) * 0.001), t, 0, u'A');
    stations::StationsView view(store, [&] { return t; });
    view.resize(1200, 700);
    view.show();
    view.table()->sortByColumn(int(stations::Column::Range), Qt::AscendingOrder);
    view.refresh();
    int i = 0;
    for (auto _ : state) {
        t += 250;
        ++i;
        store.addMessage(Payload(200000000 + i % iStations, 49.05 - (i % 97) * 0.001, -123.02), t, 0, u'A');
        view.refresh();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StationsViewUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
