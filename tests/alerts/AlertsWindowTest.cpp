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
#include "shell/frmMain.h"
#include "support/frmMainTest.h"
#include "web/WebServer.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

namespace {

constexpr std::uint32_t kSart = 970123456;
const QDateTime kNow(QDate(2026, 5, 1), QTime(22, 15, 2));

struct CountingOutput : alerts::SoundOutput {
    explicit CountingOutput(int& plays) : m_plays(plays) {}
    void play() override { ++m_plays; }
    int& m_plays;
};

class AlertsWindow : public frmMainTest {
protected:
    void SetUp() override
    {
        platform::Clock::Set(kNow);
        frmMainTest::SetUp();
        w->show();
        m_alerts()->sound().setOutput(std::make_unique<CountingOutput>(plays));
    }
    QString StationMemoryFile() const override { return m_dir.filePath(QStringLiteral("marvolt.db")); }
    alerts::AlarmList& List() { return m_alerts()->list(); }
    void RaiseDistress()
    {
        stations::Station s;
        s.mmsi = kSart;
        s.name = QStringLiteral("SART ONE");
        s.stationClass = stations::StationClass::AisSart;
        s.distress = stations::Distress::Active;
        List().distressChanged(s);
    }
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
    QWidget* lastButton = bar->widgetForAction(bar->actions().back());
    const QRect tabs = Of(SSTab()->Widget());
    const QRect button = Of(lastButton);

    RaiseDistress();
    List().receptionAlarms({QStringLiteral("No line on #1")});
    ASSERT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.text(), QStringLiteral("Reception: No line on #1  (2 active)"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALARM: Reception active (2 active) - ") + sDesigned);
    EXPECT_EQ(plays, 2) << "the distress alarm, then the newer one";
    EXPECT_EQ(Of(SSTab()->Widget()), tabs) << "the tab control keeps its place";
    EXPECT_EQ(Of(lastButton), button);
    EXPECT_FALSE(Of(&banner).intersects(tabs));
    EXPECT_FALSE(Of(&banner).intersects(button));
    EXPECT_GT(Of(&banner).width(), 0);

    List().acknowledge(List().newestActive()->id);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALARM: AIS-SART 970123456 SART ONE active - ") + sDesigned);
    // The designed title changes underneath (a run started); the prefix stays in front.
    m_alerts()->setDesignedTitle(QStringLiteral("Marvolt - Running"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALARM: AIS-SART 970123456 SART ONE active - Marvolt - Running"));

    banner.acknowledgeButton()->click();
    EXPECT_TRUE(banner.isHidden());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Marvolt - Running")) << "exactly the designed title";
    EXPECT_FALSE(m_alerts()->sound().sounding());
}

TEST_F(AlertsWindow, AlarmsTabListsNewestFirstAndSelectsTheStation)
{
    EXPECT_EQ(SSTab()->TabCaption(m_iReceptionTab() + 1), QStringLiteral("Alarms"));
    EXPECT_EQ(m_alerts()->tabIndex(), m_iReceptionTab() + 1);
    List().receptionAlarms({QStringLiteral("No line on #1")});
    RaiseDistress();
    alerts::AlarmListView& view = m_alerts()->view();
    view.refresh();
    QTableWidget* table = view.table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("AIS-SART"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("970123456 SART ONE"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("Active"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("2026-05-01 22:15:02"));

    table->selectRow(0);
    EXPECT_EQ(w->stationStore().selected(), kSart);
    view.acknowledgeButton()->click();
    view.refresh();
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("Acknowledged 2026-05-01 22:15:02"));
    EXPECT_EQ(List().activeCount(), 1);
    view.acknowledgeAllButton()->click();
    EXPECT_EQ(List().activeCount(), 0);
}

TEST_F(AlertsWindow, KeptAlarmsAreReadBackByTheNextStart)
{
    ASSERT_NE(m_alerts()->memory(), nullptr) << "kept beside the station memory";
    RaiseDistress();
    List().acknowledgeAll();
    CloseWindow();
    w.reset();
    w = std::make_unique<frmMain>();
    alerts::AlarmListView& view = m_alerts()->view();
    EXPECT_EQ(view.table()->rowCount(), 0) << "a new run's list starts empty";
    view.historyBox()->setChecked(true);
    ASSERT_EQ(view.table()->rowCount(), 1);
    EXPECT_EQ(view.table()->item(0, 1)->text(), QStringLiteral("Distress"));
    EXPECT_EQ(view.table()->item(0, 2)->text(), QStringLiteral("970123456"));
    EXPECT_EQ(view.table()->item(0, 4)->text(), QStringLiteral("Acknowledged 2026-05-01 22:15:02"));
}

TEST_F(AlertsWindow, ApiAlarmsGivesTheListWithNulls)
{
    web::WebHooks hooks;
    hooks.now = [] { return qint64(0); };
    hooks.status = [] { return web::RunStatus{}; };
    hooks.reception = [this]() -> const reception::Reception& { return *m_reception(); };
    hooks.alarms = [this] {
        std::vector<web::AlarmEntry> out;
        for (const alerts::Alarm& a : List().alarms())
            out.push_back({alerts::alarmKindText(a.kind), a.mmsi, a.name, a.text, alerts::alarmStateText(a.state()),
                           a.raisedMs, a.acknowledgedMs, a.clearedMs});
        return out;
    };
    web::WebServer server(w->stationStore(), hooks);
    web::Reply reply = server.Respond("GET", QStringLiteral("/api/alarms"));
    EXPECT_EQ(reply.iStatus, 200);
    EXPECT_EQ(reply.body, QByteArray("[]"));

    List().receptionAlarms({QStringLiteral("No line on #1")});
    RaiseDistress();
    List().acknowledge(List().newestActive()->id);
    reply = server.Respond("GET", QStringLiteral("/api/alarms"));
    EXPECT_EQ(reply.mimeType, QByteArray("application/json"));
    const QJsonArray list = QJsonDocument::fromJson(reply.body).array();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject distress = list[0].toObject();
    EXPECT_EQ(distress.keys(),
              (QStringList{"acknowledged", "cleared", "kind", "mmsi", "name", "raised", "state", "text"}));
    EXPECT_EQ(distress["kind"].toString(), QStringLiteral("Distress"));
    EXPECT_EQ(distress["mmsi"].toDouble(), double(kSart));
    EXPECT_EQ(distress["name"].toString(), QStringLiteral("SART ONE"));
    EXPECT_EQ(distress["state"].toString(), QStringLiteral("Acknowledged"));
    EXPECT_EQ(distress["raised"].toString(), QStringLiteral("2026-05-01T22:15:02"));
    EXPECT_EQ(distress["acknowledged"].toString(), QStringLiteral("2026-05-01T22:15:02"));
    EXPECT_TRUE(distress["cleared"].isNull());
    const QJsonObject line = list[1].toObject();
    EXPECT_TRUE(line["mmsi"].isNull());
    EXPECT_TRUE(line["name"].isNull());
    EXPECT_EQ(line["state"].toString(), QStringLiteral("Active"));
    EXPECT_TRUE(line["acknowledged"].isNull());
}

// While the headless service observes the status bar, each change of an alarm is a line of
// the error stream in the status lines' form; a window nobody observes writes none.
TEST_F(AlertsWindow, EachChangeIsLoggedWhileTheStatusBarIsObserved)
{
    testing::internal::CaptureStderr();
    List().receptionAlarms({QStringLiteral("No line on #1")});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());

    StatusBar()->m_panelObserver = [](int, const QString&) {};
    testing::internal::CaptureStderr();
    RaiseDistress();
    List().acknowledgeAll();
    List().receptionAlarms({});
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr()).split('\n');
    StatusBar()->m_panelObserver = nullptr;
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    const QString sTime = kNow.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    EXPECT_TRUE(lines[0].endsWith(sTime + QStringLiteral(" Alarm: raised AIS-SART 970123456 SART ONE: AIS-SART active")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Alarm: acknowledged AIS-SART 970123456 SART ONE: AIS-SART active")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Alarm: acknowledged Reception: No line on #1")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Alarm: cleared Reception: No line on #1")));
}
