// The target table on its own, with the Targets tab's controls and a record of what it asks
// of the window through its hooks: the run fault beside the counts, the station store's
// bound, and the store's selection.
#include "targets/TargetTable.h"

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "support/QtPrint.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Builds the table on real controls with no main window behind it, and stands in for the window
// with hooks that read or write plain fields. Member order matters: page comes first because the
// controls take its address in their constructors, and table comes last so that it is destroyed
// before the controls and the fields its hooks capture.
class TargetTableAlone : public ::testing::Test {
public:
    TargetTableAlone()
        : sort(&page, platform::ComboBox::DropDownList), target(&page, platform::ComboBox::DropDownCombo),
          track(&page, "Track"), detail(&page, platform::ComboBox::DropDownList), grid(&page), power(&page),
          statusBar(&page, {{"", "", 600, false}, {"", "", 600, false}, {"", "", 600, true}})
    {
        for (const char* s : {"MMSI", "Range", "Signal"})
            sort.AddItem(QString::fromLatin1(s));
        sort.SetListIndex(0);
        targets::TargetHooks hooks;
        // The explicit return type makes the hook yield sFault itself and not a copy, so assigning
        // sFault in a test is enough to change what the next count shows.
        hooks.runFault = [this]() -> const QString& { return sFault; };
        hooks.maxStations = [this] {
            ++iBoundAsked;
            return iMaxStations;
        };
        hooks.selectStation = [this](std::uint32_t mmsi) { selected.push_back(mmsi); };
        // A fixed 100 per character keeps widths independent of the fonts installed.
        hooks.textWidth = [](const QString& sText) { return 100.0f * sText.size(); };
        table = std::make_unique<targets::TargetTable>(targets::TargetControls{sort, target, track, detail, grid},
                                                       power, statusBar, std::move(hooks));
        table->ConnectTargetEvents();
        table->TargetGridInit(true);
    }

    // One message from start to finish: TargetUpdate enters it, TargetSort then puts it in order.
    // The date is fixed, so messages differ by time of day alone; sTime must be in the form
    // hh:mm:ss.
    void Enter(const char* sTime, qint32 lMmsi)
    {
        table->TargetUpdate(QDateTime(QDate(2024, 5, 1), QTime::fromString(QString::fromLatin1(sTime), "hh:mm:ss")),
                            lMmsi, QStringLiteral("A"), QStringLiteral("1=Position Scheduled"));
        table->TargetSort();
    }

    QStringList Stations() const
    {
        QStringList list;
        for (int i = 0; i < target.ListCount(); ++i)
            list << target.List(i);
        return list;
    }

    QWidget page;
    platform::ComboBox sort;
    platform::ComboBox target;
    platform::CheckBox track;
    platform::ComboBox detail;
    platform::FlexGrid grid;
    platform::CheckBox power;
    platform::StatusBar statusBar;
    QString sFault;
    int iMaxStations = 2;
    int iBoundAsked = 0;
    std::vector<std::uint32_t> selected;
    std::unique_ptr<targets::TargetTable> table;
};

TEST_F(TargetTableAlone, CountsShowTheRunFaultAndTheListKeepsTheStoresBound)
{
    Enter("10:00:00", 366000001);
    Enter("10:00:01", 211000002);
    EXPECT_EQ(statusBar.PanelText(2), "2 Targets, 2 Messages");
    // The fault appears with the next message entered, put before the counts and a semicolon.
    sFault = QStringLiteral("Record - disk full");
    Enter("10:00:02", 211000002);
    EXPECT_EQ(statusBar.PanelText(2), "Record - disk full; 2 Targets, 3 Messages");
    EXPECT_EQ(iBoundAsked, 2) << "the bound is asked for a new station only";

    // 211000002 was heard again at 10:00:02, so 366000001, last heard at 10:00:00, is the one to
    // go.
    Enter("10:00:03", 503000003);
    EXPECT_EQ(Stations(), QStringList({"211000002", "503000003"})) << "the station heard longest ago goes";
    iMaxStations = 3;
    Enter("10:00:04", 366000001);
    EXPECT_EQ(Stations(), QStringList({"211000002", "366000001", "503000003"})) << "the bound is read when asked";
    // Six messages have been entered by the end; dropping a station never lowered that count.
    sFault.clear();
    Enter("10:00:05", 366000001);
    EXPECT_EQ(statusBar.PanelText(2), "3 Targets, 6 Messages");
}

TEST_F(TargetTableAlone, TheUsersChoiceSelectsAndTheStoresSelectionIsFollowed)
{
    // Spaces around a number are ignored, while letters and a ten-digit number both give 0.
    for (const char* s : {"366000001", " 211000002 ", "abc", "1000000000"}) {
        target.SetText(QString::fromLatin1(s));
        table->TargetSelectEverywhere();
    }
    EXPECT_EQ(selected, (std::vector<std::uint32_t>{366000001, 211000002, 0, 0})) << "a text of no MMSI selects none";

    selected.clear();
    table->TargetFollowSelection(503000003);
    EXPECT_EQ(target.Text(), "503000003");
    table->TargetFollowSelection(0);
    EXPECT_EQ(target.Text(), "503000003") << "nothing selected leaves the target";
    EXPECT_TRUE(selected.empty()) << "following the store does not set it again";
}

} // namespace
