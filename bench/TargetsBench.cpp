// Cost of one AIS message's target work on a full table: TargetUpdate, the field
// setters and TargetSort, with a full 256-row grid and 2,000 stations in the list,
// through a real window (offscreen).
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "shell/frmMain.h"
#include "targets/TargetTable.h"

#include "BenchMain.h"
#include <QApplication>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

class TargetTraffic {
public:
    struct Message {
        QDateTime dTime;
        qint32 lMmsi;
        QString sRange;
        QString sSignal;
    };

    explicit TargetTraffic(int iSortMode) : m_sortMode(iSortMode)
    {
        m_targets.TargetGridInit(true);
        m_access.controls().cmbTargetSort->SetListIndex(iSortMode);
        // Every station heard once, then the traffic the loop repeats.
        std::mt19937 random(1);
        const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
        for (int i = 0; i < kStations; ++i)
            Enter(Message{start, Mmsi(i), QStringLiteral("1.0"), QStringLiteral("-90")});
        for (int i = 0; i < kMessages; ++i) {
            const int iStation = static_cast<int>(random() % kStations);
            m_messages.push_back(Message{start.addSecs(60 + i / 4), Mmsi(iStation),
                                         QString::number((random() % 400) / 10.0, 'f', 1),
                                         QString::number(-60 - static_cast<int>(random() % 50))});
        }
    }

    void Track(qint32 lMmsi)
    {
        m_access.controls().cmbTargetTarget->SetText(QString::number(lMmsi));
        m_access.controls().chkTargetTrack->SetValue(1);
    }

    static qint32 Mmsi(int iStation) { return 200000000 + 7919 * iStation; }

    // One message as the AIS decoder enters it (type 1 position report).
    void Enter(const Message& m, bool bRedraw = false)
    {
        if (bRedraw)
            m_access.controls().grdTargetData->SetRedraw(false);
        m_targets.TargetUpdate(m.dTime, m.lMmsi, m_sChannel, m_sName);
        m_targets.TargetSetLatLon(m_sLat, m_sLon);
        m_targets.TargetSetRangeBearing(m.sRange, m_sBearing);
        m_targets.TargetSetRotSog(m_sRot, m_sSog);
        m_targets.TargetSetInterval(1, m_sSog);
        m_targets.TargetSort();
        if (bRedraw)
            m_access.controls().grdTargetData->SetRedraw(true);
        if (m_sortMode == 2)
            m_targets.TargetSetSignal(m.sSignal, m_sThreshold);
    }

    void Run(benchmark::State& state, bool bRedraw)
    {
        if (!bRedraw)
            m_access.controls().grdTargetData->SetRedraw(false); // a burst: the grid shows the result afterwards
        size_t i = 0;
        for (auto _ : state) {
            Enter(m_messages[i], bRedraw);
            i = (i + 1) % m_messages.size();
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["rows"] = static_cast<double>(m_access.controls().grdTargetData->Rows() - 1);
        state.counters["stations"] = m_access.controls().cmbTargetTarget->ListCount();
    }

    static constexpr int kStations = 2000;
    static constexpr int kMessages = 1 << 14;

    frmMain w;
    const shell::WindowAccess m_access{w};
    targets::TargetTable& m_targets = m_access.targets();
    int m_sortMode;
    std::vector<Message> m_messages;
    const QString m_sChannel = QStringLiteral("A"), m_sName = QStringLiteral("1=Position Scheduled");
    const QString m_sLat = QStringLiteral("49-10.00N"), m_sLon = QStringLiteral("123-05.50W");
    const QString m_sBearing = QStringLiteral("271"), m_sRot = QStringLiteral("0.0"), m_sSog = QStringLiteral("12.3");
    const QString m_sThreshold = QStringLiteral("-107");
};

namespace {

// Argument: sort mode 0 "MMSI", 1 "Range", 2 "Signal" (with a status report per message).
void BM_TargetMessage(benchmark::State& state)
{
    TargetTraffic t(static_cast<int>(state.range(0)));
    t.Run(state, false);
}
BENCHMARK(BM_TargetMessage)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

// The same with tracking on: every row's height is set after each message.
void BM_TargetMessageTracking(benchmark::State& state)
{
    TargetTraffic t(static_cast<int>(state.range(0)));
    t.Track(TargetTraffic::Mmsi(17));
    t.Run(state, false);
}
BENCHMARK(BM_TargetMessageTracking)->ArgName("mode")->Arg(0);

// Bracketed by the grid's redraw switch as the decoder does, so the grid sends its view
// one update per message (the window is not shown).
void BM_TargetMessageRedraw(benchmark::State& state)
{
    TargetTraffic t(static_cast<int>(state.range(0)));
    t.Run(state, true);
}
BENCHMARK(BM_TargetMessageRedraw)->ArgName("mode")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
