#include "shell/Headless.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// SIGTERM, SIGINT and SIGHUP (the terminal it was started from closed) end the monitor
// through the event loop, so the shutdown runs in order (ports closed, then what it keeps
// saved). The handler only writes a byte.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

void OnEndSignals(QObject* context, std::function<void()> onEnd)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onEnd = std::move(onEnd)] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        onEnd();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    return false;
}
} // namespace

int main(int argc, char* argv[])
{
    shell::HeadlessOptions headless;
    bool bUsageError = false;
    QString sUsageError;
    const bool bHeadless = shell::ParseHeadlessArguments(argc, argv, headless, &bUsageError, &sUsageError);
    if (bUsageError) {
        if (!sUsageError.isEmpty())
            std::fprintf(stderr, "marvolt: %s\n", sUsageError.toLocal8Bit().constData());
        std::fprintf(sUsageError.isEmpty() ? stdout : stderr, "%s\n", shell::kHeadlessUsage);
        return sUsageError.isEmpty() ? 0 : 2;
    }
    if (bHeadless) {
        // The window is made but never shown, on whatever display there is or none.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!HasDisplay()) {
        std::fprintf(stderr, "marvolt: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                             "start it on a desktop, or under a virtual display: xvfb-run marvolt; "
                             "or without a window: marvolt --headless\n");
        return 1;
    }
    QApplication app(argc, argv);
    // The title of message boxes and the name of the user's configuration folder.
    QApplication::setApplicationName(QStringLiteral("Marvolt"));

    if (bHeadless) {
        QString sError;
        std::unique_ptr<shell::Headless> service = shell::Headless::Start(headless, &sError);
        if (!service) {
            std::fprintf(stderr, "marvolt: %s\n", sError.toLocal8Bit().constData());
            return 2;
        }
        OnEndSignals(service.get(), [&service] {
            service->Stop();
            QCoreApplication::quit();
        });
        return app.exec();
    }

    frmMain window;
    OnEndSignals(&window, [&window] { window.close(); });
    window.show();
    return app.exec();
}
