/*
 * Forwards calls from outside the window to the frmMain it wraps, and holds nothing but that
 * reference. The run flags and station store are members of the window itself; the other
 * subsystems sit behind pointers that are dereferenced unchecked, so the window must have composed
 * a part before it is asked for. The static setters write class-wide values, shared by the windows
 * of the process, and so belong before the window that should read them is made.
 */
#include "shell/WindowAccess.h"

#include "shell/WindowProfile.h"
#include "shell/frmMain.h"
#include "stationsview/StationsTab.h"

namespace shell {

// frmMain derives from its controls privately; this class, its friend, may name the base.
WindowControls& WindowAccess::controls() const { return m_window; }

WindowGeometry& WindowAccess::geometry() const { return *m_window.m_geometry; }
WindowProfile& WindowAccess::profile() const { return *m_window.m_profile; }
platform::LogWriter& WindowAccess::logs() const { return *m_window.m_logs; }
input::Intake& WindowAccess::intake() const { return *m_window.m_intake; }
output::Output& WindowAccess::output() const { return *m_window.m_output; }
ais::AisDecoder& WindowAccess::ais() const { return *m_window.m_ais; }
targets::TargetTable& WindowAccess::targets() const { return *m_window.m_targets; }
position::OwnPosition& WindowAccess::position() const { return *m_window.m_position; }
core::RunFlags& WindowAccess::runFlags() const { return m_window.m_runFlags; }
recording::Recorder& WindowAccess::recorder() const { return *m_window.m_recorder; }
recording::Player& WindowAccess::player() const { return *m_window.m_player; }
stations::StationStore& WindowAccess::stationStore() const { return m_window.m_stationStore; }
stations::StationFeed& WindowAccess::stationFeed() const { return *m_window.m_stationFeed; }
stations::StationsTab& WindowAccess::stationsTab() const { return *m_window.m_stationsTab; }
receiver::Receiver& WindowAccess::receiver() const { return *m_window.m_receiver; }
reference::ReferenceViews& WindowAccess::reference() const { return *m_window.m_reference; }
pictures::PictureTabs& WindowAccess::pictures() const { return *m_window.m_pictures; }
alerts::Alerts& WindowAccess::alerts() const { return *m_window.m_alerts; }
// The one accessor that returns a pointer, as the server may be absent. ComposeWeb destroys the
// current server, so fetch this again after composeWeb().
web::WebServer* WindowAccess::web() const { return m_window.m_web.get(); }
void WindowAccess::composeWeb() const { m_window.ComposeWeb(); }

void WindowAccess::SetProfileOverride(const std::optional<QString>& sPath)
{
    // An unset optional and an empty path mean different things here, so pass the optional on
    // unchanged.
    WindowProfile::s_sProfileOverride = sPath;
}
void WindowAccess::SetStationMemoryFile(const std::optional<QString>& sPath)
{
    stations::StationsTab::s_sStationMemoryFile = sPath;
}
void WindowAccess::SetStationMemoryKept(int iKept) { stations::StationsTab::s_iStationMemoryKept = iKept; }

} // namespace shell
