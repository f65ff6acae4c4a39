// The window as it first shows, before any profile or run changes it.
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "shell/frmMain.h"
#include "support/frmMainTest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace {

using DesignState = frmMainTest;

// Keys are read by position to fix the order of the buttons, and then everything else about a
// button is looked up by its key, since two buttons share the caption "Playback" and only the key
// and the tip tell them apart.
TEST_F(DesignState, CaptionToolbarTabsAndStatusBar)
{
    EXPECT_EQ(w->windowTitle(), "Marvolt");

    struct Button {
        const char* key;
        const char* caption;
        const char* tip;
    };
    const Button buttons[] = {{"Start", "Start", "Start"},
                              {"Stop", "Stop", "Stop"},
                              {"Record", "Record", "Record Data"},
                              {"Playback", "Playback", "Playback - Real Time"},
                              {"Playback Burst", "Playback", "Playback - Burst Mode"}};
    // Stops the test on a wrong count, because the loop below indexes Keys() up to 4 and would run
    // past a shorter list.
    ASSERT_EQ(Toolbar()->Keys().size(), 5);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const Button& b = buttons[i];
        EXPECT_EQ(Toolbar()->Keys()[static_cast<int>(i)], b.key);
        EXPECT_EQ(Toolbar()->ButtonCaption(b.key), b.caption) << b.key;
        EXPECT_EQ(Toolbar()->ButtonTip(b.key), b.tip) << b.key;
        EXPECT_FALSE(Toolbar()->Action(b.key)->icon().isNull()) << b.key;
        EXPECT_TRUE(Toolbar()->Action(b.key)->isCheckable()) << b.key;
    }

    // A caption's place here is its tab's index, counted from 0. Other tests select tabs by that
    // number (6 for Diagram, 9 for Timing), so reordering the tabs breaks them as well as this
    // list.
    const QStringList tabs = {"Input",   "Receiver", "AIS",  "GPS",    "Targets", "Messages",
                              "Diagram", "About",    "Spec", "Timing", "Output"};
    // The designed tabs first; the parts beside the designed window come after them.
    ASSERT_GE(SSTab()->Tabs(), 11);
    // Runs to 11 and not to Tabs(), as tabs past the designed ones have no entry in the list.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(SSTab()->TabCaption(i), tabs[i]);
    // The window opens on index 6, "Diagram", not on the first tab. A test that needs a switch to
    // the Diagram has to leave it first.
    EXPECT_EQ(SSTab()->Tab(), 6);

    struct Panel {
        const char* text;
        const char* tip;
        double width;
    };
    const Panel panels[] = {{"Stopped", "State", 1050},
                            {"", "Status", 1440},
                            {"00:00", "#1, Time since Last Message", 600},
                            {"00:00", "#2, Time since Last Message", 600},
                            {"00:00:00", "Time", 800}};
    ASSERT_EQ(StatusBar()->PanelCount(), 5);
    // Panels are numbered from 1 and the array from 0: panel 1 is checked against panels[0]
    // ("Stopped") and panel 5 against panels[4] ("00:00:00").
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(StatusBar()->PanelText(i), panels[i - 1].text) << i;
        EXPECT_EQ(StatusBar()->PanelTip(i), panels[i - 1].tip) << i;
        EXPECT_EQ(StatusBar()->PanelWidth(i), panels[i - 1].width) << i;
    }
}

// The state before any run: Start and both playbacks can be clicked, Stop and Record cannot.
TEST_F(DesignState, StoppedStateAfterLoad)
{
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Start"));
    EXPECT_FALSE(Toolbar()->ButtonEnabled("Stop"));
    // A button's value is separate from its being enabled: Stop is set, marking the current state,
    // although it is disabled.
    EXPECT_EQ(Toolbar()->ButtonValue("Stop"), 1);
    EXPECT_FALSE(Toolbar()->ButtonEnabled("Record"));
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Playback"));
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Playback Burst"));
    EXPECT_FALSE(tmrComm()->Enabled());
    EXPECT_TRUE(tmrTime()->Enabled());
    // The interval is held apart from the running state, so the stopped tmrComm reports 1000 just
    // as the running tmrTime does.
    EXPECT_EQ(tmrComm()->Interval(), 1000);
    EXPECT_EQ(tmrTime()->Interval(), 1000);
}

TEST_F(DesignState, TextBoxes)
{
    // The box pointers are borrowed from the window's smart pointers and are good only while the
    // fixture keeps the window.
    struct Box {
        const char* name;
        platform::TextBox* box;
        const char* text;
        const char* tip;
    };
    // Texts and tips must match to the character, including the space that ends the channel tip
    // and the double space in "Setting  Interval". The timing values fit their own tip: a span of
    // 360 holds 12 periods of 30 and 10 of 36, both whole. The Timing tab's first drawing is
    // expected to show 50% for these values, so changing one here affects those tests too.
    const Box boxes[] = {
        {"txtCommPort(0)", txtCommPort()[0].get(), "6", "#1, Comm Port"},
        {"txtCommSettings(0)", txtCommSettings()[0].get(), "38400,n,8,1", "#1, Comm Settings"},
        {"txtCommPort(1)", txtCommPort()[1].get(), "5", "#2, Comm Port"},
        {"txtCommSettings(1)", txtCommSettings()[1].get(), "4800,n,8,1", "#2, Comm Settings"},
        {"txtRxNasaChannel", txtRxNasaChannel().get(), "S", "A = Ch 1, B = Ch 2, S = Alternate (default) "},
        {"txtRxNasaInterval", txtRxNasaInterval().get(), "3", "Threshold Setting  Interval (Sec), 1-7, 3=Default"},
        {"txtGpsLat", txtGpsLat().get(), "00 00.00 N", "Latitude"},
        {"txtGpsLon", txtGpsLon().get(), "000 00.00 W", "Longitude"},
        {"txtTimingRateTx", txtTimingRateTx().get(), "30", "Transmitter Rate (seconds/message)"},
        {"txtTimingRateRc", txtTimingRateRc().get(), "36", "Receiver Alternating Rate (seconds/channel)"},
        {"txtTimingTimeSpan", txtTimingTimeSpan().get(), "360",
         "Time Span (seconds), should be multiple of Tx Rate and Rc Alternating Rate"},
        {"txtOutputPort", txtOutputPort().get(), "6", "Output Comm Port"},
        {"txtOutputSettings", txtOutputSettings().get(), "38400,n,8,1", "Output Comm Settings"},
    };
    for (const Box& b : boxes) {
        EXPECT_EQ(b.box->Text(), b.text) << b.name;
        // Reads the Qt widget itself, so a text kept in the wrapper but not shown would fail.
        EXPECT_EQ(b.box->View()->text(), b.text) << b.name;
        EXPECT_EQ(b.box->ToolTipText(), b.tip) << b.name;
    }
    // The limits equal the lengths of the initial texts: "00 00.00 N" has 10 characters, and the
    // longitude, with three digits of degrees, has 11.
    EXPECT_EQ(txtGpsLat()->MaxLength(), 10);
    EXPECT_EQ(txtGpsLon()->MaxLength(), 11);
}

TEST_F(DesignState, CheckBoxesCombosListsAndButtons)
{
    struct Check {
        const char* name;
        platform::CheckBox* box;
        int value;
        const char* caption;
        const char* tip;
    };
    // The tip "#1, Enabled" appears on two different boxes, so a failure is identified by the name
    // and not by the tip.
    const Check checks[] = {
        {"chkCommEnabled(0)", chkCommEnabled()[0].get(), 1, "", "#1, Enabled"},
        {"chkCommEnabled(1)", chkCommEnabled()[1].get(), 0, "", "#2, Enabled"},
        {"chkRxNasaPower", chkRxNasaPower().get(), 1, "Convert to dBm", "Convert Signal Level to dBm"},
        {"chkTargetTrack", chkTargetTrack().get(), 0, "Track", "Track Selected Target"},
        {"chkOutputEnabled", chkOutputEnabled().get(), 0, "", "#1, Enabled"},
        {"chkOutputRMC", chkOutputRMC().get(), 0, "RMC from GLL", "Create RMC Data from GLL Data"},
    };
    for (const Check& c : checks) {
        EXPECT_EQ(c.box->Value(), c.value) << c.name;
        EXPECT_EQ(c.box->Caption(), c.caption) << c.name;
        EXPECT_EQ(c.box->ToolTipText(), c.tip) << c.name;
    }

    // Collects the entries in list order, so one comparison covers their number, order and
    // spelling.
    auto items = [](const platform::ComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.ListCount(); ++i)
            out << c.List(i);
        return out;
    };
    EXPECT_EQ(items(*cmbTargetSort()), QStringList({"MMSI", "Range", "Signal"}));
    EXPECT_EQ(items(*cmbTargetDetail()), QStringList({"None", "Lat/Lon", "Speed", "Missing", "All"}));
    // -1 means that no entry is chosen; "None" is a real entry and would give 0.
    EXPECT_EQ(cmbTargetDetail()->ListIndex(), -1);
    EXPECT_EQ(cmbTargetTarget()->ListCount(), 0);
    EXPECT_EQ(cmbTargetTarget()->Text(), "");
    EXPECT_EQ(cmbTargetSort()->ComboStyle(), platform::ComboBox::DropDownList);
    EXPECT_EQ(cmbTargetTarget()->ComboStyle(), platform::ComboBox::DropDownCombo);
    EXPECT_EQ(cmbTargetSort()->ToolTipText(), "Sort Targets Criteria");
    EXPECT_EQ(cmbTargetTarget()->ToolTipText(), "Selected Target");
    EXPECT_EQ(cmbTargetDetail()->ToolTipText(), "Detail Data");

    struct List {
        const char* name;
        platform::ListBox* list;
        bool multi;
        const char* tip;
    };
    // The lists whose tips speak of highlighted lines allow several selected lines at once, which
    // the highlighting of more than one line needs. The output list does too, while the three
    // lists of decoded data do not.
    const List lists[] = {
        {"lstCommData(0)", lstCommData()[0].get(), true, "#1, NEMA 0183 Data, Highlighted indicates Decoded Data"},
        {"lstCommData(1)", lstCommData()[1].get(), true, "#2, NEMA 0183 Data, Highlighted indicates Decoded Data"},
        {"lstRxData", lstRxData().get(), false, "Receiver Data"},
        {"lstAisData", lstAisData().get(), false, "AIS Data"},
        {"lstGpsData", lstGpsData().get(), false, "GPS Data"},
        {"lstOutputData", lstOutputData().get(), true, "Output NEMA 0183 Data"},
    };
    for (const List& l : lists) {
        EXPECT_EQ(l.list->ListCount(), 0) << l.name;
        EXPECT_EQ(l.list->MultiSelect(), l.multi) << l.name;
        EXPECT_EQ(l.list->ToolTipText(), l.tip) << l.name;
    }

    EXPECT_EQ(cmdRxNasaChannel()->Caption(), "Set");
    EXPECT_EQ(cmdRxNasaChannel()->ToolTipText(), "Set Channel");
    EXPECT_EQ(cmdRxNasaInterval()->Caption(), "Set");
    EXPECT_EQ(cmdRxNasaInterval()->ToolTipText(), "Set Interval");
    EXPECT_EQ(cmdTimingApply()->Caption(), "Apply");
    EXPECT_EQ(frmRxNasa()->Caption(), "NASA AIS Engine");
    EXPECT_EQ(lblAboutTitle()->Caption(), "Marvolt");
    EXPECT_TRUE(lblAboutTitle()->View()->font().bold());
    // pointSize() returns -1 for a font sized in pixels, so this also requires the size to be set
    // in points.
    EXPECT_EQ(lblAboutTitle()->View()->font().pointSize(), 12);
}

TEST_F(DesignState, FixedCaptionsAndTimingLabels)
{
    QStringList captions;
    // Gathers the captions without their positions: the check below asks only that each text
    // occurs at least once, in whatever order, and further labels do no harm.
    for (const auto& l : m_labels())
        captions << l->Caption();
    for (const char* s : {"Comm:", "Settings:", "Ch:", "Int:", "19=1uV=-107dBm", "29=10 uV=-87dBm", "40=100uV=-67dBm",
                          "A = VHF 87 161.975 MHz", "B = VHF 88 162.025 MHz", "Lat:", "Lon:", "Tx Rate",
                          "Rc Alternating Rate", "Time Span"})
        EXPECT_TRUE(captions.contains(s)) << s;

    // In these label arrays index 1 is the row's name, 2 its percentage and 3, used for the
    // alternating row, the explanation under the rows.
    EXPECT_EQ(lblTimingChA()[1]->Caption(), "Ch A");
    EXPECT_EQ(lblTimingChB()[1]->Caption(), "Ch B");
    EXPECT_EQ(lblTimingChAlternate()[1]->Caption(), "Ch Alternating");
    EXPECT_EQ(lblTimingChA()[2]->ToolTipText(), "Percentage of  Messages for Channel A");
    EXPECT_EQ(lblTimingChB()[2]->ToolTipText(), "Percentage of Messages for Channel B");
    EXPECT_EQ(lblTimingChAlternate()[2]->ToolTipText(), "Percentage of Total Messages for Alternating Channel");
    struct Geometry {
        platform::Label* label;
        double left, top, width, height;
    };
    // Rows lie 480 apart (tops 0, 480, 960), and the explanation starts at 1440, which is 3 * 480,
    // just below the third. ReferenceViewsTest builds its own Timing tab from the same numbers, so
    // a change of layout has to be made there too.
    for (const Geometry& g :
         {Geometry{lblTimingChA()[1].get(), 0, 0, 1035, 255}, Geometry{lblTimingChB()[1].get(), 0, 480, 1035, 255},
          Geometry{lblTimingChAlternate()[1].get(), 0, 960, 1035, 255},
          Geometry{lblTimingChA()[2].get(), 6360, 0, 375, 255},
          Geometry{lblTimingChAlternate()[3].get(), 960, 1440, 5295, 735}}) {
        EXPECT_EQ(g.label->Left(), g.left) << g.label->Caption().toStdString();
        EXPECT_EQ(g.label->Top(), g.top);
        EXPECT_EQ(g.label->Width(), g.width);
        EXPECT_EQ(g.label->Height(), g.height);
    }
}

TEST_F(DesignState, FileDialogDefaults)
{
    // The default extension and the filter's pattern, the part after the bar, both name .txt; the
    // file name is compared with its capital T.
    EXPECT_EQ(cdlComm()->DefaultExt, ".txt");
    EXPECT_EQ(cdlComm()->FileName, "Marvolt.Txt");
    EXPECT_EQ(cdlComm()->Filter, "Text (*.txt)|*.txt");
}

} // namespace
