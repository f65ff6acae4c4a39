// Cost of a message from a station not heard before, with the station list growing to
// 10,000, 100,000 or 1,000,000 stations in random order (the station store's limit set to
// as many): the target work of each message (TargetUpdate, the field setters, TargetSort)
// through a real window (offscreen), with an event-loop pass every 64 messages so that the
// list's view is told as it is live. Then a flood of new stations at the design limit of
// 10,000, each taking the place of the one heard longest ago.
// time per message = 1 / items_per_second; it should not grow with the list.
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "shell/frmMain.h"
#include "targets/TargetTable.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>
#include <random>
#include <vector>

class NewStations {
public:
    NewStations(int iStations, int iLimit) : m_mmsi(static_cast<size_t>(iStations))
    {
        stations::StationLimits limits = m_access.stationStore().limits();
        limits.maxStations = iLimit;
        m_access.stationStore().setLimits(limits);
        std::iota(m_mmsi.begin(), m_mmsi.end(), 200000000);
        std::shuffle(m_mmsi.begin(), m_mmsi.end(), std::mt19937(1));
        const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
        m_times.reserve(m_mmsi.size());
        for (size_t i = 0; i < m_mmsi.size(); ++i)
            m_times.push_back(start.addSecs(static_cast<qint64>(i / 16)));
    }

    void Clear() { m_targets.TargetGridInit(true); }

    // As the AIS decoder enters a message (type 1 position report).
    void Enter(size_t i)
    {
        m_access.controls().grdTargetData->SetRedraw(false);
        m_targets.TargetUpdate(m_times[i], m_mmsi[i], m_sChannel, m_sName);
        m_targets.TargetSetLatLon(m_sLat, m_sLon);
        m_targets.TargetSetRangeBearing(m_sRange, m_sBearing);
        m_targets.TargetSetRotSog(m_sRot, m_sSog);
        m_targets.TargetSetInterval(1, m_sSog);
        m_targets.TargetSort();
        m_access.controls().grdTargetData->SetRedraw(true);
    }

    int Stations() const { return m_access.controls().cmbTargetTarget->ListCount(); }

    frmMain w;
    const shell::WindowAccess m_access{w};
    targets::TargetTable& m_targets = m_access.targets();
    std::vector<qint32> m_mmsi;
    std::vector<QDateTime> m_times;
    const QString m_sChannel = QStringLiteral("A"), m_sName = QStringLiteral("1=Position Scheduled");
    const QString m_sLat = QStringLiteral("49-10.00N"), m_sLon = QStringLiteral("123-05.50W");
    const QString m_sRange = QStringLiteral("12.5"), m_sBearing = QStringLiteral("271");
    const QString m_sRot = QStringLiteral("0.0"), m_sSog = QStringLiteral("12.3");
};

namespace {

constexpr size_t kPass = 64;

// Plays every station once; the list then holds iHeld of them.
void PlayNewStations(benchmark::State& state, NewStations& t, int iHeld)
{
    for (auto _ : state) {
        state.PauseTiming();
        t.Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (size_t i = 0; i < t.m_mmsi.size(); ++i) {
            t.Enter(i);
            if (i % kPass == kPass - 1)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }
    if (t.Stations() != iHeld)
        state.SkipWithError("the list does not hold the stations it should");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(t.m_mmsi.size()));
    state.counters["stations"] = t.Stations();
}

void BM_NewStations(benchmark::State& state)
{
    const int iStations = static_cast<int>(state.range(0));
    NewStations t(iStations, iStations);
    PlayNewStations(state, t, iStations);
}
BENCHMARK(BM_NewStations)
    ->ArgName("stations")
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_NewStationsAtTheLimit(benchmark::State& state)
{
    constexpr int kLimit = 10000;
    NewStations t(static_cast<int>(state.range(0)), kLimit);
    PlayNewStations(state, t, kLimit);
}
BENCHMARK(BM_NewStationsAtTheLimit)->ArgName("stations")->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
