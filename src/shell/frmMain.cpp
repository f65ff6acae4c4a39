/*
 * Builds the main window, joins its subsystems by hooks and signals, and passes Qt's window events
 * on to them. The constructor creates controls and subsystems in dependency order, connects the
 * signals, then runs Form_Load. From then on port, timer and toolbar events go to the intake or
 * the output, while size, state and tab changes end in the geometry's layout pass. Closing runs
 * Form_Unload while the window is still whole, and the destructor cuts the ports off before the
 * members go.
 */
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "alerts/Alerts.h"
#include "input/Intake.h"
#include "output/Output.h"
#include "pictures/PictureTabs.h"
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
#include "position/OwnPosition.h"
#include "receiver/Receiver.h"
#include "recording/Player.h"
#include "recording/Recorder.h"
#include "reference/ReferenceViews.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowProfile.h"
#include "stations/StationFeed.h"
#include "stationsview/StationsTab.h"
#include "targets/TargetTable.h"
#include "web/WebServer.h"

#include <QCloseEvent>

// Each subsystem object is made once the controls it is given exist. The order is kept: the
// Stations page before the Plot and Reception pages, the intake before the Stations tab (which
// shows its run fault), the designed first tab chosen once every tab exists, the profile read last.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), m_geometry(std::make_unique<shell::WindowGeometry>(
                               *this, static_cast<shell::WindowControls&>(*this),
                               shell::LayoutHooks{[this] { m_reference->DiagramArrowsDraw(); },
                                                  [this](double dWidth) { m_reference->TimingLayout(dWidth); }})),
      m_logs(std::make_unique<platform::LogWriter>())
{
    ComposeWindow(*this);
    ComposeReceiver();
    ComposePosition();
    m_position->GpsBoxesFit();
    ComposeTargets();
    // Must precede the output, which is given a reference to MSCommOutput. The timers run from
    // here, but their ticks reach the intake only once ConnectEvents has joined them.
    ComposeNonVisual(*this);
    // The hooks capture the window, not the subsystems, so m_intake is looked up when a hook runs
    // and need not be set yet.
    m_output = std::make_unique<output::Output>(
        *chkOutputEnabled, *txtOutputPort, *txtOutputSettings, *lstOutputData, *MSCommOutput, *StatusBar,
        output::OutputHooks{
            [this](platform::ListBox& list, const QString& sLine, bool bChecked) {
                m_logs->Append(list, sLine, bChecked);
            },
            [this](const QString& sFault) { m_intake->RunFaultShow(sFault); }, [this] { m_intake->CommStop(); },
            [this] {
                return output::GllFields{m_position->GllTime(), m_position->GllLatitude(), m_position->GllLongitude()};
            }});
    ComposeIntake();
    ComposeStationsTab();
    ComposePictureTabs();
    ComposeAlerts();
    ComposeFinish(*this);
    ComposeAis();
    m_reference = std::make_unique<reference::ReferenceViews>(
        *grdSpecData, *pctDiagram, LnArrow,
        reference::TimingControls{
            *txtTimingRateTx,
            *txtTimingRateRc,
            *txtTimingTimeSpan,
            *cmdTimingApply,
            *pctTiming,
            {nullptr, lblTimingChA[1].get(), lblTimingChA[2].get()},
            {nullptr, lblTimingChB[1].get(), lblTimingChB[2].get()},
            {nullptr, lblTimingChAlternate[1].get(), lblTimingChAlternate[2].get(), lblTimingChAlternate[3].get()}},
        [this](const QString& sText) { return m_geometry->TextWidth(sText); });
    m_profile = std::make_unique<shell::WindowProfile>(*this, static_cast<shell::WindowControls&>(*this), *m_geometry,
                                                       m_stationStore, m_stationsTab.get(), *m_pictures);
    ComposeRecording();
    // Connected before Form_Load, so signals raised while it runs already find their handlers.
    ConnectEvents();
    Form_Load();
}

// Qt drops connections to this window only in the base destructor, after the members are gone, so
// the ports are disconnected by hand while m_intake and m_output still exist.
frmMain::~frmMain()
{
    m_recorder.reset(); // its last lines on disk before the window goes
    // Ports first: their events must not reach a half-destroyed window.
    for (auto& port : MSComm)
        if (port)
            port->disconnect(this);
    if (MSCommOutput)
        MSCommOutput->disconnect(this);
}

void frmMain::ConnectEvents()
{
    // The index is captured by value, so each handler keeps its own port number after the loop
    // ends.
    for (short i = 0; i < 2; ++i) {
        connect(MSComm[i].get(), &platform::SerialComm::OnComm, this, [this, i] { m_intake->MSComm_OnComm(i); });
        connect(chkCommEnabled[i].get(), &platform::CheckBox::Click, this,
                [this, i] { m_intake->chkCommEnabled_Click(i); });
    }
    connect(MSCommOutput.get(), &platform::SerialComm::OnComm, this, [this] { m_output->MSCommOutput_OnComm(); });
    for (auto* box : {txtCommPort[0].get(), txtCommPort[1].get(), txtOutputPort.get()})
        connect(box, &platform::TextBox::Change, this, [this] { m_geometry->PortBoxesLayout(); });
    connect(tmrComm.get(), &platform::Timer::Tick, this, [this] { m_intake->tmrComm_Timer(); });
    connect(tmrTime.get(), &platform::Timer::Tick, this, [this] { m_intake->tmrTime_Timer(); });
    connect(Toolbar.get(), &platform::Toolbar::ButtonClick, this,
            [this](const QString& sKey) { m_intake->Toolbar_ButtonClick(sKey); });
    connect(SSTab.get(), &platform::TabControl::Click, this, &frmMain::SSTab_Click);
    m_position->ConnectPositionEvents();
    ConnectTargets();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
    // This may resize the window and so re-enter here. Asked for 800x600 outside with a frame
    // adding 8x30, it sets 792x570 inside (if the minimum size allows); the nested call finds the
    // frame size unchanged and stops.
    m_geometry->FollowFrame();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt also reports font, title and activation changes here; only a change of window state needs
    // a new layout.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A move leaves the layout alone, but the frame's offset may have become known or changed.
    m_geometry->FollowFrame();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_geometry->FollowFrame();
    FirstShown();
}

void frmMain::Form_Resize()
{
    // The client area is placed first, because the layout pass fits the shown tab to it.
    PlaceClientArea();
    m_geometry->LayoutPass();
}

// The pass fits the shown tab, so one that was hidden during a resize is fitted when chosen.
void frmMain::SSTab_Click(int /*PreviousTab*/) { m_geometry->LayoutPass(); }
