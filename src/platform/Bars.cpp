#include "platform/Bars.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- status bar

StatusBar::StatusBar(QWidget* parent, const std::vector<PanelSpec>& panels) : Control(new QWidget(parent))
{
    for (const auto& spec : panels) {
        Panel p;
        p.spec = spec;
        p.label = new QLabel(spec.sText, Widget());
        p.label->setToolTip(spec.sTip);
        p.label->setFrameShape(QFrame::StyledPanel);
        p.label->setFrameShadow(QFrame::Sunken);
        p.label->setTextFormat(Qt::PlainText);
        p.label->setContentsMargins(3, 0, 3, 0);
        m_panels.push_back(p);
    }
    m_side = new QLabel(Widget());
    m_side->setFrameShape(QFrame::StyledPanel);
    m_side->setFrameShadow(QFrame::Sunken);
    m_side->setTextFormat(Qt::PlainText);
    m_side->setContentsMargins(3, 0, 3, 0);
    m_side->setVisible(false);
}

QString StatusBar::SideText() const { return m_side->text(); }

void StatusBar::SetSideText(const QString& s)
{
    const bool bChanged = m_side->text() != s;
    m_side->setText(s);
    LayoutPanels();
    if (bChanged && m_panelObserver)
        m_panelObserver(kSideLine, s);
}

StatusBar::Panel* StatusBar::At(int i)
{
    // Panel 1 is element 0. Any number out of range gives null, which the callers turn into an
    // empty text, 0, false or no action.
    return (i >= 1 && i <= PanelCount()) ? &m_panels[static_cast<size_t>(i - 1)] : nullptr;
}

const StatusBar::Panel* StatusBar::At(int i) const
{
    return (i >= 1 && i <= PanelCount()) ? &m_panels[static_cast<size_t>(i - 1)] : nullptr;
}

QString StatusBar::PanelText(int i) const { return At(i) ? At(i)->label->text() : QString(); }

void StatusBar::SetPanelText(int i, const QString& s)
{
    if (auto* p = At(i)) {
        const bool bChanged = m_panelObserver && p->label->text() != s;
        p->label->setText(s);
        if (!p->spec.bSpring)
            LayoutPanels();
        if (bChanged)
            m_panelObserver(i, s);
    }
}

QString StatusBar::PanelTip(int i) const { return At(i) ? At(i)->spec.sTip : QString(); }
double StatusBar::PanelWidth(int i) const { return At(i) ? At(i)->spec.dWidth : 0; }
bool StatusBar::PanelVisible(int i) const { return At(i) && At(i)->bVisible; }

void StatusBar::SetPanelVisible(int i, bool b)
{
    if (auto* p = At(i)) {
        p->bVisible = b;
        LayoutPanels();
    }
}

void StatusBar::ApplyGeometry()
{
    // The base goes first because LayoutPanels reads the widget's size.
    Control::ApplyGeometry();
    LayoutPanels();
}

void StatusBar::LayoutPanels()
{
    const int iHeight = Widget()->height();
    // A fixed panel is at least as wide as its text, so the clock and counters never clip.
    auto fixedWidth = [](const Panel& p) {
        return std::max(TwipsToPixels(p.spec.dWidth), p.label->sizeHint().width());
    };
    const bool bSide = !m_side->text().isEmpty();
    const int iSide = bSide ? m_side->sizeHint().width() : 0;
    int iFixed = iSide;
    for (const auto& p : m_panels)
        if (p.bVisible && !p.spec.bSpring)
            iFixed += fixedWidth(p);
    int x = 0;
    for (auto& p : m_panels) {
        p.label->setVisible(p.bVisible);
        if (!p.bVisible)
            continue;
        int w = p.spec.bSpring ? std::max(TwipsToPixels(p.spec.dWidth), Widget()->width() - iFixed) : fixedWidth(p);
        p.label->setGeometry(x, 0, w, iHeight);
        x += w;
        if (p.spec.bSpring && bSide) {
            m_side->setGeometry(x, 0, iSide, iHeight);
            x += iSide;
        }
    }
    m_side->setVisible(bSide);
}

// ---------------------------------------------------------------- toolbar

Toolbar::Toolbar(QWidget* parent, const std::vector<ButtonSpec>& buttons) : Control(new QToolBar(parent))
{
    // The cast holds because the constructor has just passed a QToolBar to Control.
    m_bar = static_cast<QToolBar*>(Widget());
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    m_bar->setIconSize(QSize(16, 16));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const auto& b : buttons) {
        QAction* a = m_bar->addAction(b.icon, b.sCaption);
        // Qt toggles a checkable action before it emits triggered, so a ButtonClick handler
        // already reads the new ButtonValue.
        a->setCheckable(true);
        a->setToolTip(b.sTip);
        a->setData(b.sKey);
        // The lambda outlives the caller's list of specs, so it keeps its own copy of the key.
        const QString sKey = b.sKey;
        QObject::connect(a, &QAction::triggered, this, [this, sKey] { emit ButtonClick(sKey); });
        m_actions.emplace_back(b.sKey, a);
    }
}

QStringList Toolbar::Keys() const
{
    QStringList keys;
    for (const auto& [key, a] : m_actions)
        keys << key;
    return keys;
}

QAction* Toolbar::Action(const QString& sKey) const
{
    // Returns the first match, so of two buttons with the same key only the earlier can be
    // reached. An unknown key gives null, which every caller here checks.
    for (const auto& [key, a] : m_actions)
        if (key == sKey)
            return a;
    return nullptr;
}

bool Toolbar::ButtonEnabled(const QString& sKey) const { return Action(sKey) && Action(sKey)->isEnabled(); }

void Toolbar::SetButtonEnabled(const QString& sKey, bool b)
{
    if (auto* a = Action(sKey))
        a->setEnabled(b);
}

int Toolbar::ButtonValue(const QString& sKey) const { return Action(sKey) && Action(sKey)->isChecked() ? 1 : 0; }

void Toolbar::SetButtonValue(const QString& sKey, int iValue)
{
    // Only 1 presses the button; any other value releases it. setChecked does not emit triggered,
    // so setting a value raises no ButtonClick.
    if (auto* a = Action(sKey))
        a->setChecked(iValue == 1);
}

QString Toolbar::ButtonCaption(const QString& sKey) const { return Action(sKey) ? Action(sKey)->text() : QString(); }
QString Toolbar::ButtonTip(const QString& sKey) const { return Action(sKey) ? Action(sKey)->toolTip() : QString(); }

void Toolbar::Click(const QString& sKey)
{
    if (auto* a = Action(sKey))
        if (a->isEnabled())
            a->trigger();
}

// ---------------------------------------------------------------- tab control

namespace {
// Draws the tab pane's frame under the pages.
class TabFrame : public QWidget {
public:
    // Takes the address of the pointer because the frame is built before the tab bar exists; the
    // bar is looked up at each paint.
    TabFrame(QWidget* parent, QTabBar** bar) : QWidget(parent), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        // The frame starts one pixel above the bar's lower edge so that the two meet: a bar 24
        // high puts its top at 23.
        const int iTop = *m_bar ? (*m_bar)->height() - 1 : 0;
        opt.rect = QRect(0, iTop, width(), height() - iTop);
        opt.shape = QTabBar::RoundedNorth;
        if (*m_bar)
            opt.tabBarSize = (*m_bar)->size();
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
    }

private:
    QTabBar** m_bar;
};

} // namespace

// The platform's style with the space beside each tab caption set by the tab control, so
// that the designed tabs fit one row.
class TabControl::TabSpacingStyle : public QProxyStyle {
public:
    int m_iHSpace = -1; // pixels; -1: the platform's own
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace && m_iHSpace >= 0)
            return m_iHSpace;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

TabControl::TabControl(QWidget* parent, const QStringList& captions) : Control(new TabFrame(parent, &m_bar))
{
    m_bar = new QTabBar(Widget());
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    m_bar->setElideMode(Qt::ElideNone);
    m_style = new TabSpacingStyle;
    // setStyle does not take ownership, so the bar is made the style's parent and deletes it.
    m_style->setParent(m_bar);
    m_bar->setStyle(m_style);
    for (const auto& c : captions) {
        m_bar->addTab(c);
        m_pages.push_back(new QWidget(Widget()));
    }
    // Pages below this index are laid out from the control's corner, later ones below the tab
    // strip. The count stays fixed when AddPage appends.
    m_designedPages = m_pages.size();
    m_bar->raise();
    // Connected after the tabs are added: the first tab becomes current as it is added, and that
    // must not raise Click.
    QObject::connect(m_bar, &QTabBar::currentChanged, this, [this](int i) {
        if (i == m_iTab || i < 0)
            return;
        const int iPrevious = m_iTab;
        // Set before Click goes out, so a handler that calls Tab() gets the new page and the
        // argument gives it the old one.
        m_iTab = i;
        ShowCurrent();
        emit Click(iPrevious);
    });
    ShowCurrent();
    // The keys of every tab widget: Ctrl+Tab and Ctrl+PgDn to the next tab,
    // Ctrl+Shift+Tab and Ctrl+PgUp to the previous one, round the end.
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), +1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), +1},
                                                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    // Adding Tabs() keeps the left side of the modulo from going negative: with 4 tabs, one step
    // back from tab 0 is (0 - 1 + 4) % 4 = 3. The step is captured by a copy of its own because
    // C++17 lambdas cannot capture a structured binding directly.
    for (const auto& [key, iStep] : keys) {
        auto* shortcut = new QShortcut(key, Widget());
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [this, iStep = iStep] { SetTab((m_iTab + iStep + Tabs()) % Tabs()); });
    }
}

namespace {
// Pixels beside a caption (both sides together) below which every tab in one row would
// crowd the captions: the designed tabs then share the row beside the scroll buttons.
constexpr int kAllTabsSpace = 12;
} // namespace

// The width of the first iTabs tabs were the space beside each caption iSpace pixels: a
// tab is its caption and that space wide, so the rectangles measured now give any other.
int TabControl::TabsWidthAt(int iTabs, int iSpace) const
{
    const int iNow = m_style->m_iHSpace < 0 ? NaturalSpace() : m_style->m_iHSpace;
    int iWidth = 0;
    for (int i = 0; i < iTabs; ++i)
        iWidth += m_bar->tabRect(i).width() + iSpace - iNow;
    return iWidth;
}

int TabControl::NaturalSpace() const
{
    return m_style->baseStyle()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, m_bar);
}

int TabControl::OneRowWidth() const { return TabsWidthAt(Tabs(), NaturalSpace()); }

void TabControl::FitDesignedTabs()
{
    const int iNatural = NaturalSpace();
    auto apply = [this](int iHSpace) {
        if (m_style->m_iHSpace == iHSpace)
            return;
        m_style->m_iHSpace = iHSpace;
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(m_bar, &changed);
    };
    // The spacing at which the first iTabs tabs take iRoom pixels, at most the platform's own:
    // one measure gives it, a second pass takes up what rounding leaves.
    auto fit = [&](int iTabs, int iRoom, int iLeast) {
        for (int iPass = 0; iPass < 2; ++iPass) {
            const int iNow = m_style->m_iHSpace < 0 ? iNatural : m_style->m_iHSpace;
            const int iOver = TabsWidthAt(iTabs, iNow) - iRoom;
            const int iWant = iOver > 0 ? iNow - (iOver + iTabs - 1) / iTabs : iNow + (-iOver) / iTabs;
            apply(std::clamp(iWant, iLeast, std::max(iLeast, iNatural)));
        }
    };
    const int iTabs = static_cast<int>(m_designedPages);
    if (iTabs == 0 || m_bar->width() <= 0)
        return;
    // Every tab in one row when the control is wide enough to keep the captions apart.
    const int iAll = Tabs();
    if (iAll > iTabs && TabsWidthAt(iAll, std::min(kAllTabsSpace, iNatural)) <= m_bar->width()) {
        fit(iAll, m_bar->width(), std::min(kAllTabsSpace, iNatural));
        return;
    }
    // Else the designed tabs share the row, beside the scroll buttons when added pages need
    // them; never under 2 pixels each side.
    const int iRoom =
        m_bar->width()
        - (iAll > iTabs ? 2 * m_style->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, m_bar) : 0);
    if (iRoom > 0)
        fit(iTabs, iRoom, 4);
}

QWidget* TabControl::AddPage(const QString& caption)
{
    // The bar and m_pages grow together, because a tab's index is also its page's index.
    m_bar->addTab(caption);
    auto* page = new QWidget(Widget());
    m_pages.push_back(page);
    page->setVisible(false);
    ApplyGeometry(); // fits the designed tabs beside the scroll buttons
    return page;
}

QString TabControl::TabCaption(int i) const { return m_bar->tabText(i); }

void TabControl::SetTab(int i)
{
    if (i < 0 || i >= Tabs() || i == m_iTab)
        return;
    m_bar->setCurrentIndex(i); // raises Click through currentChanged
}

void TabControl::ShowCurrent()
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(static_cast<int>(i) == m_iTab);
    // Designed pages reach up under the tab strip, so the bar has to stay on top of them.
    m_bar->raise();
}

void TabControl::ApplyGeometry()
{
    Control::ApplyGeometry();
    const QSize sz = Widget()->size();
    // Set twice: the fit needs the bar at its new width to measure the room, and the changed
    // spacing can alter the size hint afterwards.
    m_bar->setGeometry(0, 0, sz.width(), m_bar->sizeHint().height());
    FitDesignedTabs();
    m_bar->setGeometry(0, 0, sz.width(), m_bar->sizeHint().height());
    const int barHeight = m_bar->sizeHint().height();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // Designed pages cover the whole control, as their positions count from its corner; added
        // pages begin under the strip, with a height that never goes below 0.
        if (i < m_designedPages)
            m_pages[i]->setGeometry(0, 0, sz.width(), sz.height());
        else
            m_pages[i]->setGeometry(0, barHeight, sz.width(), std::max(0, sz.height() - barHeight));
    }
    m_bar->raise();
}

} // namespace platform
