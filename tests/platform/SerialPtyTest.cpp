// The real backend on a pseudo-terminal pair: what the far end writes arrives through
// OnComm and Input byte for byte, Output reaches the far end, and a far end that goes away
// closes the port once, without a storm of events.

#include "platform/SerialBackend.h"
#include "platform/SerialComm.h"
#include "support/Pty.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::Pty;
using testsupport::RunEventsFor;
using testsupport::RunEventsUntil;

namespace {

// Counts socket-notifier activations delivered anywhere in the application.
class NotifierCounter : public QObject {
public:
    NotifierCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~NotifierCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            ++count;
        return false;
    }
};

class SerialPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsOpen()) << pty.Error().toStdString();
        SerialComm::SetBackendFactory({});
        port = std::make_unique<SerialComm>();
        QObject::connect(port.get(), &SerialComm::OnComm, [this] {
            codes.push_back(port->CommEvent());
            if (port->CommEvent() == comEvReceive)
                received += port->Input().toLatin1();
        });
        port->SetCommPort(pty.SlavePath());
        port->SetSettings("38400,n,8,1");
    }

    Pty pty;
    std::unique_ptr<SerialComm> port;
    std::vector<int> codes;
    QByteArray received;
};

TEST_F(SerialPty, ReceivesExactlyWhatTheFarEndSends)
{
    port->SetPortOpen(true);
    ASSERT_TRUE(port->PortOpen());
    // The terminal marks line errors, so a 0xFF data byte arrives doubled and must be undone.
    EXPECT_TRUE(static_cast<SerialBackend*>(port->Backend())->MarksLineErrors());

    QByteArray sent;
    for (int i = 0; i < 300; ++i) {
        sent += QByteArrayLiteral("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*23\r\n");
        if (i % 50 == 0)
            sent += QByteArray("\xff\xb0\0", 3); // 0xFF, the degree sign's byte and a NUL
    }
    ASSERT_TRUE(pty.Write(sent));
    ASSERT_TRUE(RunEventsUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received.toStdString(), sent.toStdString());
    for (int iCode : codes)
        ASSERT_EQ(iCode, comEvReceive);
}

TEST_F(SerialPty, OutputReachesTheFarEnd)
{
    port->SetPortOpen(true);
    const QByteArray expected("$PSRT,TST,\xb0*00\r\n\xff");
    port->Output(QString::fromLatin1(expected));
    EXPECT_EQ(pty.Read(expected.size()), expected);

    // Closed and opened again on the same device.
    port->SetPortOpen(false);
    port->SetPortOpen(true);
    port->Output("Q");
    EXPECT_EQ(pty.Read(1), "Q");
}

TEST_F(SerialPty, FarEndClosingLosesTheDeviceOnce)
{
    port->SetPortOpen(true);
    ASSERT_TRUE(pty.Write("$GPGLL,5057.970,N,00146.110,E,142451,A*27\r\n$GPRMC"));
    ASSERT_TRUE(RunEventsUntil([&] { return received.endsWith("$GPRMC"); }));

    pty.CloseMaster();
    ASSERT_TRUE(RunEventsUntil([&] { return !codes.empty() && codes.back() == comEventDeviceLost; }));
    EXPECT_FALSE(port->PortOpen());
    EXPECT_TRUE(port->LostDescription().startsWith(pty.SlavePath())) << port->LostDescription().toStdString();

    // A notifier left on the hung-up terminal would fire without pause.
    NotifierCounter notifiers;
    const std::size_t nCodes = codes.size();
    RunEventsFor(200);
    EXPECT_LT(notifiers.count, 10);
    EXPECT_EQ(codes.size(), nCodes);

    port->SetPortOpen(false); // the caller's usual close is harmless
}

TEST_F(SerialPty, OpenFailuresNameTheDevice)
{
    struct Case {
        const char* name;
        QString sPort;
        const char* part;
    };
    SerialComm holder; // keeps the pseudo-terminal busy for the second case
    holder.SetCommPort(pty.SlavePath());
    holder.SetSettings("4800,n,8,1");
    holder.SetPortOpen(true);
    const Case cases[] = {
        {"missing device", "/dev/does-not-exist", "/dev/does-not-exist: no such device"},
        {"device in use", pty.SlavePath(), "in use"},
        {"not a terminal", "/dev/null", "/dev/null: not a serial port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port->SetCommPort(c.sPort);
        try {
            port->SetPortOpen(true);
            ADD_FAILURE() << "opened";
        } catch (const CommError& e) {
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(c.part))) << e.Description().toStdString();
        }
        EXPECT_FALSE(port->PortOpen());
    }
}

} // namespace
