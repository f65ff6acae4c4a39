#pragma once
// Recording: the record file written from the record hook of the input logs, one line per
// highlighted sentence, "mm/dd/yyyy hh:nn:ss sentence", 8-bit Latin-1, CR LF, through the
// writer thread of RecordWriter; or, when the profile names a daily folder, one such file
// per UTC day in it.
//
// Owns: the writer, the record file's name and the fault shown for it, the time of the
// last line written, and the run flag m_bRecord (in the shared core::RunFlags).
// Uses: the window (the title of the Save As dialog, its parent), the toolbar's Record
// button, status panel 1, the file dialog, and through a hook the window's run-fault
// display in panel 2.

#include "core/RunFlags.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class FileDialog;
class StatusBar;
class Toolbar;
} // namespace platform

namespace recording {

class RecordSink;
class RecordWriter;

// The controls the recorder uses; the window owns them and outlives the recorder.
struct RecorderControls {
    QWidget& window;
    platform::Toolbar& Toolbar;
    platform::StatusBar& StatusBar;
    platform::FileDialog& cdlComm;
};

class Recorder {
public:
    // runFaultShow shows a fault of this run in panel 2, after those shown already.
    Recorder(RecorderControls controls, core::RunFlags& run, std::function<void(const QString& sFault)> runFaultShow);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Asks for the record file (Save As) and starts recording into it; with a daily folder,
    // starts recording into it without asking (RecordWriter.h, OpenDailyRecordFolder): each
    // line goes into the file of its time's UTC day.
    void RecordStart();
    // Starts recording into sFile (made anew) as if it had been chosen in the Save As
    // dialog; false with the reason in *psError when it cannot be opened.
    bool RecordStartFile(const QString& sFile, QString* psError);
    // Queues one record line; never waits for the disk.
    void RecordWriteLine(const QDateTime& dTime, const QString& sLine);
    // Waits for the writer to put the queued lines on disk and sync them (the end of a run).
    void RecordFinish();
    // The writer took no more lines, or a write failed: shown once, recording ends.
    void RecordWriterStopped();

    // The daily recording's folder (the profile's); empty or unset: one file, asked for.
    std::function<QString()> m_dailyFolder;

    // Seams for tests: the queue's length in lines (0: RecordWriter::kCapacity), and a
    // wrapper put around the record file.
    qsizetype m_iRecordQueueLines = 0;
    std::function<std::unique_ptr<RecordSink>(std::unique_ptr<RecordSink>)> m_recordSinkWrap;

private:
    // Opens the record file sPath, or the daily folder sPath, and starts recording into it.
    bool RecordStartSink(const QString& sPath, bool bDaily, QString* psError);
    QWidget& m_window;
    platform::Toolbar& Toolbar;
    platform::StatusBar& StatusBar;
    platform::FileDialog& cdlComm;
    core::RunFlags& m_run;
    std::function<void(const QString& sFault)> m_runFaultShow;

    // The writer's stop, posted from its thread, is delivered through this object: a stop
    // still queued when the recorder goes is dropped with it. Declared before the writer,
    // which is joined first.
    QObject m_context;
    std::unique_ptr<RecordWriter> m_recordWriter;
    QString m_sRecordFile;       // the record file's (or daily folder's) path as panel 2 names it
    bool m_bDaily = false;       // recording into a daily folder
    QString m_sRecordFaultShown; // the writer's fault, once it is in panel 2
    QDateTime m_dRecordLast;     // time stamp of the last line the writer took
};

} // namespace recording
