/*
 * Tests the serial port object and the functions that turn its two texts, settings and port, into
 * line settings and a device path. The functions are called directly over tables of good and bad
 * texts. The object runs on a fake backend: a test feeds bytes, raises line events, fails writes
 * or loses the device through the fake, and the fixture's OnComm handler records what the object
 * passes on and, unless told not to, reads the waiting input. The backend factory and the reopen
 * interval belong to the class, not to one port, so they are put back after each test.
 */
#include "platform/SerialComm.h"
#include "platform/FakeCommBackend.h"
#include "support/Pty.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Expects `statement` to throw CommError whose description contains `part`.
#define EXPECT_COMM_ERROR(statement, part)                                 \
    do {                                                                   \
        try {                                                              \
            statement;                                                     \
            ADD_FAILURE() << #statement << " did not throw";               \
        } catch (const CommError& e) {                                     \
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(part))) \
                << e.Description().toStdString() << " lacks " << (part);   \
        }                                                                  \
    } while (0)

TEST(ParseSettings, AcceptsTheFourFields)
{
    struct Case {
        const char* name;
        const char* text;
        qint32 iBaud;
        QSerialPort::Parity parity;
        QSerialPort::DataBits dataBits;
        QSerialPort::StopBits stopBits;
    };
    // Parity letters are taken in either case and blanks around a field are dropped. 2147483647 is
    // the largest value a qint32 holds; the next one up is among the bad texts below.
    const Case cases[] = {
        {"receiver", "38400,n,8,1", 38400, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {"upper case even", "4800,E,7,2", 4800, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop},
        {"blanks around fields", " 9600 , o , 5 , 1.5 ", 9600, QSerialPort::OddParity, QSerialPort::Data5,
         QSerialPort::OneAndHalfStop},
        {"mark", "115200,m,6,1", 115200, QSerialPort::MarkParity, QSerialPort::Data6, QSerialPort::OneStop},
        {"space", "300,S,8,2", 300, QSerialPort::SpaceParity, QSerialPort::Data8, QSerialPort::TwoStop},
        {"largest speed", "2147483647,n,8,1", 2147483647, QSerialPort::NoParity, QSerialPort::Data8,
         QSerialPort::OneStop},
    };
    for (const Case& c : cases) {
        const LineSettings s = ParseSettings(QString::fromUtf8(c.text));
        EXPECT_EQ(s.iBaud, c.iBaud) << c.name;
        EXPECT_EQ(s.parity, c.parity) << c.name;
        EXPECT_EQ(s.dataBits, c.dataBits) << c.name;
        EXPECT_EQ(s.stopBits, c.stopBits) << c.name;
    }
    // Writing the settings back gives one plain form, without blanks and with a small parity
    // letter, whatever form was read.
    EXPECT_EQ(SettingsText(ParseSettings(" 9600 , O , 5 , 1.5 ")), "9600,o,5,1.5");
}

TEST(ParseSettings, NamesTheBadField)
{
    struct Case {
        const char* name;
        const char* text;
        const char* part; // the description names this
    };
    // A wrong number of fields is answered with the expected pattern, and a wrong field with its
    // own name. Fields must match exactly: "1.0" is no stop bits value though it equals 1, and a
    // trailing comma makes a fifth, empty field.
    const Case cases[] = {
        {"empty", "", "speed,parity,data bits,stop bits"},
        {"three fields", "38400,n,8", "speed,parity,data bits,stop bits"},
        {"trailing comma", "38400,n,8,1,", "speed,parity,data bits,stop bits"},
        {"zero speed", "0,n,8,1", "speed \"0\""},
        {"negative speed", "-4800,n,8,1", "speed \"-4800\""},
        {"fractional speed", "4800.5,n,8,1", "speed"},
        {"blank inside speed", "38 400,n,8,1", "speed"},
        {"speed beyond 32 bits", "2147483648,n,8,1", "speed"},
        {"unknown parity", "38400,x,8,1", "parity \"x\""},
        {"missing parity", "38400,,8,1", "parity"},
        {"parity word", "38400,none,8,1", "parity"},
        {"nine data bits", "38400,n,9,1", "data bits \"9\""},
        {"three stop bits", "38400,n,8,3", "stop bits \"3\""},
        {"stop bits 1.0", "38400,n,8,1.0", "stop bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_COMM_ERROR(ParseSettings(QString::fromUtf8(c.text)), c.part);
    }
}

TEST(ResolveDevice, MapsNumbersAndNames)
{
    struct Case {
        const char* name;
        const char* port;
        const char* device;
    };
    // Numbers count from 1 but the devices from 0, so port n is ttyS(n - 1): 1 gives ttyS0 and
    // 32767 gives ttyS32766. A full path is kept as it is, and a bare name gets /dev/ in front.
    const Case cases[] = {
        {"first port", "1", "/dev/ttyS0"},
        {"second port", "2", "/dev/ttyS1"},
        {"blanks around", " 3 ", "/dev/ttyS2"},
        {"largest number", "32767", "/dev/ttyS32766"},
        {"USB adapter path", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"pseudo-terminal path", "/dev/pts/3", "/dev/pts/3"},
        {"bare USB name", "ttyUSB0", "/dev/ttyUSB0"},
        {"bare ACM name", "ttyACM1", "/dev/ttyACM1"},
        {"bare pseudo-terminal", "pts/3", "/dev/pts/3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDevice(QString::fromUtf8(c.port)), QString::fromUtf8(c.device)) << c.name;

    // A number must be digits alone between 1 and 32767, so "+1", "1.5" and 32768 fail. Names fail
    // when they lack a number, as "tty" does, or hold a blank, a doubled slash or a step up the
    // tree.
    const char* bad[] = {"",   "   ", "abc", "0",        "-3", "6x",     "32768",
                         "+1", "1.5", "tty", "../ttyS0", "/",  "pts//3", "ttyS0 x"};
    for (const char* port : bad) {
        SCOPED_TRACE(port);
        EXPECT_COMM_ERROR(ResolveDevice(QString::fromUtf8(port)), "Invalid port number");
    }
}

// ParseSettings takes each field by itself, so a combination the hardware lacks passes it and is
// caught here. A UART has one setting for the longer stop, which means 1.5 bits with five data
// bits and 2 with more; an empty answer means the combination can be used.
TEST(UnsupportedSettings, RejectsStopBitsTheUartCannotSend)
{
    EXPECT_EQ(UnsupportedSettings(ParseSettings("38400,n,8,1")), "");
    EXPECT_EQ(UnsupportedSettings(ParseSettings("110,n,5,1.5")), "");
    EXPECT_NE(UnsupportedSettings(ParseSettings("38400,n,8,1.5")), "");
    EXPECT_NE(UnsupportedSettings(ParseSettings("110,n,5,2")), "");
}

// A port object on a fake backend, with every OnComm recorded.
class SerialCommFake : public ::testing::Test {
protected:
    struct Event {
        int iCode;
        QString sInput; // what Input() returned in the handler (when bRead)
        bool bOpen;     // PortOpen() in the handler
    };

    // The factory has to be in place before the port is made, since that is where the port's
    // backend comes from.
    void SetUp() override
    {
        SerialComm::SetBackendFactory([] { return std::make_unique<FakeCommBackend>(); });
        port = std::make_unique<SerialComm>();
        // The port owns the backend, so this pointer is good only as long as the port lives. The
        // cast holds because the factory above makes nothing else.
        fake = static_cast<FakeCommBackend*>(port->Backend());
        // Connected before any handler a test adds, and Qt calls handlers in the order of
        // connection, so this one has recorded the event and read the input by then.
        QObject::connect(port.get(), &SerialComm::OnComm, [this] {
            // The code and the open state are taken on entry, before Input() is called.
            Event e{port->CommEvent(), {}, port->PortOpen()};
            if (bRead && e.iCode == comEvReceive)
                e.sInput = port->Input();
            events.push_back(e);
        });
        port->SetCommPort("1");
        port->SetSettings("38400,n,8,1");
    }
    void TearDown() override
    {
        // Both values are static and would otherwise carry over into tests that run later in the
        // same process.
        SerialComm::SetBackendFactory({});
        SerialComm::SetReopenInterval(SerialComm::kDefaultReopenMs);
    }

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Event& e : events)
            codes.push_back(e.iCode);
        return codes;
    }

    std::unique_ptr<SerialComm> port;
    FakeCommBackend* fake = nullptr;
    bool bRead = true; // the handler reads Input() on a receive event
    std::vector<Event> events;
};

TEST_F(SerialCommFake, OpensTheResolvedDeviceOnce)
{
    port->SetCommPort("2");
    port->SetSettings("4800,e,7,2");
    EXPECT_FALSE(port->PortOpen());
    port->SetPortOpen(true);
    EXPECT_TRUE(port->PortOpen());
    // The path belongs to port "2" and not to the "1" of SetUp, so the texts set last before
    // opening are the ones used.
    EXPECT_EQ(fake->OpenedDevice(), "/dev/ttyS1");
    EXPECT_EQ(SettingsText(fake->OpenedSettings()), "4800,e,7,2");

    // Opening an open port does nothing; a second open of the device would raise the count to 2.
    port->SetPortOpen(true);
    EXPECT_EQ(fake->OpenCount(), 1);
    port->SetPortOpen(false);
    EXPECT_FALSE(port->PortOpen());
    port->SetPortOpen(false); // closing a closed port is harmless
}

TEST_F(SerialCommFake, FailedOpenCarriesTheDescription)
{
    struct Case {
        const char* name;
        const char* port;
        const char* failOpen; // the backend refuses with this (empty: it would accept)
        const char* part;
    };
    // The first case fails while the port text is resolved, so the fake needs no refusal for it.
    // The others resolve, "6" to /dev/ttyS5, and show that the backend's own words reach the
    // caller.
    const Case cases[] = {
        {"bad port text", "abc", "", "Invalid port number \"abc\""},
        {"missing device", "6", "/dev/ttyS5: no such device", "/dev/ttyS5: no such device"},
        {"device in use", "ttyUSB0", "/dev/ttyUSB0: the device is in use by another program", "in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port->SetCommPort(c.port);
        if (*c.failOpen)
            fake->FailNextOpen(c.failOpen);
        EXPECT_COMM_ERROR(port->SetPortOpen(true), c.part);
        EXPECT_FALSE(port->PortOpen());
    }
    // The count covers opens that succeeded, and none did.
    EXPECT_EQ(fake->OpenCount(), 0);

    // A bad settings text is refused when set and leaves the previous one.
    EXPECT_COMM_ERROR(port->SetSettings("38400,n,8"), "Invalid settings");
    EXPECT_EQ(port->Settings(), "38400,n,8,1");
}

TEST_F(SerialCommFake, ReceiveEventHandsOverEverythingWaiting)
{
    port->SetPortOpen(true);
    fake->Feed("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*23\r\n");
    // Neither byte is ASCII, nor do they form valid UTF-8; each must still come out as the
    // character with the same number, B0 as U+00B0.
    fake->Feed(QByteArray("\xb0\xff\r", 3));
    // One event for each Feed, not one for each byte or line.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].iCode, comEvReceive);
    EXPECT_EQ(events[0].sInput, "!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*23\r\n");
    EXPECT_EQ(events[1].sInput, QString::fromUtf8("\u00b0\u00ff\r")); // one character per byte
    // Input() empties the buffer, and the handler has already called it.
    EXPECT_EQ(port->Input(), "");

    // What the handler leaves stays waiting for the next event.
    bRead = false;
    fake->Feed("ab");
    fake->Feed("cd");
    // Both pieces are counted, 2 + 2, as neither event took anything out; one Input() then returns
    // them joined in order.
    EXPECT_EQ(port->InBufferCount(), 4);
    EXPECT_EQ(port->Input(), "abcd");
}

TEST_F(SerialCommFake, LineEventsKeepTheirPlaceInTheStream)
{
    port->SetPortOpen(true);
    fake->Feed("!AIVDM,1,1,,A,1");
    // Raised in the middle of a sentence: the handler must get the text before it first and the
    // rest afterwards, so that it can tell where in the stream the error fell.
    fake->RaiseEvent(comEventFrame);
    fake->Feed("3aG*23\r");
    fake->RaiseEvent(3); // any other code reaches the handler unchanged
    ASSERT_EQ(Codes(), (std::vector<int>{comEvReceive, comEventFrame, comEvReceive, 3}));
    EXPECT_EQ(events[0].sInput, "!AIVDM,1,1,,A,1");
    EXPECT_EQ(events[2].sInput, "3aG*23\r");
}

TEST_F(SerialCommFake, ThresholdZeroRaisesNoReceiveEvents)
{
    // Zero silences only the receive event: the bytes are still kept for Input(), and line events
    // still come through.
    port->SetRThreshold(0);
    port->SetPortOpen(true);
    fake->Feed("$GPRMC\r\n");
    fake->RaiseEvent(comEventBreak);
    EXPECT_EQ(Codes(), (std::vector<int>{comEventBreak}));
    EXPECT_EQ(port->Input(), "$GPRMC\r\n");
}

TEST_F(SerialCommFake, NestedEventLeavesTheOuterCode)
{
    // A handler that runs the event loop (the receiver command's character delay) can take
    // another event of the same port in the middle.
    port->SetPortOpen(true);
    // Goes from 0 to -1 while the nested event runs, and then to the code the outer handler sees
    // afterwards.
    int iAfterNested = 0;
    QObject::connect(port.get(), &SerialComm::OnComm, [&] {
        if (port->CommEvent() == comEvReceive && iAfterNested == 0) {
            // No longer 0, so a receive event coming in the meantime would not start a second
            // round.
            iAfterNested = -1;
            fake->RaiseEvent(comEventRxParity);
            // CommEvent() must be the receive code again here; were the parity code left in place,
            // the rest of the outer handler would act on the wrong event.
            iAfterNested = port->CommEvent();
        }
    });
    fake->Feed("x");
    EXPECT_EQ(iAfterNested, comEvReceive);
}

TEST_F(SerialCommFake, LossClosesAndIsReported)
{
    // Leaves "partial" waiting, so that the loss has something to discard.
    bRead = false;
    port->SetPortOpen(true);
    fake->Feed("partial");
    fake->Lose("/dev/ttyUSB0: device disconnected (Input/output error)");
    ASSERT_EQ(Codes(), (std::vector<int>{comEvReceive, comEventDeviceLost}));
    // The port is closed before the event is raised, so a handler already finds it closed.
    EXPECT_FALSE(events[1].bOpen);
    EXPECT_FALSE(port->PortOpen());
    EXPECT_EQ(port->LostDescription(), "/dev/ttyUSB0: device disconnected (Input/output error)");
    // Input that was waiting at the loss is dropped, not kept for a later read.
    EXPECT_EQ(port->Input(), "");
    port->SetPortOpen(false);
    port->SetPortOpen(true); // the user plugs it in again
    EXPECT_TRUE(port->PortOpen());
}

// A lost device is opened again, on its path with its settings, until it opens; what was
// waiting before the loss is never handed over. Closing the port ends the attempts.
TEST_F(SerialCommFake, ALostDeviceIsOpenedAgainUntilItIsBack)
{
    // Makes the attempts follow quickly, so the wait below is short; TearDown restores the
    // default.
    SerialComm::SetReopenInterval(1);
    port->SetCommPort("/dev/ttyUSB0");
    port->SetPortOpen(true);
    port->SetCommPort("2"); // a later edit of the box applies at the next Start only
    bRead = false;
    fake->Feed("partial");
    // Set before the loss, so the first attempt to open again is the one refused and a further
    // attempt has to follow.
    fake->FailNextOpen("/dev/ttyUSB0: no such device");
    fake->Lose("/dev/ttyUSB0: device disconnected");
    EXPECT_TRUE(port->Reopening());
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return port->PortOpen(); }));
    // The refused attempt raises no event; the handler hears only of the loss and the return.
    EXPECT_EQ(Codes(), (std::vector<int>{comEvReceive, comEventDeviceLost, comEventDeviceBack}));
    EXPECT_TRUE(events.back().bOpen);
    EXPECT_FALSE(port->Reopening());
    EXPECT_EQ(fake->OpenCount(), 2); // the failed attempt opened nothing
    // The path in use at the loss is opened again, not the /dev/ttyS1 that port "2" stands for.
    EXPECT_EQ(fake->OpenedDevice(), "/dev/ttyUSB0");
    EXPECT_EQ(SettingsText(fake->OpenedSettings()), "38400,n,8,1");
    EXPECT_EQ(port->Input(), "");

    fake->Lose("/dev/ttyUSB0: device disconnected");
    port->SetPortOpen(false);
    EXPECT_FALSE(port->Reopening());
    // Long against the interval of 1: the fake would accept an open now, so an attempt still
    // running would leave the port open.
    testsupport::RunEventsFor(20);
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(SerialCommFake, OutputNeedsAnOpenPortAndAWorkingWrite)
{
    EXPECT_COMM_ERROR(port->Output("Q"), "not open");
    port->SetPortOpen(true);
    // The reverse of reading: the character U+00B0 goes out as the single byte B0, not as the two
    // bytes of its UTF-8 form.
    port->Output(QString::fromUtf8("$PSRT,\u00b0\r\n"));
    EXPECT_EQ(fake->Written(), QByteArray("$PSRT,\xb0\r\n"));

    // Unlike FailNextOpen, this stays in force until it is set to an empty text.
    fake->FailWrites("/dev/ttyS0: write failed (Input/output error)");
    EXPECT_COMM_ERROR(port->Output("Q"), "/dev/ttyS0: write failed");
    fake->FailWrites("");
    fake->ClearWritten();
    // A failed write leaves the port open, so the next one works without opening it again.
    port->Output("Q");
    EXPECT_EQ(fake->Written(), "Q");
    port->SetPortOpen(false);
    EXPECT_COMM_ERROR(port->Output("Q"), "not open");
}

// Bytes that fit are kept and the rest dropped. The overflow is reported once, after the receive
// event, and lasts until the buffer is read.
TEST_F(SerialCommFake, FullBufferDropsAndReportsOncePerOverflow)
{
    bRead = false;
    port->SetPortOpen(true);
    const int kBound = SerialComm::kDefaultInBufferSize;
    // Leaves room for two bytes, so of "bcde" the "bc" fits and fills the buffer exactly.
    fake->Feed(QByteArray(kBound - 2, 'a'));
    fake->Feed("bcde"); // "de" dropped
    fake->Feed("f");    // dropped, same overflow
    // The third Feed adds no code at all: nothing of it was stored, and the overflow is already
    // known.
    EXPECT_EQ(Codes(), (std::vector<int>{comEvReceive, comEvReceive, comEventRxOver}));
    // Reading empties the buffer and so ends the overflow, which lets the next one below be
    // reported again.
    const QString sWaiting = port->Input();
    ASSERT_EQ(sWaiting.size(), kBound);
    EXPECT_TRUE(sWaiting.endsWith("aabc"));

    events.clear();
    port->SetInBufferSize(4);
    // Six bytes into a buffer of four: 1234 is kept, 56 is dropped, and both codes come from the
    // one Feed.
    fake->Feed("123456");
    EXPECT_EQ(Codes(), (std::vector<int>{comEvReceive, comEventRxOver}));
    EXPECT_EQ(port->Input(), "1234");
}

} // namespace
