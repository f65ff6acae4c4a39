#pragma once
// The window's settings profile: which file it reads and writes, every key it keeps bound to
// its control or value (src/shell/ProfileSettings.h), read once at load and written once at
// unload. Uses the window and its controls, the window's geometry for the window keys, the
// station store for its limits, and the Stations, Plot and Reception tabs for their own keys.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QMainWindow;

namespace core {
class ProfileFile;
}
namespace pictures {
class PictureTabs;
}
namespace stations {
class StationStore;
class StationsTab;
} // namespace stations

namespace shell {

struct ProfileFiles;
struct ProfileSetting;
struct StationSettings;
struct WebProfileSettings;
struct LaunchProfileSettings;
struct RecordingProfileSettings;
struct WindowControls;
class WindowGeometry;
enum class WindowStatePart;

class WindowProfile {
public:
    // stationsTab may be null: its layout keys are then neither read nor written.
    WindowProfile(QMainWindow& window, WindowControls& controls, WindowGeometry& geometry,
                  stations::StationStore& stationStore, stations::StationsTab* stationsTab,
                  pictures::PictureTabs& pictures);
    ~WindowProfile();

    // The profile this copy writes (m_sProfileFile), and the one it reads at start.
    static ProfileFiles ProfilePaths();
    static QString ProfilePath();
    // When set, windows made from now on read this profile in place of ProfilePath();
    // an empty text reads none (the design values). Set by the replay tool.
    static inline std::optional<QString> s_sProfileOverride;

    // Reads sFrom, or m_sProfileFile when empty.
    void ProfileLoad(const QString& sFrom = QString());
    // Writes m_sProfileFile, or the user's profile when that cannot be written.
    void ProfileSave();
    // bWindowKeys false: the window's place and state are left as the file has them.
    void ProfileWriteAll(core::ProfileFile& profile, bool bWindowKeys = true) const;
    // Writes m_sProfileFile only, without the window's keys (a window never shown has no place
    // to keep): the headless service's save. False with the reason when it cannot.
    bool ProfileSaveWithoutWindow(QString* psError);
    // Every key the profile keeps, bound to its control; stations holds the store's limits.
    std::vector<ProfileSetting> ProfileSettings(StationSettings& stations) const;
    // One stored window value ('T'op, 'L'eft, 'H'eight or 'W'idth, twips), applied at once.
    void LoadWindowPart(char cPart, const QString& sValue);
    void LoadWindowState(WindowStatePart part, const QString& sValue);
    QString WindowStateText(WindowStatePart part) const;
    // The station store's limits as the profile keeps them.
    StationSettings stationsSettings() const;
    void stationsApplySettings(const StationSettings& settings);

    // Full path of the settings profile.
    QString m_sProfileFile;
    // While the profile loads: a width was applied, and the window is to open maximised.
    bool m_bWidthStored = false;
    bool m_bOpenMaximized = false;
    // The [Web] keys as read at load (ProfileSettings.h); written back at unload.
    const WebProfileSettings& webSettings() const { return *m_web; }
    WebProfileSettings& webSettings() { return *m_web; }
    // The [Options] keys as read at load; written back at unload.
    const LaunchProfileSettings& launchSettings() const { return *m_launch; }
    // The [Recording] keys as read at load; written back at unload.
    const RecordingProfileSettings& recordingSettings() const { return *m_recording; }

private:
    QMainWindow& m_window;
    WindowControls& m_controls;
    WindowGeometry& m_geometry;
    stations::StationStore& m_stationStore;
    stations::StationsTab* m_stationsTab;
    pictures::PictureTabs& m_pictures;
    std::unique_ptr<WebProfileSettings> m_web;
    std::unique_ptr<LaunchProfileSettings> m_launch;
    std::unique_ptr<RecordingProfileSettings> m_recording;
};

} // namespace shell
