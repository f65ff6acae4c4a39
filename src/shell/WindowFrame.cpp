// The window's outer size against the window manager's frame and the desktop. The profile
// stores the outer size, frame included; before the window is shown the frame is not known
// (none without a window manager, a title bar and borders with one), so the size asked for
// is applied again once the frame shows, unless the user has resized the window meanwhile.
#include "shell/WindowGeometry.h"

#include "platform/Bars.h"
#include "shell/WindowControls.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace shell {

WindowGeometry::WindowGeometry(QMainWindow& window, WindowControls& controls, LayoutHooks hooks)
    : m_window(window), m_controls(controls), m_hooks(std::move(hooks))
{}

void WindowGeometry::FollowFrame()
{
    if (!m_window.isVisible()
        || (m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    if (m_pendingOuter && m_window.size() != m_pendingOuter->second)
        m_pendingOuter.reset(); // resized by the user or the window manager: that size holds
    const QSize extra = m_window.frameGeometry().size() - m_window.size();
    if (extra.width() < 0 || extra.height() < 0)
        return;
    m_frameOffset = m_window.geometry().topLeft() - m_window.frameGeometry().topLeft();
    if (extra == m_frameExtra)
        return;
    m_frameExtra = extra;
    if (!m_pendingOuter)
        return;
    const QSize inner = (m_pendingOuter->first - extra).expandedTo(m_window.minimumSize());
    m_pendingOuter->second = inner; // before the resize, whose event comes back here
    m_window.resize(inner);
}

// The available desktop of the screen under the point (the primary screen's when none is).
QRect WindowGeometry::DesktopAt(const QPoint& at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize WindowGeometry::ClampToDesktop(const QSize& outer, const QPoint& at)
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
void WindowGeometry::OpenWideForTabs()
{
    const platform::TabControl& SSTab = *m_controls.SSTab;
    // The tab control keeps its left margin on the right too; a pixel for the rounding of twips.
    const int iMargins = platform::TwipsToPixels(2 * SSTab.Left()) + 1;
    const int iWanted = std::max(m_window.width(), SSTab.OneRowWidth() + iMargins);
    const QRect desktop = DesktopAt(m_window.pos());
    if (desktop.isEmpty() || iWanted + m_frameExtra.width() <= desktop.width()) {
        m_window.resize(iWanted, m_window.height());
        return;
    }
    const QSize outer(desktop.width(), m_window.height() + m_frameExtra.height());
    m_window.resize((outer - m_frameExtra).expandedTo(m_window.minimumSize()));
    m_pendingOuter.emplace(outer, m_window.size());
}

QRect WindowGeometry::WindowOuterTwips() const
{
    const QRect frame = m_window.frameGeometry();
    QRect r =
        m_window.isVisible() ? frame : QRect(m_window.geometry().topLeft(), m_window.geometry().size() + m_frameExtra);
    if (!m_window.isVisible())
        r.moveTopLeft(m_window.pos());
    auto t = [](int px) { return static_cast<int>(std::lround(platform::PixelsToTwips(px))); };
    return QRect(t(r.left()), t(r.top()), t(r.width()), t(r.height()));
}

// The window's own rectangle while it is in the normal state, else the one it goes back to
// (Qt keeps it beneath a maximised window), with the frame it had.
QRect WindowGeometry::NormalOuterTwips() const
{
    const bool bNormal = !(m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect normal = m_window.normalGeometry();
    if (bNormal || !normal.isValid())
        return WindowOuterTwips();
    const QRect outer(normal.topLeft() - m_frameOffset, normal.size() + m_frameExtra);
    auto t = [](int px) { return static_cast<int>(std::lround(platform::PixelsToTwips(px))); };
    return QRect(t(outer.left()), t(outer.top()), t(outer.width()), t(outer.height()));
}

void WindowGeometry::SetWindowOuterTwips(const QRect& outer)
{
    auto px = [](int tw) { return platform::TwipsToPixels(tw); };
    m_window.move(px(outer.left()), px(outer.top()));
    const QSize wanted(px(outer.width()), px(outer.height()));
    m_window.resize((wanted - m_frameExtra).expandedTo(m_window.minimumSize()));
    m_pendingOuter.emplace(wanted, m_window.size());
}

void WindowGeometry::PullIntoView()
{
    const QRect frame(m_window.pos(), m_window.size() + m_frameExtra);
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame))
            return;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        m_window.move(primary->availableGeometry().topLeft());
}

} // namespace shell
