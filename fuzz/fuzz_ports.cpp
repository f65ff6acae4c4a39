// libFuzzer target: arbitrary bytes as what ports #1 and #2 of a running main window
// receive, through line assembly, the dispatch and every decoder. The window is kept from
// one input to the next, as in a long run.
//
// Input: bytes for the current port, port #1 at the start of each input. 0xFF escapes:
//   FF 00, FF 01   what follows goes to port #1, #2
//   FF 02          the event loop runs (deferred view updates, paint)
//   FF 03          one second passes: both timers tick
//   FF 04 nn       port event nn % 6 on the current port: break, framing, overrun,
//                  receive overflow, parity error, or the device lost (it is opened again)
//   FF 05 nn       the user picks detail mode nn (modulo the number of modes)
//   FF 06 nn       the user picks sort order nn (modulo the number of orders)
//   FF 07 nn       the user selects the station of target row nn (modulo the number of
//                  rows) and switches tracking over
//   FF FF          a data byte FF
//   FF other       the data so far arrive as one read; a trailing lone FF is data
// Each run of data bytes arrives as one read (one call of the line assembly).
// After each input the stores that must stay bounded are checked (an abort otherwise).
// A finding that needs the state earlier inputs left may not show again when its input
// is run alone; the stack in the log is then the lead.

#include "FuzzWindow.h"

#include "shell/WindowControls.h"

#include "input/Intake.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/Control.h"
#include "platform/FakeCommBackend.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {
// The station list is the one store that grows with what is heard, one item per MMSI;
// random payloads bring new MMSIs without end, so the display is cleared (as at Start)
// once it holds this many.
constexpr int kMaxStations = 2000;

// Stores that must stay bounded however long the run: the log lists settle at 101
// lines, the target grid keeps the rows of its last 255 messages, a partial line is cut
// at 1,024 characters.
constexpr int kMaxLogLines = 101;
constexpr long kMaxTargetRows = 1 + 256;
constexpr qsizetype kMaxPartialLine = 1024;

constexpr int kPortEvents[] = {platform::comEventBreak,  platform::comEventFrame,    platform::comEventOverrun,
                               platform::comEventRxOver, platform::comEventRxParity, platform::comEventDeviceLost};

[[noreturn]] void Fail(const QString& sWhat)
{
    std::fprintf(stderr, "fuzz_ports: %s\n", qPrintable(sWhat));
    std::abort();
}
} // namespace

// What must hold after every input, however long the run.
static void CheckPorts(const shell::WindowAccess& w)
{
    for (const platform::ListBox* list :
         {w.controls().lstCommData[0].get(), w.controls().lstCommData[1].get(), w.controls().lstAisData.get(),
          w.controls().lstGpsData.get(), w.controls().lstRxData.get(), w.controls().lstOutputData.get()})
        if (list->ListCount() > kMaxLogLines)
            Fail(QStringLiteral("a log list holds %1 lines").arg(list->ListCount()));
    if (w.controls().grdTargetData->Rows() > kMaxTargetRows)
        Fail(QStringLiteral("the target grid holds %1 rows").arg(w.controls().grdTargetData->Rows()));
    for (const QString& sBuffer : w.intake().m_sCommBuffer)
        if (sBuffer.size() >= kMaxPartialLine)
            Fail(QStringLiteral("a partial line of %1 characters").arg(sBuffer.size()));
    // The station list is in ascending order of MMSI, each station once.
    const platform::ComboBox& stations = *w.controls().cmbTargetTarget;
    for (int i = 1; i < stations.ListCount(); ++i)
        if (stations.List(i - 1).toLongLong() >= stations.List(i).toLongLong())
            Fail(QStringLiteral("station %1 stands before %2").arg(stations.List(i - 1), stations.List(i)));
}

static void FeedPorts(const std::uint8_t* data, std::size_t size)
{
    const shell::WindowAccess w = fuzz::Window(true);
    short port = 0;
    QByteArray chunk;
    auto arrive = [&] {
        if (chunk.isEmpty())
            return;
        w.intake().CommAssemble(port, QString::fromLatin1(chunk));
        chunk.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b != 0xFF || i + 1 == size) {
            chunk.append(static_cast<char>(b));
            continue;
        }
        const std::uint8_t c = data[++i];
        if (c == 0xFF) {
            chunk.append('\xFF');
            continue;
        }
        arrive();
        switch (c) {
        case 0x00:
        case 0x01: port = static_cast<short>(c); break;
        case 0x02: QCoreApplication::processEvents(); break;
        case 0x03:
            platform::Clock::Advance(1000);
            w.intake().tmrComm_Timer();
            w.intake().tmrTime_Timer();
            break;
        case 0x04: {
            if (i + 1 == size)
                break;
            const int iEvent = kPortEvents[data[++i] % std::size(kPortEvents)];
            platform::SerialComm& comm = *w.controls().MSComm[port];
            auto& fake = *static_cast<platform::FakeCommBackend*>(comm.Backend());
            if (iEvent == platform::comEventDeviceLost) {
                fake.Lose(QStringLiteral("/dev/ttyFUZZ: device disconnected"));
                comm.SetPortOpen(true);
            } else {
                fake.RaiseEvent(iEvent);
            }
            break;
        }
        case 0x05:
        case 0x06: {
            if (i + 1 == size)
                break;
            platform::ComboBox& box = c == 0x05 ? *w.controls().cmbTargetDetail : *w.controls().cmbTargetSort;
            platform::Focus::SetOverride(box.Widget());
            box.SetListIndex(data[++i] % box.ListCount());
            platform::Focus::ClearOverride();
            break;
        }
        case 0x07: {
            if (i + 1 == size)
                break;
            platform::FlexGrid& grid = *w.controls().grdTargetData;
            w.controls().cmbTargetTarget->SetText(grid.TextMatrix(data[++i] % grid.Rows(), 1));
            w.controls().chkTargetTrack->SetValue(1 - w.controls().chkTargetTrack->Value());
            break;
        }
        default: break;
        }
    }
    arrive();
    CheckPorts(w);
    if (w.controls().cmbTargetTarget->ListCount() > kMaxStations)
        w.intake().DisplayClear();
    fuzz::BetweenInputs(w);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Window(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedPorts(data, size);
    return 0;
}
