#pragma once
// The main window's geometry and layout: its outer rectangle (frame included, twips) against
// the window manager's frame and the desktop, the normal rectangle beneath a maximised window,
// the layout pass that makes the shown tab follow the window, and the window's text metric.
// Uses the window and its controls; the Diagram and Timing tabs, which their subsystem lays
// out, through LayoutHooks.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <utility>

class QMainWindow;
class QString;

namespace shell {

struct WindowControls;

struct LayoutHooks {
    std::function<void()> diagramShown;             // the Diagram tab's arrows drawn again
    std::function<void(double dWidth)> timingShown; // the Timing tab laid out to its width, twips
};

class WindowGeometry {
public:
    WindowGeometry(QMainWindow& window, WindowControls& controls, LayoutHooks hooks);

    // ---- the frame and the desktop (src/shell/WindowFrame.cpp)
    // The stored outer size once the window manager's frame is known.
    void FollowFrame();
    // The available desktop of the screen under a point, and an outer size (pixels) cut to it.
    static QRect DesktopAt(const QPoint& at);
    static QSize ClampToDesktop(const QSize& outer, const QPoint& at);
    // Widens the window until every tab's caption shows in one row, within the desktop.
    void OpenWideForTabs();
    // The outer rectangle (twips, screen coordinates), and the one of the normal state, also
    // beneath a maximised window.
    QRect WindowOuterTwips() const;
    QRect NormalOuterTwips() const;
    // Moves and sizes the window to an outer rectangle (twips); the size is applied again once
    // the frame is known.
    void SetWindowOuterTwips(const QRect& outer);
    // A position off every screen is brought back onto the primary one.
    void PullIntoView();

    // ---- layout (src/shell/Layout.cpp)
    void LayoutPass();
    // The port boxes of the Input and Output tabs as wide as their texts, where the tab has
    // room; the boxes after them move along.
    void PortBoxesLayout();
    // Width of a text in the main window's font, twips (single precision).
    float TextWidth(const QString& sText) const;

    QSize m_frameExtra{0, 0};   // outer minus inner window size, known once the window is shown
    QPoint m_frameOffset{0, 0}; // inner minus outer top-left, the same
    // The outer size asked for and the inner size that gave, pixels, while the frame is not
    // known and the user has not resized the window.
    std::optional<std::pair<QSize, QSize>> m_pendingOuter;

private:
    QMainWindow& m_window;
    WindowControls& m_controls;
    LayoutHooks m_hooks;
};

} // namespace shell
