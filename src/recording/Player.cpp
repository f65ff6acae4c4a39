#include "recording/Player.h"

#include "output/Output.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "reception/Reception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace recording {

namespace {
// A tick may come a little early or late; a line is due at the tick nearest to its second.
constexpr qint64 kTickSlackMs = 500;
// A burst plays lines for this long at each pass of the event loop, so the window repaints
// and answers (Stop) between slices; the clock is read once every kBurstLinesPerLook lines.
constexpr qint64 kBurstSliceMs = 30;
constexpr int kBurstLinesPerLook = 64;
} // namespace

Player::Player(PlayerControls controls, core::RunFlags& run, PlayerPorts ports, output::Output& output,
               reception::Reception& reception, PlayerHooks hooks)
    : m_window(controls.window), Toolbar(controls.Toolbar), StatusBar(controls.StatusBar), cdlComm(controls.cdlComm),
      chkOutputEnabled(controls.chkOutputEnabled), tmrComm(controls.tmrComm), m_run(run), m_ports(ports),
      m_output(output), m_reception(reception), m_hooks(std::move(hooks))
{}

Player::~Player() = default;

void Player::PlaybackStart(bool bBurst)
{
    if (bBurst && chkOutputEnabled.Value() == 1) {
        platform::MsgBox(&m_window, QStringLiteral("Comm Output is not available with Burst Playback"));
        Toolbar.SetButtonValue(QStringLiteral("Playback Burst"), 0);
        return;
    }
    cdlComm.Flags = platform::FileDialog::cdlOFNFileMustExist;
    cdlComm.DialogTitle = m_window.windowTitle() + QStringLiteral(" - Open");
    cdlComm.InitDir = QCoreApplication::applicationDirPath();
    if (!cdlComm.ShowOpen(&m_window) || !PlaybackBegin(cdlComm.FileName, cdlComm.FileTitle, bBurst, false, nullptr)) {
        Toolbar.SetButtonValue(QStringLiteral("Playback"), 0);
        Toolbar.SetButtonValue(QStringLiteral("Playback Burst"), 0);
    }
}

bool Player::PlaybackBegin(const QString& sPath, const QString& sFileTitle, bool bBurst, bool bNmea, QString* psError)
{
    return PlaybackBegin(QStringList{sPath}, sFileTitle, bBurst, bNmea, psError);
}

bool Player::PlaybackBegin(const QStringList& paths, const QString& sFileTitle, bool bBurst, bool bNmea,
                           QString* psError)
{
    if (!m_playback.Open(paths, bNmea, psError))
        return false;

    m_window.setWindowTitle(QStringLiteral("Marvolt - ") + sFileTitle);
    Toolbar.SetButtonEnabled(QStringLiteral("Start"), false);
    Toolbar.SetButtonEnabled(QStringLiteral("Stop"), true);
    Toolbar.SetButtonValue(QStringLiteral("Stop"), 0);
    m_hooks.displayClear();
    Toolbar.SetButtonEnabled(QStringLiteral("Playback"), false);
    Toolbar.SetButtonEnabled(QStringLiteral("Playback Burst"), false);
    StatusBar.SetPanelText(1, QStringLiteral("Playback"));
    // Port 0 starts afresh in both modes.
    m_hooks.portRestart(0);
    m_output.RunStarted();

    if (bBurst) {
        Toolbar.SetButtonValue(QStringLiteral("Playback Burst"), 1);
        m_run.m_bPlaybackBurst = true;
        // Nothing may open the output port under a burst (see step 1).
        chkOutputEnabled.SetEnabled(false);
        m_window.setCursor(Qt::BusyCursor);
        if (!m_pPlaybackSliceTimer) {
            m_pPlaybackSliceTimer = std::make_unique<QTimer>();
            m_pPlaybackSliceTimer->setSingleShot(true);
            m_pPlaybackSliceTimer->setInterval(0);
            QObject::connect(m_pPlaybackSliceTimer.get(), &QTimer::timeout, m_pPlaybackSliceTimer.get(),
                             [this] { PlaybackBurstNext(); });
        }
        m_pPlaybackSliceTimer->start();
        return true;
    }
    Toolbar.SetButtonValue(QStringLiteral("Playback"), 1);
    m_run.m_bPlayback = true;
    tmrComm.SetEnabled(true);
    m_output.OutputOpen(); // a failure stops the playback as a failed Start does
    return true;
}

bool Player::PlaybackReadLine(short Index)
{
    using Read = recording::PlaybackReader::Read;
    for (;;) {
        switch (m_playback.Next()) {
        case Read::Line:
            if (m_playback.IsNmea())
                m_ports.dCommTime[Index] = platform::Clock::Now();
            else
                m_ports.dCommTime[Index] = m_playback.Stamp();
            m_ports.sCommBuffer[Index] = QString::fromLatin1(m_playback.Sentence());
            return true;
        case Read::TooLong:
            // Rejected before anything looks at it, as an over-long line at a serial input.
            m_hooks.commData(Index, QStringLiteral("<<Line Too Long>>"), false);
            m_reception.Line(Index, reception::LineOutcome::TooLong);
            continue;
        case Read::End:
            m_hooks.commStop();
            StatusBar.SetPanelText(1, QStringLiteral("Done"));
            return false;
        case Read::Error: {
            const QString sError = m_playback.ErrorString();
            m_hooks.commStop();
            StatusBar.SetPanelText(2, QStringLiteral("Playback - ") + sError);
            return false;
        }
        case Read::BadStamp:
            m_hooks.commStop();
            StatusBar.SetPanelText(2, QStringLiteral("Playback - Line %1: \"%2\" is not a date and time "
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
void Player::PlaybackStep(short Index)
{
    if (m_playback.LineNumber() == 0) {
        if (!PlaybackReadLine(Index))
            return;
        m_dPlaybackFirst = QDateTime();
    }
    for (;;) {
        if (!m_dPlaybackFirst.isValid() && m_ports.dCommTime[Index].isValid()) {
            m_dPlaybackStart = platform::Clock::Now();
            m_dPlaybackFirst = m_ports.dCommTime[Index];
        }
        const qint64 msPassed = m_dPlaybackStart.msecsTo(platform::Clock::Now());
        const qint64 msDue = m_dPlaybackFirst.msecsTo(m_ports.dCommTime[Index]);
        if (msPassed + kTickSlackMs < msDue)
            return;
        m_hooks.nmeaProcess(Index);
        m_ports.bCommReceived[Index] = true;
        if (!m_run.m_bPlayback || !PlaybackReadLine(Index))
            return;
    }
}

// Plays the burst's lines in file order until its end, or for about iBudgetMs (negative:
// no limit). The end of the file, a bad line and Stop end the burst (CommStop).
void Player::PlaybackBurstSlice(short Index, qint64 iBudgetMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (int k = 0; k < kBurstLinesPerLook; ++k) {
            if (!m_run.m_bPlaybackBurst || !PlaybackReadLine(Index))
                return;
            m_hooks.nmeaProcess(Index);
            m_ports.bCommReceived[Index] = true;
        }
        if (iBudgetMs >= 0 && clock.elapsed() >= iBudgetMs)
            return;
    }
}

// One slice of the burst at each pass of the event loop, with the share of the file played
// in panel 1 ("Playback 42%") in between.
void Player::PlaybackBurstNext()
{
    PlaybackBurstSlice(0, m_iPlaybackSliceMs >= 0 ? m_iPlaybackSliceMs : kBurstSliceMs);
    if (!m_run.m_bPlaybackBurst) {
        m_window.unsetCursor();
        return;
    }
    if (m_playback.Size() > 0)
        StatusBar.SetPanelText(1, QStringLiteral("Playback %1%").arg(m_playback.Pos() * 100 / m_playback.Size()));
    m_pPlaybackSliceTimer->start();
}

void Player::PlaybackBurst(short Index)
{
    PlaybackBurstSlice(Index, -1);
    m_window.unsetCursor();
}

void Player::Close()
{
    if ((m_run.m_bPlayback || m_run.m_bPlaybackBurst) && m_playback.IsOpen())
        m_playback.Close();
}

} // namespace recording
