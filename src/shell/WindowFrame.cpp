// The window's outer size against the window manager's frame and the desktop. The profile
// stores the outer size, frame included; before the window is shown the frame is not known
// (none without a window manager, a title bar and borders with one), so the size asked for
// is applied again once the frame shows, unless the user has resized the window meanwhile.
#include "shell/frmMain.h"

#include "platform/Bars.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FollowFrame();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FollowFrame();
}

void frmMain::FollowFrame()
{
    if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    if (m_pendingOuter && size() != m_pendingOuter->second)
        m_pendingOuter.reset(); // resized by the user or the window manager: that size holds
    const QSize extra = frameGeometry().size() - size();
    if (extra.width() < 0 || extra.height() < 0)
        return;
    m_frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    if (extra == m_frameExtra)
        return;
    m_frameExtra = extra;
    if (!m_pendingOuter)
        return;
    const QSize inner = (m_pendingOuter->first - extra).expandedTo(minimumSize());
    m_pendingOuter->second = inner; // before the resize, whose event comes back here
    resize(inner);
}

// The available desktop of the screen under the point (the primary screen's when none is).
QRect frmMain::DesktopAt(const QPoint& at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize frmMain::ClampToDesktop(const QSize& outer, const QPoint& at)
{
    const QRect desktop = DesktopAt(at);
    if (desktop.isEmpty())
        return outer;
    return outer.boundedTo(desktop.size());
}

// With no stored width the window opens as wide as every tab's caption needs to show in one
// row, the newer tabs' beside the designed ones, and never wider than the desktop; the
// height stays the designed one. When the desktop limits it, it is the outer width that
// fits, once the frame is known.
void frmMain::OpenWideForTabs()
{
    // The tab control keeps its left margin on the right too; a pixel for the rounding of twips.
    const int iMargins = platform::TwipsToPixels(2 * SSTab->Left()) + 1;
    const int iWanted = std::max(width(), SSTab->OneRowWidth() + iMargins);
    const QRect desktop = DesktopAt(pos());
    if (desktop.isEmpty() || iWanted + m_frameExtra.width() <= desktop.width()) {
        resize(iWanted, height());
        return;
    }
    const QSize outer(desktop.width(), height() + m_frameExtra.height());
    resize((outer - m_frameExtra).expandedTo(minimumSize()));
    m_pendingOuter.emplace(outer, size());
}

// The outer rectangle of the normal state, twips: the window's own while it is in that
// state, else the one it goes back to (Qt keeps it beneath a maximised window), with the
// frame it had.
QRect frmMain::NormalOuterTwips() const
{
    const bool bNormal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect normal = normalGeometry();
    if (bNormal || !normal.isValid())
        return WindowOuterTwips();
    const QRect outer(normal.topLeft() - m_frameOffset, normal.size() + m_frameExtra);
    auto t = [](int px) { return static_cast<int>(std::lround(platform::PixelsToTwips(px))); };
    return QRect(t(outer.left()), t(outer.top()), t(outer.width()), t(outer.height()));
}
