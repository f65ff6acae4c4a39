/*
 * Holds each control's geometry in twips and passes it to the widget in pixels, and answers which
 * widget has the focus. Every geometry setter goes through Move, which stores the values and then
 * calls the virtual ApplyGeometry. Focus queries go through Focus, where an override can replace
 * Qt's answer.
 */
#include "platform/Control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {
double LogicalDpi()
{
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchX();
        if (dpi > 0)
            return dpi;
    }
    return 96.0;
}

// A separate flag is needed because a null override is meaningful: nothing has the focus. The
// QPointer turns null if the named widget is destroyed.
bool g_bFocusOverride = false;
QPointer<QWidget> g_focusOverride;
} // namespace

// At 96 DPI a pixel is 15 twips: 1000 twips round to 67 pixels, which convert back to 1005.
int TwipsToPixels(double dTwips) { return static_cast<int>(std::lround(dTwips * LogicalDpi() / 1440.0)); }

double PixelsToTwips(int iPixels) { return iPixels * 1440.0 / LogicalDpi(); }

Control::Control(QWidget* widget) : m_widget(widget) {}

// The widget is not deleted here; its Qt parent owns it.
Control::~Control() = default;

void Control::SetLeft(double dLeft) { Move(dLeft, m_dTop, m_dWidth, m_dHeight); }
void Control::SetTop(double dTop) { Move(m_dLeft, dTop, m_dWidth, m_dHeight); }
void Control::SetWidth(double dWidth) { Move(m_dLeft, m_dTop, dWidth, m_dHeight); }
void Control::SetHeight(double dHeight) { Move(m_dLeft, m_dTop, m_dWidth, dHeight); }

void Control::Move(double dLeft, double dTop, double dWidth, double dHeight)
{
    // Stored before the call, since ApplyGeometry and its overrides read these fields.
    m_dLeft = dLeft;
    m_dTop = dTop;
    m_dWidth = dWidth;
    m_dHeight = dHeight;
    ApplyGeometry();
}

void Control::ApplyGeometry()
{
    if (!m_widget)
        return;
    m_widget->setGeometry(TwipsToPixels(m_dLeft), TwipsToPixels(m_dTop), std::max(0, TwipsToPixels(m_dWidth)),
                          std::max(0, TwipsToPixels(m_dHeight)));
}

void Control::SetVisible(bool bVisible)
{
    m_bVisible = bVisible;
    if (m_widget)
        m_widget->setVisible(bVisible);
}

// Unlike Visible, this asks the widget, so it is also false while a parent is disabled.
bool Control::Enabled() const { return m_widget && m_widget->isEnabled(); }

void Control::SetEnabled(bool bEnabled)
{
    if (m_widget)
        m_widget->setEnabled(bEnabled);
}

QString Control::ToolTipText() const { return m_widget ? m_widget->toolTip() : QString(); }

void Control::SetToolTipText(const QString& sTip)
{
    if (m_widget)
        m_widget->setToolTip(sTip);
}

bool Control::HasFocus() const
{
    QWidget* focused = Focus::Focused();
    // isAncestorOf excludes the widget itself, hence the separate equality test. A focused child,
    // such as a combo's line edit, counts too.
    return m_widget && focused && (focused == m_widget || m_widget->isAncestorOf(focused));
}

QWidget* Focus::Focused()
{
    if (g_bFocusOverride)
        return g_focusOverride.data();
    return QApplication::focusWidget();
}

void Focus::SetOverride(QWidget* widget)
{
    g_bFocusOverride = true;
    g_focusOverride = widget;
}

void Focus::ClearOverride()
{
    g_bFocusOverride = false;
    g_focusOverride = nullptr;
}

} // namespace platform
