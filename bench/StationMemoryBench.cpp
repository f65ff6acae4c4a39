// Start with a station memory of 1,000 and of 1,000,000 remembered stations: the time to
// open the memory and recall the first 100 stations heard, the time to make the window (which
// opens it), and the growth of the resident memory each brings. Both should be the same for
// the two sizes: nothing is read at start but the schema, a station's row only when it is
// heard. BM_Recall: the cost of one recall with the memory open.
//
// The files are made once in the temporary folder (marvolt-bench-memory-<n>.db; the million
// takes some seconds) and kept for later runs. Counters: heap_kB, the heap in use the open
// memory (or the window) added at most; recalled, the stations found of the 100 asked.
#include "shell/WindowAccess.h"
#include "shell/frmMain.h"
#include "storage/StationMemory.h"

#include "BenchMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <random>

namespace {

// Heap in use by this process, kB: what an open memory holds (SQLite's page cache among it).
long HeapKb() { return long(mallinfo2().uordblks / 1024); }

constexpr std::uint32_t kFirstMmsi = 200000000;

// A memory of n stations heard one second apart, as a long run leaves it.
QString MemoryOf(int n)
{
    const QString sPath = QDir::temp().filePath(QStringLiteral("marvolt-bench-memory-%1.db").arg(n));
    {
        storage::StationMemory memory;
        if (memory.open(sPath) && memory.count() == n)
            return sPath;
    }
    QFile::remove(sPath);
    storage::StationMemory memory;
    if (!memory.open(sPath)) {
        std::fprintf(stderr, "%s\n", qPrintable(memory.error()));
        return QString();
    }
    constexpr int kBatch = 50000;
    std::vector<stations::Station> batch;
    batch.reserve(kBatch);
    for (int i = 0; i < n; i += kBatch) {
        batch.clear();
        for (int k = i; k < std::min(n, i + kBatch); ++k) {
            stations::Station s;
            s.mmsi = kFirstMmsi + std::uint32_t(k);
            s.stationClass = stations::StationClass::A;
            s.name = QStringLiteral("VESSEL %1").arg(k);
            s.callSign = QStringLiteral("C%1").arg(k % 1000000);
            s.imo = 9000000 + std::uint32_t(k);
            s.shipTypeCode = 70;
            s.shipType = QStringLiteral("Cargo");
            s.length = 120;
            s.beam = 20;
            s.destination = QStringLiteral("ROTTERDAM");
            s.draught = 8.5;
            s.voyageTimeMs = 1700000000000LL + k * 1000LL;
            s.firstHeardMs = s.voyageTimeMs;
            s.lastHeardMs = s.voyageTimeMs;
            s.messages = 10;
            batch.push_back(s);
        }
        if (!memory.save(batch)) {
            std::fprintf(stderr, "%s\n", qPrintable(memory.error()));
            return QString();
        }
    }
    return sPath;
}

// The MMSIs of the first stations heard: some remembered, some not.
std::vector<std::uint32_t> FirstHeard(int n)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> pick(0, std::uint32_t(n) * 2);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 100; ++i)
        out.push_back(kFirstMmsi + pick(random));
    return out;
}

void BM_OpenAndRecall(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString sPath = MemoryOf(n);
    if (sPath.isEmpty()) {
        state.SkipWithError("no memory file");
        return;
    }
    const std::vector<std::uint32_t> heard = FirstHeard(n);
    const long before = HeapKb();
    long growth = 0;
    int recalled = 0;
    for (auto _ : state) {
        storage::StationMemory memory;
        if (!memory.open(sPath)) {
            state.SkipWithError("open failed");
            return;
        }
        recalled = 0;
        stations::Station s;
        for (std::uint32_t mmsi : heard)
            recalled += memory.recall(mmsi, s) ? 1 : 0;
        growth = std::max(growth, HeapKb() - before);
        benchmark::DoNotOptimize(recalled);
    }
    state.counters["heap_kB"] = double(growth);
    state.counters["recalled"] = recalled;
    state.counters["file_MB"] = double(QFileInfo(sPath).size()) / 1e6;
}
BENCHMARK(BM_OpenAndRecall)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A station heard, with the memory open: one recall, found or not (half of those asked are
// remembered), as the store asks when it takes in a station. Counter: recalled, of the 100.
void BM_Recall(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString sPath = MemoryOf(n);
    storage::StationMemory memory;
    if (sPath.isEmpty() || !memory.open(sPath)) {
        state.SkipWithError("no memory file");
        return;
    }
    const std::vector<std::uint32_t> heard = FirstHeard(n);
    int recalled = 0;
    for (auto _ : state) {
        recalled = 0;
        stations::Station s;
        for (std::uint32_t mmsi : heard)
            recalled += memory.recall(mmsi, s) ? 1 : 0;
        benchmark::DoNotOptimize(recalled);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(heard.size()));
    state.counters["recalled"] = recalled;
}
BENCHMARK(BM_Recall)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The window made and closed with the memory beside it, as a start and an exit.
void BM_WindowStart(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString sPath = MemoryOf(n);
    if (sPath.isEmpty()) {
        state.SkipWithError("no memory file");
        return;
    }
    shell::WindowAccess::SetStationMemoryFile(sPath); // where the window keeps its memory
    const long before = HeapKb();
    long growth = 0;
    for (auto _ : state) {
        frmMain w;
        growth = std::max(growth, HeapKb() - before);
    }
    shell::WindowAccess::SetStationMemoryFile(std::nullopt);
    state.counters["heap_kB"] = double(growth);
}
BENCHMARK(BM_WindowStart)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
