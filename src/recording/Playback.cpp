// Playback of a record file through the input path of port #1 (index 0): in real time,
// paced by the one-second tick of tmrTime, or as a burst, as fast as the lines can be
// processed, in slices between which the window answers.
#include "shell/frmMain.h"

#include "output/Output.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {
// A tick may come a little early or late; a line is due at the tick nearest to its second.
constexpr qint64 kTickSlackMs = 500;
// A burst plays lines for this long at each pass of the event loop, so the window repaints
// and answers (Stop) between slices; the clock is read once every kBurstLinesPerLook lines.
constexpr qint64 kBurstSliceMs = 30;
constexpr int kBurstLinesPerLook = 64;
} // namespace

void frmMain::PlaybackStart(bool bBurst)
{
    if (bBurst && chkOutputEnabled->Value() == 1) {
        platform::MsgBox(this, QStringLiteral("Comm Output is not available with Burst Playback"));
        Toolbar->SetButtonValue(QStringLiteral("Playback Burst"), 0);
        return;
    }
    cdlComm->Flags = platform::FileDialog::cdlOFNFileMustExist;
    cdlComm->DialogTitle = windowTitle() + QStringLiteral(" - Open");
    cdlComm->InitDir = QCoreApplication::applicationDirPath();
    if (!cdlComm->ShowOpen(this) || !PlaybackBegin(cdlComm->FileName, cdlComm->FileTitle, bBurst, false, nullptr)) {
        Toolbar->SetButtonValue(QStringLiteral("Playback"), 0);
        Toolbar->SetButtonValue(QStringLiteral("Playback Burst"), 0);
    }
}

// Opens sPath for playback and starts it; a burst plays from the next pass of the event
// loop on (or at once through PlaybackBurst). False, with nothing changed and the reason in *psError, when the file cannot
// be opened. bNmea: the file holds plain NMEA lines, stamped with the time they are read
// (the replay tool's --nmea), not record lines.
bool frmMain::PlaybackBegin(const QString& sPath, const QString& sFileTitle, bool bBurst, bool bNmea, QString* psError)
{
    if (!m_playback.Open(sPath, bNmea, psError))
        return false;

    setWindowTitle(QStringLiteral("Marvolt - ") + sFileTitle);
    Toolbar->SetButtonEnabled(QStringLiteral("Start"), false);
    Toolbar->SetButtonEnabled(QStringLiteral("Stop"), true);
    Toolbar->SetButtonValue(QStringLiteral("Stop"), 0);
    DisplayClear();
    Toolbar->SetButtonEnabled(QStringLiteral("Playback"), false);
    Toolbar->SetButtonEnabled(QStringLiteral("Playback Burst"), false);
    StatusBar->SetPanelText(1, QStringLiteral("Playback"));
    // Port 0 starts afresh in both modes: no status report may attach to a message of an
    // earlier run.
    m_bCommAis[0] = false;
    m_bCommReceived[0] = false;
    m_sCommBuffer[0].clear();
    m_lCommSeconds[0] = 0;
    m_output->RunStarted();

    if (bBurst) {
        Toolbar->SetButtonValue(QStringLiteral("Playback Burst"), 1);
        m_bPlaybackBurst = true;
        // Nothing may open the output port under a burst (see step 1).
        chkOutputEnabled->SetEnabled(false);
        setCursor(Qt::BusyCursor);
        if (!m_pPlaybackSliceTimer) {
            m_pPlaybackSliceTimer = new QTimer(this);
            m_pPlaybackSliceTimer->setSingleShot(true);
            m_pPlaybackSliceTimer->setInterval(0);
            connect(m_pPlaybackSliceTimer, &QTimer::timeout, this, &frmMain::PlaybackBurstNext);
        }
        m_pPlaybackSliceTimer->start();
        return true;
    }
    Toolbar->SetButtonValue(QStringLiteral("Playback"), 1);
    m_bPlayback = true;
    tmrComm->SetEnabled(true);
    m_output->OutputOpen(); // a failure stops the playback as a failed Start does
    return true;
}

bool frmMain::PlaybackReadLine(short Index)
{
    using Read = recording::PlaybackReader::Read;
    for (;;) {
        switch (m_playback.Next()) {
        case Read::Line:
            if (m_playback.IsNmea())
                m_dCommTime[Index] = platform::Clock::Now();
            else
                m_dCommTime[Index] = m_playback.Stamp();
            m_sCommBuffer[Index] = QString::fromLatin1(m_playback.Sentence());
            return true;
        case Read::TooLong:
            // Rejected before anything looks at it, as an over-long line at a serial input.
            CommData(Index, QStringLiteral("<<Line Too Long>>"), false);
            m_reception->Line(Index, reception::LineOutcome::TooLong);
            continue;
        case Read::End:
            CommStop();
            StatusBar->SetPanelText(1, QStringLiteral("Done"));
            return false;
        case Read::Error: {
            const QString sError = m_playback.ErrorString();
            CommStop();
            StatusBar->SetPanelText(2, QStringLiteral("Playback - ") + sError);
            return false;
        }
        case Read::BadStamp:
            CommStop();
            StatusBar->SetPanelText(2, QStringLiteral("Playback - Line %1: \"%2\" is not a date and time "
                                                      "(mm/dd/yyyy hh:nn:ss)")
                                           .arg(m_playback.LineNumber())
                                           .arg(m_playback.StampText()));
            return false;
        }
    }
}

// Each line is due when the time since the first stamped line was read has reached its time
// stamp minus that line's; every line is measured from the same start, so the pace does not
// drift. A line stamped before the first line is due at once, and so are the lines without a
// stamp before it (empty lines at the top of a file).
void frmMain::PlaybackStep(short Index)
{
    if (m_playback.LineNumber() == 0) {
        if (!PlaybackReadLine(Index))
            return;
        m_dPlaybackFirst = QDateTime();
    }
    for (;;) {
        if (!m_dPlaybackFirst.isValid() && m_dCommTime[Index].isValid()) {
            m_dPlaybackStart = platform::Clock::Now();
            m_dPlaybackFirst = m_dCommTime[Index];
        }
        const qint64 msPassed = m_dPlaybackStart.msecsTo(platform::Clock::Now());
        const qint64 msDue = m_dPlaybackFirst.msecsTo(m_dCommTime[Index]);
        if (msPassed + kTickSlackMs < msDue)
            return;
        NmeaProcess(Index);
        m_bCommReceived[Index] = true;
        if (!m_bPlayback || !PlaybackReadLine(Index))
            return;
    }
}

// Plays the burst's lines in file order until its end, or for about iBudgetMs (negative:
// no limit). The end of the file, a bad line and Stop end the burst (CommStop).
void frmMain::PlaybackBurstSlice(short Index, qint64 iBudgetMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (int k = 0; k < kBurstLinesPerLook; ++k) {
            if (!m_bPlaybackBurst || !PlaybackReadLine(Index))
                return;
            NmeaProcess(Index);
            m_bCommReceived[Index] = true;
        }
        if (iBudgetMs >= 0 && clock.elapsed() >= iBudgetMs)
            return;
    }
}

// One slice of the burst at each pass of the event loop, with the share of the file played
// in panel 1 ("Playback 42%") in between.
void frmMain::PlaybackBurstNext()
{
    PlaybackBurstSlice(0, m_iPlaybackSliceMs >= 0 ? m_iPlaybackSliceMs : kBurstSliceMs);
    if (!m_bPlaybackBurst) {
        unsetCursor();
        return;
    }
    if (m_playback.Size() > 0)
        StatusBar->SetPanelText(1, QStringLiteral("Playback %1%").arg(m_playback.Pos() * 100 / m_playback.Size()));
    m_pPlaybackSliceTimer->start();
}

// The rest of the burst, now, without the event loop (the replay tool, tests).
void frmMain::PlaybackBurst(short Index)
{
    PlaybackBurstSlice(Index, -1);
    unsetCursor();
}
