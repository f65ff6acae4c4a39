// The window's outer size against the window manager's frame. The profile stores the
// outer size, frame included; before the window is shown the frame is not known (none
// without a window manager, a title bar and borders with one), so the size asked for is
// applied again once the frame shows, unless the user has resized the window meanwhile.
#include "shell/frmMain.h"

#include <QGuiApplication>
#include <QScreen>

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
    if (extra == m_frameExtra || extra.width() < 0 || extra.height() < 0)
        return;
    m_frameExtra = extra;
    if (!m_pendingOuter)
        return;
    const QSize inner = (m_pendingOuter->first - extra).expandedTo(minimumSize());
    m_pendingOuter->second = inner; // before the resize, whose event comes back here
    resize(inner);
}

bool frmMain::FitsDesktop(const QSize& outer)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QRect desktop = screen->availableVirtualGeometry();
    return outer.width() <= desktop.width() && outer.height() <= desktop.height();
}
