// Network ports end to end on 127.0.0.1: simulated UDP traffic in and a TCP server out, a
// TCP input whose server goes away and comes back, peers that are down at Start, server
// clients that never read, half close or come all at once, floods and bursts the window
// cannot take at once, and what is refused at Start. Ports are chosen by the system (port 0)
// so that runs in parallel do not meet. Peers that must act while the window is busy are
// the system's sockets, some on a thread of their own.
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ListBox.h"
#include "platform/NetworkBackend.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "shell/WindowProfile.h"
#include "sim/Record.h"
#include "sim/Traffic.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using platform::NetworkBackend;
using testsupport::RunEventsFor;
using testsupport::RunEventsUntil;

const QHostAddress kLoopback(QHostAddress::LocalHost);
// Carries its own checksum, while the other sentences written out in this file get theirs from
// WithChecksum.
const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

sockaddr_in LoopbackAddress(quint16 iPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(iPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket of the system on 127.0.0.1 with the backlog given; its port in *pPort.
int Listener(int iBacklog, quint16* pPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, iBacklog) != 0)
        return -1;
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *pPort = ntohs(address.sin_port);
    return fd;
}

// A client socket of the system, connecting (blocking or not) to 127.0.0.1.
int Connecting(quint16 iPort, bool bBlocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (bBlocking ? 0 : SOCK_NONBLOCK), 0);
    const sockaddr_in address = LoopbackAddress(iPort);
    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return r == 0 || errno == EINPROGRESS ? fd : -1;
}

// Waits on the socket for the events (no event loop runs meanwhile).
bool WaitOn(int fd, short events, int msDeadline)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, msDeadline) == 1 && (p.revents & events) != 0;
}

int IntOption(int fd, int iLevel, int iName)
{
    int v = -1;
    socklen_t n = sizeof v;
    return ::getsockopt(fd, iLevel, iName, &v, &n) == 0 ? v : -1;
}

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
    const int iSmall = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &iSmall, sizeof iSmall);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(iOut);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    LineClient reader(iOut);
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSCommOutput()).ClientCount() == 2; }));

    int iFed = 0;
    for (int batch = 0; batch < 5000 && MSCommOutput()->DroppedWrites() == 0; ++batch) {
        QString sChunk;
        for (int k = 0; k < 50; ++k)
            sChunk += Numbered(iFed++) + "\r\n";
        Feed(0, sChunk);
        EXPECT_LE(MSCommOutput()->BytesToWrite(), platform::kWriteBound);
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
    const qint64 nDropped = MSCommOutput()->DroppedWrites();
    Feed(0, Numbered(iFed++) + "\r\n");
    EXPECT_EQ(MSCommOutput()->DroppedWrites(), nDropped);
    ASSERT_TRUE(RunEventsUntil([&] { return reader.lines.size() == iFed; }));
    // It was ended with a reset: what the system still held for it is gone, and it does not
    // go on reading stale lines.
    qint64 nStale = 0;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        nStale += n;
    EXPECT_EQ(n, -1);
    EXPECT_EQ(errno, ECONNRESET);
    EXPECT_LT(nStale, 4 * platform::kWriteBound);
    ::close(fd);
    Toolbar()->Click("Stop");
}

TEST_F(NetworkPorts, PortsThatCannotBeOpenedStopTheStartWithTheSystemsReason)
{
    QUdpSocket udpTaken;
    ASSERT_TRUE(udpTaken.bind(kLoopback, 0));
    QTcpServer tcpTaken;
    ASSERT_TRUE(tcpTaken.listen(kLoopback, 0));
    struct Case {
        const char* name;
        QString sInput;   // port text of input #1
        QString sOutput;  // port text of the output, empty for none
        QString sPanel;   // panel 2 starts with this
        const char* part; // and contains this
    };
    const QString sUdp = QString("udp://127.0.0.1:%1").arg(udpTaken.localPort());
    const QString sListen = QString("tcp-listen://127.0.0.1:%1").arg(tcpTaken.serverPort());
    const Case cases[] = {
        {"udp port in use", sUdp, "", "Input Comm - " + sUdp + ": ", "Address already in use"},
        {"server port in use", "udp://127.0.0.1:0", sListen, "Output Comm - " + sListen + ": ",
         "Address already in use"},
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

TEST_F(NetworkPorts, PeersThatCannotBeReachedAtStartAreTriedAgainWhileTheRunGoesOn)
{
    NetworkBackend::Timings timings = NetworkBackend::CurrentTimings();
    timings.msConnect = 300;
    NetworkBackend::SetTimings(timings);
    // The input's server takes no connection (its backlog is full: no answer at all); no
    // one listens on the output's port (refused).
    quint16 iIn = 0;
    const int listener = Listener(0, &iIn);
    ASSERT_GE(listener, 0);
    const int filler = Connecting(iIn, true);
    ASSERT_GE(filler, 0);
    quint16 iOut = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(kLoopback, 0));
        iOut = gone.serverPort();
    }
    txtCommPort()[0]->SetText(QString("tcp://127.0.0.1:%1").arg(iIn));
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText(QString("tcp://127.0.0.1:%1").arg(iOut));
    Start();
    EXPECT_FALSE(Net(*MSComm()[0]).Connected());
    const auto inLog = [&] { return Lines(*lstCommData()[0]); };
    const auto outLog = [&] { return Lines(*lstOutputData()); };
    ASSERT_TRUE(
        RunEventsUntil([&] { return inLog().contains("<<Connecting>>") && outLog().contains("<<Connecting>>"); }));
    WatchSent();
    Feed(0, Numbered(0) + "\r\n");
    EXPECT_TRUE(sent.isEmpty()); // nothing is shown as sent while the output is down

    // Both peers come up: the next attempts connect, and the run goes on with them.
    const int taken = ::accept(listener, nullptr, nullptr);
    QTcpServer plotter;
    ASSERT_TRUE(plotter.listen(kLoopback, iOut));
    ASSERT_TRUE(
        RunEventsUntil([&] { return inLog().contains("<<Connected>>") && outLog().contains("<<Connected>>"); }));
    EXPECT_EQ(inLog().count("<<Connecting>>"), 1);
    EXPECT_EQ(outLog().count("<<Connecting>>"), 1);
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    const QByteArray line = (kVdm + "\r\n").toLatin1();
    ASSERT_EQ(::send(server, line.constData(), line.size(), 0), line.size());
    ASSERT_TRUE(RunEventsUntil([&] { return lstAisData()->ListCount() > 0; }));
    ASSERT_TRUE(RunEventsUntil([&] { return plotter.hasPendingConnections(); }));
    QTcpSocket* plotterPeer = plotter.nextPendingConnection();
    ASSERT_TRUE(RunEventsUntil([&] { return plotterPeer->bytesAvailable() >= line.size(); }));
    EXPECT_EQ(plotterPeer->readAll(), line);
    Toolbar()->Click("Stop");
    for (int fd : {server, taken, filler, listener})
        ::close(fd);
}

TEST_F(NetworkPorts, EachAttemptIsOneConnectionAndALostConnectionEndsItsOpenLine)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::Any, 0));
    QList<QTcpSocket*> peers;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (server.hasPendingConnections())
            peers << server.nextPendingConnection();
    });
    // A name, looked up in the background.
    txtCommPort()[0]->SetText(QString("tcp://localhost:%1").arg(server.serverPort()));
    Start();
    const auto counts = [&]() -> reception::PortCounts { return m_reception()->ports().at(0); };
    const QString kPartial = "!AIVDM,1,1,,A,12vgER";
    const QString kVdm2 = WithChecksum("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0");
    quint64 nLines = 0;
    const auto send = [&](QTcpSocket* peer, const QString& sBytes, quint64 nMore) {
        peer->write(sBytes.toLatin1());
        nLines += nMore;
        ASSERT_TRUE(RunEventsUntil([&] { return counts().accepted == nLines; }));
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(RunEventsUntil([&] { return peers.size() == cycle + 1; }));
        QTcpSocket* peer = peers.last();
        // Lines ended LF CR, as some network sources end them, a blank line, a run of line
        // ends split over two reads.
        send(peer, "\r\n" + kVdm + "\n\r", 1);
        send(peer, "\n\r\n" + kVdm2 + "\r", 1);
        send(peer, "\n" + Numbered(cycle) + "\n\r\n", 1);
        // The server dies in the middle of a line.
        peer->write(kPartial.toLatin1());
        ASSERT_TRUE(RunEventsUntil([&] { return m_sCommBuffer()[0] == kPartial; }));
        peer->abort();
        ASSERT_TRUE(RunEventsUntil([&] { return Lines(*lstCommData()[0]).count("<<Connection Lost>>") == cycle + 1; }));
    }
    ASSERT_TRUE(RunEventsUntil([&] { return peers.size() == 4; }));
    send(peers.last(), kVdm + "\r\n", 1);

    const QStringList log = Lines(*lstCommData()[0]);
    EXPECT_EQ(log.count("<<Connected>>"), 3);
    EXPECT_EQ(peers.size(), 4); // one connection per attempt that succeeded
    for (const QString& line : log)
        EXPECT_FALSE(line.contains(kPartial)) << line.toStdString();
    EXPECT_EQ(log.last(), kVdm);
    EXPECT_EQ(counts().received, nLines);
    EXPECT_EQ(counts().sizeErrors, 0u);
    EXPECT_EQ(counts().checksumErrors, 0u);
    EXPECT_EQ(counts().deviceLosses, 3u);
    Toolbar()->Click("Stop");
}

TEST_F(NetworkPorts, ServerClientsThatComeAllAtOnceOrHalfCloseAreAllServed)
{
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText("tcp-listen://127.0.0.1:0");
    Start();
    const quint16 iOut = Net(*MSCommOutput()).LocalPort();

    // Far more clients than a small backlog holds connect before the monitor accepts any:
    // the system completes each connection itself.
    constexpr int kClients = 200;
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) {
        fds.push_back(Connecting(iOut, false));
        ASSERT_GE(fds.back(), 0);
    }
    for (int fd : fds) {
        ASSERT_TRUE(WaitOn(fd, POLLOUT, 20000));
        ASSERT_EQ(IntOption(fd, SOL_SOCKET, SO_ERROR), 0);
    }
    // Every other one ends its sending at once, as `socat - TCP:HOST:PORT < /dev/null` does.
    for (int i = 0; i < kClients; i += 2)
        ::shutdown(fds[i], SHUT_WR);
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSCommOutput()).ClientCount() == kClients; }));

    std::vector<QByteArray> got(kClients);
    QByteArray expected;
    const auto readAll = [&] {
        bool bAll = true;
        for (int i = 0; i < kClients; ++i) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                got[i].append(buffer, n);
            bAll = bAll && got[i] == expected;
        }
        return bAll;
    };
    // Line by line, with the event loop between, so the monitor has seen each half close.
    for (int k = 0; k < 5; ++k) {
        Feed(0, Numbered(k) + "\r\n");
        expected += (Numbered(k) + "\r\n").toLatin1();
        ASSERT_TRUE(RunEventsUntil(readAll)) << "line " << k;
    }
    EXPECT_EQ(Net(*MSCommOutput()).ClientCount(), kClients);
    Toolbar()->Click("Stop");
    for (int fd : fds)
        ::close(fd);
}

TEST_F(NetworkPorts, DatagramsAreReadWholeWhateverTheirSizeAndLineEnds)
{
    txtCommPort()[0]->SetText("udp://127.0.0.1:0");
    Start();
    const quint16 iIn = Net(*MSComm()[0]).LocalPort();
    quint64 nLines = 0;
    const auto lines = [&](int n, const QByteArray& end) {
        QByteArray d;
        for (int i = 0; i < n; ++i)
            d += Numbered(static_cast<int>(nLines++)).toLatin1() + end;
        return d;
    };
    // Sent before the monitor reads any, so they are read in one pass: small ones, one as
    // large as a datagram of IPv4 goes, small ones after it; line ends LF CR, blank lines,
    // a datagram whose last line has no end.
    std::vector<QByteArray> datagrams;
    datagrams.push_back(lines(3, "\r\n"));
    datagrams.push_back(lines(2, "\n\r"));
    datagrams.push_back("\r\n\r\n" + lines(1, "\n\n"));
    QByteArray large;
    while (large.size() < 65507 - 64)
        large += lines(1, "\r\n");
    datagrams.push_back(large);
    datagrams.push_back(lines(2, "\r\n"));
    datagrams.push_back(lines(1, ""));
    datagrams.push_back(lines(1, "\r\n"));
    QUdpSocket sender;
    for (const QByteArray& d : datagrams)
        ASSERT_EQ(sender.writeDatagram(d, kLoopback, iIn), d.size());
    const auto counts = [&]() -> reception::PortCounts { return m_reception()->ports().at(0); };
    ASSERT_TRUE(RunEventsUntil([&] { return counts().accepted == nLines; })) << counts().accepted << " of " << nLines;
    EXPECT_EQ(counts().received, nLines);
    EXPECT_EQ(counts().sizeErrors, 0u);
    EXPECT_EQ(counts().checksumErrors, 0u);
    EXPECT_EQ(counts().overruns, 0u);
    EXPECT_FALSE(Lines(*lstCommData()[0]).contains("<<Rx Overflow>>"));
}

TEST_F(NetworkPorts, DatagramsTheSystemDropsAreCountedAsOverruns)
{
    txtCommPort()[0]->SetText("udp://127.0.0.1:0");
    Start();
    const quint16 iIn = Net(*MSComm()[0]).LocalPort();
    const int fd = Net(*MSComm()[0]).DataSockets().value(0, -1);
    ASSERT_GE(fd, 0);
    // Far more than the receive buffer holds, while the window takes none.
    constexpr int kFlood = 60000;
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = LoopbackAddress(iIn);
    const QByteArray line = (Numbered(1) + "\r\n").toLatin1();
    const auto sendLine = [&] {
        return ::sendto(sender, line.constData(), line.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                        sizeof target)
               == line.size();
    };
    for (int i = 0; i < kFlood; ++i)
        ASSERT_TRUE(sendLine());
    const auto counts = [&]() -> reception::PortCounts { return m_reception()->ports().at(0); };
    ASSERT_TRUE(RunEventsUntil([&] {
        int nWaiting = -1;
        return counts().accepted > 0 && ::ioctl(fd, FIONREAD, &nWaiting) == 0 && nWaiting == 0;
    }));
    EXPECT_LT(counts().accepted, static_cast<quint64>(kFlood));
    // The next datagram tells how many were dropped before it.
    ASSERT_TRUE(sendLine());
    ASSERT_TRUE(RunEventsUntil([&] { return counts().accepted + counts().overruns == kFlood + 1u; }))
        << counts().accepted << " + " << counts().overruns;
    EXPECT_EQ(Lines(*lstCommData()[0]).mid(Lines(*lstCommData()[0]).size() - 2),
              (QStringList{"<<Rx Overflow>>", Numbered(1)}));
    ::close(sender);
}

TEST_F(NetworkPorts, ATcpInputLosesNothingWhileTheWindowIsBusy)
{
    quint16 iPort = 0;
    const int listener = Listener(1, &iPort);
    ASSERT_GE(listener, 0);
    txtCommPort()[0]->SetText(QString("tcp://127.0.0.1:%1").arg(iPort));
    Start();
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSComm()[0]).Connected(); }));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    // Lines, then 10 MB without a line end, then two good lines.
    constexpr int kLines = 20000;
    QByteArray stream;
    for (int i = 0; i < kLines; ++i)
        stream += (Numbered(i) + "\r\n").toLatin1();
    stream += QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    const QString kLast1 = Numbered(kLines);
    const QString kLast2 = Numbered(kLines + 1);
    stream += (kLast1 + "\r\n" + kLast2 + "\r\n").toLatin1();
    std::atomic<bool> bSystemFull{false};
    std::atomic<bool> bDone{false};
    std::thread writer([&] {
        ::fcntl(peer, F_SETFL, O_NONBLOCK);
        qsizetype i = 0;
        while (i < stream.size()) {
            const ssize_t n = ::send(peer, stream.constData() + i, stream.size() - i, MSG_NOSIGNAL);
            if (n > 0) {
                i += n;
            } else if (errno == EAGAIN) {
                bSystemFull = true;
                WaitOn(peer, POLLOUT, 1000);
            } else {
                break;
            }
        }
        bDone = true;
    });
    // The window is busy until the system holds all it can for the connection.
    for (int i = 0; i < 2000 && !bSystemFull; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(bSystemFull);
    const auto counts = [&]() -> reception::PortCounts { return m_reception()->ports().at(0); };
    const bool bAll = RunEventsUntil([&] { return bDone && counts().accepted == kLines + 2u; }, 60000);
    writer.join();
    ASSERT_TRUE(bAll) << counts().accepted;
    EXPECT_EQ(counts().received, kLines + 3u); // the line too long counts as received
    EXPECT_EQ(counts().tooLong, 1u);
    EXPECT_EQ(counts().overruns, 0u);
    EXPECT_EQ(counts().checksumErrors, 0u);
    const QStringList log = Lines(*lstCommData()[0]);
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"<<Line Too Long>>", kLast1, kLast2}));
    Toolbar()->Click("Stop");
    ::close(peer);
    ::close(listener);
}

TEST_F(NetworkPorts, DatagramsWaitingAreTakenInPassesBoundedByBytes)
{
    NetworkBackend::Timings timings = NetworkBackend::CurrentTimings();
    timings.passBytes = 64 * 1024;
    NetworkBackend::SetTimings(timings);
    txtCommPort()[0]->SetText("udp://127.0.0.1:0");
    Start();
    const quint16 iIn = Net(*MSComm()[0]).LocalPort();
    QUdpSocket sender;
    quint64 nLines = 0;
    for (int d = 0; d < 4; ++d) {
        QByteArray datagram;
        while (datagram.size() < 30000)
            datagram += (Numbered(static_cast<int>(nLines++)) + "\r\n").toLatin1();
        ASSERT_EQ(sender.writeDatagram(datagram, kLoopback, iIn), datagram.size());
    }
    // The first pass of the event loop that takes any leaves some for the next.
    const auto accepted = [&]() -> quint64 { return m_reception()->ports().at(0).accepted; };
    for (int i = 0; i < 10000 && accepted() == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(accepted(), 0u);
    EXPECT_LT(accepted(), nLines);
    ASSERT_TRUE(RunEventsUntil([&] { return accepted() == nLines; }));
}

TEST_F(NetworkPorts, EachNetworkSocketGetsTheSystemOptionsItNeeds)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(kLoopback, 0));
    txtCommPort()[0]->SetText("udp://127.0.0.1:0");
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(QString("tcp://127.0.0.1:%1").arg(server.serverPort()));
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText("tcp-listen://127.0.0.1:0");
    Start();
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSComm()[1]).Connected(); }));
    LineClient client(Net(*MSCommOutput()).LocalPort());
    ASSERT_TRUE(RunEventsUntil([&] { return Net(*MSCommOutput()).ClientCount() == 1; }));

    // A udp input: room for bursts, as much as the system grants, and the system's count of
    // the datagrams it dropped.
    const int udp = Net(*MSComm()[0]).DataSockets().value(0, -1);
    int iRmemMax = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> iRmemMax;
    EXPECT_GE(IntOption(udp, SOL_SOCKET, SO_RCVBUF), std::min(NetworkBackend::kUdpReceiveBuffer, iRmemMax));
    EXPECT_EQ(IntOption(udp, SOL_SOCKET, SO_RXQ_OVFL), 1);
    // A tcp connection finds a peer that vanished without a word within half a minute.
    const int tcp = Net(*MSComm()[1]).DataSockets().value(0, -1);
    EXPECT_EQ(IntOption(tcp, SOL_SOCKET, SO_KEEPALIVE), 1);
    const int iKeepalive = IntOption(tcp, IPPROTO_TCP, TCP_KEEPIDLE)
                           + IntOption(tcp, IPPROTO_TCP, TCP_KEEPINTVL) * IntOption(tcp, IPPROTO_TCP, TCP_KEEPCNT);
    EXPECT_GT(iKeepalive, 0);
    EXPECT_LE(iKeepalive, 30);
    EXPECT_GT(IntOption(tcp, IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
    EXPECT_LE(IntOption(tcp, IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
    // A server client: the system queues about what the program queues, no more.
    const int served = Net(*MSCommOutput()).DataSockets().value(0, -1);
    EXPECT_LE(IntOption(served, SOL_SOCKET, SO_SNDBUF), 2 * platform::kWriteBound);
    Toolbar()->Click("Stop");
}

} // namespace
