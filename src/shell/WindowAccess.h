#pragma once
// The one declared way in to a window's parts for code outside it (tests, benchmarks, fuzzers,
// the replay tool): its controls and each subsystem object it composes, by reference, and the
// settings read by windows made from then on. It hands out parts, it adds no behaviour; what a
// caller may do with a part is that part's own public interface.

#include "shell/SubsystemClasses.h"

#include <QString>
#include <optional>

class frmMain;

namespace shell {

class WindowAccess {
public:
    explicit WindowAccess(frmMain& window) : m_window(window) {}

    frmMain& window() const { return m_window; }
    WindowControls& controls() const;

    WindowGeometry& geometry() const;
    WindowProfile& profile() const;
    platform::LogWriter& logs() const;
    input::Intake& intake() const;
    output::Output& output() const;
    ais::AisDecoder& ais() const;
    targets::TargetTable& targets() const;
    position::OwnPosition& position() const;
    core::RunFlags& runFlags() const;
    recording::Recorder& recorder() const;
    recording::Player& player() const;
    stations::StationStore& stationStore() const;
    stations::StationFeed& stationFeed() const;
    stations::StationsTab& stationsTab() const;
    receiver::Receiver& receiver() const;
    reference::ReferenceViews& reference() const;
    pictures::PictureTabs& pictures() const;
    alerts::Alerts& alerts() const;
    // The web view, null while the profile does not enable it; composeWeb() makes it anew
    // from the profile as the window does at start.
    web::WebServer* web() const;
    void composeWeb() const;

    // Read by the windows made from now on, as they load.
    // The profile read at start in place of the user's; empty reads none (the design
    // values); unset reads the user's.
    static void SetProfileOverride(const std::optional<QString>& sPath);
    // The station memory's file; empty keeps none; unset keeps it beside the profile.
    static void SetStationMemoryFile(const std::optional<QString>& sPath);
    // Stations the memory keeps.
    static void SetStationMemoryKept(int iKept);

private:
    frmMain& m_window;
};

} // namespace shell
