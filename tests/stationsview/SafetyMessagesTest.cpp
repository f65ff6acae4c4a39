// The Stations tab's view on its own, over a store fed with encoded messages: the safety
// messages pane (order, columns, a row selecting its sender), the colours of distress rows
// over the dangerous and stale ones, and the details pane's distress line.
#include "stationsview/SafetyMessages.h"
#include "stationsview/StationModel.h"
#include "stationsview/StationsTab.h"
#include "stationsview/StationsView.h"
#include "support/frmMainTest.h"

#include "core/AisDataFields.h"
#include "platform/BasicControls.h"
#include "shell/frmMain.h"
#include "sim/AisEncode.h"
#include "stations/StationColours.h"
#include "support/CaseName.h"
#include "support/QtPrint.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace stations;

namespace {

// 2023-11-14 22:13:20 in the store's clock.
constexpr qint64 kT0 = 1'700'000'000'000;

class SafetyView : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.setOwnShip(49.2, -123.5, 0.0, 0.0);
        view.resize(900, 600);
        view.show();
    }
    void Add(const core::AisBitWriter& bits, qint64 timeMs)
    {
        const core::AisBuffer buffer = core::AisEncodeBuffer(bits);
        core::AisDecoded m;
        core::AisDecodeFields(buffer, m);
        store.addMessage(m, timeMs, 0, u'B');
        now = timeMs;
    }
    void Named(std::uint32_t mmsi, const char* name, qint64 timeMs)
    {
        core::AisStaticVoyage v;
        v.lMmsi = mmsi;
        v.sName = QString::fromLatin1(name);
        Add(core::AisEncodeStaticVoyage(v), timeMs);
    }
    // A class A report at 49.2 N plus dNorth minutes of latitude, heading south at 12 kn.
    void Position(std::uint32_t mmsi, int status, double dNorth, qint64 timeMs)
    {
        core::AisPositionA p;
        p.lMmsi = mmsi;
        p.iNavStatus = status;
        p.lLatitude = core::AisCoordinateRaw(49.2 + dNorth / 60);
        p.lLongitude = core::AisCoordinateRaw(-123.5);
        p.iSog = core::AisSogRaw(12);
        p.iCog = core::AisCogRaw(180);
        Add(core::AisEncodePositionA(p), timeMs);
    }
    QString Cell(int row, int column) const { return view.safetyPane()->model().index(row, column).data().toString(); }
    int RowOf(std::uint32_t mmsi) const
    {
        for (int r = 0; r < view.model().rowCount(); ++r)
            if (view.model().station(r).mmsi == mmsi)
                return r;
        return -1;
    }

    StationStore store;
    qint64 now = kT0;
    StationsView view{store, [this] { return now; }};
};

} // namespace

TEST_F(SafetyView, NewestFirstAndARowSelectsItsSender)
{
    Named(316001234, "COAST RUNNER", kT0);
    Named(235009000, "SEA WIND", kT0);
    Add(core::AisEncodeSafetyAddressed(316001234, 1, 235009000, false, QStringLiteral("KEEP CLEAR")), kT0 + 1000);
    Add(core::AisEncodeSafetyAddressed(235009000, 2, 244820000, false, QStringLiteral("ROGER")), kT0 + 2000);
    Add(core::AisEncodeSafetyBroadcast(2320001, QStringLiteral("NAVIGATIONAL WARNING")), kT0 + 3000);
    view.refresh();

    const SafetyMessageModel& model = view.safetyPane()->model();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(view.safetyPane()->title()->text(), QStringLiteral("Safety messages: 3"));
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Time", "MMSI", "Name", "To", "Text"}));
    const QStringList rows[] = {
        {"2023-11-14 22:13:23", "2320001", "", "", "NAVIGATIONAL WARNING"},
        {"2023-11-14 22:13:22", "235009000", "SEA WIND", "244820000", "ROGER"},
        {"2023-11-14 22:13:21", "316001234", "COAST RUNNER", "235009000 SEA WIND", "KEEP CLEAR"},
    };
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << Cell(r, c);
        EXPECT_EQ(cells, rows[r]) << "row " << r;
    }

    // A name heard later shows at the next update.
    Named(244820000, "FAR AWAY", kT0 + 4000);
    view.refresh();
    EXPECT_EQ(Cell(1, SafetyMessageModel::To), QStringLiteral("244820000 FAR AWAY"));

    QTableView& table = *view.safetyPane()->table();
    const QRect rect = table.visualRect(model.index(2, SafetyMessageModel::Text));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(store.selected(), 316001234u);
    EXPECT_TRUE(view.details()->toPlainText().contains(QStringLiteral("Name: COAST RUNNER")));
    EXPECT_EQ(view.table()->currentIndex().siblingAtColumn(int(Column::Mmsi)).data().toString(),
              QStringLiteral("316001234"))
        << "the station table follows";

    // Another view selects another station; a click on the same row selects its sender again.
    store.setSelected(2320001);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(store.selected(), 316001234u);

    // The pane lies under the table and the details pane.
    EXPECT_EQ(view.safetySplitter()->orientation(), Qt::Vertical);
    EXPECT_EQ(view.safetySplitter()->widget(0), view.splitter());
    EXPECT_EQ(view.safetySplitter()->widget(1), view.safetyPane());

    // Its height is kept with the tab's layout; a damaged value leaves it.
    view.safetySplitter()->setSizes({400, 150});
    const QList<int> sizes = view.safetySplitter()->sizes();
    std::map<QString, QString> settings;
    for (const auto& [sKey, sValue] : view.layoutSettings())
        settings[sKey] = sValue;
    StationsView fresh(store, [this] { return now; });
    fresh.resize(900, 600);
    fresh.show();
    const auto read = [&](const QString& sKey) -> std::optional<QString> {
        const auto it = settings.find(sKey);
        return it == settings.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    fresh.applyLayoutSettings(read);
    EXPECT_EQ(fresh.safetySplitter()->sizes(), sizes);
    settings[QStringLiteral("Safety Splitter")] = QStringLiteral("0,100");
    fresh.applyLayoutSettings(read);
    EXPECT_EQ(fresh.safetySplitter()->sizes(), sizes);

    // A tab never shown keeps what the profile said: its splitters were never laid out.
    StationsView unseen(store, [this] { return now; });
    const auto saved = [&unseen](const QString& sKey) {
        for (const auto& [k, v] : unseen.layoutSettings())
            if (k == sKey)
                return v;
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(saved(QStringLiteral("Splitter")), QString());
    EXPECT_EQ(saved(QStringLiteral("Safety Splitter")), QString());
    settings[QStringLiteral("Splitter")] = QStringLiteral("700,300");
    settings[QStringLiteral("Safety Splitter")] = QStringLiteral("500,120");
    unseen.applyLayoutSettings(read);
    EXPECT_EQ(saved(QStringLiteral("Splitter")), QStringLiteral("700,300"));
    EXPECT_EQ(saved(QStringLiteral("Safety Splitter")), QStringLiteral("500,120"));
}

// Distress rows wear their own colours over the dangerous and stale ones; the details pane
// says the state and when it was raised.
TEST_F(SafetyView, DistressRowsAndDetails)
{
    struct Case {
        const char* name;
        std::uint32_t mmsi;
        int status;
        StationColour background;
        QColor foreground;
    };
    const Case cases[] = {
        {"active device", 970111001, 14, kDistressColour, QColor(255, 255, 255)},
        {"test device", 972111002, 15, kDistressTestColour, QColor(Qt::black)},
        {"idle device", 974111003, 0, kDistressDeviceColour, QColor(Qt::black)},
        {"vessel in distress", 316001234, 14, kDistressColour, QColor(255, 255, 255)},
    };
    // Every one of them 0.2 nm north closing at 12 kn: dangerous were it not in distress.
    for (const Case& c : cases)
        Position(c.mmsi, c.status, 0.2, kT0);
    Position(235009000, 0, 0.2, kT0); // the same, no distress: red text
    view.refresh();
    for (const Case& c : cases) {
        const int r = RowOf(c.mmsi);
        ASSERT_GE(r, 0) << c.name;
        const QModelIndex index = view.model().index(r, 0);
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(),
                  QColor(c.background.iRed, c.background.iGreen, c.background.iBlue))
            << c.name;
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(), c.foreground) << c.name;
    }
    const QModelIndex plain = view.model().index(RowOf(235009000), 0);
    ASSERT_TRUE(store.isDangerous(view.model().station(plain.row())));
    EXPECT_FALSE(plain.data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(plain.data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(kDangerousColour.iRed, kDangerousColour.iGreen, kDangerousColour.iBlue));

    // Stale: the device keeps its colour.
    now = kT0 + 700 * 1000;
    view.refresh();
    EXPECT_EQ(view.model().index(RowOf(970111001), 0).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));

    store.setSelected(970111001);
    view.refresh();
    const QString details = view.details()->toPlainText();
    EXPECT_TRUE(details.contains(QStringLiteral("Class: AIS-SART\nDistress: active, raised 2023-11-14 22:13:20")))
        << details.toStdString();
    store.setSelected(972111002);
    view.refresh();
    EXPECT_TRUE(view.details()->toPlainText().contains(QStringLiteral("Distress: test, raised")));
    store.setSelected(974111003);
    view.refresh();
    EXPECT_FALSE(view.details()->toPlainText().contains(QStringLiteral("Distress")));
    EXPECT_EQ(view.model().index(RowOf(974111003), int(Column::Class)).data().toString(), QStringLiteral("EPIRB"));
}

namespace {
class SafetyWindow : public frmMainTest {};
} // namespace

// Through the window as a receiver sends them: a five-slot type 12 in three sentences
// reaches the pane whole, and a SART's report makes a distress row.
TEST_F(SafetyWindow, LongMessageAndSartThroughTheReceiverPort)
{
    w->show();
    QString sLong;
    for (int i = 0; i < 156; ++i)
        sLong += QChar(u'A' + i % 26);
    const QStringList sentences =
        core::AisVdmSentences(core::AisEncodeSafetyAddressed(2320001, 0, 316001234, false, sLong), u'A', 2);
    ASSERT_EQ(sentences.size(), 3);
    core::AisPositionA p;
    p.lMmsi = 970111001;
    p.iNavStatus = 14;
    for (const QString& sSentence : sentences + core::AisVdmSentences(core::AisEncodePositionA(p), u'B', 0))
        Feed(0, sSentence + "\r");
    stations::StationsView& view = *m_stationsView();
    view.refresh();
    ASSERT_EQ(view.safetyPane()->model().rowCount(), 1);
    EXPECT_EQ(view.safetyPane()->model().index(0, SafetyMessageModel::Text).data().toString(), sLong);
    const stations::Station* sart = w->stationStore().find(970111001);
    ASSERT_NE(sart, nullptr);
    EXPECT_EQ(sart->stationClass, StationClass::AisSart);
    EXPECT_EQ(sart->distress, Distress::Active);
}
