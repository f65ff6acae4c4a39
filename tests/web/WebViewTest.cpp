// The web view against a window with stations fed in: the JSON API over real loopback
// sockets, the bad requests, the [Web] keys, and the page in a headless Chromium.
#include "support/CaseName.h"
#include "support/Chromium.h"
#include "support/Http.h"
#include "support/frmMainTest.h"

#include "core/ProfileFile.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "reception/Reception.h"
#include "shell/ProfileSettings.h"
#include "shell/WindowProfile.h"
#include "sim/AisEncode.h"
#include "stations/StationColumns.h"
#include "stationsview/StationsTab.h"
#include "web/WebServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cmath>
#include <functional>

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The MMSIs rise from kOdd over kYacht to kRunner, and the tests index the answers by that order:
// list[1] is the yacht, list[2] the runner, and the first GeoJSON feature is kOdd. A changed
// number must keep the order.
constexpr std::uint32_t kRunner = 316001234; // 2 nm north, closing: dangerous
constexpr std::uint32_t kOdd = 227006000;    // a name with markup characters, 9.5 nm east
constexpr std::uint32_t kYacht = 235009000;  // class B, a name and no position

// The API's name of each column of the Stations tab, in the columns' order.
constexpr std::array<const char*, stations::kColumnCount> kKeys = {
    "name", "mmsi", "flag", "class",   "type",        "status", "range",    "bearing", "sog",      "cog",    "heading",
    "cpa",  "tcpa", "size", "draught", "destination", "eta",    "callSign", "imo",     "messages", "signal", "age"};

// Degrees and minutes as decimal degrees: Minutes(49, 16.45) is 49.27417. A western or southern
// position needs the minus before the whole call, since Minutes(-123, 11.12) would add the minutes
// towards zero and give -122.81 instead of -123.19.
double Minutes(double dDegrees, double dMinutes) { return dDegrees + dMinutes / 60; }

using testsupport::HttpAnswer;

// Fixture that feeds encoded AIS and GPS sentences into the window's ports and reads the result
// back over HTTP. SetUp leaves own ship and three stations in the store but serves nothing: Get,
// GetJson and Raw dereference m_web(), so a test must first call Serve, or load a profile and call
// ComposeWeb, and check that a server exists. Stations may be fed before or after that, since the
// server answers from the window's live state.
class WebView : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        // The clock is set before any sentence is fed, and /api/status is expected to give exactly
        // this time.
        platform::Clock::Set(QDateTime(QDate(2026, 5, 1), QTime(10, 15, 2)));
        Traffic();
    }
    // AIS goes to port 0 on channel A, the channel the details test expects. A long message, such
    // as the static and voyage one, is split over more than one sentence, so each is fed in turn
    // with its own line end.
    void Message(const core::AisBitWriter& bits)
    {
        for (const QString& s : core::AisVdmSentences(bits, u'A', 1))
            Feed(0, s + "\r");
    }
    // Takes the position in decimal degrees, but speed and course as the message carries them, in
    // tenths: 100 is 10.0 knots and 1800 is 180.0 degrees. Fields not set here keep the encoder's
    // defaults.
    void Position(std::uint32_t mmsi, double dLatitude, double dLongitude, int iSog, int iCog)
    {
        core::AisPositionA p;
        p.lMmsi = mmsi;
        p.lLatitude = core::AisCoordinateRaw(dLatitude);
        p.lLongitude = core::AisCoordinateRaw(dLongitude);
        p.iSog = iSog;
        p.iCog = iCog;
        Message(core::AisEncodePositionA(p));
    }
    // Sends name, call sign and ship type without a position, so a station fed only this way has
    // no range. The details test reads the call sign back.
    void Static(std::uint32_t mmsi, const QString& sName)
    {
        core::AisStaticVoyage v;
        v.lMmsi = mmsi;
        v.sName = sName;
        v.sCallSign = QStringLiteral("CFA1234");
        v.iShipType = 70;
        Message(core::AisEncodeStaticVoyage(v));
    }
    // Own ship at 49°16.45'N 123°11.12'W, still; three stations around it.
    void Traffic()
    {
        // The GPS sentence goes to port 1, apart from the AIS. The reception test expects exactly
        // one accepted sentence there, so another one fed here would change that count.
        Feed(1, WithChecksum("$GPRMC,225444,A,4916.45,N,12311.12,W,0.0,000.0,191194,020.3,E") + "\r");
        const double dOwnLon = -Minutes(123, 11.12);
        Static(kRunner, QStringLiteral("COAST RUNNER"));
        // Two minutes of latitude are 2 nm, so the runner starts 2 nm north. Heading 180.0 at 10.0
        // knots it would reach the still own ship in 12 minutes, which makes it the one dangerous
        // station.
        Position(kRunner, Minutes(49, 18.45), dOwnLon, 100, 1800);
        Static(kOdd, QStringLiteral("<B>&X"));
        // A minute of longitude shrinks with the cosine of the latitude, so the offset is divided
        // by it: 9.5 / 0.6524 is about 14.56 minutes, or 0.2427 degrees, for 9.5 nm east. That
        // lies outside the plot's 8 nm but still counts for the coverage.
        Position(kOdd, Minutes(49, 16.45), dOwnLon + 9.5 / 60 / std::cos(Minutes(49, 16.45) * M_PI / 180), 0, 0);
        // Only the name part is sent, so the yacht is in the station list with null range and
        // position, and is left out of the GeoJSON.
        core::AisStaticB b;
        b.lMmsi = kYacht;
        b.sName = QStringLiteral("SEA WIND");
        Message(core::AisEncodeStaticBPartA(b));
    }
    // Serves the web view on a free loopback port, as a profile with [Web] Enabled=1 does.
    quint16 Serve(double dPort = 0)
    {
        // The settings are changed in the loaded profile and take effect when ComposeWeb reads
        // them. Port 0 lets the system choose a free port, so the return value is the port really
        // bound, or 0 if no server came up.
        shell::WebProfileSettings& web = m_profile()->webSettings();
        web.dEnabled = 1;
        web.dPort = dPort;
        ComposeWeb();
        return m_web() ? m_web()->port() : 0;
    }
    HttpAnswer Get(const QString& sPath) { return testsupport::HttpGet(m_web()->port(), sPath); }
    QJsonValue GetJson(const QString& sPath)
    {
        // A wrong status or broken JSON is recorded as a failure but does not stop the test: the
        // caller then gets an empty object, and its own checks fail as well.
        const HttpAnswer a = Get(sPath);
        EXPECT_EQ(a.iStatus, 200) << sPath.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(a.body, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << sPath.toStdString();
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    // The status line of the answer to a request written as it stands on a plain socket.
    QByteArray Raw(const QByteArray& request)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_web()->port());
        QEventLoop loop;
        QByteArray answer;
        // The request is written only once the connection stands, byte for byte, so that malformed
        // requests reach the server as they are.
        QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
        // The answer may arrive in pieces, so it is gathered until the first line end is in.
        // Headers and body are not waited for, and the socket closes when this method returns.
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
            answer += socket.readAll();
            if (answer.contains("\r\n"))
                loop.quit();
        });
        // A server that closes without sending a full line must end the wait too.
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        loop.exec();
        return answer.left(answer.indexOf("\r\n"));
    }
};

// Goes through the profile's whole path: no server at first, one composed from a loaded file, then
// the keys saved to another file and read back.
TEST_F(WebView, ServedOnlyWhenTheProfileEnablesIt)
{
    EXPECT_EQ(m_web(), nullptr) << "off by default";
    EXPECT_EQ(StatusBar()->SideText(), QString()) << "the status bar names no address";
    const shell::WebProfileSettings defaults;
    EXPECT_EQ(defaults.sAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults.dPort, 8100);

    QTemporaryDir dir;
    const QString sFile = dir.filePath(QStringLiteral("web.Ini"));
    QFile file(sFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Web]\r\nEnabled=1\r\nAddress=127.0.0.1\r\nPort=0\r\n");
    file.close();
    ProfileLoad(sFile);
    ComposeWeb();
    ASSERT_NE(m_web(), nullptr);
    EXPECT_TRUE(m_web()->url().startsWith(QStringLiteral("http://127.0.0.1:"))) << m_web()->url().toStdString();
    EXPECT_EQ(Get(QStringLiteral("/api/status")).iStatus, 200);
    // Beside the five panels, which keep their texts.
    EXPECT_EQ(StatusBar()->SideText(), QStringLiteral("Web view: ") + m_web()->url());
    // The address stands beside the panels and is not a sixth one.
    EXPECT_EQ(StatusBar()->PanelCount(), 5);

    // Written back at unload as they were read.
    m_sProfileFile() = dir.filePath(QStringLiteral("saved.Ini"));
    // The file name was changed just before, so the values read below can come only from this save
    // and not from the file loaded above.
    ProfileSave();
    core::ProfileFile saved;
    ASSERT_TRUE(saved.Load(m_sProfileFile()));
    QString sValue;
    // Port must come back as the configured 0, not as the port the system chose; otherwise the
    // next start would be tied to that port.
    for (const auto& [sKey, sExpected] : {std::pair{"Enabled", "1"}, {"Address", "127.0.0.1"}, {"Port", "0"}}) {
        EXPECT_GT(saved.ReadString(u"Web", QString::fromLatin1(sKey), sValue), 0) << sKey;
        EXPECT_EQ(sValue, QLatin1String(sExpected)) << sKey;
    }
}

// The listener holds its port until the test ends, so the web server cannot bind it. Serve then
// returns 0, and the fault shows in panel 2 and in the text beside the panels.
TEST_F(WebView, APortInUseIsAFaultAndTheWindowGoesOn)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    EXPECT_EQ(Serve(taken.serverPort()), 0);
    EXPECT_EQ(m_web(), nullptr);
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith(QStringLiteral("Web view not served on 127.0.0.1 port ")))
        << StatusBar()->PanelText(2).toStdString();
    // The reason stays beside the panels when a Start clears panel 2.
    Toolbar()->Click(QStringLiteral("Start"));
    EXPECT_TRUE(StatusBar()->SideText().startsWith(
        QStringLiteral("Web view: not served on 127.0.0.1 port %1: ").arg(taken.serverPort())))
        << StatusBar()->SideText().toStdString();
}

// Every column of the Stations tab, as the replay tool's records hold it: numbers as
// numbers, texts as texts, null where the station has none; sorted by MMSI.
TEST_F(WebView, StationsAreTheStoreColumnsWithTheirTypes)
{
    ASSERT_NE(Serve(), 0);
    const HttpAnswer a = Get(QStringLiteral("/api/stations"));
    EXPECT_TRUE(a.contentType.startsWith("application/json")) << a.contentType.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(a.body).array();
    const stations::StationStore& store = m_stationStore();
    ASSERT_EQ(list.size(), store.size());
    // The expected texts are worked out for the tab's present time, because columns such as the
    // age depend on it.
    const qint64 nowMs = m_stationsTab()->stationsNowMs();
    std::uint32_t previous = 0;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const auto mmsi = std::uint32_t(o.value("mmsi").toDouble());
        // Strictly greater, so this shows both the order by MMSI and that no station is listed
        // twice.
        EXPECT_GT(mmsi, previous);
        previous = mmsi;
        const stations::Station* s = store.find(mmsi);
        ASSERT_NE(s, nullptr);
        // The seven others are sizeText, latitude, longitude, dangerous, stale, deadReckoned and
        // distress. A field without a value is still present as null and counts, so a new API
        // field needs this number raised.
        EXPECT_EQ(o.size(), stations::kColumnCount + 7); // the columns, sizeText, position, marks
        for (int c = 0; c < stations::kColumnCount; ++c) {
            const auto column = stations::Column(c);
            const QString sRaw = stations::columnRawText(*s, column, nowMs);
            const QJsonValue f = o.value(QLatin1String(kKeys[size_t(c)]));
            const std::string where = std::to_string(mmsi) + " " + kKeys[size_t(c)];
            // A missing key would give an undefined value, for which isNull() is false, so the
            // field must really be there as null. For numbers, the default of -1 keeps a text from
            // passing as 0.
            if (sRaw.isEmpty())
                EXPECT_TRUE(f.isNull()) << where;
            else if (stations::columnIsNumber(column))
                EXPECT_EQ(f.toDouble(-1), sRaw.toDouble()) << where;
            else
                EXPECT_EQ(f.toString(), sRaw) << where;
        }
        EXPECT_EQ(o.value("dangerous").toBool(), mmsi == kRunner) << mmsi;
        EXPECT_FALSE(o.value("stale").toBool()) << mmsi;
        EXPECT_EQ(o.value("deadReckoned").toBool(), s->deadReckoned()) << mmsi;
        EXPECT_TRUE(o.value("distress").isNull()) << mmsi;
    }
    const QJsonObject yacht = list[1].toObject();
    EXPECT_EQ(yacht.value("name").toString(), QStringLiteral("SEA WIND"));
    EXPECT_TRUE(yacht.value("range").isNull());
    EXPECT_TRUE(yacht.value("latitude").isNull());
    EXPECT_EQ(yacht.value("class").toString(), QStringLiteral("B"));
    const QJsonObject runner = list[2].toObject();
    EXPECT_NEAR(runner.value("range").toDouble(), 2.0, 0.01);
    EXPECT_EQ(runner.value("sog").toDouble(), 10.0);
}

TEST_F(WebView, DetailsGeoJsonReceptionAndStatus)
{
    ASSERT_NE(Serve(), 0);
    const QJsonObject runner = GetJson(QStringLiteral("/api/stations/316001234")).toObject();
    EXPECT_EQ(runner.value("name").toString(), QStringLiteral("COAST RUNNER"));
    EXPECT_EQ(runner.value("callSign").toString(), QStringLiteral("CFA1234"));
    EXPECT_EQ(runner.value("channel").toString(), QStringLiteral("A"));
    // The types come in rising order, not in order of arrival: the static message (5) was fed
    // before the position (1).
    EXPECT_EQ(runner.value("messageTypes").toArray(), (QJsonArray{1, 5}));
    EXPECT_TRUE(runner.value("rateOfTurn").isNull());

    const QJsonObject geo = GetJson(QStringLiteral("/api/stations.geojson")).toObject();
    EXPECT_EQ(geo.value("type").toString(), QStringLiteral("FeatureCollection"));
    const QJsonArray features = geo.value("features").toArray();
    ASSERT_EQ(features.size(), 2) << "the stations with a position";
    const QJsonObject first = features[0].toObject();
    const stations::Station* odd = m_stationStore().find(kOdd);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(first.value("geometry").toObject().value("type").toString(), QStringLiteral("Point"));
    // GeoJSON puts the longitude first.
    EXPECT_EQ(first.value("geometry").toObject().value("coordinates").toArray(),
              (QJsonArray{*odd->longitude, *odd->latitude}));
    EXPECT_EQ(first.value("properties").toObject().value("name").toString(), QStringLiteral("<B>&X"));

    const QJsonObject r = GetJson(QStringLiteral("/api/reception")).toObject();
    const reception::Reception& counted = m_pictures()->reception();
    ASSERT_EQ(r.value("ports").toArray().size(), 2);
    EXPECT_EQ(r.value("ports")[0].toObject().value("received").toDouble(), double(counted.ports().at(0).received));
    EXPECT_EQ(r.value("ports")[1].toObject().value("accepted").toDouble(), 1.0) << "the RMC";
    EXPECT_EQ(r.value("coverage").toObject().value("lastHour").toArray().size(), 36);
    EXPECT_TRUE(r.value("alarms").isArray());
    EXPECT_TRUE(r.value("traffic").isArray());

    const QJsonObject status = GetJson(QStringLiteral("/api/status")).toObject();
    // Feeding sentences does not start the window, and nothing here clicks Start, so the state
    // stays Stopped while stations and ports are already filled.
    EXPECT_EQ(status.value("state").toString(), QStringLiteral("Stopped"));
    EXPECT_EQ(status.value("stations").toInt(), 3);
    EXPECT_EQ(status.value("dangerous").toInt(), 1);
    EXPECT_EQ(status.value("time").toString(), QStringLiteral("2026-05-01T10:15:02"));
    EXPECT_NEAR(status.value("ownShip").toObject().value("latitude").toDouble(), Minutes(49, 16.45), 1e-6);
    EXPECT_EQ(status.value("ports").toArray().size(), 2);
}

// A request sent as it stands and the full status line expected for it. The request is a C string
// and ends at its first NUL, so a case cannot contain one.
struct BadRequestCase {
    const char* name;
    const char* request;
    const char* statusLine;
};

// WebView is a plain fixture, so the parameter comes in through WithParamInterface. Cases is
// static because the suite is instantiated without a fixture object.
class WebViewRequests : public WebView, public ::testing::WithParamInterface<BadRequestCase> {
public:
    static std::vector<BadRequestCase> Cases()
    {
        // The 20 digits of "too many digits" exceed 64 bits, so the number must be refused and not
        // wrapped round to some other MMSI. The last case is a well-formed request, showing that
        // the same path also answers 200.
        return {
            {"unknown station", "GET /api/stations/999 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
            {"not an mmsi", "GET /api/stations/12a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
            {"too many digits", "GET /api/stations/99999999999999999999 HTTP/1.1\r\nHost: x\r\n\r\n",
             "HTTP/1.1 404 Not Found"},
            {"unknown path", "GET /api/nothing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
            {"dots in the path", "GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
            {"encoded dots", "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
            {"post", "POST /api/stations HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
             "HTTP/1.1 405 Method Not Allowed"},
            {"delete", "DELETE /api/status HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
            {"not a request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
            {"binary noise", "\x01\x02 \x7f\r\n\r\n", "HTTP/1.1 400 Bad Request"},
            {"a header without a colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
            {"another version", "GET / HTTP/9.9\r\nHost: x\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported"},
            {"the page", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        };
    }
};

TEST_P(WebViewRequests, AnsweredWithAClearStatus)
{
    ASSERT_NE(Serve(), 0);
    EXPECT_EQ(Raw(GetParam().request), QByteArray(GetParam().statusLine));
}
// Runs the event loop until `done` holds; false if it never does within a generous number of rounds.
bool Until(const std::function<bool()>& done)
{
    // The bound is in rounds. A round ends as soon as no events are pending and takes about 5 ms
    // at most, so the wait is at most some 100 s and can be far shorter.
    for (int i = 0; i < 20000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, because the last round may have brought the condition about.
    return done();
}

// Cases on both sides of the bounds: a header of 15000 bytes passes and one of 20000 does not.
TEST_F(WebView, RequestsTooLargeAreRefusedAndClosed)
{
    ASSERT_NE(Serve(), 0);
    const QByteArray longHeader = "X-Pad: " + QByteArray(20000, 'a') + "\r\n";
    // The first case never sends the blank line, so the server must refuse while the head is still
    // growing. The announced body is refused by its stated length of 100000, though only 2000
    // bytes are sent.
    const struct {
        const char* name;
        QByteArray request;
        QByteArray statusLine;
    } cases[] = {
        {"head beyond the bound, never ended", "GET / HTTP/1.1\r\n" + longHeader,
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"head beyond the bound", "GET / HTTP/1.1\r\nHost: x\r\n" + longHeader + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"body announced beyond the bound", "POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(2000, 'b'),
         "HTTP/1.1 413 Content Too Large"},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: lots\r\n\r\n", "HTTP/1.1 413 Content Too Large"},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411 Length Required"},
        {"head near the bound", "GET / HTTP/1.1\r\nX-Pad: " + QByteArray(15000, 'a') + "\r\n\r\n", "HTTP/1.1 200 OK"},
        {"small body", "GET / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789", "HTTP/1.1 200 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raw(c.request), c.statusLine);
    }
    // The server learns of closed connections through the event loop, so the count reaches 0 only
    // after some rounds.
    EXPECT_TRUE(Until([&] { return m_web()->connections() == 0; }));
}

TEST_F(WebView, ConnectionsBeyondTheBoundAreRefused)
{
    ASSERT_NE(Serve(), 0);
    // The present limits are copied, changed and set back as a whole, so those a test does not
    // name keep their values.
    web::WebLimits limits = m_web()->limits();
    limits.iMaxConnections = 2;
    m_web()->setLimits(limits);
    QTcpSocket a, b;
    a.connectToHost(QHostAddress::LocalHost, m_web()->port());
    b.connectToHost(QHostAddress::LocalHost, m_web()->port());
    // Both idle connections must be counted before the third comes, or that one could still find
    // room.
    ASSERT_TRUE(Until([&] { return m_web()->connections() == 2; }));
    EXPECT_EQ(Raw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"), QByteArray("HTTP/1.1 503 Service Unavailable"));
    a.abort();
    // The place is free only once the server has noticed the abort; b goes on holding the other.
    ASSERT_TRUE(Until([&] { return m_web()->connections() == 1; }));
    EXPECT_EQ(Raw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"), QByteArray("HTTP/1.1 200 OK"));
}

// A client that sends requests and never reads the answers: what waits for it stays under
// the bound (plus the answers of one read), and then the connection is dropped.
TEST_F(WebView, AClientThatNeverReadsIsDropped)
{
    ASSERT_NE(Serve(), 0);
    web::WebLimits limits = m_web()->limits();
    limits.iMaxUnsentBytes = 64 * 1024;
    // Lifts the rate limit out of the way, so that the flood of requests is not answered with 429
    // instead of the large file.
    limits.dRequestsPerSecond = limits.dBurst = 1e12;
    m_web()->setLimits(limits);
    // A plain socket, because a QTcpSocket would read the answers into its own buffer as soon as
    // the event loop ran. The small receive buffer is set before connecting, so that the unread
    // answers soon pile up on the server's side.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int iSmall = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &iSmall, sizeof iSmall);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_web()->port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    ASSERT_TRUE(Until([&] { return m_web()->connections() == 1; }));
    const QByteArray request = "GET /app.js HTTP/1.1\r\nHost: x\r\n\r\n";
    const qint64 iAnswerBound = 16 * 16 * 1024; // the answers of one read
    qint64 iPeak = 0;
    bool bDropped = false;
    for (int i = 0; i < 20000 && !bDropped; ++i) {
        // The server runs on this thread's event loop, so a blocking send could wait for ever. A
        // full send buffer (EAGAIN) is expected and the loop goes on; MSG_NOSIGNAL makes a closed
        // connection an error instead of a signal that ends the process.
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
            break;
        for (int j = 0; j < 20; ++j)
            QCoreApplication::processEvents();
        // Sampled after each batch of events, before the connection count is looked at. The peak
        // must end above 0, which shows that answers really were waiting, and at most at 65536 +
        // 262144 = 327680 bytes.
        iPeak = std::max(iPeak, m_web()->unsentBytes());
        bDropped = m_web()->connections() == 0;
    }
    ::close(fd);
    EXPECT_TRUE(bDropped);
    EXPECT_GT(iPeak, 0);
    EXPECT_LE(iPeak, limits.iMaxUnsentBytes + iAnswerBound);
}

// The rate per address, on a clock the test moves: a burst, then 429 until tokens come back.
TEST_F(WebView, RequestsBeyondTheRateAre429)
{
    ASSERT_NE(Serve(), 0);
    qint64 nowMs = 1000;
    web::WebLimits limits = m_web()->limits();
    limits.dBurst = 3;
    limits.dRequestsPerSecond = 2;
    // The server asks this function for the time, so raising nowMs moves its clock without any
    // waiting.
    limits.now = [&] { return nowMs; };
    m_web()->setLimits(limits);
    const QByteArray get = "GET /api/status HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Raw(get), QByteArray("HTTP/1.1 200 OK")) << i;
    EXPECT_EQ(Raw(get), QByteArray("HTTP/1.1 429 Too Many Requests"));
    // At 2 tokens a second one token takes 500 ms: 499 ms give 0.998 and the request is refused.
    // The refusal must not use up that part, since one more millisecond is then enough for exactly
    // one request.
    nowMs += 499; // not yet a whole token
    EXPECT_EQ(Raw(get), QByteArray("HTTP/1.1 429 Too Many Requests"));
    nowMs += 1;
    EXPECT_EQ(Raw(get), QByteArray("HTTP/1.1 200 OK"));
    EXPECT_EQ(Raw(get), QByteArray("HTTP/1.1 429 Too Many Requests"));
}

// Browsers polling together share one build of the station list: for a second while no station
// came or went; a new station, or the second past, builds it anew.
TEST_F(WebView, StationListIsSharedForASecondWhileNoStationComesOrGoes)
{
    ASSERT_NE(Serve(), 0);
    qint64 nowMs = 1000;
    web::WebLimits limits = m_web()->limits();
    limits.now = [&] { return nowMs; };
    m_web()->setLimits(limits);
    // Each call is a real request and may build the list anew. A station not listed gives -1 while
    // a null speed gives 0, so a result of 0 or more means that the station is there.
    const auto sogOf = [&](std::uint32_t mmsi) {
        for (const QJsonValue& v : GetJson(QStringLiteral("/api/stations")).toArray())
            if (v.toObject().value("mmsi").toInteger() == mmsi)
                return v.toObject().value("sog").toDouble();
        return -1.0;
    };
    // This first request builds the shared list at 1000 ms. The new speed fed next changes a
    // station but not which stations there are, so the old answer holds up to 1999 ms and is
    // rebuilt at 2000 ms.
    const double before = sogOf(kRunner);
    Position(kRunner, Minutes(49, 18.45), -Minutes(123, 11.12), 150, 1800);
    nowMs += 999;
    EXPECT_EQ(sogOf(kRunner), before) << "the answer of this second";
    nowMs += 1;
    EXPECT_EQ(sogOf(kRunner), 15.0) << "a second on";
    Position(kRunner, Minutes(49, 18.45), -Minutes(123, 11.12), 200, 1800);
    // The clock stands still from here on, so only the new station can cause the rebuild that also
    // brings the runner's 20 knots.
    Position(244000777, Minutes(49, 17.0), -Minutes(123, 11.0), 0, 0);
    EXPECT_EQ(sogOf(kRunner), 20.0) << "a station came: built anew";
    EXPECT_GE(sogOf(244000777), 0.0);
}

INSTANTIATE_TEST_SUITE_P(WebView, WebViewRequests, ::testing::ValuesIn(WebViewRequests::Cases()),
                         testsupport::NamedCase());

// The page in a real browser, at a phone's width: the rows are the stations, the station
// the address names shows its details, a name from the air is shown as text, and the plot
// (8 nm across by default: the runner only) and the coverage (two sectors) are drawn.
TEST_F(WebView, PageInHeadlessChromium)
{
    if (testsupport::ChromiumPath().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    ASSERT_NE(Serve(), 0);
    QString sError;
    // The part after # names the station whose details the page opens by itself, so no click is
    // needed.
    const QString dom = testsupport::ChromiumDumpDom(m_web()->url() + QStringLiteral("#316001234"), 375, 812, &sError);
    ASSERT_FALSE(dom.isEmpty()) << sError.toStdString();

    for (std::uint32_t mmsi : {kOdd, kRunner, kYacht})
        EXPECT_TRUE(dom.contains(QStringLiteral("data-mmsi=\"%1\"").arg(mmsi))) << mmsi;
    // Together with the three MMSIs found above, the count shows that there are no further rows.
    EXPECT_EQ(dom.count(QStringLiteral("<tr data-mmsi=")), 3);
    EXPECT_TRUE(dom.contains(QStringLiteral("<tr data-mmsi=\"316001234\" class=\"dangerous selected\">")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<td>&lt;B&gt;&amp;X</td>"))) << "a name is text, not markup";
    // Had the name been parsed as markup, the dumped page would hold a real b element; the search
    // ignores case because the dump would write its tag in lower case.
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>&amp;X"), Qt::CaseInsensitive));
    EXPECT_TRUE(dom.contains(QStringLiteral("<h2 id=\"detailsTitle\">COAST RUNNER (316001234)</h2>")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<aside id=\"details\" data-mmsi=\"316001234\">")));
    // One symbol is drawn: the runner at 2 nm. The station at 9.5 nm is out of range and the yacht
    // has no position.
    EXPECT_TRUE(dom.contains(QStringLiteral("id=\"plotCanvas\" width=\"600\" height=\"600\" data-drawn=\"1\"")));
    // The two sectors are those of the runner to the north and the station to the east.
    EXPECT_TRUE(dom.contains(QStringLiteral("id=\"coverage\" width=\"360\" height=\"360\" data-sectors=\"2\"")));
}

} // namespace
