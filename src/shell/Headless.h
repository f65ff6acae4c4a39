#pragma once
// The monitor without a window: the same window made offscreen and never shown, its run
// started at once with the ports its profile enables, what its status bar shows logged to
// standard error, and on Stop the run ended and the station memory saved. The profile is
// read, never written: nobody changes a setting of a window that is not shown, and a
// service's profile is often not the service's to write.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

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

class Headless : public QObject {
public:
    // Needs a QApplication on an offscreen platform. Returns null with the reason in *psError
    // when the profile named cannot be read.
    static std::unique_ptr<Headless> Start(const HeadlessOptions& options, QString* psError);
    ~Headless() override;

    // The run ended and the station memory saved, as closing the window does, without the
    // profile written. Once; the window stays until this object goes.
    void Stop();

private:
    Headless();
    void StatusLine(int iPanel, const QString& sText);
    void MessageBoxLines();

    std::unique_ptr<frmMain> m_window;
    QTimer m_messageBoxes; // boxes the window would have shown, written out as they come
    bool m_bStopped = false;
};

} // namespace shell
