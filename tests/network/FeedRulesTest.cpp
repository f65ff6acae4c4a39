// A network input takes lines as shore networks and multiplexers send them: tag blocks, any
// talker, an empty channel, interleaved and grouped parts; a serial port keeps to the
// designed receiver's dialect. Lines go through a real UDP socket on loopback into a
// running window.
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "pictures/ReceptionView.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/NetworkBackend.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "stationsview/StationDetails.h"
#include "stationsview/StationsTab.h"

#include <QTableWidget>
#include <QUdpSocket>

#include <vector>

namespace {

using platform::NetworkBackend;
using testsupport::RunEventsUntil;

// Type 1 reports of 211000001 (A, tag block s:rcv01), 211000002 (!BSVDM), 211000003 (!SAVDM,
// empty channel); type 5 of 211000004 "BRAVO" on B and 211000005 "ALFA" on A, both with
// sequential id 3; type 5 of 211000006 "GROUPED" whose parts are joined by g: alone.
const char* const kTagged = R"(\s:rcv01,c:1700000000*5C\!AIVDM,1,1,,A,139>Jh@01T1jL>0REA03Q2lD0000,0*13)";
const char* const kBadBlock = R"(\s:rcv01,c:1700000001*4C\!AIVDM,1,1,,A,139>Jj@01T1jL>0REA03Q2lD0000,0*11)";
const char* const kBs = "!BSVDM,1,1,,B,139>JhP01T1jL>0REA03Q2lD0000,0*19";
const char* const kSaNoChannel = R"(\c:1700000010*5E\!SAVDM,1,1,,,139>Jhh01T1jL>0REA03Q2lD0000,0*60)";
const char* const kB1 = "!AIVDM,2,1,3,B,539>Ji00Bm`M@E=@000985Ht0000000000000016,0*72";
const char* const kA1 = "!AIVDM,2,1,3,A,539>Ji@0Bm`M@E=@0004hH400000000000000016,0*19";
const char* const kA2 = "!AIVDM,2,2,3,A,1@:334@P0<T3lU00000000000000000,2*1A";
const char* const kB2 = "!AIVDM,2,2,3,B,1@:334@P0<T3lU00000000000000000,2*19";
const char* const kG1 =
    R"(\g:1-2-77,s:rcv02,c:1700000020*2F\!ABVDM,2,1,,A,539>JiP0Bm`M@E=@000M8uE0D@00000000000016,0*50)";
const char* const kG2 = R"(\g:2-2-77*5D\!ABVDM,2,2,,B,1@:334@P0<T3lU00000000000000000,2*21)";
// The second part of a message whose first never came; the second and third of another.
const char* const kStray = "!AIVDM,2,2,9,A,1@:334@P0<T3lU00000000000000000,2*10";
const char* const kStray2Of3 = "!AIVDM,3,2,8,A,00000000000000161@:334@P,0*77";
const char* const kStray3Of3 = "!AIVDM,3,3,8,A,0<T3lU00000000000000000,2*7E";
// Messages no layout fits: a type 24 of part 3 (211000007), ids 37 (211000008) and 0 (211000012).
const char* const kPart3 = "!AIVDM,1,1,,A,H39>Jit000000000000000000000,0*3D";
const char* const kId37 = "!AIVDM,1,1,,B,U39>Jj0000000000000000000000,0*64";
const char* const kId0 = "!AIVDM,1,1,,B,039>Jk0000000000000000000000,0*00";
// The own vessel's report (211000010).
const char* const kVdo = "!AIVDO,1,1,,,139>JjP01T1jL>0REA03Q2lD0000,0*42";

struct FeedCase {
    const char* sName;
    std::vector<const char*> lines;
    // Stations the lines make, with the name or source their details show (empty: not checked).
    std::vector<std::pair<std::uint32_t, QString>> stations;
    std::vector<std::uint32_t> absent;
    // Lines the input log and the AIS log must hold, each exactly once.
    QStringList inputLog;
    QStringList aisLog;
};

void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.sName; }

class FeedRules : public frmMainTest, public ::testing::WithParamInterface<FeedCase> {
public:
    void SetUp() override
    {
        frmMainTest::SetUp();
        chkOutputRMC()->SetValue(0);
    }
    // Each line ends CR LF, all in one datagram.
    void SendAndWait(const std::vector<const char*>& lines)
    {
        txtCommPort()[0]->SetText("udp://127.0.0.1:0");
        Toolbar()->Click("Start");
        ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
        const quint16 iIn = static_cast<NetworkBackend*>(MSComm()[0]->ActiveBackend())->LocalPort();
        QByteArray datagram;
        for (const char* s : lines)
            datagram += QByteArray(s) + "\r\n";
        QUdpSocket sender;
        ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), iIn), datagram.size());
        const auto received = [&] { return m_reception()->ports().at(0).received; };
        ASSERT_TRUE(RunEventsUntil([&] { return received() == lines.size(); })) << received();
    }
};

TEST_P(FeedRules, LinesGiveTheirStationsAndLogLines)
{
    const FeedCase& c = GetParam();
    SendAndWait(c.lines);
    const stations::StationStore& store = m_stationStore();
    for (const auto& [mmsi, sShown] : c.stations) {
        const stations::Station* s = store.find(mmsi);
        ASSERT_NE(s, nullptr) << mmsi;
        const QString sDetails = stations::stationDetails(store, *s, s->lastHeardMs);
        EXPECT_TRUE(sDetails.contains(sShown)) << mmsi << ": " << sDetails.toStdString();
    }
    for (std::uint32_t mmsi : c.absent)
        EXPECT_EQ(store.find(mmsi), nullptr) << mmsi;
    const QStringList input = Lines(*lstCommData()[0]);
    for (const QString& sLine : c.inputLog)
        EXPECT_EQ(input.count(sLine), 1) << sLine.toStdString() << "\n" << input.join('\n').toStdString();
    const QStringList ais = Lines(*lstAisData());
    for (const QString& sLine : c.aisLog)
        EXPECT_EQ(ais.count(sLine), 1) << sLine.toStdString() << "\n" << ais.join('\n').toStdString();
    if (!c.aisLog.isEmpty()) {
        EXPECT_EQ(ais.size(), c.aisLog.size()) << ais.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Udp, FeedRules,
    ::testing::Values(
        // The block is checked and taken off: the logs show the sentence; its source is the station's.
        FeedCase{"TagBlock",
                 {kTagged},
                 {{211000001, "Source: rcv01"}},
                 {},
                 {"!AIVDM,1,1,,A,139>Jh@01T1jL>0REA03Q2lD0000,0*13"},
                 {}},
        FeedCase{"BadTagBlock", {kBadBlock}, {}, {211000009}, {kBadBlock, "<<Checksum Error>>"}, {}},
        FeedCase{"OtherTalkersAndEmptyChannel",
                 {kBs, kSaNoChannel},
                 {{211000002, "Channel: B"}, {211000003, ""}},
                 {},
                 {kBs, "!SAVDM,1,1,,,139>Jhh01T1jL>0REA03Q2lD0000,0*60"},
                 {}},
        FeedCase{"InterleavedParts", {kB1, kA1, kA2, kB2}, {{211000004, "BRAVO"}, {211000005, "ALFA"}}, {}, {}, {}},
        FeedCase{"GroupJoinsPartsOfTwoChannels",
                 {kG1, kG2},
                 {{211000006, "GROUPED"}, {211000006, "Source: rcv02"}},
                 {},
                 {},
                 {}},
        FeedCase{"StrayPartIsReportedOnce",
                 {kStray, kStray2Of3, kStray3Of3},
                 {},
                 {},
                 {},
                 {QString("Error - Part continues no message, ") + kStray,
                  QString("Error - Part continues no message, ") + kStray2Of3}},
        // Counted and logged as any message, but no station.
        FeedCase{"NoPhantomStations", {kPart3, kId37, kId0}, {}, {211000007, 211000008, 211000012}, {}, {}},
        FeedCase{"OwnShipReport", {kVdo}, {}, {}, {kVdo}, {}}),
    [](const ::testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.sName); });

// The own vessel's report is logged as its own, and neither counted nor a target.
TEST_F(FeedRules, OwnShipReportIsMarkedInTheAisLogAndNotCounted)
{
    SendAndWait({kVdo});
    const QStringList ais = Lines(*lstAisData());
    ASSERT_EQ(ais.size(), 1);
    EXPECT_TRUE(ais[0].startsWith("Time=")) << ais[0].toStdString();
    EXPECT_TRUE(ais[0].contains("MMSI=211000010,") && ais[0].endsWith(" (own ship)")) << ais[0].toStdString();
    EXPECT_EQ(grdTargetData()->Rows(), 1) << "header row only";
}

// Lines per source, beside the port counts; a line whose block is bad names no source.
TEST_F(FeedRules, ReceptionCountsLinesPerSource)
{
    SendAndWait({kTagged, kBadBlock, kG1, kG2, kBs});
    // The group's second line carries g: alone: it is of the source of the first.
    const QMap<QString, quint64> expected{{"rcv01", 1}, {"rcv02", 2}};
    EXPECT_EQ(m_reception()->sourceLines(), expected);
    m_receptionTab()->Refresh();
    QTableWidget& table = m_receptionTab()->sourceTable();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.verticalHeaderItem(0)->text(), "rcv01");
    EXPECT_EQ(table.item(0, 0)->text(), "1");
    EXPECT_EQ(table.verticalHeaderItem(1)->text(), "rcv02");
    // Start counts afresh.
    Toolbar()->Click("Stop");
    Toolbar()->Click("Start");
    EXPECT_TRUE(m_reception()->sourceLines().isEmpty());
}

// The designed rules on a serial port: a tag block fails the checksum, another talker's
// sentence is not decoded, an empty channel is an error; a phantom makes no station there
// either, though it is counted.
TEST_F(FeedRules, SerialPortKeepsTheDesignedRules)
{
    Toolbar()->Click("Start");
    for (const char* s : {kTagged, kBs, "!AIVDM,1,1,,,139>Jhh01T1jL>0REA03Q2lD0000,0*7A", kPart3})
        Feed(0, QString(s) + "\r\n");
    const QStringList input = Lines(*lstCommData()[0]);
    EXPECT_EQ(input.count("<<Checksum Error>>"), 1) << input.join('\n').toStdString();
    const QStringList ais = Lines(*lstAisData());
    EXPECT_EQ(ais.count("Error - Channel, !AIVDM,1,1,,,139>Jhh01T1jL>0REA03Q2lD0000,0*7A"), 1)
        << ais.join('\n').toStdString();
    EXPECT_EQ(m_stationStore().find(211000002), nullptr);
    EXPECT_EQ(m_stationStore().find(211000007), nullptr);
    EXPECT_EQ(m_stationStore().size(), 0);
    EXPECT_TRUE(ais.join('\n').contains("MMSI=211000007")) << "the part 3 message is decoded and logged";
}

} // namespace
