// Cost of the AIS path through a real window (offscreen): line assembly, dispatch, VDM
// assembly, the decoders with their log lines, the message counts, and the receiver
// status report that the NASA AIS Engine sends after each AIS sentence.
#include "ais/AisDecoder.h"
#include "core/Nmea.h"
#include "input/Intake.h"
#include "platform/Clock.h"
#include "receiver/Receiver.h"
#include "shell/WindowAccess.h"
#include "shell/frmMain.h"

#include "BenchMain.h"
#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QString Sentence(const char* sBody)
{
    const QString body = QString::fromLatin1(sBody);
    return body + QChar('*') + core::NmeaChecksum(body);
}

// Well-known public examples: class A (types 1 and 3), static data in two parts (5),
// class B position (18) and static data (24), a base station (4); each sentence followed
// by the receiver's status report, as the NASA AIS Engine sends them.
QString Mix(int& iSentences)
{
    const QStringList ais = {
        Sentence("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"),
        Sentence("!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0"),
        Sentence("!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0"),
        Sentence("!AIVDM,2,2,1,A,88888888880,2"),
        Sentence("!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0"),
        Sentence("!AIVDM,1,1,,A,H42O55i18tMET00000000000000,2"),
        Sentence("!AIVDM,1,1,,B,403OviQuMGCqWrRO9>E6fE700@GO,0"),
    };
    const QString report = Sentence("$PNMLS,35,22,3");
    QString s;
    for (const QString& line : ais)
        s += line + QStringLiteral("\r\n") + report + QStringLiteral("\r\n");
    iSentences = 2 * static_cast<int>(ais.size());
    return s;
}

// The whole window path with the time stamps set by hand, as in playback (whose lines
// carry their recorded time), so the figure is the decode path's own.
void BM_AisMixThroughWindow(benchmark::State& state)
{
    platform::Clock::Set(QDateTime(QDate(2026, 3, 7), QTime(12, 4, 9)));
    frmMain w;
    input::Intake& intake = shell::WindowAccess(w).intake();
    int iSentences = 0;
    const QString mix = Mix(iSentences);
    for (auto _ : state)
        intake.CommAssemble(0, mix);
    state.SetItemsProcessed(state.iterations() * iSentences);
    platform::Clock::UseSystem();
}
BENCHMARK(BM_AisMixThroughWindow);

// The same with the system clock read at every line end, as live input does.
void BM_AisMixSystemClock(benchmark::State& state)
{
    frmMain w;
    input::Intake& intake = shell::WindowAccess(w).intake();
    int iSentences = 0;
    const QString mix = Mix(iSentences);
    for (auto _ : state)
        intake.CommAssemble(0, mix);
    state.SetItemsProcessed(state.iterations() * iSentences);
}
BENCHMARK(BM_AisMixSystemClock);

// The decoder alone on one class A report: split, assembly, the five log lines, the count.
void BM_AisDecodeClassA(benchmark::State& state)
{
    frmMain w;
    const shell::WindowAccess access(w);
    access.intake().m_sCommBuffer[0] = Sentence("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0");
    ais::AisDecoder& decoder = access.ais();
    for (auto _ : state)
        decoder.AisDecode(0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AisDecodeClassA);

// The receiver status report alone, after an AIS sentence.
void BM_RxNasaDecode(benchmark::State& state)
{
    frmMain w;
    const shell::WindowAccess access(w);
    access.intake().m_sCommBuffer[0] = Sentence("$PNMLS,35,22,3");
    access.intake().m_bCommAis[0] = true;
    receiver::Receiver& receiver = access.receiver();
    for (auto _ : state)
        receiver.RxNasaDecode(0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RxNasaDecode);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
