#include "FuzzWindow.h"

#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FakeCommBackend.h"
#include "platform/SerialComm.h"
#include "shell/WindowControls.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

shell::WindowAccess Window(bool bRunning)
{
    // Window and application live as long as the process: nothing is torn down at exit.
    static frmMain* window = nullptr;
    if (window)
        return shell::WindowAccess(*window);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::temp().filePath(QStringLiteral("marvolt-fuzz-runtime"));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
    // Qt takes the arguments it knows out of argv; libFuzzer's own stay untouched.
    static int argc = 1;
    static char arg0[] = "marvolt-fuzz";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);

    platform::SerialComm::SetBackendFactory([] { return std::make_unique<platform::FakeCommBackend>(); });
    platform::MessageBoxLog::Record(true);
    // A fixed clock: what an input does does not depend on the hour it runs at.
    platform::Clock::Set(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0)));
    shell::WindowAccess::SetProfileOverride(QString());
    window = new frmMain;
    window->show();
    QCoreApplication::processEvents();
    const shell::WindowAccess w(*window);

    if (bRunning) {
        for (auto& box : w.controls().chkCommEnabled)
            box->SetValue(1);
        w.controls().chkOutputEnabled->SetValue(1);
        w.controls().chkOutputRMC->SetValue(1);
        w.intake().CommStart();
        if (w.controls().StatusBar->PanelText(1) != QLatin1String("Running")) {
            std::fprintf(stderr, "fuzz: the window did not start: %s\n",
                         qPrintable(w.controls().StatusBar->PanelText(2)));
            std::abort();
        }
    }
    return w;
}

void BetweenInputs(const shell::WindowAccess& w)
{
    // What an input posted (view updates, paint) is done with it, so that its
    // allocations are freed with it too: libFuzzer scans for leaks after every input
    // that ends with more blocks than it began with, and a scan costs more than a pass.
    QCoreApplication::processEvents();
    platform::MessageBoxLog::Take();
    if (auto* fake = static_cast<platform::FakeCommBackend*>(w.controls().MSCommOutput->Backend()))
        fake->ClearWritten();
}

} // namespace fuzz

// Fontconfig keeps a few blocks of its configuration for the life of the process and
// drops the last pointer to them; that is the library's, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// A report of undefined behaviour ends the run with its stack, as a crash does.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
