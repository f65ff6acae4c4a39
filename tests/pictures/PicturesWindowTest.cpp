// The Plot and Reception tabs in the window: their place after the designed tabs, the
// counts of the real input path, the alarms on the hand-set clock, a station heard on a
// port drawn in the plot and selected there for every view, the plot's scale kept in the
// profile, and the coverage's word after a reset.
#include "core/AisDataFields.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "pictures/PlotView.h"
#include "pictures/ReceptionView.h"
#include "pictures/StorePlotSource.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FakeCommBackend.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "shell/frmMain.h"
#include "sim/AisEncode.h"
#include "stations/StationFeed.h"
#include "stations/StationStore.h"
#include "support/frmMainTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {
// The line ends are part of these constants, because Arrive passes the bytes to the port as they
// are.
const QByteArray kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n";
const QByteArray kStatus = "$PNMLS,28,-114,3*40\r\n";
const QByteArray kAis = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A\r\n";

class PicturesWindow : public frmMainTest {
protected:
    // Starts with the given ports enabled, the clock at a known time.
    void StartAt(bool bPort1, bool bPort2)
    {
        // The clock is set before Start, so the waiting times of the alarms begin at a known
        // moment.
        platform::Clock::Set(QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0)));
        chkCommEnabled()[0]->SetValue(bPort1 ? 1 : 0);
        chkCommEnabled()[1]->SetValue(bPort2 ? 1 : 0);
        Toolbar_ButtonClick(QStringLiteral("Start"));
        ASSERT_EQ(MSComm()[0]->PortOpen(), bPort1);
        ASSERT_EQ(MSComm()[1]->PortOpen(), bPort2);
    }
    // Running the events here means that the line has been handled when the call returns, and a
    // test can check counts at once.
    void Arrive(int iPort, const QByteArray& bytes)
    {
        FakePort(iPort).Feed(bytes);
        QCoreApplication::processEvents();
    }
    // Does the work of the periodic check on demand. Advancing the clock changes no alarm until
    // this or CheckAlarms runs.
    QStringList Alarms()
    {
        m_reception()->CheckAlarms();
        return m_reception()->alarmTexts();
    }
};
} // namespace

TEST_F(PicturesWindow, TabsComeAfterTheDesignedOnes)
{
    int iPlot = -1;
    int iReception = -1;
    // Starts at 11 because the designed tabs take 0 to 10. A tab that is not found leaves its
    // index at -1, which fails the checks below.
    for (int i = 11; i < SSTab()->Tabs(); ++i) {
        if (SSTab()->TabCaption(i) == "Plot")
            iPlot = i;
        if (SSTab()->TabCaption(i) == "Reception")
            iReception = i;
    }
    EXPECT_GT(iPlot, 10);
    EXPECT_EQ(iReception, iPlot + 1);
    EXPECT_EQ(m_iReceptionTab(), iReception);
}

TEST_F(PicturesWindow, CountsWhatThePortsDeliver)
{
    StartAt(true, false);
    m_reception()->ResetStatistics();
    Arrive(0, kGll);
    Arrive(0, "$GPGLL,4916.45,N,12311.12,W,225444,A*30\r\n"); // checksum error
    Arrive(0, "$GP\r\n");                                     // size error
    Arrive(0, "$PNMLS,28,-114,3*40\r\n");                     // a receiver status report
    Arrive(0, QByteArray(1500, 'x') + "\r\n");                // too long
    FakePort(0).RaiseEvent(platform::comEventRxParity);
    FakePort(0).RaiseEvent(platform::comEventFrame);
    QCoreApplication::processEvents();
    platform::Clock::Advance(1000);
    m_reception()->CheckAlarms(); // the tick stamps the times
    platform::Clock::Advance(4000);

    const reception::PortCounts& n = m_reception()->ports().at(0);
    EXPECT_EQ(n.received, 5u);
    EXPECT_EQ(n.accepted, 2u);
    EXPECT_EQ(n.checksumErrors, 1u);
    EXPECT_EQ(n.sizeErrors, 1u);
    EXPECT_EQ(n.tooLong, 1u);
    EXPECT_EQ(n.parityErrors, 1u);
    EXPECT_EQ(n.framingErrors, 1u);
    EXPECT_EQ(n.statusReports, 1u);
    m_receptionTab()->Refresh();
    QTableWidget& table = m_receptionTab()->portTable();
    EXPECT_EQ(table.item(0, 0)->text(), QString("5"));
    EXPECT_EQ(table.item(10, 0)->text(), QString("4 s")); // since the last line
    EXPECT_EQ(table.item(11, 0)->text(), QString("4 s")); // since the last status report
    EXPECT_EQ(table.item(10, 1)->text(), QString("-"));

    // Start counts afresh.
    Toolbar_ButtonClick(QStringLiteral("Stop"));
    Toolbar_ButtonClick(QStringLiteral("Start"));
    EXPECT_EQ(m_reception()->ports().at(0).received, 0u);
}

TEST_F(PicturesWindow, AlarmsFollowTheClockAndClearThemselves)
{
    StartAt(true, true);
    EXPECT_EQ(Alarms(), QStringList());
    // The limit is inclusive: exactly 30 s without a fix already raises the alarm.
    platform::Clock::Advance(30 * 1000);
    EXPECT_EQ(Alarms(), QStringList{"No GPS fix for 30 s"});
    EXPECT_EQ(m_receptionTab()->banner().text(), QString("No GPS fix for 30 s"));
    EXPECT_EQ(SSTab()->Bar()->tabToolTip(m_iReceptionTab()), QString("No GPS fix for 30 s"));
    Arrive(1, kGll);
    EXPECT_EQ(Alarms(), QStringList());
    EXPECT_EQ(m_receptionTab()->banner().text(), QString("No alarms"));
    EXPECT_EQ(SSTab()->Bar()->tabToolTip(m_iReceptionTab()), QString());

    platform::Clock::Advance(30 * 1000);
    Arrive(0, kStatus); // port #1 gives lines, never AIS
    platform::Clock::Advance(30 * 1000);
    // Now 90 s after Start. Input #2 was last heard at 30 s, so it has been silent for 60, while
    // #1 spoke at 60 s. The text names the limit, not the time passed: the fix is 60 s old and the
    // alarm still says 30.
    EXPECT_EQ(Alarms(), (QStringList{"No line on input #2 for 60 s", "No GPS fix for 30 s"}));
    // Five rounds of 50 s lead from 90 s to 340 s after Start. The last lines are then 50 s old,
    // too recent for the line alarm but too old for the fix, and the 300 s without AIS are over.
    for (int i = 0; i < 5; ++i) {
        Arrive(0, kStatus);
        Arrive(1, kGll);
        m_reception()->CheckAlarms(); // the tick after them
        platform::Clock::Advance(50 * 1000);
    }
    // 5 min and more of lines on #1 without an AIS message; then one comes.
    EXPECT_EQ(Alarms(), (QStringList{"No AIS message for 300 s", "No GPS fix for 30 s"}));
    Arrive(0, kAis);
    Arrive(1, kGll);
    EXPECT_EQ(Alarms(), QStringList());
    // Stopping ends every alarm.
    platform::Clock::Advance(120 * 1000);
    // Both inputs are silent for more than 60 s and the fix is too old, which makes three. The AIS
    // message is 120 s old and raises nothing.
    EXPECT_EQ(Alarms().size(), 3);
    Toolbar_ButtonClick(QStringLiteral("Stop"));
    EXPECT_EQ(Alarms(), QStringList());
}

TEST_F(PicturesWindow, AStationHeardIsPlottedAndAClickSelectsItEverywhere)
{
    StartAt(true, false);
    // The GLL goes first, as the station's range is measured from the own position.
    Arrive(0, kGll);
    Arrive(0, kAis);
    ASSERT_EQ(m_stationStore().size(), 1);
    // A reference into the store; no further line is fed while it is in use.
    const stations::Station& s = m_stationStore().at(0);
    ASSERT_TRUE(s.rangeNm.has_value());
    EXPECT_GT(m_reception()->stats().revision(), 0u);

    // The Plot tab sits directly before the Reception tab.
    SSTab()->SetTab(m_iReceptionTab() - 1);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    pictures::PlotTab& tab = *m_plotTab();
    pictures::PlotView& view = tab.view();
    ASSERT_GT(view.width(), 50);
    const std::optional<QPointF> at = pictures::PlotPainter::StationPoint(QRectF(view.rect()), view.ScaleNm(), s);
    ASSERT_TRUE(at.has_value()) << "range " << *s.rangeNm << " scale " << view.ScaleNm();
    const QImage image = view.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(at->toPoint() * image.devicePixelRatio())), pictures::PlotColours::Station());
    QTest::mouseClick(&view, Qt::LeftButton, {}, at->toPoint());
    // The selection is kept in the station store and not in the plot, which is how the other views
    // come to share it.
    EXPECT_EQ(m_stationStore().selected(), s.mmsi);
    EXPECT_TRUE(tab.line().text().contains(QString::number(s.mmsi))) << tab.line().text().toStdString();
}

// Without a fix for 30 s the own vessel's report is the plot's own ship, drawn along its
// heading, with the stations' ranges from it; the next GLL on the port takes the position
// back. The GPS tab's boxes keep the GLL's position throughout.
TEST_F(PicturesWindow, TheOwnReportIsTheOwnShipWhenTheFixLapses)
{
    StartAt(true, false);
    // The station's position stale at once, so not dead-reckoned: its range changes with
    // the own position alone.
    stations::StationLimits limits = m_stationStore().limits();
    limits.staleSeconds = 1;
    m_stationStore().setLimits(limits);
    Arrive(0, kGll);
    Arrive(0, kAis);
    ASSERT_EQ(m_stationStore().size(), 1);
    const double gllRange = *m_stationStore().at(0).rangeNm;
    const QString sBoxes = txtGpsLat()->Text() + txtGpsLon()->Text();

    core::AisPositionA p;
    p.lMmsi = 244660000;
    p.lLatitude = core::AisCoordinateRaw(49.0);
    p.lLongitude = core::AisCoordinateRaw(-123.5);
    p.iSog = 0;
    p.iCog = core::AisCogRaw(80);
    p.iHeading = 45;
    const core::AisBuffer buffer = core::AisEncodeBuffer(core::AisEncodePositionA(p));
    core::AisDecoded own;
    core::AisDecodeFields(buffer, own);
    auto report = [&] { m_stationFeed()->stationsAddOwnMessage(0, platform::Clock::Now(), QStringLiteral("A"), own); };
    const std::uint32_t heard = m_stationStore().at(0).mmsi;

    platform::Clock::Advance(29000);
    report();
    EXPECT_DOUBLE_EQ(*m_stationStore().find(heard)->rangeNm, gllRange) << "a fix 29 s ago holds";
    platform::Clock::Advance(1000);
    report();
    pictures::PlotScene scene = m_plotSource()->Scene();
    EXPECT_TRUE(scene.ownPosition);
    EXPECT_EQ(scene.ownHeading, 45.0);
    EXPECT_NEAR(*scene.ownCog, 80, 0.05);
    ASSERT_TRUE(m_stationStore().find(heard)->rangeNm);
    EXPECT_GT(std::abs(*m_stationStore().find(heard)->rangeNm - gllRange), 1.0);
    EXPECT_FALSE(m_stationStore().find(p.lMmsi)->rangeNm) << "no range from itself";
    EXPECT_EQ(txtGpsLat()->Text() + txtGpsLon()->Text(), sBoxes);

    Arrive(0, kGll);
    EXPECT_DOUBLE_EQ(*m_stationStore().find(heard)->rangeNm, gllRange);
    scene = m_plotSource()->Scene();
    EXPECT_TRUE(scene.ownPosition);
    EXPECT_EQ(scene.ownHeading, 45.0) << "the bow is still the report's";
    EXPECT_FALSE(scene.ownCog) << "the GLL gives no course";
}

TEST_F(PicturesWindow, ThresholdsComeFromTheProfile)
{
    {
        QFile f(ProfilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Reception]\r\nNo Line Alarm=5\r\nNo AIS Alarm=abc\r\nNo Fix Alarm=0\r\n");
    }
    w.reset();
    w = std::make_unique<frmMain>();
    const reception::AlarmThresholds& t = m_reception()->alarms().thresholds();
    EXPECT_EQ(t.noLineSeconds, 5);
    EXPECT_EQ(t.noAisSeconds, 300); // not a number: the design value
    EXPECT_EQ(t.noFixSeconds, 30);  // below a second: the design value
    StartAt(true, false);
    EXPECT_EQ(Alarms(), QStringList());
    platform::Clock::Advance(5 * 1000);
    EXPECT_EQ(Alarms(), QStringList{"No line on input #1 for 5 s"});
}

TEST_F(PicturesWindow, ThePlotScaleIsKeptInTheProfile)
{
    // Chosen with the keys and kept over a restart.
    pictures::PlotView& view = m_plotTab()->view();
    EXPECT_TRUE(view.ScaleFitted());
    view.StepScale(3); // from the smallest: 0.5, 1, 2, 5
    ASSERT_DOUBLE_EQ(view.ScaleNm(), 5);
    CloseWindow();
    {
        QFile f(ProfilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains("[Plot]") && text.contains("Scale=5")) << text.toStdString();
    }
    w = std::make_unique<frmMain>();
    EXPECT_FALSE(m_plotTab()->view().ScaleFitted());
    EXPECT_DOUBLE_EQ(m_plotTab()->view().ScaleNm(), 5);

    struct Case {
        const char* name;
        const char* value;
        double chosenNm; // 0: fitted
    };
    const Case cases[] = {
        {"a scale of the list", "20", 20}, {"fitted", "0", 0},
        {"not one of the scales", "7", 0}, {"not a number", "far", 0},
        {"spaces around", " 0.5 ", 0.5},
    };
    for (const Case& c : cases) {
        w.reset();
        {
            QFile f(ProfilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("[Plot]\r\nScale=") + c.value + "\r\n");
        }
        w = std::make_unique<frmMain>();
        EXPECT_DOUBLE_EQ(m_plotTab()->view().ChosenScaleNm(), c.chosenNm) << c.name;
        EXPECT_EQ(m_plotTab()->view().ScaleFitted(), c.chosenNm == 0) << c.name;
    }
}

TEST_F(PicturesWindow, AfterAResetTheCoverageSaysWhatItIs)
{
    StartAt(true, false);
    Arrive(0, kGll); // the own position
    m_receptionTab()->resetButton().click();
    EXPECT_TRUE(platform::MessageBoxLog::Take().isEmpty()); // nothing kept over time yet
    EXPECT_EQ(m_receptionTab()->coverage().ShownEmptyText(), QString("No ranges heard since the reset at 10:00:00"));
    Arrive(0, kAis);
    m_receptionTab()->Refresh();
    EXPECT_EQ(m_receptionTab()->coverage().ShownEmptyText(), QString());
}
