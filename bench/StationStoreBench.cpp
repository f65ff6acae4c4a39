// Cost of reading every station of a store of 10,000 moving ones (10 kn, the own ship at
// rest among them), as a paced view or the plot does: within one second of the store's
// clock (derived values already worked out), and with the clock a second on at each read
// (every station dead-reckoned and its range, bearing and CPA worked out again). Then the
// cost of a message to the store, its station read back as a listener reads it.
#include "core/AisDataFields.h"
#include "sim/AisEncode.h"
#include "stations/StationStore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kStart = 1'700'000'000'000; // ms

core::AisBuffer Report(std::uint32_t mmsi, int i)
{
    core::AisPositionA p;
    p.lMmsi = mmsi;
    p.lLatitude = core::AisCoordinateRaw(49.0 + (i % 100) * 0.001);
    p.lLongitude = core::AisCoordinateRaw(-123.0 + (i / 100) * 0.001);
    p.iSog = 100;
    p.iCog = (i * 37) % 3600;
    return core::AisEncodeBuffer(core::AisEncodePositionA(p));
}

void Fill(stations::StationStore& store, int iStations)
{
    store.setOwnShip(49.05, -123.05, 0.0, 0.0);
    for (int i = 0; i < iStations; ++i)
        store.addMessage(Report(200000000 + i, i), kStart, 0, u'A');
}

// state.range(1): milliseconds the clock moves before each read of all stations.
void BM_ReadAllStations(benchmark::State& state)
{
    const int iStations = static_cast<int>(state.range(0));
    stations::StationStore store;
    Fill(store, iStations);
    qint64 t = kStart + 30'000;
    double sum = 0;
    for (auto _ : state) {
        t += state.range(1);
        if (t > kStart + 500'000)
            t = kStart + 30'000; // within the stale time
        store.expire(t);
        for (int i = 0; i < store.size(); ++i)
            sum += store.at(i).cpaNm.value_or(0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * iStations);
}
BENCHMARK(BM_ReadAllStations)->Args({10000, 0})->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

// A position report of one of 10,000 stations, 250 a second.
void BM_MessageThenRead(benchmark::State& state)
{
    stations::StationStore store;
    Fill(store, 10000);
    std::vector<core::AisBuffer> reports;
    for (int i = 0; i < 10000; ++i)
        reports.push_back(Report(200000000 + i, i + 7));
    qint64 t = kStart;
    int i = 0;
    double sum = 0;
    for (auto _ : state) {
        t += 4;
        store.addMessage(reports[std::size_t(i)], t, 0, u'A');
        sum += store.at(store.indexOf(200000000 + std::uint32_t(i))).rangeNm.value_or(0);
        i = (i + 1) % 10000;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageThenRead);

} // namespace

BENCHMARK_MAIN();
