// The output port: forwarding of accepted lines, RMC made from GLL, the port's events.
#include "output/Output.h"
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/FakeCommBackend.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "position/OwnPosition.h"
#include "support/frmMainTest.h"

namespace {

class Output : public frmMainTest {
public:
    // A run with the output port on, RMC from GLL as given.
    void StartWithOutput(bool bRmc)
    {
        chkOutputEnabled()->SetValue(1);
        chkOutputRMC()->SetValue(bRmc ? 1 : 0);
        CommStart();
        ASSERT_TRUE(MSCommOutput()->PortOpen());
    }
    // The GLL fields as the GLL decoder leaves them for this sentence.
    void SetGll(const QString& sTime, const QString& sLatitude, const QString& sLongitude)
    {
        m_position()->SetGll(sTime, sLatitude, sLongitude);
    }
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QString kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
const QString kRmcFromGll = "$ECRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,171206,0.0,E*7F";

TEST_F(Output, ForwardsEveryAcceptedLineUnchanged)
{
    StartWithOutput(false);
    struct Case {
        const char* name;
        QString sLine;
        bool bForwarded;
    };
    const Case cases[] = {
        {"receiver status", WithChecksum("$PNMLS,28,-114,3"), true},
        {"AIS", kVdm, true},
        {"GLL of another talker", WithChecksum("$GNGLL,4916.45,N,12311.12,W,225444,A"), true},
        {"RMC", WithChecksum("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"), true},
        {"other type", WithChecksum("$GPGGA,225444,4916.45,N,12311.12,W,1,08,0.9,545.4,M,46.9,M,,"), true},
        {"without checksum", "$GPVTG,054.7,T,034.4,M", true},
        {"wrong checksum", "$GPGGA,225444*00", false},
        {"too short", "$GP", false},
    };
    for (const Case& c : cases) {
        FakePort(2).ClearWritten();
        lstOutputData()->Clear();
        Feed(0, c.sLine + "\r\n");
        if (c.bForwarded) {
            EXPECT_EQ(FakePort(2).Written(), (c.sLine + "\r\n").toLatin1()) << c.name;
            EXPECT_EQ(Lines(*lstOutputData()), QStringList{c.sLine}) << c.name;
            EXPECT_EQ(Highlighted(*lstOutputData()), std::vector<int>{0}) << c.name;
        } else {
            EXPECT_TRUE(FakePort(2).Written().isEmpty()) << c.name;
            EXPECT_EQ(lstOutputData()->ListCount(), 0) << c.name;
        }
    }
    // Both input ports leave on the one output line.
    FakePort(2).ClearWritten();
    Feed(1, kGll + "\r\n");
    EXPECT_EQ(FakePort(2).Written(), (kGll + "\r\n").toLatin1());
}

TEST_F(Output, RmcFromGllGoesOutBeforeTheGll)
{
    platform::Clock::Set(QDateTime(QDate(2006, 12, 17), QTime(10, 15, 2)));
    StartWithOutput(true);
    SetGll("225444", "4916.45,N", "12311.12,W");
    Feed(0, kGll + "\r\n");
    EXPECT_EQ(FakePort(2).Written(), (kRmcFromGll + "\r\n" + kGll + "\r\n").toLatin1());
    EXPECT_EQ(Lines(*lstOutputData()), QStringList({kRmcFromGll, kGll}));
    EXPECT_EQ(Highlighted(*lstOutputData()), std::vector<int>({0, 1}));
    // The RMC sentence is sent, never received: it is not in the input log.
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{kGll});
}

TEST_F(Output, NoRmcWithoutAValidGll)
{
    StartWithOutput(true);
    // Status V: the decoder keeps the position but not the time.
    const QString gllV = WithChecksum("$GPGLL,4916.45,N,12311.12,W,225444,V");
    SetGll("", "4916.45,N", "12311.12,W");
    Feed(0, gllV + "\r\n");
    EXPECT_EQ(FakePort(2).Written(), (gllV + "\r\n").toLatin1());
    // A longitude hemisphere that is neither E nor W: only the latitude was kept.
    FakePort(2).ClearWritten();
    SetGll("", "4916.45,N", "");
    OutputRmc();
    EXPECT_TRUE(FakePort(2).Written().isEmpty());
    EXPECT_EQ(Lines(*lstOutputData()), QStringList{gllV});
}

TEST_F(Output, NothingIsSentWithOnlyRmcChecked)
{
    chkOutputEnabled()->SetValue(0);
    chkOutputRMC()->SetValue(1);
    CommStart();
    SetGll("225444", "4916.45,N", "12311.12,W");
    Feed(0, kGll + "\r\n");
    EXPECT_FALSE(MSCommOutput()->PortOpen());
    EXPECT_TRUE(FakePort(2).Written().isEmpty());
    EXPECT_EQ(lstOutputData()->ListCount(), 0);
    EXPECT_EQ(StatusBar()->PanelText(2), ""); // no write was tried
}

TEST_F(Output, PortEventsBecomeUnhighlightedMarkers)
{
    StartWithOutput(false);
    struct Case {
        int code;
        const char* marker;
    };
    for (const Case& c :
         {Case{1001, "<<Break Signal Received>>"}, Case{1004, "<<Framing Error>>"}, Case{1006, "<<Port Overrun>>"},
          Case{1008, "<<Rx Overflow>>"}, Case{1009, "<<Parity Error>>"}, Case{7, "<<Event 7>>"}}) {
        FakePort(2).RaiseEvent(c.code);
        EXPECT_EQ(Lines(*lstOutputData()).last(), c.marker) << c.code;
    }
    EXPECT_TRUE(Highlighted(*lstOutputData()).empty());
    // Characters arriving on the output port are never read.
    FakePort(2).Feed("$GPGLL,junk\r\n");
    EXPECT_EQ(lstOutputData()->ListCount(), 6);
    EXPECT_EQ(lstCommData()[0]->ListCount(), 0);
}

} // namespace
