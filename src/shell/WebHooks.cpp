// The web view's view of the window: the station store and its clock, the reception
// statistics, the run's state, the ports and the own ship; served when the profile says so.
#include "shell/frmMain.h"

#include "alerts/Alerts.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "position/OwnPosition.h"
#include "shell/ProfileSettings.h"
#include "shell/WindowProfile.h"
#include "stations/StationFeed.h"
#include "stationsview/StationsTab.h"
#include "web/WebServer.h"

#include <cmath>

// Builds the web view anew on each call, so it can run again after the profile changes. Both early
// returns leave m_web null: one when the view is not enabled, the other when listening fails. The
// hooks capture the window and read its state when they are called, so the server must not outlive
// the window's parts.
void frmMain::ComposeWeb()
{
    // The old server goes before a new one tries to listen, so the two never exist side by side.
    m_web.reset();
    const shell::WebProfileSettings& profile = m_profile->webSettings();
    // Beside the status bar's panels while [Web] is enabled: the address served, or why not.
    StatusBar->SetSideText(QString());
    // dEnabled is a number and just 1 turns the view on; 0, 2 or 0.5 all leave it off.
    if (profile.dEnabled != 1)
        return;
    web::WebHooks hooks;
    hooks.now = [this] { return m_stationsTab->stationsNowMs(); };
    hooks.reception = [this]() -> const reception::Reception& { return m_pictures->reception(); };
    hooks.alarms = [this] { return WebAlarmEntries(); };
    hooks.acknowledgeAlarms = [this] { return WebAcknowledgeAlarms(); };
    // Unlike the callbacks around it, this token is fetched once, when the server is composed.
    hooks.alarmToken = m_alerts->webToken();
    hooks.status = [this] {
        web::RunStatus run;
        // Either playback flag wins over the timer, so a playback is reported as such even while
        // tmrComm is enabled.
        const bool bPlayback = m_runFlags.m_bPlayback || m_runFlags.m_bPlaybackBurst;
        run.sState = bPlayback            ? QStringLiteral("Playback")
                     : tmrComm->Enabled() ? QStringLiteral("Running")
                                          : QStringLiteral("Stopped");
        run.sFault = m_intake->m_sRunFault;
        run.sTime = platform::Clock::Now().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
        for (size_t i = 0; i < 2; ++i)
            run.ports.push_back({chkCommEnabled[i]->Value() == 1, txtCommPort[i]->Text(),
                                 MSComm[i]->PortOpen() ? QStringLiteral("Open") : QStringLiteral("Closed")});
        // With no known position the two fields keep their initial state, and no made-up place is
        // sent.
        if (m_position->OwnPositionKnown()) {
            run.ownLatitude = m_position->GpsLatitude();
            run.ownLongitude = m_position->GpsLongitude();
        }
        run.ownCog = m_stationFeed->ownCog();
        run.ownSog = m_stationFeed->ownSog();
        return run;
    };
    // Held locally until it listens: on failure the return destroys it and m_web stays null.
    auto server = std::make_unique<web::WebServer>(m_stationStore, std::move(hooks));
    const web::WebSettings settings{true, profile.sAddress, int(std::lround(profile.dPort))};
    QString sError;
    if (!server->Listen(settings, &sError)) {
        // The monitor goes on without its web view.
        const QString sFault = QStringLiteral("Web view not served on %1 port %2: %3")
                                   .arg(settings.sAddress)
                                   .arg(settings.iPort)
                                   .arg(sError);
        m_intake->RunFaultShow(sFault);
        StatusBar->SetSideText(QStringLiteral("Web view: not served on %1 port %2: %3")
                                   .arg(settings.sAddress)
                                   .arg(settings.iPort)
                                   .arg(sError));
        return;
    }
    StatusBar->SetSideText(QStringLiteral("Web view: ") + server->url());
    m_web = std::move(server);
}
