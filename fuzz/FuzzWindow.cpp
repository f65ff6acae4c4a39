#include "FuzzWindow.h"

#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FakeCommBackend.h"
#include "platform/SerialComm.h"
#include "shell/WindowProfile.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

frmMain& frmMainTest::Window(bool bRunning)
{
    // Window and application live as long as the process: nothing is torn down at exit.
    static frmMain* w = nullptr;
    if (w)
        return *w;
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
    shell::WindowProfile::s_sProfileOverride = QString();
    w = new frmMain;
    w->show();
    QCoreApplication::processEvents();

    if (bRunning) {
        for (auto& box : w->chkCommEnabled)
            box->SetValue(1);
        w->chkOutputEnabled->SetValue(1);
        w->chkOutputRMC->SetValue(1);
        w->m_intake->CommStart();
        if (w->StatusBar->PanelText(1) != QLatin1String("Running")) {
            std::fprintf(stderr, "fuzz: the window did not start: %s\n", qPrintable(w->StatusBar->PanelText(2)));
            std::abort();
        }
    }
    return *w;
}

void frmMainTest::BetweenInputs(frmMain& w)
{
    // What an input posted (view updates, paint) is done with it, so that its
    // allocations are freed with it too: libFuzzer scans for leaks after every input
    // that ends with more blocks than it began with, and a scan costs more than a pass.
    QCoreApplication::processEvents();
    platform::MessageBoxLog::Take();
    if (auto* fake = static_cast<platform::FakeCommBackend*>(w.MSCommOutput->Backend()))
        fake->ClearWritten();
}

// Fontconfig keeps a few blocks of its configuration for the life of the process and
// drops the last pointer to them; that is the library's, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// A report of undefined behaviour ends the run with its stack, as a crash does.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
