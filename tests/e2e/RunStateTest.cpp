// What a run knows of itself: its clock (a playback's time stands only until the next run),
// the own position (known once a fix, a typed position or a kept one is there), and its
// input devices (a lost one is an alarm at once, and its port stays watched).
#include "support/CaseName.h"
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include "core/RunFlags.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "pictures/PlotView.h"
#include "pictures/ReceptionView.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "shell/frmMain.h"
#include "stations/StationColumns.h"
#include "stations/StationStore.h"
#include "stationsview/StationModel.h"
#include "stationsview/StationsTab.h"
#include "stationsview/StationsView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>

namespace {

using stations::Column;

// 477553000 at 47°34.97'N 122°20.75'W, 106.9 nm from the fix below; 371798000 54.2 nm.
const QString kVdm477553000 = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QString kVdm371798000 = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A";
const QString kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
const QDateTime kNow(QDate(2026, 12, 18), QTime(10, 0, 0));

// The Stations tab's text of one column for a station, as the tab shows it now.
QString Shown(stations::StationsView& view, std::uint32_t mmsi, Column column)
{
    view.refresh();
    const stations::StationModel& model = view.model();
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.station(r).mmsi == mmsi)
            return model.index(r, int(column)).data().toString();
    ADD_FAILURE() << "station " << mmsi << " not shown";
    return QString();
}

class RunStatePty : public frmMainTest {
public:
    bool RealPorts() const override { return true; }
    void SetUp() override
    {
        frmMainTest::SetUp();
        platform::Clock::Set(kNow);
    }
    bool Send(testsupport::Pty& pty, const QString& sLine, short Index)
    {
        const int iBefore = lstCommData()[Index]->ListCount();
        return pty.Write((sLine + "\r\n").toLatin1())
               && testsupport::RunEventsUntil([&] { return lstCommData()[Index]->ListCount() > iBefore; });
    }
};

} // namespace

// The demo first, then a live receiver: the live run's stations age by the clock from their
// first message on, and turn stale when they should.
TEST_F(RunStatePty, AfterAPlaybackALiveRunAgesItsStationsByTheClock)
{
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("demo.txt"));
    {
        QFile f(sPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("12/17/2006 22:54:44 " + kGll + "\r\n").toLatin1());
        f.write(("12/17/2006 22:54:44 " + kVdm477553000 + "\r\n").toLatin1());
        f.write(("12/17/2006 22:54:50 " + kVdm371798000 + "\r\n").toLatin1());
    }
    platform::FileDialog::QueueAnswer(sPath);
    Toolbar()->Click("Playback Burst");
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bPlaybackBurst(); }));
    stations::StationsView& view = *m_stationsView();
    // The ended playback's time stands: its stations are 6 and 0 s old, whatever the clock says.
    EXPECT_EQ(Shown(view, 477553000, Column::Age), QStringLiteral("6"));
    EXPECT_EQ(Shown(view, 371798000, Column::Age), QStringLiteral("0"));

    testsupport::Pty receiver;
    ASSERT_TRUE(receiver.IsOpen()) << receiver.Error().toStdString();
    txtCommPort()[0]->SetText(receiver.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(Send(receiver, kVdm477553000, 0));
    ASSERT_EQ(m_stationStore().size(), 1);
    platform::Clock::Advance(5000);
    EXPECT_EQ(Shown(view, 477553000, Column::Age), QStringLiteral("5"));

    // Eleven minutes without a word: stale, by the live clock.
    platform::Clock::Advance(11 * 60 * 1000);
    tmrTime_Timer();
    EXPECT_EQ(Shown(view, 477553000, Column::Age), QStringLiteral("665"));
    const stations::Station* s = m_stationStore().find(477553000);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(m_stationStore().isStale(*s, view.model().nowMs()));
    Toolbar()->Click("Stop");
}

// The GPS on port #2 is unplugged during the run: the banner says so at once, and the port,
// still enabled, is watched for lines as before.
TEST_F(RunStatePty, ALostInputDeviceIsAnAlarmAtOnceAndItsPortStaysWatched)
{
    testsupport::Pty receiver;
    testsupport::Pty gps;
    ASSERT_TRUE(receiver.IsOpen() && gps.IsOpen());
    txtCommPort()[0]->SetText(receiver.SlavePath());
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(gps.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(Send(gps, kGll, 1));
    ASSERT_TRUE(Send(receiver, kVdm477553000, 0));
    m_reception()->CheckAlarms();
    ASSERT_EQ(m_reception()->alarmTexts(), QStringList());

    gps.CloseMaster();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !MSComm()[1]->PortOpen(); }));
    // No tick has passed, and the clock has not moved.
    EXPECT_EQ(m_reception()->alarmTexts(), QStringList{"Input #2 device lost"});
    EXPECT_EQ(m_receptionTab()->banner().text(), QStringLiteral("Input #2 device lost"));
    EXPECT_EQ(m_reception()->ports().at(1).deviceLosses, 1u);

    // A minute on, the receiver still talking: the lost port has had no line, nor a fix.
    platform::Clock::Advance(60 * 1000);
    ASSERT_TRUE(Send(receiver, kVdm477553000, 0));
    m_reception()->CheckAlarms();
    EXPECT_EQ(m_reception()->alarmTexts(),
              (QStringList{"Input #2 device lost", "No line on input #2 for 60 s", "No GPS fix for 30 s"}));

    Toolbar()->Click("Stop");
    m_reception()->CheckAlarms();
    EXPECT_EQ(m_reception()->alarmTexts(), QStringList());
}

namespace {

struct OwnPositionCase {
    const char* name;
    const char* profile; // the profile's [Gps Data] keys, nullptr: no profile
    enum { Nothing, TypeZero, Fix } action;
    bool known;
    bool coverage; // a range within what the coverage counts
};

class OwnPosition : public frmMainTest, public ::testing::WithParamInterface<OwnPositionCase> {
public:
    static std::vector<OwnPositionCase> Cases()
    {
        return {
            {"fresh folder without GPS", nullptr, OwnPositionCase::Nothing, false, false},
            {"start texts kept in the profile", "Latitude=00 00.00 N\r\nLongitude=000 00.00 W\r\n",
             OwnPositionCase::Nothing, false, false},
            {"a position kept in the profile", "Latitude=49 16.45 N\r\nLongitude=123 11.12 W\r\n",
             OwnPositionCase::Nothing, true, true},
            {"the start text's zeros typed over", nullptr, OwnPositionCase::TypeZero, true, false},
            {"a GPS fix", nullptr, OwnPositionCase::Fix, true, true},
        };
    }

protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        const OwnPositionCase& c = GetParam();
        if (c.profile) {
            w.reset();
            QFile f(ProfilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("[Gps Data]\r\n") + c.profile);
            f.close();
            w = std::make_unique<frmMain>();
        }
        platform::Clock::Set(kNow);
    }
    void Line(const QString& sLine) { Feed(0, sLine + "\r"); }

    // Whether the plot, as shown on its tab, is the picture drawn without an own position.
    bool PlotSaysNoOwnPosition()
    {
        SSTab()->SetTab(m_iReceptionTab() - 1);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        pictures::PlotView& view = m_plotTab()->view();
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        QPainter p(&expected);
        p.setFont(view.font());
        pictures::PlotPainter::Paint(p, QRectF(view.rect()), pictures::PlotScene{});
        p.end();
        return shown == expected;
    }
};

} // namespace

// Until a fix comes or the user types a position, 0°N 0°W is no own position for the
// Stations tab, the plot and the coverage; the Targets tab keeps its designed ranges.
TEST_P(OwnPosition, IsKnownOnlyOnceSet)
{
    const OwnPositionCase& c = GetParam();
    switch (c.action) {
    case OwnPositionCase::Nothing: break;
    case OwnPositionCase::TypeZero:
        SSTab()->SetTab(3);
        w->show();
        QApplication::setActiveWindow(w.get());
        txtGpsLat()->View()->setFocus();
        txtGpsLat()->SetSelStart(0);
        txtGpsLat()->SetSelLength(1);
        QTest::keyClicks(txtGpsLat()->View(), "0");
        ASSERT_EQ(txtGpsLat()->Text(), QStringLiteral("00 00.00 N"));
        break;
    case OwnPositionCase::Fix: Line(kGll); break;
    }
    chkCommEnabled()[0]->SetValue(1);
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running");
    Line(kVdm477553000);

    ASSERT_EQ(m_stationStore().size(), 1);
    const stations::Station& s = m_stationStore().at(0);
    EXPECT_EQ(s.rangeNm.has_value(), c.known);
    EXPECT_EQ(s.bearingDeg.has_value(), c.known);
    EXPECT_EQ(s.cpaNm.has_value(), c.known);
    stations::StationsView& view = *m_stationsView();
    for (Column column : {Column::Range, Column::Bearing, Column::Cpa})
        EXPECT_EQ(Shown(view, s.mmsi, column).isEmpty(), !c.known) << int(column);
    EXPECT_EQ(Shown(view, s.mmsi, Column::Tcpa), QString()); // moored: never closer
    const reception::Coverage::Sectors& coverage = m_reception()->stats().coverage().AllTime();
    EXPECT_EQ(std::any_of(coverage.begin(), coverage.end(), [](double nm) { return nm > 0; }), c.coverage);
    // The designed table ranges from the boxes as they stand, 0°N 0°W included.
    EXPECT_FALSE(grdTargetData()->TextMatrix(1, 8).isEmpty());

    EXPECT_EQ(PlotSaysNoOwnPosition(), !c.known);
    if (c.known)
        return;
    // The first fix makes it known: ranges, the plot and the coverage follow.
    Line(kGll);
    Line(kVdm477553000);
    EXPECT_TRUE(m_stationStore().at(0).rangeNm.has_value());
    EXPECT_EQ(Shown(view, s.mmsi, Column::Range), QStringLiteral("106.8"));
    EXPECT_GT(m_reception()->stats().coverage().AllTime()[16], 100.0);
    EXPECT_FALSE(PlotSaysNoOwnPosition());
}
INSTANTIATE_TEST_SUITE_P(OwnPosition, OwnPosition, ::testing::ValuesIn(OwnPosition::Cases()), testsupport::NamedCase());
