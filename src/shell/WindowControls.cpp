// The window's fixed composition: every control with its designed position (twips),
// caption, tip and initial value.
#include "shell/WindowControls.h"

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/PictureBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "shell/Icons.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

using namespace platform;

namespace {
// Designed client area and bars (twips).
constexpr double kClientWidth = 8220;
// The heights fit together: the toolbar ends at 30 + 420 = 450, the tabs run from 480 to 4200, and
// the status bar starts at 4635 - 375 = 4260. A change to one of them needs the others checked.
constexpr double kClientHeight = 4635;
constexpr double kToolbarHeight = 420;
constexpr double kStatusBarHeight = 375;
constexpr double kTextHeight = 285;
// Height of each box NewCheck makes, and also the width passed for the boxes without a caption.
constexpr double kCheckSize = 255;

// The caller owns the returned box. Positions are twips inside the given parent, and the height is
// fixed so that the text boxes line up in a row.
std::unique_ptr<TextBox> NewText(QWidget* parent, const QString& sText, const QString& sTip, double dLeft, double dTop,
                                 double dWidth)
{
    auto box = std::make_unique<TextBox>(parent);
    box->SetText(sText);
    box->SetToolTipText(sTip);
    box->Move(dLeft, dTop, dWidth, kTextHeight);
    return box;
}

// The value is set before the caller holds the box, so a handler connected afterwards does not see
// this first change.
std::unique_ptr<CheckBox> NewCheck(QWidget* parent, const QString& sCaption, int iValue, const QString& sTip,
                                   double dLeft, double dTop, double dWidth)
{
    auto box = std::make_unique<CheckBox>(parent, sCaption);
    box->SetValue(iValue);
    box->SetToolTipText(sTip);
    box->Move(dLeft, dTop, dWidth, kCheckSize);
    return box;
}

// bMulti is on for the raw sentence lists of the Input and Output tabs, and off for the receiver,
// AIS and GPS lists.
std::unique_ptr<ListBox> NewList(QWidget* parent, bool bMulti, const QString& sTip, double dLeft, double dTop,
                                 double dWidth, double dHeight)
{
    auto list = std::make_unique<ListBox>(parent, bMulti);
    list->SetToolTipText(sTip);
    list->Move(dLeft, dTop, dWidth, dHeight);
    return list;
}
} // namespace

namespace shell {

// Defaulted here, where the control headers are included: destroying a unique_ptr member needs its
// complete type.
WindowControls::WindowControls() = default;
WindowControls::~WindowControls() = default;

// m_labels owns the label, so callers must not delete the returned pointer. It stays valid as more
// labels are added, because a growing vector moves the unique_ptrs and not the labels they point
// to.
Label* WindowControls::AddLabel(QWidget* parent, const QString& sCaption, double dLeft, double dTop, double dWidth,
                                double dHeight)
{
    m_labels.push_back(std::make_unique<Label>(parent, sCaption));
    m_labels.back()->Move(dLeft, dTop, dWidth, dHeight);
    return m_labels.back().get();
}

// Makes the visible controls from the outside in: the client widget, then the bars and tabs on it,
// then each tab's page. The toolbar and status bar get their places later, when ComposeFinish
// calls PlaceClientArea.
void WindowControls::ComposeWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("Marvolt"));
    window.setWindowIcon(shell::AppIcon());
    // The window is designed in twips for an 8-point font; larger system fonts would clip
    // the designed captions, so the family stays the platform's and the size is 8 points.
    QFont designFont = window.font();
    designFont.setPointSizeF(8);
    // Has to come before the tabs are composed, since ComposeGpsTab copies its point size from the
    // window's font.
    window.setFont(designFont);

    m_client = NewContainer(&window);
    // QMainWindow takes ownership of its central widget, so m_client is not deleted by this class.
    window.setCentralWidget(m_client);

    // A plain Qt child, owned and deleted by m_client, unlike the controls held by unique_ptr.
    lnMenu = new QFrame(m_client);
    lnMenu->setFrameShape(QFrame::HLine);
    lnMenu->setFrameShadow(QFrame::Sunken);

    std::vector<Toolbar::ButtonSpec> buttons;
    // Each entry is key, caption and tip. The key also picks the icon, and it is what tells the
    // two buttons captioned "Playback" apart.
    for (const auto& [key, caption, tip] :
         std::initializer_list<std::array<const char*, 3>>{{"Start", "Start", "Start"},
                                                           {"Stop", "Stop", "Stop"},
                                                           {"Record", "Record", "Record Data"},
                                                           {"Playback", "Playback", "Playback - Real Time"},
                                                           {"Playback Burst", "Playback", "Playback - Burst Mode"}})
        buttons.push_back({key, caption, tip, shell::ToolbarIcon(key)});
    Toolbar = std::make_unique<platform::Toolbar>(m_client, buttons);

    // The order here fixes the page numbers: the Page(0) to Page(10) calls below and SetTab(6) in
    // ComposeFinish rely on it. A name inserted in the middle shifts the ones after it, and those
    // numbers must follow.
    const QStringList tabs = {"Input",   "Receiver", "AIS",  "GPS",    "Targets", "Messages",
                              "Diagram", "About",    "Spec", "Timing", "Output"};
    SSTab = std::make_unique<TabControl>(m_client, tabs);
    SSTab->Move(120, 480, 7935, 3720);

    // Panels are addressed by number, as when stationsClear writes the run fault to panel 2, so
    // keep their order.
    StatusBar = std::make_unique<platform::StatusBar>(
        m_client, std::vector<platform::StatusBar::PanelSpec>{{"Stopped", "State", 1050, false},
                                                              {"", "Status", 1440, true},
                                                              {"00:00", "#1, Time since Last Message", 600, false},
                                                              {"00:00", "#2, Time since Last Message", 600, false},
                                                              {"00:00:00", "Time", 800, false}});

    ComposeInputTab(SSTab->Page(0));
    ComposeReceiverTab(SSTab->Page(1));
    ComposeAisTab(SSTab->Page(2));
    // This tab takes the window for its font size; the Diagram and Timing tabs take it for its
    // background colour.
    ComposeGpsTab(SSTab->Page(3), window);
    ComposeTargetsTab(SSTab->Page(4));
    ComposeMessagesTab(SSTab->Page(5));
    ComposeDiagramTab(SSTab->Page(6), window);
    ComposeAboutTab(SSTab->Page(7));
    ComposeSpecTab(SSTab->Page(8));
    ComposeTimingTab(SSTab->Page(9), window);
    ComposeOutputTab(SSTab->Page(10));
}

// The parts without a place on a page: serial ports, the file dialog and the timers. The ports and
// timers get the window as their parent object.
void WindowControls::ComposeNonVisual(QObject& window)
{
    for (auto& port : MSComm)
        port = std::make_unique<SerialComm>(&window);
    MSCommOutput = std::make_unique<SerialComm>(&window);
    // Set for the output port alone; the two input ports keep the class's own threshold and role.
    MSCommOutput->SetRThreshold(0);
    MSCommOutput->SetRole(platform::CommRole::Output);

    cdlComm = std::make_unique<FileDialog>();
    cdlComm->DefaultExt = QStringLiteral(".txt");
    cdlComm->FileName = QStringLiteral("Marvolt.Txt");
    cdlComm->Filter = QStringLiteral("Text (*.txt)|*.txt");

    // More than a tick source: the web view's status reads "Running" while this timer is enabled
    // and no playback is on. Stopping it for another purpose would change that report.
    tmrComm = std::make_unique<Timer>(&window, 1000);
    tmrComm->SetEnabled(true);
    tmrTime = std::make_unique<Timer>(&window, 1000);
    tmrTime->SetEnabled(true);
}

// Call it after ComposeWindow, as it uses the tab control, the client widget and both bars.
void WindowControls::ComposeFinish(QMainWindow& window)
{
    // Page 6 is "Diagram" in the tab list, counting from 0.
    SSTab->SetTab(6);

    // The designed client area is also the smallest at which every tab stays usable.
    const QSize client(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    window.setMinimumSize(client);
    window.resize(client);
    // Called directly because Qt holds back the resize event of a window that is not yet shown,
    // and the bars have had no place until now.
    PlaceClientArea();
}

// Fits the line and both bars to the client's present size, and so has to run again whenever that
// size changes. The status bar is measured from the bottom edge: a client 5000 twips high puts its
// top at 5000 - 375 = 4625. The tab control keeps its place.
void WindowControls::PlaceClientArea()
{
    // A resize can arrive before ComposeWindow has made the client, and then there is nothing to
    // place.
    if (!m_client)
        return;
    const double dWidth = PixelsToTwips(m_client->width());
    const double dHeight = PixelsToTwips(m_client->height());
    // In pixels, since this is a bare QFrame and not one of the twip-based controls. It is drawn
    // four times as wide as the client, and the lower bound of 1 keeps the width at 4 or more when
    // the client has none yet.
    lnMenu->setGeometry(0, 0, std::max(m_client->width(), 1) * 4, 2);
    // The 30 twips above the toolbar leave room for the line, whose 2 pixels are 30 twips at 96
    // dpi.
    Toolbar->Move(0, 30, dWidth, kToolbarHeight);
    StatusBar->Move(0, dHeight - kStatusBarHeight, dWidth, kStatusBarHeight);
}

void WindowControls::ComposeInputTab(QWidget* page)
{
    // Port #1 on the left, port #2 on the right: a check box, the port and its settings.
    const double kPortLeft[2] = {120, 3960};
    // Both ports share one set of offsets from their left edge: the port box is at x + 360 and the
    // settings at x + 1080, thus 480 and 1200 for #1, 4320 and 5040 for #2. The index is the same
    // one used for MSComm, while the tips count from 1.
    for (short i = 0; i < 2; ++i) {
        const QString sNo = QStringLiteral("#%1, ").arg(i + 1);
        const double x = kPortLeft[i];
        m_lblCommPort[i] = AddLabel(page, QStringLiteral("Comm:"), x + 360, 480, 615, 255);
        m_lblCommSettings[i] = AddLabel(page, QStringLiteral("Settings:"), x + 1080, 480, 1335, 255);
        // Port #1 starts enabled and port #2 does not.
        chkCommEnabled[i] = NewCheck(page, QString(), i == 0 ? 1 : 0, sNo + "Enabled", x, 750, kCheckSize);
        txtCommPort[i] = NewText(page, i == 0 ? "6" : "5", sNo + "Comm Port", x + 360, 720, 615);
        txtCommPort[i]->ShowStartWhenLeft();
        txtCommPort[i]->ShowTextInTip();
        txtCommSettings[i] =
            NewText(page, i == 0 ? "38400,n,8,1" : "4800,n,8,1", sNo + "Comm Settings", x + 1080, 720, 1335);
    }
    // List i shows port i, so these two must stay in the order of the check boxes and ports above.
    lstCommData[0] =
        NewList(page, true, "#1, NEMA 0183 Data, Highlighted indicates Decoded Data", 120, 1080, 5415, 450);
    lstCommData[1] =
        NewList(page, true, "#2, NEMA 0183 Data, Highlighted indicates Decoded Data", 120, 1800, 5415, 450);
    for (auto& list : lstCommData)
        list->SetMonospace(true);
}

void WindowControls::ComposeReceiverTab(QWidget* page)
{
    frmRxNasa = std::make_unique<Frame>(page, QStringLiteral("NASA AIS Engine"));
    frmRxNasa->Move(3960, 480, 1695, 2240);
    // Controls made on this container are placed relative to the frame, so the group moves as one.
    QWidget* frame = frmRxNasa->Container();
    AddLabel(frame, QStringLiteral("Ch:"), 120, 390, 375, 255);
    txtRxNasaChannel = NewText(frame, "S", "A = Ch 1, B = Ch 2, S = Alternate (default) ", 480, 360, 375);
    cmdRxNasaChannel = std::make_unique<CommandButton>(frame, QStringLiteral("Set"));
    cmdRxNasaChannel->SetToolTipText(QStringLiteral("Set Channel"));
    cmdRxNasaChannel->Move(960, 345, 615, 315);
    AddLabel(frame, QStringLiteral("Int:"), 120, 780, 375, 255);
    txtRxNasaInterval = NewText(frame, "3", "Threshold Setting  Interval (Sec), 1-7, 3=Default", 480, 750, 375);
    cmdRxNasaInterval = std::make_unique<CommandButton>(frame, QStringLiteral("Set"));
    cmdRxNasaInterval->SetToolTipText(QStringLiteral("Set Interval"));
    cmdRxNasaInterval->Move(960, 735, 615, 315);
    // Starts checked. ComposeTargets hands this same box to the target table, so it matters beyond
    // this tab.
    chkRxNasaPower = NewCheck(frame, "Convert to dBm", 1, "Convert Signal Level to dBm", 120, 1140, 1515);
    // Each of these three captions is ten times the voltage of the one before, which is 20 dB:
    // -107, -87, -67. The levels rise by 10 and then by 11, so the scale is not exactly 2 dB a
    // step.
    AddLabel(frame, QStringLiteral("19=1uV=-107dBm"), 120, 1440, 1515, 240);
    AddLabel(frame, QStringLiteral("29=10 uV=-87dBm"), 120, 1680, 1515, 240);
    AddLabel(frame, QStringLiteral("40=100uV=-67dBm"), 120, 1920, 1515, 240);
    // Keep this after the last control added to the frame, so that it measures them all.
    frmRxNasa->GrowToContents(); // the captions in the font in use

    lstRxData = NewList(page, false, "Receiver Data", 120, 600, 3735, 1425);
    lstRxData->SetMonospace(true);

    // Groups the two channel lines, whose tops of 0 and 240 count from this frame and not from the
    // page.
    frmRxLabel = std::make_unique<Frame>(page, QString(), false);
    frmRxLabel->Move(120, 2460, 3495, 495);
    AddLabel(frmRxLabel->Container(), QStringLiteral("A = VHF 87 161.975 MHz"), 0, 0, 3495, 240);
    AddLabel(frmRxLabel->Container(), QStringLiteral("B = VHF 88 162.025 MHz"), 0, 240, 3495, 240);
}

void WindowControls::ComposeAisTab(QWidget* page)
{
    lstAisData = NewList(page, false, "AIS Data", 120, 600, 5415, 2010);
}

void WindowControls::ComposeGpsTab(QWidget* page, const QWidget& window)
{
    AddLabel(page, QStringLiteral("Lat:"), 120, 510, 435, 255);
    txtGpsLat = NewText(page, "00 00.00 N", "Latitude", 600, 480, 1335);
    // Exactly the length of the format shown: "00 00.00 N" has 10 characters. Longitude has a
    // third degree digit and so 11.
    txtGpsLat->SetMaxLength(10);
    m_lblGpsLon = AddLabel(page, QStringLiteral("Lon:"), 2160, 510, 435, 255);
    txtGpsLon = NewText(page, "000 00.00 W", "Longitude", 2640, 480, 1455);
    txtGpsLon->SetMaxLength(11);
    // The platform's fixed-width family at the window's size, as the other captions.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with a size of its own, which would not match the 8 points the
    // boxes were designed for.
    fixed.setPointSizeF(window.font().pointSizeF());
    for (auto* box : {txtGpsLat.get(), txtGpsLon.get()})
        box->View()->setFont(fixed);
    lstGpsData = NewList(page, false, "GPS Data", 120, 960, 5415, 1425);
}

void WindowControls::ComposeTargetsTab(QWidget* page)
{
    cmbTargetSort = std::make_unique<ComboBox>(page, ComboBox::DropDownList);
    for (const char* s : {"MMSI", "Range", "Signal"})
        cmbTargetSort->AddItem(QString::fromLatin1(s));
    cmbTargetSort->SetToolTipText(QStringLiteral("Sort Targets Criteria"));
    cmbTargetSort->Move(120, 600, 1095, 315);

    // DropDownCombo, where the other two are DropDownList: its text is also set from code, as when
    // the Stations tab's pick hook writes an MMSI into it.
    cmbTargetTarget = std::make_unique<ComboBox>(page, ComboBox::DropDownCombo);
    cmbTargetTarget->SetToolTipText(QStringLiteral("Selected Target"));
    cmbTargetTarget->Move(1320, 600, 1575, 315);

    chkTargetTrack = NewCheck(page, "Track", 0, "Track Selected Target", 3000, 630, 855);

    cmbTargetDetail = std::make_unique<ComboBox>(page, ComboBox::DropDownList);
    for (const char* s : {"None", "Lat/Lon", "Speed", "Missing", "All"})
        cmbTargetDetail->AddItem(QString::fromLatin1(s));
    cmbTargetDetail->SetToolTipText(QStringLiteral("Detail Data"));
    cmbTargetDetail->Move(3960, 600, 1215, 315);

    grdTargetData = std::make_unique<FlexGrid>(page);
    grdTargetData->Move(120, 1080, 5415, 1695);
}

void WindowControls::ComposeMessagesTab(QWidget* page)
{
    // Just the place is set here, as for the grids of the Targets and Spec tabs; no rows or
    // columns are laid out.
    grdMessageData = std::make_unique<FlexGrid>(page);
    grdMessageData->Move(360, 720, 2775, 1695);
}

void WindowControls::ComposeDiagramTab(QWidget* page, const QWidget& window)
{
    pctDiagram = std::make_unique<PictureBox>(page);
    pctDiagram->Move(240, 600, 7575, 2295);
    // Takes the window's own background so that the picture does not stand out from the page.
    pctDiagram->SetBackColor(window.palette().color(QPalette::Window));
    QWidget* pic = pctDiagram->Container();

    struct Heading {
        const char* sCaption;
        double dLeft, dTop, dWidth;
    };
    // The same struct serves the column headings here and the boxes below; the boxes differ by
    // their border.
    for (const Heading& h :
         {Heading{"Input", 360, 120, 855}, Heading{"Mode", 1920, 120, 1215}, Heading{"Decoders", 3480, 120, 1215},
          Heading{"AIS Targets", 5280, 120, 975}, Heading{"Output", 6480, 120, 735}}) {
        AddLabel(pic, QString::fromLatin1(h.sCaption), h.dLeft, h.dTop, h.dWidth, 255)->SetAlignment(Label::Center);
    }
    AddLabel(pic, QStringLiteral("AIS"), 0, 720, 375, 255);
    AddLabel(pic, QStringLiteral("GPS"), 0, 1680, 375, 255);
    // The boxes sit on rows at 720, 1200 and 1680. The connectors run 120 lower, near the middle
    // of a box 255 high: at 840, 1320 and 1800. Moving a row means moving its lines in the table
    // below too.
    for (const Heading& b :
         {Heading{"Comm", 600, 720, 615}, Heading{"Comm", 600, 1680, 615}, Heading{"Record", 2160, 720, 855},
          Heading{"Real Time", 2160, 1200, 855}, Heading{"Playback", 2160, 1680, 855},
          Heading{"Receiver", 3720, 720, 855}, Heading{"AIS", 3720, 1200, 855}, Heading{"GPS", 3720, 1680, 855},
          Heading{"Targets", 5280, 1200, 855}, Heading{"Messages", 5280, 1680, 855},
          Heading{"Comm", 6600, 1200, 615}}) {
        Label* box = AddLabel(pic, QString::fromLatin1(b.sCaption), b.dLeft, b.dTop, b.dWidth, 255);
        box->SetAlignment(Label::Center);
        box->SetBorder(true);
    }
    // Dividers in the gaps between columns: 1680, for example, lies between the Comm boxes, which
    // end at 1215, and Record, which starts at 2160.
    for (double x : {1680.0, 3240.0, 5040.0, 6360.0})
        pctDiagram->AddLine(x, 0, x, 2160)->SetBorderStyle(3);

    struct Connector {
        int iArrow; // index in LnArrow, or -1 for a single line
        double x1, y1, x2, y2;
        const char* sTag;
        int iWidth;
    };
    // Lines run from the edge of one box to a shared vertical line or the next box. Entry 12 goes
    // from the vertical at 4800 to 5280, the left edge of Targets. The indices 0 to 17 each occur
    // once but not in order, so LnArrow needs at least 18 entries, and a new arrow needs an index
    // of its own.
    const Connector connectors[] = {
        {0, 360, 840, 600, 840, "Right", 1},      {1, 360, 1800, 600, 1800, "Right", 1},
        {6, 1200, 840, 1440, 840, "", 1},         {4, 1200, 1800, 1440, 1800, "", 1},
        {-1, 1440, 840, 1440, 1800, "", 1},       {7, 1440, 1320, 2160, 1320, "Right", 1},
        {-1, 1920, 840, 1920, 1320, "", 1},       {16, 1920, 840, 2160, 840, "Right", 1},
        {3, 3000, 1320, 3480, 1320, "Right", 1},  {17, 3000, 1800, 3480, 1800, "Right", 1},
        {-1, 3480, 720, 3480, 1920, "", 2},       {2, 3480, 840, 3720, 840, "Right", 1},
        {8, 3480, 1320, 3720, 1320, "Right", 1},  {9, 3480, 1800, 3720, 1800, "Right", 1},
        {10, 4560, 840, 4800, 840, "", 1},        {5, 4560, 1320, 4800, 1320, "", 1},
        {11, 4560, 1800, 4800, 1800, "", 1},      {-1, 4800, 840, 4800, 1800, "", 1},
        {12, 4800, 1320, 5280, 1320, "Right", 1}, {15, 5640, 1440, 5640, 1680, "Bottom", 1},
        {13, 6120, 1320, 6600, 1320, "Right", 1}, {14, 7200, 1320, 7440, 1320, "Right", 1},
    };
    for (const Connector& c : connectors) {
        LineShape* line = pctDiagram->AddLine(c.x1, c.y1, c.x2, c.y2, QString::fromLatin1(c.sTag));
        line->SetBorderWidth(c.iWidth);
        // Lines marked -1 are drawn but cannot be reached through LnArrow afterwards.
        if (c.iArrow >= 0)
            LnArrow[static_cast<size_t>(c.iArrow)] = line;
    }
}

void WindowControls::ComposeAboutTab(QWidget* page)
{
    picAboutIcon = std::make_unique<Label>(page);
    picAboutIcon->Move(240, 600, 720, 720);
    // Same 720 twips as the label's sides, so the icon fills it without being cut.
    picAboutIcon->View()->setPixmap(shell::AppIcon().pixmap(TwipsToPixels(720)));
    lblAboutTitle = std::make_unique<Label>(page, QStringLiteral("Marvolt"));
    // Set on the label itself and so not the window's 8 points. Qt substitutes another family
    // where this one is not installed.
    QFont title(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    lblAboutTitle->View()->setFont(title);
    lblAboutTitle->Move(1200, 600, 3015, 375);
    // The wording of this label and the disclaimer comes from SetAboutTexts, which needs both to
    // exist and so must run after this method.
    lblAboutDescription = std::make_unique<Label>(page, QStringLiteral("lblAboutDescription"));
    lblAboutDescription->Move(1200, 1080, 5415, 735);
    lblAboutDisclaimer = std::make_unique<Label>(page, QStringLiteral("lblAboutDisclaimer"));
    lblAboutDisclaimer->Move(1200, 1920, 6255, 1095);
    lblAboutDisclaimer->SetWordWrap(true);
}

void WindowControls::ComposeSpecTab(QWidget* page)
{
    grdSpecData = std::make_unique<FlexGrid>(page);
    grdSpecData->Move(240, 720, 5415, 1935);
}

void WindowControls::ComposeTimingTab(QWidget* page, const QWidget& window)
{
    AddLabel(page, QStringLiteral("Tx Rate"), 120, 630, 615, 255);
    txtTimingRateTx = NewText(page, "30", "Transmitter Rate (seconds/message)", 780, 600, 555);
    AddLabel(page, QStringLiteral("Rc Alternating Rate"), 1440, 630, 1575, 255);
    txtTimingRateRc = NewText(page, "36", "Receiver Alternating Rate (seconds/channel)", 3060, 600, 555);
    AddLabel(page, QStringLiteral("Time Span"), 3720, 630, 855, 255);
    // The starting values obey the tip: 360 / 30 = 12 transmissions and 360 / 36 = 10 channel
    // periods, both whole.
    txtTimingTimeSpan = NewText(
        page, "360", "Time Span (seconds), should be multiple of Tx Rate and Rc Alternating Rate", 4620, 600, 615);
    cmdTimingApply = std::make_unique<CommandButton>(page, QStringLiteral("Apply"));
    cmdTimingApply->Move(5400, 585, 855, 315);

    pctTiming = std::make_unique<PictureBox>(page);
    pctTiming->Move(120, 1200, 6855, 2295);
    pctTiming->SetBackColor(window.palette().color(QPalette::Window));
    QWidget* pic = pctTiming->Container();
    struct Row {
        std::array<std::unique_ptr<Label>, 3>* labels;
        const char* sName;
        double dTop;
        const char* sTip;
    };
    // Slot 1 holds the row's name and slot 2 its percentage. Slot 0 is not filled here, so a loop
    // over the array must not assume a label in it.
    for (const Row& r : {Row{&lblTimingChA, "Ch A", 0, "Percentage of  Messages for Channel A"},
                         Row{&lblTimingChB, "Ch B", 480, "Percentage of Messages for Channel B"}}) {
        (*r.labels)[1] = std::make_unique<Label>(pic, QString::fromLatin1(r.sName));
        (*r.labels)[1]->Move(0, r.dTop, 1035, 255);
        (*r.labels)[2] = std::make_unique<Label>(pic, QStringLiteral("100%"));
        (*r.labels)[2]->SetAlignment(Label::RightJustify);
        (*r.labels)[2]->SetToolTipText(QString::fromLatin1(r.sTip));
        (*r.labels)[2]->Move(6360, r.dTop, 375, 255);
    }
    // Done by hand because this array also uses slot 3, while Row points to arrays of three. Its
    // top of 960 continues the spacing of the rows at 0 and 480.
    lblTimingChAlternate[1] = std::make_unique<Label>(pic, QStringLiteral("Ch Alternating"));
    lblTimingChAlternate[1]->Move(0, 960, 1035, 255);
    lblTimingChAlternate[2] = std::make_unique<Label>(pic, QStringLiteral("100%"));
    lblTimingChAlternate[2]->SetAlignment(Label::RightJustify);
    lblTimingChAlternate[2]->SetToolTipText(QStringLiteral("Percentage of Total Messages for Alternating Channel"));
    lblTimingChAlternate[2]->Move(6360, 960, 375, 255);
    lblTimingChAlternate[3] =
        std::make_unique<Label>(pic, QStringLiteral("Time Between Messages, Min 30 Sec, Max 210 Sec"));
    lblTimingChAlternate[3]->SetAlignment(Label::Center);
    lblTimingChAlternate[3]->Move(960, 1440, 5295, 735);
}

// Lays out one port as the Input tab does, with the same 360 and 1080 offsets from its check box.
// Both check boxes start off, so output and the making of RMC sentences have to be switched on.
void WindowControls::ComposeOutputTab(QWidget* page)
{
    AddLabel(page, QStringLiteral("Comm:"), 480, 480, 615, 255);
    m_lblOutputSettings = AddLabel(page, QStringLiteral("Settings:"), 1200, 480, 1335, 255);
    chkOutputEnabled = NewCheck(page, QString(), 0, "#1, Enabled", 120, 750, kCheckSize);
    txtOutputPort = NewText(page, "6", "Output Comm Port", 480, 720, 615);
    txtOutputPort->ShowStartWhenLeft();
    txtOutputPort->ShowTextInTip();
    txtOutputSettings = NewText(page, "38400,n,8,1", "Output Comm Settings", 1200, 720, 1335);
    chkOutputRMC = NewCheck(page, "RMC from GLL", 0, "Create RMC Data from GLL Data", 2760, 750, 1575);
    lstOutputData = NewList(page, true, "Output NEMA 0183 Data", 360, 1200, 5415, 2010);
    lstOutputData->SetMonospace(true);
}

// Needs the labels from ComposeAboutTab. Both texts mark their line ends with \r.
void WindowControls::SetAboutTexts()
{
    // The arguments fill just the version string, because the second literal is appended after
    // them: major 1 and minor 2 would give "Version 1.2".
    lblAboutDescription->SetCaption(
        QStringLiteral("Version %1.%2").arg(MARVOLT_VERSION_MAJOR).arg(MARVOLT_VERSION_MINOR)
        + QStringLiteral("\r\rMarvolt Data for NMEA 0183 Interface"));
    lblAboutDisclaimer->SetCaption(
        QStringLiteral("Marvolt is provided as is, without warranty of any kind.\r"
                       "It is an aid to the watch, never a replacement for a proper lookout.\r"
                       "Positions and ranges are only as good as the AIS and GPS data received.\r"
                       "Copyright (c) 2026 the Marvolt developers."));
}

} // namespace shell
