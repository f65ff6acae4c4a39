#pragma once
// Every control of the main window under its designed name, and their composition: caption,
// position (twips), tip and first value of each, as designed. The window derives from this
// struct (as from a form's generated Ui class), so its code and the hooks it fills in name the
// controls directly; the subsystem objects, which hold references to the controls, are the
// window's members and so go before them.

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace platform {
class CheckBox;
class ComboBox;
class CommandButton;
class FileDialog;
class FlexGrid;
class Frame;
class Label;
class LineShape;
class ListBox;
class PictureBox;
class SerialComm;
class StatusBar;
class TabControl;
class TextBox;
class Timer;
class Toolbar;
} // namespace platform

class QFrame;
class QMainWindow;
class QObject;
class QWidget;

namespace shell {

struct WindowControls {
    WindowControls();
    ~WindowControls();
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    // The window's title, icon and 8-point font, its bars and the designed tabs with their
    // controls. The Stations, Plot and Reception tabs are added after, by their subsystems.
    void ComposeWindow(QMainWindow& window);
    // The ports, the file dialog and the timers (running), owned by window.
    void ComposeNonVisual(QObject& window);
    // The designed tab shown first and the designed client area, also the smallest size.
    void ComposeFinish(QMainWindow& window);
    // A fixed caption, kept in m_labels.
    platform::Label* AddLabel(QWidget* parent, const QString& sCaption, double dLeft, double dTop, double dWidth,
                              double dHeight);
    // The toolbar along the top and the status bar along the bottom of the client area.
    void PlaceClientArea();
    // The About tab's version and disclaimer.
    void SetAboutTexts();

    QWidget* m_client = nullptr; // the client area: toolbar, tab control and status bar are placed in it
    QFrame* lnMenu = nullptr;
    std::unique_ptr<platform::Toolbar> Toolbar;
    std::unique_ptr<platform::TabControl> SSTab;
    std::unique_ptr<platform::StatusBar> StatusBar;
    std::vector<std::unique_ptr<platform::Label>> m_labels; // fixed captions without a name of their own

    // tab 0 "Input"
    std::array<std::unique_ptr<platform::CheckBox>, 2> chkCommEnabled;
    std::array<std::unique_ptr<platform::TextBox>, 2> txtCommPort;
    std::array<std::unique_ptr<platform::TextBox>, 2> txtCommSettings;
    std::array<std::unique_ptr<platform::ListBox>, 2> lstCommData;
    std::array<platform::Label*, 2> m_lblCommPort{};     // the "Comm:" and "Settings:" captions,
    std::array<platform::Label*, 2> m_lblCommSettings{}; // over their boxes
    // tab 1 "Receiver"
    std::unique_ptr<platform::Frame> frmRxNasa;
    std::unique_ptr<platform::TextBox> txtRxNasaChannel;
    std::unique_ptr<platform::CommandButton> cmdRxNasaChannel;
    std::unique_ptr<platform::TextBox> txtRxNasaInterval;
    std::unique_ptr<platform::CommandButton> cmdRxNasaInterval;
    std::unique_ptr<platform::CheckBox> chkRxNasaPower;
    std::unique_ptr<platform::ListBox> lstRxData;
    std::unique_ptr<platform::Frame> frmRxLabel;
    // tab 2 "AIS"
    std::unique_ptr<platform::ListBox> lstAisData;
    // tab 3 "GPS"
    std::unique_ptr<platform::TextBox> txtGpsLat;
    std::unique_ptr<platform::TextBox> txtGpsLon;
    platform::Label* m_lblGpsLon = nullptr; // "Lon:", before its box
    std::unique_ptr<platform::ListBox> lstGpsData;
    // tab 4 "Targets"
    std::unique_ptr<platform::ComboBox> cmbTargetSort;
    std::unique_ptr<platform::ComboBox> cmbTargetTarget;
    std::unique_ptr<platform::CheckBox> chkTargetTrack;
    std::unique_ptr<platform::ComboBox> cmbTargetDetail;
    std::unique_ptr<platform::FlexGrid> grdTargetData;
    // tab 5 "Messages"
    std::unique_ptr<platform::FlexGrid> grdMessageData;
    // tab 6 "Diagram"
    std::unique_ptr<platform::PictureBox> pctDiagram;
    std::array<platform::LineShape*, 18> LnArrow{};
    // tab 7 "About"
    std::unique_ptr<platform::Label> picAboutIcon;
    std::unique_ptr<platform::Label> lblAboutTitle;
    std::unique_ptr<platform::Label> lblAboutDescription;
    std::unique_ptr<platform::Label> lblAboutDisclaimer;
    // tab 8 "Spec"
    std::unique_ptr<platform::FlexGrid> grdSpecData;
    // tab 9 "Timing" (label arrays indexed from 1 as designed; index 0 unused)
    std::unique_ptr<platform::TextBox> txtTimingRateTx;
    std::unique_ptr<platform::TextBox> txtTimingRateRc;
    std::unique_ptr<platform::TextBox> txtTimingTimeSpan;
    std::unique_ptr<platform::CommandButton> cmdTimingApply;
    std::unique_ptr<platform::PictureBox> pctTiming;
    std::array<std::unique_ptr<platform::Label>, 3> lblTimingChA;
    std::array<std::unique_ptr<platform::Label>, 3> lblTimingChB;
    std::array<std::unique_ptr<platform::Label>, 4> lblTimingChAlternate;
    // tab 10 "Output"
    std::unique_ptr<platform::CheckBox> chkOutputEnabled;
    std::unique_ptr<platform::TextBox> txtOutputPort;
    std::unique_ptr<platform::TextBox> txtOutputSettings;
    platform::Label* m_lblOutputSettings = nullptr;
    std::unique_ptr<platform::CheckBox> chkOutputRMC;
    std::unique_ptr<platform::ListBox> lstOutputData;
    // non-visual
    std::array<std::unique_ptr<platform::SerialComm>, 2> MSComm;
    std::unique_ptr<platform::SerialComm> MSCommOutput;
    std::unique_ptr<platform::FileDialog> cdlComm;
    std::unique_ptr<platform::Timer> tmrComm;
    std::unique_ptr<platform::Timer> tmrTime;

private:
    void ComposeInputTab(QWidget* page);
    void ComposeReceiverTab(QWidget* page);
    void ComposeAisTab(QWidget* page);
    void ComposeGpsTab(QWidget* page, const QWidget& window);
    void ComposeTargetsTab(QWidget* page);
    void ComposeMessagesTab(QWidget* page);
    void ComposeDiagramTab(QWidget* page, const QWidget& window);
    void ComposeAboutTab(QWidget* page);
    void ComposeSpecTab(QWidget* page);
    void ComposeTimingTab(QWidget* page, const QWidget& window);
    void ComposeOutputTab(QWidget* page);
};

} // namespace shell
