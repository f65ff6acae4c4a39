#pragma once
// Status bar with panels counted from 1, toolbar with buttons addressed by key, and
// the tab control whose pages place their controls in twips from the control's own
// top-left corner (the tab strip included).

#include "platform/Control.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QTabBar;
class QToolBar;

namespace platform {

class StatusBar : public Control {
public:
    struct PanelSpec {
        QString sText;
        QString sTip;
        double dWidth; // twips
        bool bSpring;  // takes the remaining width, at least dWidth
    };
    StatusBar(QWidget* parent, const std::vector<PanelSpec>& panels);
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    QString PanelText(int i) const;
    void SetPanelText(int i, const QString& s);
    QString PanelTip(int i) const;
    double PanelWidth(int i) const;
    bool PanelVisible(int i) const;
    void SetPanelVisible(int i, bool b);
    // Called with the panel's number and its new text whenever a panel's text changes (the
    // headless service logs them); not for a text set again unchanged.
    std::function<void(int iPanel, const QString& sText)> m_panelObserver;
    // A line of our own beside the panels (the web view's address), not one of them: laid out
    // after the spring panel, hidden while empty, told to the observer as panel kSideLine.
    static constexpr int kSideLine = 0;
    QString SideText() const;
    void SetSideText(const QString& s);

protected:
    void ApplyGeometry() override;

private:
    void LayoutPanels();
    struct Panel {
        PanelSpec spec;
        QLabel* label = nullptr;
        bool bVisible = true;
    };
    Panel* At(int i);
    const Panel* At(int i) const;
    std::vector<Panel> m_panels;
    QLabel* m_side = nullptr;
};

class Toolbar : public QObject, public Control {
    Q_OBJECT
public:
    struct ButtonSpec {
        QString sKey;
        QString sCaption;
        QString sTip;
        QIcon icon;
    };
    Toolbar(QWidget* parent, const std::vector<ButtonSpec>& buttons);
    QStringList Keys() const;
    bool ButtonEnabled(const QString& sKey) const;
    void SetButtonEnabled(const QString& sKey, bool b);
    // 0 unpressed, 1 pressed.
    int ButtonValue(const QString& sKey) const;
    void SetButtonValue(const QString& sKey, int iValue);
    QString ButtonCaption(const QString& sKey) const;
    QString ButtonTip(const QString& sKey) const;
    QAction* Action(const QString& sKey) const;
    QToolBar* View() const { return m_bar; }
    // As a user's click: toggles the button and raises ButtonClick (only when enabled).
    void Click(const QString& sKey);
signals:
    void ButtonClick(const QString& sKey);

private:
    QToolBar* m_bar;
    std::vector<std::pair<QString, QAction*>> m_actions;
};

class TabControl : public QObject, public Control {
    Q_OBJECT
public:
    TabControl(QWidget* parent, const QStringList& captions);
    int Tab() const { return m_iTab; }
    // Shows tab i; raises Click(previous) when it changes.
    void SetTab(int i);
    int Tabs() const { return static_cast<int>(m_pages.size()); }
    QString TabCaption(int i) const;
    QWidget* Page(int i) const { return m_pages.at(static_cast<size_t>(i)); }
    QTabBar* Bar() const { return m_bar; }
    // A tab after the designed ones, for a page laid out by an ordinary Qt layout: the
    // page covers the control below the tab strip. Returns the page.
    QWidget* AddPage(const QString& caption);
    // Pixels the tab strip needs to show every tab's caption in one row at the platform's
    // own spacing; at less, down to a narrower spacing, they still share one row.
    int OneRowWidth() const;
signals:
    void Click(int iPreviousTab);

protected:
    void ApplyGeometry() override;

private:
    void ShowCurrent();
    // Every tab shares one row when the control's width allows it with room between the
    // captions; else the designed tabs do, beside the scroll buttons the added pages need.
    // The space beside the captions shrinks to fit.
    void FitDesignedTabs();
    int TabsWidthAt(int iTabs, int iSpace) const;
    int NaturalSpace() const;
    QTabBar* m_bar;
    class TabSpacingStyle;
    TabSpacingStyle* m_style = nullptr;
    std::vector<QWidget*> m_pages;
    size_t m_designedPages = 0; // pages placed in twips from the control's corner
    int m_iTab = 0;
};

} // namespace platform
