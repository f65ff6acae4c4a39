// The web view as a user has it: `marvolt --headless` fed by `marvolt-sim --udp` on the
// loopback address, and the page in Debian's Chromium, headless, driven over its DevTools
// protocol (a WebSocket on a loopback port): the rows are the stations of /api/stations, a
// real click on a row shows that station's details, and the Plot and the coverage have
// drawn, at a phone's width and at a desktop's. Every wait is for a condition, with a bound
// meant for a loaded machine, never a measure.
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 120'000; // the bound of one condition

// Runs the event loop until done() holds or ms pass.
bool Until(const std::function<bool()>& done, int ms = kWaitMs)
{
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(50);
    const qint64 iRounds = ms / 50;
    for (qint64 i = 0; i < iRounds; ++i) {
        if (done())
            return true;
        loop.exec();
    }
    return done();
}

QByteArray Get(const QString& sUrl)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(sUrl)));
    Until([&] { return reply->isFinished(); });
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A process whose error stream is kept, matched against as it grows.
class Child {
public:
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(30'000))
                m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }
    void Start(const QString& sProgram, const QStringList& args, const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(sProgram, args);
        ASSERT_TRUE(m_process.waitForStarted(60'000)) << sProgram.toStdString();
    }
    QString WaitFor(const QString& sPattern)
    {
        const QRegularExpression re(sPattern, QRegularExpression::MultilineOption);
        QString sFound;
        Until([&] {
            m_err += m_process.readAllStandardError();
            sFound = re.match(QString::fromUtf8(m_err)).captured(1);
            return !sFound.isEmpty() || m_process.state() != QProcess::Running;
        });
        return sFound;
    }
    QProcess m_process;
    QByteArray m_err;
};

// The browser's DevTools protocol over its WebSocket: a call waits for its own answer.
class DevTools {
public:
    bool Open(const QString& sUrl)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& sText) {
            const QJsonObject o = QJsonDocument::fromJson(sText.toUtf8()).object();
            if (o.contains(QLatin1String("id")))
                m_answers[o.value(QLatin1String("id")).toInt()] = o;
        });
        m_socket.open(QUrl(sUrl));
        return Until([&] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    QJsonObject Call(const QString& sMethod, const QJsonObject& params = {})
    {
        const int id = ++m_iLast;
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", sMethod}, {"params", params}})
                                  .toJson(QJsonDocument::Compact)));
        if (!Until([&] { return m_answers.count(id) > 0; }))
            return QJsonObject{{"error", QJsonValue(QStringLiteral("no answer to ") + sMethod)}};
        const QJsonObject answer = m_answers[id];
        m_answers.erase(id);
        return answer;
    }
    // The value of a script run in the page (a promise is awaited).
    QJsonValue Evaluate(const QString& sScript)
    {
        const QJsonObject answer = Call(QStringLiteral("Runtime.evaluate"),
                                        {{"expression", sScript}, {"returnByValue", true}, {"awaitPromise", true}});
        return answer.value("result").toObject().value("result").toObject().value("value");
    }
    // A press and a release of the left button at a point of the viewport, CSS pixels.
    void Click(double x, double y)
    {
        for (const char* sType : {"mousePressed", "mouseReleased"})
            Call(QStringLiteral("Input.dispatchMouseEvent"),
                 {{"type", sType}, {"x", x}, {"y", y}, {"button", "left"}, {"buttons", 1}, {"clickCount", 1}});
    }

private:
    QWebSocket m_socket;
    std::map<int, QJsonObject> m_answers;
    int m_iLast = 0;
};

// Pixels of a canvas in a colour (not grey: rings, labels and the own ship are greys and
// black), which only the stations' symbols and the coverage's sectors are drawn in.
QString ColouredPixels(const char* sCanvas)
{
    return QStringLiteral("(() => { const c = document.getElementById('%1');"
                          " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
                          " for (let i = 0; i < d.length; i += 4)"
                          "   if (d[i + 3] > 0 && Math.max(d[i], d[i + 1], d[i + 2]) - Math.min(d[i], d[i + 1], d[i + "
                          "2]) > 60) n++;"
                          " return n; })()")
        .arg(QLatin1String(sCanvas));
}

struct WidthCase {
    const char* name;
    int iWidth;
    int iHeight;
};

class Browser : public ::testing::TestWithParam<WidthCase> {};

TEST_P(Browser, RowsAreTheStationsAClickShowsDetailsAndThePicturesDraw)
{
    const QString sChromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (sChromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    const WidthCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const quint16 iPort = FreeUdpPort();
    const QString sProfile = dir.filePath(QStringLiteral("service.ini"));
    {
        QFile f(sProfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Nmea Data]\nEnabled #0=1\nComm Port #0=udp://127.0.0.1:" + QByteArray::number(iPort)
                + "\n[Web]\nEnabled=1\nPort=0\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));

    Child monitor;
    monitor.Start(QStringLiteral(MARVOLT_MONITOR_EXE), {"--headless", "--profile", sProfile}, env);
    const QString sWeb = monitor.WaitFor(QStringLiteral("^marvolt: \\S+ Web view: (http://127\\.0\\.0\\.1:\\d+/)$"));
    ASSERT_FALSE(sWeb.isEmpty()) << monitor.m_err.toStdString();
    ASSERT_FALSE(monitor.WaitFor(QStringLiteral("^marvolt: \\S+ State: (Running)$")).isEmpty())
        << monitor.m_err.toStdString();

    // Eight vessels and a base station around the own ship, with a GPS, in real time.
    Child sim;
    sim.Start(QStringLiteral(MARVOLT_SIM_EXE),
              {"--udp", QStringLiteral("127.0.0.1:%1").arg(iPort), "--vessels", "8", "--aids", "0", "--radius", "6",
               "--seed", "7"},
              env);
    // Enough of them for the table to reach under the details box at a phone's height.
    ASSERT_TRUE(Until([&] { return QJsonDocument::fromJson(Get(sWeb + "api/stations")).array().size() >= 8; }))
        << monitor.m_err.toStdString() << sim.m_err.toStdString();

    QTemporaryDir browserHome;
    QStringList args{"--headless",
                     "--disable-gpu",
                     "--disable-quic",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--remote-debugging-port=0",
                     "--user-data-dir=" + browserHome.path(),
                     QStringLiteral("--window-size=%1,%2").arg(c.iWidth).arg(c.iHeight),
                     "about:blank"};
    if (::geteuid() == 0)
        args.prepend(QStringLiteral("--no-sandbox")); // Chromium refuses to start as root with its sandbox
    Child browser;
    browser.Start(sChromium, args, env);
    const QString sDevTools = browser.WaitFor(QStringLiteral("^DevTools listening on ws://(127\\.0\\.0\\.1:\\d+)/"));
    ASSERT_FALSE(sDevTools.isEmpty()) << browser.m_err.toStdString();
    QString sPage;
    ASSERT_TRUE(Until([&] {
        for (const QJsonValue& t : QJsonDocument::fromJson(Get("http://" + sDevTools + "/json/list")).array())
            if (t.toObject().value("type").toString() == QLatin1String("page"))
                sPage = t.toObject().value("webSocketDebuggerUrl").toString();
        return !sPage.isEmpty();
    }));
    DevTools page;
    ASSERT_TRUE(page.Open(sPage)) << sPage.toStdString();
    page.Call("Emulation.setDeviceMetricsOverride",
              {{"width", c.iWidth}, {"height", c.iHeight}, {"deviceScaleFactor", 1}, {"mobile", c.iWidth < 600}});
    page.Call("Page.navigate", {{"url", sWeb}});

    // The rows, in order, are the stations the API lists: the same MMSIs and names. The page
    // reads the API every 2 s and the simulator goes on, so the two are compared until they agree.
    const QString sRows = QStringLiteral("JSON.stringify([...document.querySelectorAll('#rows tr')].map("
                                         "r => [Number(r.dataset.mmsi), r.cells[0].textContent]))");
    QString sLastRows, sLastApi;
    EXPECT_TRUE(Until([&] {
        sLastRows = page.Evaluate(sRows).toString();
        QJsonArray api;
        for (const QJsonValue& s : QJsonDocument::fromJson(Get(sWeb + "api/stations")).array())
            api.append(QJsonArray{s.toObject().value("mmsi"), s.toObject().value("name").toString()});
        sLastApi = QString::fromUtf8(QJsonDocument(api).toJson(QJsonDocument::Compact));
        return !api.isEmpty() && sLastRows == sLastApi;
    })) << "page "
        << sLastRows.toStdString() << "\napi  " << sLastApi.toStdString();

    // A click on the second row's first cell, where a finger would tap; again if the row was
    // redrawn between the press and the release.
    const QJsonObject row =
        page.Evaluate("(() => { const r = document.querySelectorAll('#rows tr')[1];"
                      " r.scrollIntoView({block: 'center'}); const b = r.cells[0].getBoundingClientRect();"
                      " return {mmsi: Number(r.dataset.mmsi), x: b.left + Math.min(b.width, 60) / 2,"
                      " y: b.top + b.height / 2}; })()")
            .toObject();
    const qint64 mmsi = qint64(row.value("mmsi").toDouble());
    ASSERT_GT(mmsi, 0);
    const QString sShown = QStringLiteral("(() => { const d = document.getElementById('details');"
                                          " return !d.hidden && d.dataset.mmsi === '%1'; })()")
                               .arg(mmsi);
    EXPECT_TRUE(Until([&] {
        page.Click(row.value("x").toDouble(), row.value("y").toDouble());
        return Until([&] { return page.Evaluate(sShown).toBool(); }, 3000);
    })) << mmsi;
    const QJsonObject station = QJsonDocument::fromJson(Get(sWeb + "api/stations/" + QString::number(mmsi))).object();
    const QString sTitle = page.Evaluate("document.getElementById('detailsTitle').textContent").toString();
    EXPECT_TRUE(sTitle.endsWith(QStringLiteral("(%1)").arg(mmsi)) || sTitle == QString::number(mmsi))
        << sTitle.toStdString();
    EXPECT_TRUE(sTitle.startsWith(station.value("name").toString())) << sTitle.toStdString();
    EXPECT_TRUE(page.Evaluate("document.querySelector('#rows tr.selected').dataset.mmsi").toString()
                == QString::number(mmsi));
    // The details box is in view, within the page's width.
    const QJsonObject box =
        page.Evaluate("(() => { const b = document.getElementById('details').getBoundingClientRect();"
                      " return {left: b.left, right: b.right, width: innerWidth}; })()")
            .toObject();
    EXPECT_GE(box.value("left").toDouble(), 0);
    EXPECT_LE(box.value("right").toDouble(), box.value("width").toDouble());
    // Nothing of the table covers it: what a finger on its title touches is the box.
    EXPECT_TRUE(page.Evaluate("(() => { const b = document.getElementById('detailsTitle').getBoundingClientRect();"
                              " const e = document.elementFromPoint(b.left + 4, b.top + b.height / 2);"
                              " return e !== null && e.closest('#details') !== null; })()")
                    .toBool());

    // The Plot (own ship at the centre, stations within 8 nm) and the coverage have drawn.
    EXPECT_TRUE(Until([&] { return page.Evaluate(ColouredPixels("plotCanvas")).toInt() > 20; }))
        << page.Evaluate(ColouredPixels("plotCanvas")).toInt();
    EXPECT_TRUE(Until([&] { return page.Evaluate(ColouredPixels("coverage")).toInt() > 20; }))
        << page.Evaluate(ColouredPixels("coverage")).toInt();

    browser.m_process.kill();
    browser.m_process.waitForFinished(30'000);
    ::kill(pid_t(sim.m_process.processId()), SIGTERM);
    ::kill(pid_t(monitor.m_process.processId()), SIGTERM);
    ASSERT_TRUE(monitor.m_process.waitForFinished(60'000));
    EXPECT_EQ(monitor.m_process.exitCode(), 0) << monitor.m_err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Widths, Browser,
                         ::testing::Values(WidthCase{"Phone", 375, 667}, WidthCase{"Desktop", 1440, 900}),
                         testsupport::NamedCase());

} // namespace
