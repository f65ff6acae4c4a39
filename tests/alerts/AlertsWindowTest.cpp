// The alarms in a real window, offscreen: the banner over the toolbar and the title while an
// alarm is active, the designed tabs where they were, the Alarms tab after Reception, the tone
// requested, a row's station selected, the kept alarms read back by the next start, and
// /api/alarms.
#include "alerts/AlarmBanner.h"
#include "alerts/AlarmListView.h"
#include "alerts/Alerts.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "shell/ProfileSettings.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"
#include "sim/AisEncode.h"
#include "support/Chromium.h"
#include "support/Http.h"
#include "support/frmMainTest.h"
#include "web/WebServer.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <memory>

using testsupport::HttpAnswer;

namespace {

constexpr std::uint32_t kSart = 970123456;
// Nine digits with the leading zeros, 002320001: the 00 in front is the form of a coast or base
// station's number.
constexpr std::uint32_t kBase = 2320001;
// Local time, as the table, the web answer and the page show it; only the log line is compared in
// UTC.
const QDateTime kNow(QDate(2026, 5, 1), QTime(22, 15, 2));

// Counts tones in place of playing them. The window's sound owns it, so the count is a reference
// to the fixture's member.
struct CountingOutput : alerts::SoundOutput {
    explicit CountingOutput(int& plays) : m_plays(plays) {}
    void play() override { ++m_plays; }
    int& m_plays;
};

// Runs the whole main window with a fixed clock, a temporary database and a silent, counting sound
// output. Alarms are put straight into the window's list, and the tests look at what the window,
// the database, the web server and the log make of them.
class AlertsWindow : public frmMainTest {
protected:
    void SetUp() override
    {
        // Set before the window is built, so that whatever it reads from the clock at its start is
        // already the fixed time.
        platform::Clock::Set(kNow);
        frmMainTest::SetUp();
        w->show();
        // Only possible once the window exists, and done before a test raises its first alarm, so
        // every tone is counted.
        m_alerts()->sound().setOutput(std::make_unique<CountingOutput>(plays));
    }
    // In the fixture's own folder, which lasts for the whole test: a second window started within
    // it finds the same file.
    QString StationMemoryFile() const override { return m_dir.filePath(QStringLiteral("marvolt.db")); }
    alerts::AlarmList& List() { return m_alerts()->list(); }
    // The window's one-second tick polls the list while a test runs the event loop: the device is
    // heard now (the clock stands still), and the second alarm is a safety message, which has no
    // condition for the tick to find ended.
    void RaiseDistress()
    {
        core::AisPositionA p;
        p.lMmsi = kSart;
        p.iNavStatus = 0; // the distress state comes from the test alone
        p.lLatitude = core::AisCoordinateRaw(49.3);
        p.lLongitude = core::AisCoordinateRaw(-123.2);
        // Puts the device in the store as heard at kNow. Without it the next poll would find no
        // station behind the distress and clear the alarm.
        w->stationStore().addMessage(core::AisEncodeBuffer(core::AisEncodePositionA(p)), stations::stationTimeMs(kNow),
                                     0, u'A');
        // The name and the distress state are given only here, since the position report above
        // carries neither.
        stations::Station s;
        s.mmsi = kSart;
        s.name = QStringLiteral("SART ONE");
        s.stationClass = stations::StationClass::AisSart;
        s.distress = stations::Distress::Active;
        List().distressChanged(s);
    }
    void SafetyMessage(const QString& sText)
    {
        // The sender has a number but no name and is not added to the store.
        stations::Station from;
        from.mmsi = kBase;
        stations::SafetyMessage m;
        m.mmsi = kBase;
        m.text = sText;
        List().safetyMessageAdded(m, from);
    }
    // Serves the web view on a free loopback port, as a profile with [Web] Enabled=1 does.
    quint16 Serve()
    {
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // result is 0 if no server came up, which the tests check first.
        shell::WebProfileSettings& web = m_profile()->webSettings();
        web.dEnabled = 1;
        web.dPort = 0;
        ComposeWeb();
        return m_web() ? m_web()->port() : 0;
    }
    // Asks for the port on each call, since a second Serve may bring another one. Serve must have
    // succeeded before.
    testsupport::HttpAnswer Get(const QString& sPath) { return testsupport::HttpGet(m_web()->port(), sPath); }
    testsupport::HttpAnswer Post(const QString& sPath, const QByteArray& authorization)
    {
        return testsupport::HttpPost(m_web()->port(), sPath, authorization);
    }
    // A widget's rectangle in the window's coordinates, so that widgets with different parents can
    // be compared.
    QRect Of(QWidget* widget) { return QRect(widget->mapTo(w.get(), QPoint(0, 0)), widget->size()); }

    int plays = 0;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(AlertsWindow, BannerAndTitleWhileActiveAndTheDesignedPlacesKept)
{
    const QString sDesigned = w->windowTitle();
    alerts::AlarmBanner& banner = m_alerts()->banner();
    EXPECT_TRUE(banner.isHidden());
    QToolBar* bar = Toolbar()->View();
    // The button of the toolbar's last action, which would be the one to move or be covered if the
    // banner took room from the bar.
    QWidget* lastButton = bar->widgetForAction(bar->actions().back());
    // Places are taken before the first alarm, to be compared with those while the banner shows.
    const QRect tabs = Of(SSTab()->Widget());
    const QRect button = Of(lastButton);

    RaiseDistress();
    SafetyMessage(QStringLiteral("NAVAREA WARNING"));
    ASSERT_FALSE(banner.isHidden());
    // The distress outranks the newer safety message; the count comes first.
    EXPECT_TRUE(banner.text().startsWith(QStringLiteral("2 active \u00b7 AIS-SART 970123456 SART ONE: ")))
        << banner.text().toStdString();
    // The count stands in the title only while more than one alarm is active; it is gone again
    // after the first acknowledgement below.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALARM: AIS-SART 970123456 SART ONE active (2 active) - ") + sDesigned);
    EXPECT_EQ(plays, 2) << "the distress alarm, then the newer one";
    EXPECT_EQ(Of(SSTab()->Widget()), tabs) << "the tab control keeps its place";
    EXPECT_EQ(Of(lastButton), button);
    EXPECT_FALSE(Of(&banner).intersects(tabs));
    EXPECT_FALSE(Of(&banner).intersects(button));
    EXPECT_GT(Of(&banner).width(), 0);

    // Newest goes by time and not by rank, so this is the safety message, although the banner
    // shows the distress.
    List().acknowledge(List().newestActive()->id);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALARM: AIS-SART 970123456 SART ONE active - ") + sDesigned);
    // The designed title changes underneath (a run started); the prefix stays in front.
    m_alerts()->setDesignedTitle(QStringLiteral("Marvolt - Running"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALARM: AIS-SART 970123456 SART ONE active - Marvolt - Running"));

    // One alarm is left, so acknowledging it from the banner hides the banner, restores the title
    // and stops the tone.
    banner.acknowledgeButton()->click();
    EXPECT_TRUE(banner.isHidden());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Marvolt - Running")) << "exactly the designed title";
    EXPECT_FALSE(m_alerts()->sound().sounding());
}

TEST_F(AlertsWindow, AlarmsTabListsNewestFirstAndSelectsTheStation)
{
    EXPECT_EQ(SSTab()->TabCaption(m_iReceptionTab() + 1), QStringLiteral("Alarms"));
    EXPECT_EQ(m_alerts()->tabIndex(), m_iReceptionTab() + 1);
    // Raised in this order, the distress is the newer alarm and takes row 0; the safety message
    // takes row 1.
    SafetyMessage(QStringLiteral("NAVAREA WARNING"));
    RaiseDistress();
    alerts::AlarmListView& view = m_alerts()->view();
    QTableWidget* table = view.table();
    // The view does no work for a tab nobody sees; showing the tab fills it with what was raised
    // meanwhile.
    EXPECT_EQ(table->rowCount(), 0) << "not filled while the tab is hidden";
    SSTab()->SetTab(m_alerts()->tabIndex());
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Distress"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("AIS-SART 970123456 SART ONE"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("Active"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("2026-05-01 22:15:02"));

    // Selecting a row selects its station in the store, and the row is also what the acknowledge
    // button acts on.
    table->selectRow(0);
    EXPECT_EQ(w->stationStore().selected(), kSart);
    view.acknowledgeButton()->click();
    // Asked for directly, so the check does not wait for the window's own refresh.
    view.refresh();
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("Acknowledged 2026-05-01 22:15:02"));
    // The button took only the selected distress; the safety message is left for the button that
    // acknowledges all.
    EXPECT_EQ(List().activeCount(), 1);
    view.acknowledgeAllButton()->click();
    EXPECT_EQ(List().activeCount(), 0);
}

TEST_F(AlertsWindow, KeptAlarmsAreReadBackByTheNextStart)
{
    ASSERT_NE(m_alerts()->memory(), nullptr) << "kept beside the station memory";
    RaiseDistress();
    List().acknowledgeAll();
    // The first window is closed and destroyed before the second is built, so the second can know
    // of the alarm only through the file.
    CloseWindow();
    w.reset();
    // This window has its own sound output and not the counting one, which went with the first;
    // the test raises nothing in it.
    w = std::make_unique<frmMain>();
    w->show();
    SSTab()->SetTab(m_alerts()->tabIndex());
    alerts::AlarmListView& view = m_alerts()->view();
    EXPECT_EQ(view.table()->rowCount(), 0) << "a new run's list starts empty";
    // Kept alarms of earlier runs are shown only on request, apart from the alarms of this run.
    view.historyBox()->setChecked(true);
    ASSERT_EQ(view.table()->rowCount(), 1);
    EXPECT_EQ(view.table()->item(0, 1)->text(), QStringLiteral("Distress"));
    // Only the number, without the name: a kept alarm stores the MMSI but no station name.
    EXPECT_EQ(view.table()->item(0, 2)->text(), QStringLiteral("970123456"));
    EXPECT_EQ(view.table()->item(0, 4)->text(), QStringLiteral("Acknowledged 2026-05-01 22:15:02"));
}

TEST_F(AlertsWindow, ApiAlarmsGivesTheListWithNulls)
{
    ASSERT_NE(Serve(), 0);
    HttpAnswer a = Get(QStringLiteral("/api/alarms"));
    EXPECT_EQ(a.iStatus, 200);
    // No alarms give an empty array, not null or an error.
    EXPECT_EQ(a.body, QByteArray("[]"));

    List().receptionAlarms({QStringLiteral("No line on #1")});
    SafetyMessage(QStringLiteral("NAVAREA WARNING"));
    RaiseDistress();
    // The distress was raised last, so it is the one acknowledged and comes first in the answer;
    // safety and reception follow.
    List().acknowledge(List().newestActive()->id);
    a = Get(QStringLiteral("/api/alarms"));
    EXPECT_EQ(a.contentType, QByteArray("application/json"));
    const QJsonArray list = QJsonDocument::fromJson(a.body).array();
    ASSERT_EQ(list.size(), 3);
    const QJsonObject distress = list[0].toObject();
    // QJsonObject returns its keys sorted, so this compares the set of fields and not the order in
    // which they were sent.
    EXPECT_EQ(distress.keys(),
              (QStringList{"acknowledged", "cleared", "kind", "mmsi", "name", "raised", "state", "text"}));
    EXPECT_EQ(distress["kind"].toString(), QStringLiteral("Distress"));
    // JSON numbers are read as doubles, which hold a nine-digit MMSI exactly.
    EXPECT_EQ(distress["mmsi"].toDouble(), double(kSart));
    EXPECT_EQ(distress["name"].toString(), QStringLiteral("SART ONE"));
    EXPECT_EQ(distress["text"].toString(), QStringLiteral("AIS-SART active"));
    EXPECT_EQ(distress["state"].toString(), QStringLiteral("Acknowledged"));
    EXPECT_EQ(distress["raised"].toString(), QStringLiteral("2026-05-01T22:15:02"));
    EXPECT_EQ(distress["acknowledged"].toString(), QStringLiteral("2026-05-01T22:15:02"));
    // An alarm acknowledged while its distress holds has no clearing time. The field is sent as
    // null and not left out, so each alarm has the same fields.
    EXPECT_TRUE(distress["cleared"].isNull());
    const QJsonObject safety = list[1].toObject();
    EXPECT_EQ(safety["kind"].toString(), QStringLiteral("Safety message"));
    EXPECT_EQ(safety["mmsi"].toDouble(), double(kBase));
    // The sender had no name, which is null and not an empty text.
    EXPECT_TRUE(safety["name"].isNull());
    EXPECT_EQ(safety["state"].toString(), QStringLiteral("Active"));
    EXPECT_TRUE(safety["acknowledged"].isNull());
    EXPECT_TRUE(safety["cleared"].isNull());
    EXPECT_TRUE(list[2].toObject()["mmsi"].isNull()) << "a reception alarm has no station";
    EXPECT_EQ(Get(QStringLiteral("/api/alarms/1")).iStatus, 404) << "read-only, nothing below it";
}

// Acknowledging over the web: refused without a [Web] Token in the profile and with a wrong
// one; with the right one every active alarm is acknowledged, and the token is written nowhere.
TEST_F(AlertsWindow, AcknowledgingOverTheWebNeedsTheProfilesToken)
{
    ASSERT_NE(Serve(), 0);
    RaiseDistress();
    const QByteArray sAcknowledge = "/api/alarms/acknowledge";
    EXPECT_EQ(Post(sAcknowledge, "Bearer anything").iStatus, 403) << "no token in the profile";

    const QString sProfile = m_dir.filePath(QStringLiteral("token.Ini"));
    QFile file(sProfile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Web]\r\nToken=s3cret-Token\r\n");
    file.close();
    // From here to the end of the test the error stream is kept, covering the loading of the
    // token, the refused requests and the accepted one.
    testing::internal::CaptureStderr();
    m_alerts()->AlertsLoad(sProfile);
    // The web part is composed again after the profile is loaded, so the requests below meet a
    // server that has the token.
    ASSERT_NE(Serve(), 0);
    // One character short, one too many, the right token without the word Bearer, and nothing: a
    // match of the beginning alone must not pass.
    for (const QByteArray& wrong : {QByteArray("Bearer s3cret-Toke"), QByteArray("Bearer s3cret-Token2"),
                                    QByteArray("s3cret-Token"), QByteArray()}) {
        EXPECT_EQ(Post(sAcknowledge, wrong).iStatus, 403) << wrong.constData();
        // A refused request must leave the alarm as it was, which the status alone would not show.
        EXPECT_EQ(List().activeCount(), 1);
    }
    // Even the right token does not make the list accept a POST; only the acknowledge path does.
    EXPECT_EQ(Post(QStringLiteral("/api/alarms"), "Bearer s3cret-Token").iStatus, 405) << "the list stays read-only";
    const HttpAnswer a = Post(sAcknowledge, "Bearer s3cret-Token");
    EXPECT_EQ(a.iStatus, 200);
    // The answer gives how many alarms this request acknowledged.
    EXPECT_EQ(a.body, QByteArray("{\"acknowledged\":1}"));
    EXPECT_EQ(List().activeCount(), 0);
    EXPECT_EQ(List().alarms().front().state(), alerts::AlarmState::Acknowledged);
    // Looks for the beginning that the right token and the wrong ones share, so a logged refusal
    // would be found too.
    EXPECT_FALSE(QString::fromStdString(testing::internal::GetCapturedStderr()).contains(QStringLiteral("s3cret")));
}

TEST(WebAlarmToken, SameSecretComparesEveryByte)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Covers a difference in the last byte alone and a length differing either way, so neither
    // text may be taken as the beginning of the other.
    const Case cases[] = {{"token", "token", true}, {"token", "tokeN", false},
                          {"token", "toke", false}, {"toke", "token", false},
                          {"", "", true},           {"", "x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(web::SameSecret(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// The page in a real browser: the banner names the newest active alarm, the Reception page's
// list holds every alarm, names as text.
TEST_F(AlertsWindow, PageShowsTheBannerAndTheList)
{
    if (testsupport::ChromiumPath().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    ASSERT_NE(Serve(), 0);
    // The markup in the text would turn bold if the page inserted it as HTML; the escaped form is
    // looked for below.
    SafetyMessage(QStringLiteral("SECURITE <b>GALE</b>"));
    // Acknowledged before the distress is raised, so the distress is the only active alarm for the
    // banner and the list.
    List().acknowledgeAll();
    RaiseDistress();
    QString sError;
    // The fragment opens the Reception page, where the list is. The DOM is read after the page's
    // scripts have run, so it holds the fetched alarms.
    const QString dom = testsupport::ChromiumDumpDom(m_web()->url() + QStringLiteral("#reception"), 375, 812, &sError);
    ASSERT_FALSE(dom.isEmpty()) << sError.toStdString();
    EXPECT_TRUE(dom.contains(
        QStringLiteral("<div id=\"alarmBanner\">ALARM: Distress 970123456 SART ONE: AIS-SART active</div>")))
        << dom.toStdString();
    EXPECT_EQ(dom.count(QStringLiteral("<tr class=\"active\">")), 1);
    EXPECT_TRUE(dom.contains(QStringLiteral("<td>SECURITE &lt;b&gt;GALE&lt;/b&gt;</td>"))) << "a text is not markup";
    // Both times are the same because a safety message clears as it is acknowledged.
    EXPECT_TRUE(dom.contains(QStringLiteral("<td>Acknowledged 2026-05-01 22:15:02, Cleared 2026-05-01 22:15:02</td>")));
}

// While the headless service observes the status bar, each change of an alarm is a line of
// the error stream in the status lines' form; a window nobody observes writes none.
TEST_F(AlertsWindow, EachChangeIsLoggedWhileTheStatusBarIsObserved)
{
    // First without an observer: the alarm is raised and stays active, but the error stream
    // remains empty.
    testing::internal::CaptureStderr();
    List().receptionAlarms({QStringLiteral("No line on #1")});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());

    // An observer that does nothing is enough; what counts is that one is set.
    StatusBar()->m_panelObserver = [](int, const QString&) {};
    testing::internal::CaptureStderr();
    RaiseDistress();
    List().acknowledgeAll();
    List().receptionAlarms({});
    // Four changes give four lines, and the last line break leaves an empty fifth part. The
    // distress is acknowledged but not cleared, as its condition still holds, so only the
    // reception alarm has a cleared line.
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr()).split('\n');
    // Taken off before the first check that can end the test early, so it is not left behind.
    StatusBar()->m_panelObserver = nullptr;
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    // The log writes UTC with a Z, so the local kNow is converted first, which makes the check
    // hold in any time zone.
    const QString sTime = kNow.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    EXPECT_TRUE(
        lines[0].endsWith(sTime + QStringLiteral(" Alarm: raised AIS-SART 970123456 SART ONE: AIS-SART active")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Alarm: acknowledged AIS-SART 970123456 SART ONE: AIS-SART active")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Alarm: acknowledged Reception: No line on #1")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Alarm: cleared Reception: No line on #1")));
}
