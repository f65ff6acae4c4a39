#pragma once
// Base of every window control: geometry in twips (1/1440 inch) relative to the
// parent container, visibility, enabled state, tip and the focus test.
//
// The control keeps its own copy of the geometry in twips, so values the layout
// reads back are exactly the values it set; the widget gets them in pixels at the
// screen's logical DPI.

#include <QString>

class QWidget;

namespace platform {

// Twips <-> device-independent pixels at the primary screen's logical DPI.
int TwipsToPixels(double dTwips);
double PixelsToTwips(int iPixels);

class Control {
public:
    explicit Control(QWidget* widget);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* Widget() const { return m_widget; }

    double Left() const { return m_dLeft; }
    double Top() const { return m_dTop; }
    double Width() const { return m_dWidth; }
    double Height() const { return m_dHeight; }
    void SetLeft(double dLeft);
    void SetTop(double dTop);
    void SetWidth(double dWidth);
    void SetHeight(double dHeight);
    void Move(double dLeft, double dTop, double dWidth, double dHeight);

    // The control's own visibility flag (independent of whether its tab is shown).
    bool Visible() const { return m_bVisible; }
    void SetVisible(bool bVisible);

    bool Enabled() const;
    void SetEnabled(bool bEnabled);

    QString ToolTipText() const;
    void SetToolTipText(const QString& sTip);

    // The focus test: true when this control (or a part of it) holds the keyboard focus.
    bool HasFocus() const;

protected:
    // Called after the geometry changed; the default places the widget.
    virtual void ApplyGeometry();

private:
    QWidget* m_widget;
    double m_dLeft = 0, m_dTop = 0, m_dWidth = 0, m_dHeight = 0;
    bool m_bVisible = true;
};

// Focus seam. In production the focused widget is QApplication::focusWidget();
// a test may name the widget that counts as focused (nullptr: nothing focused).
class Focus {
public:
    static QWidget* Focused();
    static void SetOverride(QWidget* widget);
    static void ClearOverride();
};

} // namespace platform
