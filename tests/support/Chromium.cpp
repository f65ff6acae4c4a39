/*
 * Runs the browser as a child process on a URL and returns what it prints. A local event loop
 * waits for the process to finish, to report an error or to exceed a time limit. Whatever state
 * the process is in afterwards decides between the page text and an empty result.
 */
#include "support/Chromium.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace testsupport {

QString ChromiumPath() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

QString ChromiumDumpDom(const QString& sUrl, int width, int height, QString* error)
{
    // Declared before the process, so the folder is deleted only after the process object is gone.
    QTemporaryDir profile;
    QProcess browser;
    browser.setProgram(ChromiumPath());
    browser.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                          QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom"), sUrl});
    QEventLoop loop;
    QObject::connect(&browser, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&browser, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    browser.start();
    // A bound on a loaded machine, not a measurement.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    // The limit passed first: kill, then wait, so no child stays behind.
    if (browser.state() != QProcess::NotRunning) {
        browser.kill();
        browser.waitForFinished();
        if (error)
            *error = QStringLiteral("chromium did not finish");
        return QString();
    }
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    if (dom.isEmpty() && error)
        *error = QString::fromUtf8(browser.readAllStandardError());
    return dom;
}

} // namespace testsupport
