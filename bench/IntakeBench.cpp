// Cost of the per-line path: checksum, line assembly and dispatch through a real window
// (offscreen), and appending to a full log list.
#include "core/Nmea.h"
#include "input/Intake.h"
#include "platform/ListBox.h"
#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "shell/frmMain.h"

#include "BenchMain.h"
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kVdm = QStringLiteral("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C");

void BM_NmeaChecksum(benchmark::State& state)
{
    const QString body = kVdm.left(kVdm.size() - 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::NmeaChecksum(body));
}
BENCHMARK(BM_NmeaChecksum);

void BM_IntakeAisSentence(benchmark::State& state)
{
    frmMain w;
    input::Intake& intake = shell::WindowAccess(w).intake();
    const QString line = kVdm + QStringLiteral("\r\n");
    for (auto _ : state)
        intake.CommAssemble(0, line);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntakeAisSentence);

// Appending to a log that has already seen N lines: the cost must not depend on N.
void BM_LogAppendAfter(benchmark::State& state)
{
    frmMain w;
    const shell::WindowAccess access(w);
    input::Intake& intake = access.intake();
    const QString line = kVdm + QStringLiteral("\r\n");
    for (int64_t i = 0; i < state.range(0); ++i)
        intake.CommAssemble(0, line);
    QCoreApplication::processEvents();
    for (auto _ : state)
        intake.CommAssemble(0, line);
    state.counters["lines"] = access.controls().lstCommData[0]->ListCount();
}
BENCHMARK(BM_LogAppendAfter)->Arg(10)->Arg(100000)->Arg(1000000);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
