// Network ports end to end on 127.0.0.1: simulated UDP traffic in and a TCP server out, a
// TCP input whose server goes away and comes back, a server client that never reads, and
// what is refused at Start. Ports are chosen by the system (port 0) so that runs in
// parallel do not meet.
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include "platform/NetworkBackend.h"
#include "sim/Record.h"
#include "sim/Traffic.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::NetworkBackend;
using testsupport::RunEventsFor;
using testsupport::RunEventsUntil;

const QHostAddress kLoopback(QHostAddress::LocalHost);
// Carries its own checksum, while the other sentences written out in this file get theirs from
// WithChecksum.
const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

// A client that keeps every line it receives.
class LineClient {
public:
    // The slot is connected before the socket starts to connect, so no early bytes go unnoticed.
    // connectToHost returns at once and the connection is completed while events run, so a test
    // has to wait for ClientCount before it relies on this client. The slot captures this, so the
    // object must stay where it was built.
    explicit LineClient(quint16 iPort)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            buffer += socket.readAll();
            qsizetype i;
            // TCP keeps no line boundaries: one read may hold several lines or end inside one.
            // From "ab\r\ncd" the loop takes "ab", removes four bytes and leaves "cd" in buffer
            // for the next read. A line that ended with LF alone would not be split off here.
            while ((i = buffer.indexOf("\r\n")) >= 0) {
                lines << QString::fromLatin1(buffer.left(i));
                buffer.remove(0, i + 2);
            }
        });
        socket.connectToHost(kLoopback, iPort);
    }
    QTcpSocket socket;
    QByteArray buffer;
    QStringList lines;
};

// The backend's timings are set through a static call and so outlive a single test. SetUp shortens
// them to keep the waits for reconnecting and stalling below a second, and TearDown puts the
// defaults back for the tests that follow.
class NetworkPorts : public frmMainTest {
public:
    void SetUp() override
    {
        frmMainTest::SetUp();
        NetworkBackend::Timings timings;
        timings.msReconnect = 100;
        timings.msStall = 300;
        NetworkBackend::SetTimings(timings);
        // With RMC from GLL switched off the output carries just the lines fed in, which the
        // comparisons with expected and sent rely on.
        chkOutputRMC()->SetValue(0);
    }
    void TearDown() override
    {
        frmMainTest::TearDown();
        NetworkBackend::SetTimings(NetworkBackend::Timings{});
    }
    // The cast is unchecked. It holds for a port opened from a network port text, so call this
    // after Start and not for a serial port.
    static NetworkBackend& Net(platform::SerialComm& port)
    {
        return *static_cast<NetworkBackend*>(port.ActiveBackend());
    }
    void Start()
    {
        // A failed ASSERT leaves just this helper and the calling test runs on. Panel 2 is printed
        // with the failure because a refused Start gives its reason there.
        Toolbar()->Click("Start");
        ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    }
    void WatchSent() { WatchOutputSent(sent); }
    // Zero padding to six digits makes the lines distinct and equally long: 7 becomes
    // "$IIXDR,C,000007,C,AIR" plus its checksum. The slow client test feeds about 250000 lines at
    // most, which still fits.
    static QString Numbered(int i) { return WithChecksum(QString("$IIXDR,C,%1,C,AIR").arg(i, 6, 10, QChar('0'))); }

    QStringList sent;
};

TEST_F(NetworkPorts, SimulatedUdpTrafficReachesTwoServerClientsAsExactlyTheValidLinesInOrder)
{
    txtCommPort()[0]->SetText("udp://127.0.0.1:0");
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText("tcp-listen://127.0.0.1:0");
    Start();
    // The real port numbers can be read once the ports are open; the texts in the boxes still say
    // 0.
    const quint16 iIn = Net(*MSComm()[0]).LocalPort();
    const quint16 iOut = Net(*MSCommOutput()).LocalPort();
    ASSERT_NE(iIn, 0);
    ASSERT_NE(iOut, 0);
    LineClient a(iOut), b(iOut);
    // Both clients must be connected before the first datagram goes out. One that joined later
    // would miss the earlier lines and could not match expected.
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSCommOutput()).ClientCount() == 2; }));

    // Datagrams as senders make them: one line with CR LF, LF or CR, or none at all, two
    // lines in one datagram; spoiled lines between them.
    sim::Options options;
    options.uSeed = 7;
    options.dtStart = QDateTime(QDate(2026, 1, 5), QTime(12, 0, 0));
    sim::Traffic traffic(options);
    std::vector<sim::Line> generated;
    while (generated.size() < 400)
        traffic.Step(generated);
    QStringList expected;
    std::vector<QByteArray> datagrams;
    int iShape = 0;
    for (size_t i = 0; i < generated.size(); ++i) {
        const QByteArray line = generated[i].text;
        expected << QString::fromLatin1(line);
        switch (iShape++ % 6) {
        case 0: datagrams.push_back(line + "\r\n"); break;
        case 1: datagrams.push_back(line + "\n"); break;
        case 2: datagrams.push_back(line + "\r"); break;
        case 3: datagrams.push_back(line); break;
        case 4:
            // The last line may have no partner; it then goes out alone, so expected and the
            // datagrams still agree.
            if (i + 1 < generated.size()) {
                expected << QString::fromLatin1(generated[i + 1].text);
                datagrams.push_back(line + "\n" + generated[i + 1].text + "\r\n");
                ++i;
            } else {
                datagrams.push_back(line + "\r\n");
            }
            break;
        default: {
            QByteArray spoiled = line;
            // The replacement always differs from the character it replaces, so the checksum no
            // longer matches. The "$GP" sent with it is too short and gives the size error.
            // Neither is added to expected; the intact line follows in a datagram of its own.
            spoiled[8] = spoiled[8] == 'x' ? 'y' : 'x';
            datagrams.push_back(spoiled + "\r\n$GP\n");
            datagrams.push_back(line + "\r\n");
            break;
        }
        }
    }

    QUdpSocket sender;
    for (size_t i = 0; i < datagrams.size(); ++i) {
        ASSERT_EQ(sender.writeDatagram(datagrams[i], kLoopback, iIn), datagrams[i].size());
        if (i % 20 == 19 || i + 1 == datagrams.size()) {
            // Let the monitor catch up before the socket's buffer could overflow.
            const qsizetype iWant = std::min<qsizetype>(expected.size(), a.lines.size() + 1);
            RunEventsUntil([&] { return a.lines.size() >= iWant && b.lines.size() >= iWant; }, 5000);
        }
    }
    ASSERT_TRUE(RunEventsUntil([&] { return a.lines.size() >= expected.size() && b.lines.size() >= expected.size(); }));
    // The wait above ends as soon as enough lines are there. A little more time lets surplus or
    // repeated lines arrive, so that the comparisons can catch them.
    RunEventsFor(50);
    EXPECT_EQ(a.lines, expected);
    EXPECT_EQ(b.lines, expected);
    EXPECT_GT(lstAisData()->ListCount(), 0);
    EXPECT_TRUE(Lines(*lstCommData()[0]).contains("<<Checksum Error>>"));
    EXPECT_TRUE(Lines(*lstCommData()[0]).contains("<<Size Error>>"));

    // Lines forwarded in the same pass as Stop still reach both clients.
    QStringList last;
    for (int i = 0; i < 3; ++i) {
        last << Numbered(i);
        Feed(0, last.last() + "\r\n");
    }
    Toolbar()->Click("Stop");
    EXPECT_FALSE(MSComm()[0]->PortOpen());
    EXPECT_FALSE(MSCommOutput()->PortOpen());
    expected << last;
    // The clients get these lines after the port has already reported itself closed, so closing
    // must send what is still queued and not discard it.
    ASSERT_TRUE(RunEventsUntil([&] { return a.lines.size() >= expected.size() && b.lines.size() >= expected.size(); }));
    EXPECT_EQ(a.lines, expected);
    EXPECT_EQ(b.lines, expected);
}

TEST_F(NetworkPorts, ATcpInputWhoseServerGoesAwayReconnectsAndDecodingGoesOn)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(kLoopback, 0));
    const quint16 iPort = server.serverPort();
    txtCommPort()[0]->SetText(QString("tcp://127.0.0.1:%1").arg(iPort));
    Start();
    ASSERT_TRUE(RunEventsUntil([&] { return server.hasPendingConnections(); }));
    // The socket belongs to server as its child, so the test does not delete it.
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write((kVdm + "\n").toLatin1()); // a stream whose lines end with LF alone
    ASSERT_TRUE(RunEventsUntil([&] { return lstAisData()->ListCount() > 0; }));
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), kVdm);
    const int iDecoded = lstAisData()->ListCount();

    // The server goes away; attempts every interval are refused, with one marker.
    server.close();
    peer->abort();
    ASSERT_TRUE(RunEventsUntil([&] { return Lines(*lstCommData()[0]).contains("<<Connection Lost>>"); }));
    // At the 100 ms interval this leaves room for several refused attempts, none of which may add
    // a second marker.
    RunEventsFor(500);
    EXPECT_EQ(Lines(*lstCommData()[0]).count("<<Connection Lost>>"), 1);
    EXPECT_FALSE(Lines(*lstCommData()[0]).contains("<<Connected>>"));
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");

    // It comes back on the same port.
    const QString kVdm2 = WithChecksum("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0");
    // It has to be the same number, because the input keeps trying the port named in its text.
    ASSERT_TRUE(server.listen(kLoopback, iPort));
    ASSERT_TRUE(RunEventsUntil([&] { return server.hasPendingConnections(); }));
    peer = server.nextPendingConnection();
    // The marker is awaited before anything is written, which fixes the order of marker and line
    // checked below.
    ASSERT_TRUE(RunEventsUntil([&] { return Lines(*lstCommData()[0]).contains("<<Connected>>"); }));
    peer->write((kVdm2 + "\r\n").toLatin1());
    ASSERT_TRUE(RunEventsUntil([&] { return lstAisData()->ListCount() > iDecoded; }));
    // Compares the log from the lost marker to its end, so an extra entry between or after the
    // three would fail. The parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(Lines(*lstCommData()[0]).mid(Lines(*lstCommData()[0]).indexOf("<<Connection Lost>>")),
              (QStringList{"<<Connection Lost>>", "<<Connected>>", kVdm2}));

    // Stop ends the attempts.
    Toolbar()->Click("Stop");
    // Four intervals long, with the server still listening, so an attempt made after Stop would
    // show up as a pending connection.
    RunEventsFor(400);
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(NetworkPorts, AServerClientThatNeverReadsLosesLinesWithinTheBoundAndIsDisconnected)
{
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText("tcp-listen://127.0.0.1:0");
    Start();
    WatchSent();
    const quint16 iOut = Net(*MSCommOutput()).LocalPort();

    // A client with a small receive window that never reads, and one that reads all.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Set before connect, because the window scaling is agreed while the connection is being made.
    const int iSmall = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &iSmall, sizeof iSmall);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(iOut);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This returns without the event loop, since the system completes the handshake for a
    // listening port. The backend takes the client on later, hence the wait for a count of 2.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    LineClient reader(iOut);
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSCommOutput()).ClientCount() == 2; }));

    int iFed = 0;
    // How much the system buffers before the first drop is not known in advance, so lines are fed
    // until one is dropped. The limit of 5000 batches of 50 lines ends the loop if that does not
    // happen, and the ASSERT after it then fails.
    for (int batch = 0; batch < 5000 && MSCommOutput()->DroppedWrites() == 0; ++batch) {
        QString sChunk;
        for (int k = 0; k < 50; ++k)
            sChunk += Numbered(iFed++) + "\r\n";
        Feed(0, sChunk);
        EXPECT_LE(MSCommOutput()->BytesToWrite(), platform::kWriteBound);
        // Gives the sockets a turn to write and the reading client a turn to read; otherwise that
        // client would fall behind too.
        RunEventsFor(0);
    }
    ASSERT_GT(MSCommOutput()->DroppedWrites(), 0);
    EXPECT_EQ(StatusBar()->PanelText(2), "Output - too slow, lines dropped");

    // Reported once; the reader and the input go on.
    StatusBar()->SetPanelText(2, QString());
    for (int k = 0; k < 20; ++k)
        Feed(0, Numbered(iFed++) + "\r\n");
    EXPECT_EQ(StatusBar()->PanelText(2), "");
    EXPECT_EQ(Lines(*lstCommData()[0]).last(), Numbered(iFed - 1));
    EXPECT_EQ(sent.size(), iFed); // every line reached the reader, so every line shows
    ASSERT_TRUE(RunEventsUntil([&] { return reader.lines.size() >= sent.size(); }));
    EXPECT_EQ(reader.lines, sent);

    // Full for longer than the stall time: disconnected at the next line it cannot take.
    RunEventsFor(NetworkBackend::CurrentTimings().msStall + 100);
    Feed(0, Numbered(iFed++) + "\r\n");
    EXPECT_EQ(Net(*MSCommOutput()).ClientCount(), 1);
    // With the slow client gone, the next line must leave this count unchanged.
    const qint64 nDropped = MSCommOutput()->DroppedWrites();
    Feed(0, Numbered(iFed++) + "\r\n");
    EXPECT_EQ(MSCommOutput()->DroppedWrites(), nDropped);
    ASSERT_TRUE(RunEventsUntil([&] { return reader.lines.size() == iFed; }));
    ::close(fd);
    Toolbar()->Click("Stop");
}

TEST_F(NetworkPorts, PortsThatCannotBeOpenedStopTheStartWithTheSystemsReason)
{
    // Both sockets stay bound to the end of the test, which is what makes their ports fail as in
    // use.
    QUdpSocket udpTaken;
    ASSERT_TRUE(udpTaken.bind(kLoopback, 0));
    QTcpServer tcpTaken;
    ASSERT_TRUE(tcpTaken.listen(kLoopback, 0));
    quint16 iClosed = 0;
    {
        // Closed again at the end of the block, which leaves a port number on which nothing
        // listens and a connection is refused.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(kLoopback, 0));
        iClosed = gone.serverPort();
    }
    struct Case {
        const char* name;
        QString sInput;   // port text of input #1
        QString sOutput;  // port text of the output, empty for none
        QString sPanel;   // panel 2 starts with this
        const char* part; // and contains this
    };
    const QString sUdp = QString("udp://127.0.0.1:%1").arg(udpTaken.localPort());
    const QString sListen = QString("tcp-listen://127.0.0.1:%1").arg(tcpTaken.serverPort());
    const QString sRefused = QString("tcp://127.0.0.1:%1").arg(iClosed);
    // Rows about the output have an input that can be opened, so the refusal comes from the
    // output. The checks in the loop then also show that the input is not left open after it.
    const Case cases[] = {
        {"udp port in use", sUdp, "", "Input Comm - " + sUdp + ": ", "Address already in use"},
        {"server port in use", "udp://127.0.0.1:0", sListen, "Output Comm - " + sListen + ": ",
         "Address already in use"},
        {"input connection refused", sRefused, "", "Input Comm - " + sRefused + ": ", "Connection refused"},
        {"output connection refused", "udp://127.0.0.1:0", sRefused, "Output Comm - " + sRefused + ": ",
         "Connection refused"},
        {"port number out of range", "udp://:65536", "", "Input Comm - Invalid port \"udp://:65536\"",
         "udp://[ADDRESS]:PORT"},
        {"udp output without a host", "udp://127.0.0.1:0", "udp://:10110", "Output Comm - Invalid port",
         "tcp-listen://[ADDRESS]:PORT"},
        {"a server as input", "tcp-listen://:10110", "", "Input Comm - Invalid port", "output port only"},
        {"unknown scheme", "ftp://host:21", "", "Input Comm - Invalid port", "tcp://HOST:PORT"},
        {"neither serial nor network", "abc", "", "Input Comm - Invalid port number \"abc\"", "udp://[ADDRESS]:PORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        txtCommPort()[0]->SetText(c.sInput);
        // The settings box does not apply to a network port.
        txtCommSettings()[0]->SetText(platform::IsNetworkPort(c.sInput) ? "not settings" : "38400,n,8,1");
        // The boxes keep their values from row to row, so the output is switched off explicitly
        // where a row has none.
        chkOutputEnabled()->SetValue(c.sOutput.isEmpty() ? 0 : 1);
        txtOutputPort()->SetText(c.sOutput);
        Toolbar()->Click("Start");
        const QString sPanel = StatusBar()->PanelText(2);
        EXPECT_TRUE(sPanel.startsWith(c.sPanel)) << sPanel.toStdString();
        EXPECT_TRUE(sPanel.contains(c.part)) << sPanel.toStdString();
        EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
        EXPECT_FALSE(MSComm()[0]->PortOpen());
        EXPECT_FALSE(MSCommOutput()->PortOpen());
    }
}

TEST_F(NetworkPorts, PortTextsParseToTheirEndpointsAndStayAsTypedInTheProfile)
{
    using platform::CommRole;
    using platform::NetworkEndpoint;
    struct Case {
        const char* name;
        const char* text;
        CommRole role;
        NetworkEndpoint::Kind kind;
        const char* host;
        int iPort;
    };
    const Case cases[] = {
        {"udp on all addresses", "udp://:10110", CommRole::Input, NetworkEndpoint::Udp, "", 10110},
        {"udp output to broadcast", "udp://192.168.1.255:10110", CommRole::Output, NetworkEndpoint::Udp,
         "192.168.1.255", 10110},
        {"tcp by name, blanks, upper case", "  TCP://plotter.local:2000 ", CommRole::Input, NetworkEndpoint::Tcp,
         "plotter.local", 2000},
        {"tcp to IPv6", "tcp://[::1]:10110", CommRole::Output, NetworkEndpoint::Tcp, "::1", 10110},
        {"server on one address", "tcp-listen://127.0.0.1:10110", CommRole::Output, NetworkEndpoint::TcpListen,
         "127.0.0.1", 10110},
        {"server on all addresses", "tcp-listen://:10110", CommRole::Output, NetworkEndpoint::TcpListen, "", 10110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::IsNetworkPort(c.text));
        const NetworkEndpoint e = platform::ParseNetworkPort(c.text, c.role);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.sHost, c.host);
        EXPECT_EQ(e.iPort, c.iPort);
    }
    for (const char* serial : {"1", "/dev/ttyUSB0", "pts/3"})
        EXPECT_FALSE(platform::IsNetworkPort(serial)) << serial;

    txtCommPort()[0]->SetText("udp://:10110");
    // The scheme is in upper case on purpose: parsing accepts it, yet the profile must give back
    // the letters as typed.
    txtCommPort()[1]->SetText("TCP://[::1]:2000");
    txtOutputPort()->SetText("tcp-listen://:10110");
    ProfileSave();
    // Overwritten after saving, so the texts checked below can come from nowhere but ProfileLoad.
    for (auto* box : {txtCommPort()[0].get(), txtCommPort()[1].get(), txtOutputPort().get()})
        box->SetText("1");
    ProfileLoad();
    EXPECT_EQ(txtCommPort()[0]->Text(), "udp://:10110");
    EXPECT_EQ(txtCommPort()[1]->Text(), "TCP://[::1]:2000");
    EXPECT_EQ(txtOutputPort()->Text(), "tcp-listen://:10110");
}

} // namespace
