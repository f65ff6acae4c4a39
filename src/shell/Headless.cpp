#include "shell/Headless.h"

#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "shell/frmMain.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>

namespace shell {

const char* const kHeadlessUsage = "usage: marvolt --headless [--profile FILE]";

namespace {
// Panels 1 (the run's state) and 2 (its status and faults) are logged; 3 to 5 count seconds.
constexpr int kLoggedPanels = 2;
// How often boxes the window would have shown are written out, milliseconds.
constexpr int kMessageBoxMs = 500;
} // namespace

bool ParseHeadlessArguments(int argc, char** argv, HeadlessOptions& options, bool* pbError, QString* psError)
{
    *pbError = false;
    psError->clear();
    QStringList args{QStringLiteral("marvolt")};
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (!args.contains(QStringLiteral("--headless")) && !args.contains(QStringLiteral("-headless")))
        return false;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption headless(QStringLiteral("headless"));
    const QCommandLineOption profile(QStringLiteral("profile"), QString(), QStringLiteral("FILE"));
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, headless, profile});
    *pbError = true;
    if (!parser.parse(args)) {
        *psError = parser.unknownOptionNames().isEmpty()
                       ? QStringLiteral("%1 needs a file").arg(args.last())
                       : QStringLiteral("unknown option %1").arg(parser.unknownOptionNames().first());
        return false;
    }
    if (parser.isSet(help))
        return false;
    if (!parser.positionalArguments().isEmpty()) {
        *psError = QStringLiteral("%1 is not an option").arg(parser.positionalArguments().first());
        return false;
    }
    if (parser.isSet(profile))
        options.sProfile = parser.value(profile);
    *pbError = false;
    return true;
}

Headless::Headless() = default;

Headless::~Headless()
{
    Stop();
    platform::MessageBoxLog::Record(false);
}

std::unique_ptr<Headless> Headless::Start(const HeadlessOptions& options, QString* psError)
{
    if (options.sProfile && !QFileInfo(*options.sProfile).isFile()) {
        *psError = QStringLiteral("cannot read the profile %1").arg(*options.sProfile);
        return nullptr;
    }
    std::unique_ptr<Headless> service(new Headless);
    // A box would wait for a click nobody can give: its text goes to the error stream, and a
    // question takes its last answer, the one that changes nothing.
    platform::MessageBoxLog::Record(true);
    if (options.sProfile)
        WindowAccess::SetProfileOverride(QFileInfo(*options.sProfile).absoluteFilePath());
    service->m_window = std::make_unique<frmMain>();
    WindowAccess::SetProfileOverride(std::nullopt);
    const WindowAccess w(*service->m_window);
    platform::StatusBar& status = *w.controls().StatusBar;
    for (int i = 1; i <= kLoggedPanels; ++i)
        if (!status.PanelText(i).isEmpty())
            service->StatusLine(i, status.PanelText(i));
    status.m_panelObserver = [p = service.get()](int iPanel, const QString& sText) { p->StatusLine(iPanel, sText); };
    QObject::connect(&service->m_messageBoxes, &QTimer::timeout, service.get(),
                     [p = service.get()] { p->MessageBoxLines(); });
    service->m_messageBoxes.start(kMessageBoxMs);
    service->m_window->RunAtLaunch();
    service->MessageBoxLines();
    return service;
}

void Headless::Stop()
{
    if (m_bStopped || !m_window)
        return;
    m_bStopped = true;
    m_window->UnloadKeepingProfile();
    MessageBoxLines();
    m_messageBoxes.stop();
    WindowAccess(*m_window).controls().StatusBar->m_panelObserver = nullptr;
}

// "<time, UTC> <panel>: <text>", one line per change of a panel's text.
void Headless::StatusLine(int iPanel, const QString& sText)
{
    if (iPanel > kLoggedPanels)
        return;
    MessageBoxLines();
    const QString sTime = platform::Clock::Now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    const QString sPanel = m_window ? WindowAccess(*m_window).controls().StatusBar->PanelTip(iPanel) : QString();
    platform::ErrorLine(sTime + QLatin1Char(' ') + sPanel + QStringLiteral(": ") + sText);
}

void Headless::MessageBoxLines()
{
    for (const QString& sText : platform::MessageBoxLog::Take())
        platform::ErrorLine(QStringLiteral("message: ") + QString(sText).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

} // namespace shell
