#pragma once
// Plays a record file through a real main window, offscreen, as the "Playback Burst"
// button does after its file dialog, and writes what the window received to a stream.
//
// Output: UTF-8, one record per line, fields separated by one TAB (control characters in
// a field, C1 characters U+0080-U+009F among them, shown as \xHH):
//   lstCommData(0)<TAB>1<TAB>!AIVDM,...        a line appended to a log list (H 1: highlighted)
//   MsgBox<TAB>text                            a message box
// and when the playback has ended:
//   grdTargetData<TAB>row<TAB>V<TAB>C0...      every row, header included (V 0: height 0)
//   grdMessageData<TAB>row<TAB>V<TAB>C0<TAB>C1
//   cmbTargetTarget<TAB>i<TAB>text<TAB>itemdata, then cmbTargetTarget<TAB>Text<TAB>edit text
//   StatusBar<TAB>n<TAB>text                   panels 1 to 5
//   txtGpsLat<TAB>text, txtGpsLon<TAB>text
// then with --reception:
//   Reception<TAB>Port<TAB>#n<TAB>received<TAB>accepted<TAB>checksum errors<TAB>size errors
//     <TAB>parity<TAB>framing<TAB>overruns<TAB>breaks<TAB>too long<TAB>device losses
//     <TAB>status reports                     input ports #1 and #2
//   Reception<TAB>Source<TAB>name<TAB>lines   per tag-block source (`s:`), by name; none without
//   Reception<TAB>Coverage<TAB>bearing<TAB>last hour<TAB>all time
//                                              36 sectors from 0 to 350 degrees, nm, 2 decimals
// and last
//   Stations<TAB>C0...                         with --stations: one per station, by MMSI
//   Alarm<TAB>kind<TAB>mmsi<TAB>text<TAB>raised<TAB>acknowledged<TAB>cleared
//                                              with --alarms: one per alarm of the run, oldest
//                                              first, times "MM/dd/yyyy hh:mm:ss" of the
//                                              recording (empty when not set), mmsi 0: none
//
// The file may be a pipe (/dev/stdin, <(...)): it is read as a stream to its end. Several
// files are played as one, in the order given (the days of a daily recording).
//
// Needs a QApplication. Exit codes: 0 the end of the file was reached, 1 a bad line stopped
// the playback (panel 2's text also goes to the error stream after "marvolt-replay: ",
// control characters and backslashes shown as \xHH), 2 usage error, a file that cannot be opened, or output that could not be written.

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>

namespace shell {
class WindowAccess;
}
namespace platform {
class ListBox;
}

struct ReplayOptions {
    std::optional<QString> sProfile; // settings; none: the design values
    bool bNmea = false;              // plain NMEA lines under the network-feed rules, stamped with
                                     // their tag blocks' `c:` times (the current time before any)
    bool bQuiet = false;             // only the records of the ended playback
    std::optional<QString> sDb;      // station memory; none: no database
    bool bReception = false;         // and the reception statistics after them
    bool bStations = false;          // the station store's table after the end-state records
    bool bAlarms = false;            // the run's alarms, last
    QStringList files;               // played as one, in this order
};

// Reads the command line (without the program name). On a usage error returns false with
// a one-line reason in *psError; "--help" returns false with an empty reason.
bool ParseReplayArguments(int argc, char** argv, ReplayOptions& options, QString* psError);

extern const char* const kReplayUsage;

class ReplayDriver {
public:
    ReplayDriver(const ReplayOptions& options, std::FILE* out, std::FILE* err);
    int Run();

private:
    void Record(const std::string& sRecord);
    void WriteBuffer(); // the gathered records to the output; the first failure is kept
    void FlushMessageBoxes();
    void PrintEnd(const shell::WindowAccess& w);
    void PrintReception(const shell::WindowAccess& w);
    void PrintStations(const shell::WindowAccess& w);
    void PrintAlarms(const shell::WindowAccess& w);
    const char* ListName(const shell::WindowAccess& w, const platform::ListBox& list) const;

    ReplayOptions m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    std::string m_buffer;
    int m_iWriteErrno = 0; // why the output could not be written, 0 while it could
};
