// A recorded run played back, and the receiver commands, on pseudo-terminals.
#include "core/RunFlags.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/TextBox.h"
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Compares a live run with the playback of its own recording, and checks the exact bytes that the
// command buttons send. For the comparison, sentences go in over two pseudo-terminals while a log
// observer notes the highlighted lines in order. The decoded state is then captured as one list of
// strings, the recording is played back and the state is captured again. Both captures must start
// from the same logs and own position, or they would differ for reasons unrelated to the
// recording.
class RecordPlaybackPty : public frmMainTest {
public:
    bool RealPorts() const override { return true; }

    static void WriteAtLineSpeed(testsupport::Pty& pty, const QStringList& lines)
    {
        // The lines are joined before being cut into chunks, so a chunk may end in the middle of a
        // sentence, as it can on a real line.
        QByteArray bytes;
        for (const QString& s : lines)
            bytes += s.toLatin1() + "\r\n";
        constexpr int kChunk = 64; // ~17 ms at 38400 baud
        for (int i = 0; i < bytes.size(); i += kChunk) {
            ASSERT_TRUE(pty.Write(bytes.mid(i, kChunk)));
            testsupport::RunEventsFor(17);
        }
    }
    // What the decoders left: the logs that a run or playback appends to, the tables and
    // the station list.
    QStringList Decoded()
    {
        QStringList out;
        for (auto* list : {lstAisData().get(), lstGpsData().get(), lstRxData().get()})
            out << Lines(*list) << "--";
        for (auto* grid : {grdTargetData().get(), grdMessageData().get()}) {
            for (long r = 0; r < grid->Rows(); ++r) {
                QStringList row;
                for (long c = 0; c < grid->Cols(); ++c)
                    row << grid->TextMatrix(r, c);
                out << row.join('\t');
            }
            out << "--";
        }
        // The item data is included because two entries with the same text could still stand for
        // different stations.
        for (int i = 0; i < cmbTargetTarget()->ListCount(); ++i)
            out << cmbTargetTarget()->List(i) + '\t' + QString::number(cmbTargetTarget()->ItemData(i));
        out << txtGpsLat()->Text() << txtGpsLon()->Text();
        return out;
    }
};

TEST_F(RecordPlaybackPty, APlaybackShowsWhatTheRecordedRunShowed)
{
    QTemporaryDir dir;
    testsupport::Pty ais;
    testsupport::Pty gps;
    ASSERT_TRUE(ais.IsOpen() && gps.IsOpen()) << ais.Error().toStdString() << gps.Error().toStdString();
    txtCommPort()[0]->SetText(ais.SlavePath());
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(gps.SlavePath());
    txtCommSettings()[1]->SetText("38400,n,8,1");
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    const QString path = dir.filePath("voyage.txt");
    // The answer must be queued before the click, since the click is what asks for the file name.
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Record");
    ASSERT_EQ(StatusBar()->PanelText(1), "Record");
    // Rows logged before recording began are not in the file, so they must not be in the live
    // capture either.
    lstAisData()->Clear();
    lstGpsData()->Clear();

    QStringList recorded; // highlighted lines of both ports, in the order they were completed
    // The two ports have separate logs; the observer is what gives their lines one common order.
    // It holds references to local variables and must be removed before they go out of scope.
    m_logObserver() = [&](const platform::ListBox& list, const QString& sLine, bool bChecked) {
        if (bChecked && (&list == lstCommData()[0].get() || &list == lstCommData()[1].get()))
            recorded << sLine;
    };
    // Port by port, so that no GPS line comes between an AIS message and its status report.
    const QStringList phases[] = {
        {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C", WithChecksum("$PNMLS,28,-114,3"),
         WithChecksum("!AIVDM,2,1,3,B,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0"),
         WithChecksum("!AIVDM,2,2,3,B,1@0000000000000,2"), WithChecksum("$PNMLS,31,-110,3"),
         WithChecksum("$AIALR,000000.00,001,A,V,AIS: general failure"), "$GPGLL,bad*00"},
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*31",
         WithChecksum("$GPRMC,225446,A,4916.50,N,12311.20,W,000.5,054.7,191194,020.3,E"),
         WithChecksum("$GPGGA,225446,4916.50,N,12311.20,W,1,08,0.9,545.4,M,46.9,M,,")},
        {WithChecksum("!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0"), WithChecksum("$PNMLS,25,-118,3"),
         WithChecksum("!AIVDM,1,1,,B,H42O55i18tMET00000000000000,2")},
    };
    // Running totals per port, since the logs keep growing: port 0 must reach 7 + 1 = 8 rows after
    // the first phase, port 1 reaches 3, and port 0 then reaches 8 + 3 = 11.
    int iExpected[2] = {0, 0};
    for (int p = 0; p < 3; ++p) {
        const int port = p == 1 ? 1 : 0;
        iExpected[port] += phases[p].size() + (p == 0 ? 1 : 0); // and the checksum marker
        WriteAtLineSpeed(port == 0 ? ais : gps, phases[p]);
        // Waiting for each phase before writing the next keeps the order across the two ports
        // fixed.
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return lstCommData()[port]->ListCount() >= iExpected[port]; }))
            << "phase " << p;
    }
    Toolbar()->Click("Stop");
    // Left in place, the observer would also add the playback's lines to the list that the
    // playback is compared with.
    m_logObserver() = nullptr;
    EXPECT_EQ(recorded.size(), 10);
    const QStringList live = Decoded();

    // The live rows are already captured; left here, they would be followed by the playback's
    // rows.
    lstAisData()->Clear();
    lstGpsData()->Clear();
    // The own position is not part of a run: start the playback from where the live run started.
    txtGpsLat()->SetText("00 00.00 N");
    // The first phase's AIS messages come before any GPS fix, so values worked out from the own
    // position depend on this starting point.
    txtGpsLon()->SetText("000 00.00 W");
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Playback Burst");
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bPlaybackBurst(); }));
    EXPECT_EQ(StatusBar()->PanelText(1), "Done") << StatusBar()->PanelText(2).toStdString();
    // A playback shows the lines of both ports in port 0's log, in recorded order, and leaves port
    // 1's log empty.
    EXPECT_EQ(Lines(*lstCommData()[0]), recorded);
    EXPECT_EQ(Highlighted(*lstCommData()[0]).size(), static_cast<size_t>(recorded.size()));
    EXPECT_EQ(lstCommData()[1]->ListCount(), 0);
    EXPECT_EQ(Decoded(), live);
}

TEST_F(RecordPlaybackPty, CommandsReachTheReceiverByteForByte)
{
    testsupport::Pty receiver;
    ASSERT_TRUE(receiver.IsOpen()) << receiver.Error().toStdString();
    txtCommPort()[0]->SetText(receiver.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();

    // A sentence waiting on the line is taken in while the command goes out.
    const QString vdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
    // No events are run between this write and the click, so the sentence can reach the log
    // checked below only through the click's own handling.
    ASSERT_TRUE(receiver.Write((vdm + "\r\n").toLatin1()));
    cmdRxNasaChannel()->View()->click();
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{vdm});
    EXPECT_EQ(receiver.Read(13), "$PNMLC,S*23\r\n");

    cmdRxNasaInterval()->View()->click();
    const QByteArray interval = receiver.Read(13);
    // The interval travels as the raw byte 3, not the digit "3". The checksum is the XOR of the
    // characters between $ and *, which gives 64 here; the digit would give 54.
    EXPECT_EQ(interval, QByteArray("$PNMLT,\x03*64\r\n", 13));
    EXPECT_EQ(interval.size(), 13);
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    // The counts come from the one sentence received above; a failed send would have put its
    // message here instead.
    EXPECT_EQ(StatusBar()->PanelText(2), "1 Targets, 1 Messages"); // no send error
}

} // namespace
