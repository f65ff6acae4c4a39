#include "shell/Headless.h"

#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ViewPacer.h"
#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace shell {

const char* const kHeadlessUsage = "usage: marvolt --headless [--profile FILE]";

namespace {
// Panels 1 (the run's state) and 2 (its status and faults) are logged, and the line beside
// them (the web view's address); 3 to 5 count seconds.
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

namespace {
// A text with each run of digits as '#': two texts of one shape differ in their figures only.
QString Shape(const QString& sText)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return QString(sText).replace(digits, QStringLiteral("#"));
}
} // namespace

std::optional<QString> StatusLog::Change(int iPanel, const QString& sText, qint64 nowMs)
{
    Panel& panel = m_panels[iPanel];
    if (!panel.sWritten.isNull() && Shape(sText) == panel.sShape) {
        panel.held.reset();
        if (sText == panel.sWritten)
            return std::nullopt;
        if (nowMs - panel.writtenMs < kCountMs) {
            panel.held = sText;
            return std::nullopt;
        }
    }
    panel.held.reset();
    return Write(panel, sText, nowMs);
}

std::vector<StatusLog::Line> StatusLog::Due(qint64 nowMs, bool bAll)
{
    std::vector<Line> lines;
    for (auto& [iPanel, panel] : m_panels)
        if (panel.held && (bAll || nowMs - panel.writtenMs >= kCountMs)) {
            const QString sText = *panel.held;
            panel.held.reset();
            lines.emplace_back(iPanel, Write(panel, sText, nowMs));
        }
    return lines;
}

QString StatusLog::Write(Panel& panel, const QString& sText, qint64 nowMs)
{
    panel.sWritten = sText.isNull() ? QStringLiteral("") : sText; // not null: written
    panel.sShape = Shape(sText);
    panel.writtenMs = nowMs;
    return panel.sWritten;
}

Headless::Headless() = default;

Headless::~Headless()
{
    Stop();
    platform::MessageBoxLog::Record(false);
    platform::ViewPacer::SetUnseen(false);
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
    // A profile in a folder the service may not write (the package's /etc/marvolt): the
    // station memory goes to the user's data folder (the service's /var/lib/marvolt) in place
    // of beside the profile.
    const bool bMemoryAside = options.sProfile && !QFileInfo(QFileInfo(*options.sProfile).absolutePath()).isWritable();
    if (bMemoryAside) {
        const QString sData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(sData);
        WindowAccess::SetStationMemoryFile(QDir(sData).filePath(QStringLiteral("marvolt.db")));
    }
    // Nobody looks at the window: its lists, grids and boxes keep their stores only.
    platform::ViewPacer::SetUnseen(true);
    service->m_window = std::make_unique<frmMain>();
    WindowAccess::SetProfileOverride(std::nullopt);
    if (bMemoryAside)
        WindowAccess::SetStationMemoryFile(std::nullopt);
    const WindowAccess w(*service->m_window);
    platform::StatusBar& status = *w.controls().StatusBar;
    for (int i = 1; i <= kLoggedPanels; ++i)
        if (!status.PanelText(i).isEmpty())
            service->PanelChanged(i, status.PanelText(i));
    if (!status.SideText().isEmpty())
        service->PanelChanged(platform::StatusBar::kSideLine, status.SideText());
    status.m_panelObserver = [p = service.get()](int iPanel, const QString& sText) { p->PanelChanged(iPanel, sText); };
    QObject::connect(&service->m_messageBoxes, &QTimer::timeout, service.get(), [p = service.get()] {
        p->MessageBoxLines();
        p->HeldLines(false);
    });
    service->m_messageBoxes.start(kMessageBoxMs);
    QObject::connect(&service->m_retry, &QTimer::timeout, service.get(), [p = service.get()] { p->TryStart(); });
    service->m_retry.setInterval(kRetryMs);
    service->TryStart();
    service->MessageBoxLines();
    return service;
}

bool Headless::Running() const { return WindowAccess(*m_window).controls().tmrComm->Enabled(); }

// The first try's texts are written as they come; a try again is quiet until it succeeds,
// when the panels that differ from what was last written are written.
void Headless::TryStart()
{
    const bool bRetry = m_retry.isActive();
    m_bQuiet = bRetry;
    m_window->RunAtLaunch();
    m_bQuiet = false;
    if (Running()) {
        m_retry.stop();
        if (bRetry) {
            platform::StatusBar& status = *WindowAccess(*m_window).controls().StatusBar;
            for (int i = 1; i <= kLoggedPanels; ++i)
                PanelChanged(i, status.PanelText(i));
        }
        return;
    }
    if (!bRetry) {
        StatusLine(1, QStringLiteral("Stopped; the start is tried again every %1 s").arg(kRetryMs / 1000));
        m_retry.start();
    }
}

void Headless::Stop()
{
    if (m_bStopped || !m_window)
        return;
    m_bStopped = true;
    m_retry.stop();
    HeldLines(true);
    const WindowAccess w(*m_window);
    m_window->UnloadKeepingProfile();
    QString sError;
    if (!w.profile().ProfileSaveWithoutWindow(&sError))
        platform::ErrorLine(QStringLiteral("settings not saved: ") + sError);
    MessageBoxLines();
    HeldLines(true);
    m_messageBoxes.stop();
    w.controls().StatusBar->m_panelObserver = nullptr;
}

qint64 Headless::SteadyMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started).count();
}

void Headless::PanelChanged(int iPanel, const QString& sText)
{
    if (iPanel > kLoggedPanels || m_bQuiet)
        return;
    if (const std::optional<QString> sLine = m_log.Change(iPanel, sText, SteadyMs()))
        StatusLine(iPanel, *sLine);
}

void Headless::HeldLines(bool bAll)
{
    for (const auto& [iPanel, sText] : m_log.Due(SteadyMs(), bAll))
        StatusLine(iPanel, sText);
}

// "<time, UTC> <panel>: <text>"; the line beside the panels carries its own name.
void Headless::StatusLine(int iPanel, const QString& sText)
{
    MessageBoxLines();
    const QString sTime = platform::Clock::Now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    if (iPanel == platform::StatusBar::kSideLine) {
        platform::ErrorLine(sTime + QLatin1Char(' ') + sText);
        return;
    }
    const QString sPanel = m_window ? WindowAccess(*m_window).controls().StatusBar->PanelTip(iPanel) : QString();
    platform::ErrorLine(sTime + QLatin1Char(' ') + sPanel + QStringLiteral(": ") + sText);
}

void Headless::MessageBoxLines()
{
    for (const QString& sText : platform::MessageBoxLog::Take())
        platform::ErrorLine(QStringLiteral("message: ") + QString(sText).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

} // namespace shell
