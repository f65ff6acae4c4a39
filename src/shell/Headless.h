#pragma once
// The monitor without a window: the same window made offscreen and never shown, its run
// started at once with the ports its profile enables (a start that fails is tried again
// every kRetryMs), what its status bar shows logged to standard error (StatusLog), and on
// Stop the run ended, the station memory saved and the profile written as the window writes
// it at close, less the window's own place, which a window never shown does not have.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class frmMain;

namespace shell {

struct HeadlessOptions {
    std::optional<QString> sProfile; // none: the profile the window would read
};

// Reads the command line (without the program name) when it asks for the headless service
// ("--headless" among the arguments). Returns false when it does not; *pbError is then set
// when it does but is malformed (the reason in *psError), or when it asks for help (an
// empty reason).
bool ParseHeadlessArguments(int argc, char** argv, HeadlessOptions& options, bool* pbError, QString* psError);

extern const char* const kHeadlessUsage;

// Which status texts are written, and when. A panel's text that differs from the last one
// written for that panel only in its figures (panel 2's counts, a playback's per cent) is a
// count: written at most once per kCountMs per panel, its latest text, the rest held back.
// Every other change (the run's state, a fault, a device lost or back, the web view's
// address) is written at once, and drops a count held back for its panel.
class StatusLog {
public:
    static constexpr qint64 kCountMs = 10'000;
    using Line = std::pair<int, QString>; // panel, text

    // The text to write now for this change, if any; times are of a steady clock, ms.
    std::optional<QString> Change(int iPanel, const QString& sText, qint64 nowMs);
    // The counts held back whose time has come (every one of them when bAll).
    std::vector<Line> Due(qint64 nowMs, bool bAll = false);

private:
    struct Panel {
        QString sWritten;
        QString sShape; // sWritten with each run of digits as '#'
        qint64 writtenMs = 0;
        std::optional<QString> held;
    };
    QString Write(Panel& panel, const QString& sText, qint64 nowMs);
    std::map<int, Panel> m_panels;
};

class Headless : public QObject {
public:
    // Needs a QApplication on an offscreen platform. Returns null with the reason in *psError
    // when the profile named cannot be read.
    static std::unique_ptr<Headless> Start(const HeadlessOptions& options, QString* psError);
    ~Headless() override;

    // The run ended, the station memory saved and the profile written, as closing the window
    // does (a profile that cannot be written is said so, once). Once; the window stays until
    // this object goes.
    void Stop();

    // Between tries of a start that failed (a device absent, a port in use), ms: the pause of
    // a lost device's reopening.
    static constexpr int kRetryMs = 5000;

private:
    Headless();
    void PanelChanged(int iPanel, const QString& sText);
    void StatusLine(int iPanel, const QString& sText);
    void HeldLines(bool bAll);
    void MessageBoxLines();
    qint64 SteadyMs() const;
    bool Running() const;
    void TryStart();

    std::unique_ptr<frmMain> m_window;
    QTimer m_messageBoxes; // boxes the window would have shown, written out as they come
    QTimer m_retry;
    StatusLog m_log;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    bool m_bQuiet = false; // a retry's texts, which say again what was written at the first try
    bool m_bStopped = false;
};

} // namespace shell
