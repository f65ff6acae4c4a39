#pragma once
// The settings the profile keeps, one row per key: load and save walk the same rows
// (shell::WindowProfile::ProfileSettings), in the order the keys are read and written.

#include <QString>
#include <variant>

namespace platform {
class CheckBox;
class ComboBox;
class TextBox;
} // namespace platform

namespace shell {

// The station store's limits as the profile keeps them: minutes and nautical miles.
struct StationSettings {
    double dStaleMinutes = 0;
    double dRemoveMinutes = 0;
    double dCpaNm = 0;
    double dTcpaMinutes = 0;
    double dMaxStations = 0; // whole stations
};

// A number held in *pValue; a stored text is applied only when it reads as a number
// from dMin to dMax. Written with up to ten significant digits.
struct NumberSetting {
    double* pValue;
    double dMin;
    double dMax;
};

// A text held in *pValue, applied as it is read.
struct TextSetting {
    QString* pValue;
};

// The [Web] keys: whether the web view is served (0 or 1), the address it listens on and
// its port (0: any free port, which the status line names).
struct WebProfileSettings {
    double dEnabled = 0;
    QString sAddress = QStringLiteral("127.0.0.1");
    double dPort = 8100;
};

// The [Options] keys for a run started without a click: whether the window starts the run as
// it opens (0 or 1; the headless service always does), and the file such a run records into
// (empty: none), written anew at each start as the Record button's file is.
struct LaunchProfileSettings {
    double dStartAtLaunch = 0;
    QString sRecordFile;
};

// The [Recording] key: the folder of a daily recording (one file per UTC day); empty: the
// Record button asks for one file.
struct RecordingProfileSettings {
    QString sDailyFolder;
};

// One of the window's outer position and size, in twips: 'T'op, 'L'eft, 'H'eight or 'W'idth.
// Applied as it is read; written only while the window is in its normal state.
struct WindowSetting {
    char cPart;
};

// How the window was left, beside the designed window keys (which a maximised window does
// not write): whether it was maximised ("1" or "0"), the outer rectangle of its normal state
// (twips, as the designed keys; applied only beneath a maximised window, since the designed
// keys hold it otherwise), and the caption of the tab shown.
enum class WindowStatePart { Maximized, NormalTop, NormalLeft, NormalHeight, NormalWidth, Tab };
struct WindowStateSetting {
    WindowStatePart part;
};

// A check box keeps its state (0, 1 or 2), a text or combo box its text.
using SettingHolder = std::variant<platform::CheckBox*, platform::TextBox*, platform::ComboBox*, NumberSetting,
                                   TextSetting, WindowSetting, WindowStateSetting>;

struct ProfileSetting {
    QString sSection;
    QString sKey;
    SettingHolder holder;
};

} // namespace shell
