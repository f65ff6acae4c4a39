// Cost of the network-feed pieces of core per line: tag blocks taken off (and the one
// character test of a line without), and the assembly of interleaved messages beside the
// serial ports' assembly of the same sentences.
#include "core/AisPayload.h"
#include "core/Nmea.h"
#include "core/TagBlock.h"
#include "core/Vdm.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QString Checked(const QString& sBody) { return sBody + QChar('*') + core::NmeaChecksum(sBody); }

QString Tagged(const char* sFields, const QString& sSentence)
{
    const QString sBlock = QChar('\\') + QString::fromLatin1(sFields);
    // The opening backslash goes into NmeaChecksum with the fields, in the place the '!' has in
    // Checked; the star and the closing backslash stay out of the sum.
    return sBlock + QChar('*') + core::NmeaChecksum(sBlock) + QChar('\\') + sSentence;
}

const QString kSentence = Checked(QStringLiteral("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"));

void BM_TagBlockSplit(benchmark::State& state)
{
    // Built once before the loop, so that joining the strings and working out the checksum are not
    // timed.
    const QString sLine = Tagged("g:1-2-73874,n:157036,s:r003669945,c:1241544035", kSentence);
    for (auto _ : state) {
        const core::TagBlock t = core::TagBlockSplit(sLine);
        benchmark::DoNotOptimize(t.llTimeMs);
        // Both results are handed over so that the compiler cannot drop the work behind them.
        benchmark::DoNotOptimize(t.sSentence.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TagBlockSplit);

void BM_TagBlockSplitNoBlock(benchmark::State& state)
{
    for (auto _ : state) {
        const core::TagBlock t = core::TagBlockSplit(kSentence);
        benchmark::DoNotOptimize(t.sSentence.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TagBlockSplitNoBlock);

// Singles and two-part messages in order, as both assemblies accept them.
QStringList Mix()
{
    return {
        kSentence,
        Checked(QStringLiteral("!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0")),
        Checked(QStringLiteral("!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0")),
        Checked(QStringLiteral("!AIVDM,2,2,1,A,88888888880,2")),
        Checked(QStringLiteral("!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0")),
        Checked(QStringLiteral("!AIVDM,1,1,,B,403OviQuMGCqWrRO9>E6fE700@GO,0")),
    };
}

void BM_AssembleSerial(benchmark::State& state)
{
    const QStringList lines = Mix();
    core::AisBuffer buffer;
    // Kept across sentences and passes: part 1 of the two-part message must still be held when
    // part 2 comes on the next call.
    core::AisAssembly assembly;
    for (auto _ : state)
        for (const QString& s : lines)
            benchmark::DoNotOptimize(core::AisDecodeSentence(s, buffer, assembly).action);
    // The rate is per sentence, not per message: a pass takes six sentences, which carry five
    // messages.
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_AssembleSerial);

void BM_AssembleMulti(benchmark::State& state)
{
    const QStringList lines = Mix();
    core::AisBuffer buffer;
    // Made outside the loop, so each pass begins with the state the last one left and construction
    // is not timed.
    core::AisMultiAssembler assembler;
    for (auto _ : state)
        for (const QString& s : lines)
            benchmark::DoNotOptimize(assembler.Add(s, -1, buffer).outcome);
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_AssembleMulti);

} // namespace

// The plain main is enough here: no window is made, so no QApplication is needed.
BENCHMARK_MAIN();
