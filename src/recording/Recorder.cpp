#include "recording/Recorder.h"

#include "core/Format.h"
#include "platform/Bars.h"
#include "platform/Dialogs.h"
#include "recording/RecordLine.h"
#include "recording/RecordWriter.h"

#include <QDir>
#include <QMetaObject>
#include <QWidget>

namespace recording {

Recorder::Recorder(RecorderControls controls, core::RunFlags& run,
                   std::function<void(const QString& sFault)> runFaultShow)
    : m_window(controls.window), Toolbar(controls.Toolbar), StatusBar(controls.StatusBar), cdlComm(controls.cdlComm),
      m_run(run), m_runFaultShow(std::move(runFaultShow))
{}

// The writer's queued lines go on disk before the recorder goes.
Recorder::~Recorder() = default;

void Recorder::RecordWriteLine(const QDateTime& dTime, const QString& sLine)
{
    if (!m_recordWriter)
        return;
    if (m_recordWriter->Append((recording::RecordLine(dTime, sLine) + QStringLiteral("\r\n")).toLatin1(),
                               m_bDaily ? dTime.toUTC().date() : QDate()))
        m_dRecordLast = dTime;
    else
        RecordWriterStopped();
}

// The writer took no more lines, or a write failed: recording ends for this run (a new
// file needs a new Start), the reason shows once in panel 2, and input and decoding go on.
// A full queue (a disk that cannot keep up) names the last line that is in the file.
void Recorder::RecordWriterStopped()
{
    if (!m_recordWriter)
        return;
    QString sDescription = m_recordWriter->Fault();
    if (sDescription.isEmpty() && m_recordWriter->Overflowed())
        sDescription = QStringLiteral("Disk too slow, recording ended after line %1 (%2 %3)")
                           .arg(m_recordWriter->Accepted())
                           .arg(core::FormatDate(m_dRecordLast), core::FormatTime(m_dRecordLast));
    if (sDescription.isEmpty() || sDescription == m_sRecordFaultShown)
        return;
    m_sRecordFaultShown = sDescription;
    m_recordWriter->Close();
    m_runFaultShow(QStringLiteral("Record - %1: %2").arg(m_sRecordFile, sDescription));
    if (m_run.m_bRecord) {
        m_run.m_bRecord = false;
        StatusBar.SetPanelText(1, QStringLiteral("Running"));
        Toolbar.SetButtonValue(QStringLiteral("Record"), 0);
    }
}

// Waits for the writer to put the queued lines on disk and sync them; a failure there is
// reported as during the run.
void Recorder::RecordFinish()
{
    if (!m_recordWriter)
        return;
    m_recordWriter->Finish();
    RecordWriterStopped();
    m_recordWriter.reset();
}

void Recorder::RecordStart()
{
    const QString sRecord = QStringLiteral("Record");
    const QString sFolder = m_dailyFolder ? m_dailyFolder().trimmed() : QString();
    QString sError;
    if (!sFolder.isEmpty()) {
        // Nobody chose the folder now: say why nothing is recorded.
        if (!RecordStartSink(sFolder, true, &sError))
            m_runFaultShow(QStringLiteral("Record - %1: %2").arg(QDir::toNativeSeparators(sFolder), sError));
        return;
    }
    cdlComm.Flags = platform::FileDialog::cdlOFNOverwritePrompt;
    cdlComm.DialogTitle = m_window.windowTitle() + QStringLiteral(" - Save As");
    if (!cdlComm.ShowSave(&m_window)) {
        Toolbar.SetButtonValue(sRecord, 0);
        return;
    }
    RecordStartFile(cdlComm.FileName, &sError);
}

bool Recorder::RecordStartFile(const QString& sFile, QString* psError) { return RecordStartSink(sFile, false, psError); }

bool Recorder::RecordStartSink(const QString& sPath, bool bDaily, QString* psError)
{
    const QString sRecord = QStringLiteral("Record");
    RecordFinish();
    std::unique_ptr<recording::RecordSink> sink =
        bDaily ? recording::OpenDailyRecordFolder(sPath, *psError) : recording::OpenRecordFile(sPath, *psError);
    if (!sink) {
        Toolbar.SetButtonValue(sRecord, 0);
        return false;
    }
    if (m_recordSinkWrap)
        sink = m_recordSinkWrap(std::move(sink));
    m_bDaily = bDaily;
    m_sRecordFile = QDir::toNativeSeparators(sPath);
    m_sRecordFaultShown.clear();
    // A failure with no line coming after it is shown from the event loop.
    m_recordWriter = std::make_unique<recording::RecordWriter>(
        std::move(sink), m_iRecordQueueLines > 0 ? m_iRecordQueueLines : recording::RecordWriter::kCapacity, [this] {
            QMetaObject::invokeMethod(
                &m_context, [this] { RecordWriterStopped(); }, Qt::QueuedConnection);
        });
    Toolbar.SetButtonEnabled(sRecord, false);
    Toolbar.SetButtonValue(sRecord, 1);
    m_run.m_bRecord = true;
    StatusBar.SetPanelText(1, sRecord);
    return true;
}

} // namespace recording
