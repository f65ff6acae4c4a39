// marvolt-replay [--profile FILE] [--nmea] [--quiet] FILE...
// Decodes a recording without the window: see ReplayDriver.h for the output.
#include "ReplayDriver.h"

#include <QApplication>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The error stream carries the tool's own messages and the reason a playback stopped;
// the platform's notes about a headless session are not for the reader.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& sMessage)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "marvolt-replay: %s\n", sMessage.toLocal8Bit().constData());
}
} // namespace

int main(int argc, char* argv[])
{
    // A closed standard output would be the number of the next file opened, and the
    // records would go there.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        std::fprintf(stderr, "marvolt-replay: cannot write the output: standard output is closed\n");
        return 2;
    }
    ReplayOptions options;
    QString sError;
    if (!ParseReplayArguments(argc - 1, argv + 1, options, &sError)) {
        if (sError.isEmpty()) {
            std::printf("%s\n", kReplayUsage);
            return 0;
        }
        std::fprintf(stderr, "marvolt-replay: %s; %s\n", sError.toLocal8Bit().constData(), kReplayUsage);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessages);
    // Qt sees only the program name: the tool's arguments are not Qt's to read.
    int iQtArgc = 1;
    QApplication app(iQtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Marvolt"));
    return ReplayDriver(options, stdout, stderr).Run();
}
