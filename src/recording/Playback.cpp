// Playback of a record file through the input path of port #1 (index 0): in real time,
// paced by the one-second tick of tmrTime, or as a burst, as fast as the lines can be
// processed, in slices between which the window answers.
#include "shell/frmMain.h"

#include "pictures/Reception.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "recording/RecordLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {
// A tick may come a little early or late; a line is due at the tick nearest to its second.
constexpr qint64 kTickSlackMs = 500;
// Longest sentence taken, as at a serial input (src/input/Intake.cpp): one of 1,024
// characters or more is rejected with "<<Line Too Long>>".
constexpr qsizetype kLongestSentence = 1023;
// A record line's sentence starts at position 21: date, blank, time, blank.
constexpr qsizetype kRecordStampLength = 20;
// A burst plays lines for this long at each pass of the event loop, so the window repaints
// and answers (Stop) between slices; the clock is read once every kBurstLinesPerLook lines.
constexpr qint64 kBurstSliceMs = 30;
constexpr int kBurstLinesPerLook = 64;

enum class LineRead { Line, TooLong, Error };

// Reads the next line of the file into line, without its line end: LF, CR LF, or a CR
// alone (which ends a line at a serial input too). At most iMax bytes are kept; a longer
// line is read on to its end, so that the next read starts at the next line, and gives
// TooLong with its first iMax bytes. Memory stays bounded whatever the file holds: NUL
// bytes, no line end for gigabytes. Error: the file could not be read (line incomplete).
LineRead ReadFileLine(QFile& file, qsizetype iMax, QByteArray& line)
{
    line.resize(0);  // keeps its room for the next line
    bool bTooLong = false;
    char buf[256];
    for (;;) {
        const qint64 n = file.peek(buf, sizeof buf);
        if (n < 0)
            return LineRead::Error;
        if (n == 0) // end of the file: a last line without a line end
            break;
        // The first CR or LF: memchr for each, the CR only before the LF.
        const char* lf = static_cast<const char*>(std::memchr(buf, '\n', static_cast<size_t>(n)));
        const char* cr = static_cast<const char*>(std::memchr(buf, '\r', static_cast<size_t>((lf ? lf : buf + n) - buf)));
        const char* end = cr ? cr : (lf ? lf : buf + n);
        const qint64 k = end - buf;
        const qint64 room = iMax - line.size();
        line.append(buf, std::min(k, room));
        bTooLong = bTooLong || k > room;
        if (end == buf + n) {
            file.skip(n);
            continue;
        }
        qint64 used = k + 1;
        if (*end == '\r') {
            char c = 0;
            if (used < n ? buf[used] == '\n' : file.peek(&c, 1) == 1 && c == '\n')
                ++used;
        }
        file.skip(used);
        break;
    }
    if (file.error() != QFileDevice::NoError)
        return LineRead::Error;
    return bTooLong ? LineRead::TooLong : LineRead::Line;
}

// A pipe or a terminal (a file given as /dev/stdin or <(...)) has no size to be at the end
// of: its end is a read that gives nothing, so peek waits for the next byte or the end.
bool AtEnd(QFile& file)
{
    if (!file.isSequential())
        return file.atEnd();
    char c = 0;
    return file.peek(&c, 1) == 0;
}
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
// be opened. bNmea: the file holds plain NMEA lines (see m_bPlaybackNmea).
bool frmMain::PlaybackBegin(const QString& sPath, const QString& sFileTitle, bool bBurst, bool bNmea,
                            QString* psError)
{
    if (m_iDataFile.isOpen())
        m_iDataFile.close();
    m_iDataFile.setFileName(sPath);
    if (!m_iDataFile.open(QIODevice::ReadOnly)) {
        if (psError)
            *psError = m_iDataFile.errorString();
        return false;
    }
    m_bPlaybackNmea = bNmea;
    m_iPlaybackSize = m_iDataFile.isSequential() ? 0 : m_iDataFile.size();
    m_lPlaybackLine = 0;
    m_sPlaybackStampText.clear();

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
    m_bOutputFailed = false;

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
    OutputOpen(); // a failure stops the playback as a failed Start does
    return true;
}

bool frmMain::PlaybackReadLine(short Index)
{
    for (;;) {
        if (AtEnd(m_iDataFile)) {
            CommStop();
            StatusBar->SetPanelText(1, QStringLiteral("Done"));
            return false;
        }
        QByteArray& raw = m_playbackLine;  // its room is kept from line to line
        const qsizetype iMax = m_bPlaybackNmea ? kLongestSentence : kRecordStampLength + kLongestSentence;
        const LineRead read = ReadFileLine(m_iDataFile, iMax, raw);
        if (read == LineRead::Error) {
            const QString sError = m_iDataFile.errorString();
            CommStop();
            StatusBar->SetPanelText(2, QStringLiteral("Playback - ") + sError);
            return false;
        }
        ++m_lPlaybackLine;
        if (read == LineRead::TooLong) {
            // Rejected before anything looks at it, as an over-long line at a serial input.
            CommData(Index, QStringLiteral("<<Line Too Long>>"), false);
            m_reception->Line(Index, pictures::LineOutcome::TooLong);
            continue;
        }

        if (m_bPlaybackNmea) {
            if (raw.startsWith('#'))
                continue;
            m_dCommTime[Index] = platform::Clock::Now();
            m_sCommBuffer[Index] = QString::fromLatin1(raw);
            return true;
        }

        // The file is Latin-1, so its bytes compare with the last stamp's characters as they are.
        const QLatin1String sStamp(raw.constData(), std::min<qsizetype>(raw.size(), 19));
        if (sStamp != m_sPlaybackStampText) {
            const QString sLine = QString::fromLatin1(raw);
            QDateTime dt;
            if (!recording::ParseRecordStamp(sLine, dt)) {
                CommStop();
                StatusBar->SetPanelText(2, QStringLiteral("Playback - Line %1: \"%2\" is not a date and time "
                                                          "(mm/dd/yyyy hh:nn:ss)")
                                               .arg(m_lPlaybackLine)
                                               .arg(sStamp));
                return false;
            }
            m_sPlaybackStampText = sStamp;
            m_dPlaybackStamp = dt;
        }
        m_dCommTime[Index] = m_dPlaybackStamp;
        m_sCommBuffer[Index] = QString::fromLatin1(recording::RecordSentence(raw));
        return true;
    }
}

// Each line is due when the time since the first line was read has reached its time stamp
// minus the first line's; every line is measured from the same start, so the pace does not
// drift. A line stamped before the first line is due at once.
void frmMain::PlaybackStep(short Index)
{
    if (m_lPlaybackLine == 0) {
        m_dPlaybackStart = platform::Clock::Now();
        if (!PlaybackReadLine(Index))
            return;
        m_dPlaybackFirst = m_dCommTime[Index];
    }
    for (;;) {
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
    if (m_iPlaybackSize > 0)
        StatusBar->SetPanelText(1, QStringLiteral("Playback %1%").arg(m_iDataFile.pos() * 100 / m_iPlaybackSize));
    m_pPlaybackSliceTimer->start();
}

// The rest of the burst, now, without the event loop (the replay tool, tests).
void frmMain::PlaybackBurst(short Index)
{
    PlaybackBurstSlice(Index, -1);
    unsetCursor();
}
