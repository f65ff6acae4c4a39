/*
 * Shows the station store as a sorted, filtered table with a details pane, a safety pane and a
 * count. Store notifications and a one-second timer only ask the pacer for an update;
 * refreshPaced() then refreshes the model, repaints what differs in the rows in view, and brings
 * selection, details and count up to date. The selection lives in the store: currentChanged()
 * writes the user's choice there, showSelected() reads it back, and m_bSyncing keeps one from
 * setting off the other. While the pointer is over the table the row order is held, so that a
 * click meets the row it was aimed at. m_bSizing likewise tells this code's own column changes
 * from the user's.
 */
#include "stationsview/StationsView.h"
#include "stationsview/RowTable.h"

#include "core/Csv.h"
#include "platform/Dialogs.h"
#include "platform/TextCellDelegate.h"
#include "stations/StationColumns.h"
#include "stationsview/SafetyMessages.h"
#include "stationsview/StationDetails.h"
#include "stationsview/StationFilter.h"
#include "stationsview/StationModel.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace stations {

// Asks for an update; never reads the store.
struct StationsView::Listener : StationListener {
    explicit Listener(platform::ViewPacer* pacer) : m_pacer(pacer) {}
    void messageAdded(const Station&, int, int, QChar, qint64) override { m_pacer->Request(); }
    void signalAdded(const Station&, double, int) override { m_pacer->Request(); }
    void stationsCleared() override { m_pacer->Request(); }
    void stationRemoved(const Station&) override { m_pacer->Request(); }
    // Not owned. The pacer becomes a child of the view and is deleted by the QWidget base
    // destructor, after the view has taken this listener off the store and freed it.
    platform::ViewPacer* m_pacer;
};

namespace {

// The columns a watch-keeper reads first, then the others in Column order.
std::vector<int> DefaultOrder()
{
    std::vector<int> order;
    for (const Column c : {Column::Name, Column::Mmsi, Column::Range, Column::Bearing, Column::Cpa, Column::Tcpa,
                           Column::Sog, Column::Cog, Column::Age})
        order.push_back(int(c));
    // Skipping the columns already placed makes the result hold each column exactly once;
    // resetColumns() counts on that when it indexes the list up to kColumnCount.
    for (int c = 0; c < kColumnCount; ++c)
        if (std::find(order.begin(), order.end(), c) == order.end())
            order.push_back(c);
    return order;
}

// Numbers with thousands separators as the count label shows them: 190,133.
QString Count(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

// "6,2,0" -> {6, 2, 0}; nullopt when any part is not a whole number from 0 to iMax.
std::optional<std::vector<int>> Numbers(const QString& sText, int iMax)
{
    // An empty text is a valid empty list, not a failure: "Hidden Columns" is written that way
    // when no column is hidden. One bad part refuses the whole text, so "6,,0" and "6,x,0" both
    // give nullopt.
    std::vector<int> out;
    if (sText.trimmed().isEmpty())
        return out;
    for (const QString& sPart : sText.split(u',')) {
        bool bOk = false;
        const int v = sPart.trimmed().toInt(&bOk);
        if (!bOk || v < 0 || v > iMax)
            return std::nullopt;
        out.push_back(v);
    }
    return out;
}

// The inverse of Numbers(): {6, 2, 0} gives "6,2,0", and an empty list gives an empty text.
QString Join(const std::vector<int>& numbers)
{
    QStringList parts;
    for (const int n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

// A cell whose text does not fit shows it whole as its tip; the model's tip (a
// dead-reckoned position's) is shown, under that text when both are there.
class CellDelegate : public platform::TextCellDelegate {
public:
    using platform::TextCellDelegate::TextCellDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The option is filled as for painting, so the text and font measured below are those the
        // cell is drawn with.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        // Item text is drawn inside a margin of the focus frame's width plus one pixel on both
        // sides. A frame margin of 2 gives 2 * (2 + 1) = 6 pixels, so a text of 95 pixels counts
        // as cut in a text area of 100.
        const int iMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
        const QString sTip = index.data(Qt::ToolTipRole).toString();
        const bool bCut = !opt.text.isEmpty() && opt.fontMetrics.horizontalAdvance(opt.text) + iMargin > text.width();
        if (bCut || !sTip.isEmpty()) {
            const QString sShown = bCut && !sTip.isEmpty() ? opt.text + QChar('\n') + sTip : bCut ? opt.text : sTip;
            // Given the cell's rectangle, the tip goes away when the pointer leaves the cell, and
            // the next cell is asked for its own.
            QToolTip::showText(event->globalPos(), sShown, view->viewport(), option.rect);
            return true;
        }
        // Nothing to tell for this cell: a tip still up from a neighbour is taken down.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
};

} // namespace

StationsView::StationsView(StationStore& store, std::function<qint64()> nowMs, QWidget* parent)
    : QWidget(parent), m_store(store), m_nowMs(std::move(nowMs))
{
    // The model and the filter come first because the table, its header and resetColumns() work on
    // them. The pacer and the listener come last, once everything a refresh touches exists.
    m_model = new StationModel(store, this);
    m_filter = new StationFilter(*m_model, this);

    m_filterBox = new QLineEdit(this);
    m_filterBox->setPlaceholderText(QStringLiteral("Name, MMSI or call sign"));
    m_filterBox->setClearButtonEnabled(true);
    m_filterBox->setToolTip(QStringLiteral("Show the stations whose name, MMSI or call sign holds this text"));
    m_countLabel = new QLabel(this);
    m_exportButton = new QPushButton(QStringLiteral("Export..."), this);
    m_exportButton->setToolTip(QStringLiteral("Write the table as sorted and filtered to a CSV file"));

    m_table = new QTableView(this);
    m_table->setModel(m_filter);
    // Rows that moved, came or went are drawn anew by the table itself.
    const auto laidOut = [this] { m_bShownStale = true; };
    // After any of these signals a row number may mean another station, so the rows remembered in
    // m_shown can no longer be compared by position. The flag makes the next refresh fit the
    // columns and take the rows afresh.
    connect(m_filter, &QAbstractItemModel::modelReset, this, laidOut);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, laidOut);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, laidOut);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, laidOut);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    ShapeAsRowTable(m_table);
    m_holdTimer = new QTimer(this);
    m_holdTimer->setObjectName(QStringLiteral("holdTimer"));
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(kHoldMs);
    // When the hold runs out with the pointer still over the table, the order is let go once and
    // held again at once. A resting pointer therefore delays reordering by the hold time but does
    // not stop it for good.
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        releaseHold();
        if (pointerOverTable())
            hold();
    });
    m_table->setItemDelegate(new CellDelegate(m_table));
    // Without tracking, move events come only while a button is down, and moving the pointer over
    // the table would not renew the hold.
    m_table->viewport()->setMouseTracking(true);
    m_table->viewport()->installEventFilter(this);
    QHeaderView* header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // popup() returns at once, so the menu cannot be a local object; it deletes itself on
        // closing, and each request builds a new one with the current check marks.
        QMenu* menu = columnMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_table->horizontalHeader()->viewport()->mapToGlobal(pos));
    });
    // A resize outside m_bSizing is taken as the user's, and the column is then left out of
    // automatic fitting. Hiding a column reports a new width of 0, which is no choice of width.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int iNew) {
        if (!m_bSizing && iNew > 0 && !m_table->horizontalHeader()->isSectionHidden(logical))
            m_userWidths.insert(logical);
    });

    // Lines wrap at the pane's width: every line is seen whole.
    m_details = new QPlainTextEdit(this);
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_details->setPlaceholderText(QStringLiteral("Select a station to see everything heard of it."));

    auto* top = new QHBoxLayout;
    top->addWidget(m_filterBox, 1);
    top->addWidget(m_countLabel, 2);
    top->addWidget(m_exportButton);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_table);
    m_splitter->addWidget(m_details);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    m_safetyPane = new SafetyMessagesPane(
        store, [this](std::uint32_t mmsi) { selectStation(mmsi); }, this);
    m_safetySplitter = new QSplitter(Qt::Vertical, this);
    m_safetySplitter->addWidget(m_splitter);
    m_safetySplitter->addWidget(m_safetyPane);
    m_safetySplitter->setStretchFactor(0, 4);
    m_safetySplitter->setStretchFactor(1, 1);
    m_safetySplitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_safetySplitter, 1);
    // On this first call m_headerWidths is still empty, so resetting the widths is skipped, and
    // the fitColumns() at its end fills the list.
    resetColumns();

    m_pacer = new platform::ViewPacer(m_table, [this] { refreshPaced(); });
    m_pacer->setParent(this);
    m_listener = std::make_unique<Listener>(m_pacer);
    m_store.addListener(m_listener.get());
    // Ages and staleness move on without messages.
    m_ageTimer.setInterval(1000);
    connect(&m_ageTimer, &QTimer::timeout, m_pacer, [this] { m_pacer->Request(); });
    m_ageTimer.start();

    // Typing acts at once rather than at the next paced update. The filter can hide the selected
    // station or bring it back, so the table's selection is set again from the store.
    connect(m_filterBox, &QLineEdit::textChanged, this, [this](const QString& sText) {
        m_filter->setFilterText(sText);
        showSelected();
        updateCount();
    });
    connect(m_exportButton, &QPushButton::clicked, this, &StationsView::exportClicked);
    // Connected after setModel(), which gives the table a new selection model; a connection made
    // to the earlier one would hear nothing.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StationsView::currentChanged);
    m_pacer->Request();
}

StationsView::~StationsView()
{
    // The table is deleted later, by the QWidget base destructor, when this class's members are
    // already gone; its last events must not come through eventFilter().
    m_table->viewport()->removeEventFilter(this);
    // The store holds a plain pointer to the listener, so it has to let go before the unique_ptr
    // frees it.
    m_store.removeListener(m_listener.get());
}

// Lays the rows out without waiting for kLayoutMs, for callers that need the table complete now,
// such as the export.
void StationsView::refresh() { refreshWith(true); }

void StationsView::refreshPaced()
{
    // The first refresh finds the timer not yet started and may lay out; later ones may once
    // kLayoutMs has passed since the last layout. Values in existing rows are still updated in
    // between.
    refreshWith(!m_sinceLayout.isValid() || m_sinceLayout.elapsed() >= kLayoutMs);
    if (m_model->layoutOwed())
        m_pacer->Request(); // once the layout is due
}

void StationsView::refreshWith(bool bLayout)
{
    // A leave is not always told (a window opened over the table, a grab): the pointer's
    // place is asked too.
    if (m_filter->isHeld() && !pointerOverTable())
        releaseHold();
    // The table may change its current row by itself while the rows change under it.
    // currentChanged() must not store that as the user's choice, which would lose the selection.
    m_bSyncing = true;
    // Asked before the refresh, which settles the debt. The interval is thus counted from
    // refreshes that really laid the rows out, not from every one that was allowed to.
    const bool bLaidOut = bLayout && m_model->layoutOwed();
    m_model->refresh(m_nowMs(), m_filter->sortColumn(), !m_filter->filterText().isEmpty(), bLayout);
    if (bLaidOut)
        m_sinceLayout.start();
    m_bSyncing = false;
    // This has to come before repaintChanged(), which clears the flag and, for a table laid out
    // again, leaves the measuring to fitColumns().
    if (m_bShownStale)
        fitColumns();
    repaintChanged();
    showSelected();
    updateDetails();
    updateCount();
    m_safetyPane->refresh();
    m_pacer->Sent();
}

std::pair<int, int> StationsView::rowsInView() const
{
    // rowAt() gives -1 where there is no row. At the top that becomes row 0; at the bottom it
    // means the rows end above the edge, so the last row is taken. Five rows in a tall table give
    // {0, 4}, and an empty table gives {0, -1}, over which the callers' loops do not run.
    const int iFirst = std::max(0, m_table->rowAt(0));
    int iLast = m_table->rowAt(std::max(0, m_table->viewport()->height() - 1));
    if (iLast < 0)
        iLast = m_filter->rowCount() - 1;
    // Bounds the work of one refresh to 201 rows, however many the table reports in view.
    return {iFirst, std::min(iLast, iFirst + 200)};
}

// Columns widen to what the rows in view show and never narrow by themselves, so they do
// not jump as values change or when the user widens one. The texts are measured with the
// table's font: the delegate's own size hint lays every cell out and costs far more.
void StationsView::fitColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    // Measured once, at first use. These header widths are the least an automatic column gets, and
    // resetColumns() goes back to them.
    if (m_headerWidths.empty()) {
        for (int c = 0; c < kColumnCount; ++c)
            m_headerWidths.push_back(header->sectionSizeHint(c));
    }
    const auto [iFirst, iLast] = rowsInView();
    const QFontMetrics metrics(m_table->font());
    const int iMargin = 2 * m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 8;
    m_bSizing = true;
    for (int c = 0; c < kColumnCount; ++c) {
        // A width the user chose stays, even where texts are cut; the cell's tip then shows them
        // whole. Hidden columns are fitted when they are shown again.
        if (m_userWidths.count(c) || header->isSectionHidden(c))
            continue;
        int iWanted = m_headerWidths[std::size_t(c)];
        for (int r = iFirst; r <= iLast; ++r)
            iWanted = std::max(iWanted, metrics.horizontalAdvance(m_filter->index(r, c).data().toString()) + iMargin);
        if (iWanted > header->sectionSize(c))
            header->resizeSection(c, iWanted);
    }
    m_bSizing = false;
}

// The rows in view against what they showed at the last refresh: a changed cell is
// repainted and measured, the others cost one read of their text. A table laid out again
// (m_bShownStale) has been repainted whole by the table and fitted by fitColumns.
void StationsView::repaintChanged()
{
    // Kept in a local because the flag is cleared here for the next refresh, while the loop below
    // still needs to know whether m_shown can be compared.
    const bool bStale = m_bShownStale;
    m_bShownStale = false;
    const auto [iFirst, iLast] = rowsInView();
    // An empty table has iLast = -1, which makes the size 0.
    std::vector<ShownRow> shown(std::size_t(std::max(0, iLast - iFirst + 1)));
    QHeaderView* header = m_table->horizontalHeader();
    const QFontMetrics metrics(m_table->font());
    const int iMargin = 2 * m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 8;
    QWidget* viewport = m_table->viewport();
    m_bSizing = true;
    for (int r = iFirst; r <= iLast; ++r) {
        ShownRow& now = shown[std::size_t(r - iFirst)];
        const QModelIndex first = m_filter->index(r, 0);
        const Station& s = m_model->station(m_filter->mapToSource(first).row());
        // A row can change its look while its texts stay the same, so these marks and the two
        // colours are remembered beside the texts.
        now.mmsi = s.mmsi;
        now.bOwnShip = s.ownShip;
        now.bReckoned = s.deadReckoned();
        now.foreground = first.data(Qt::ForegroundRole);
        now.background = first.data(Qt::BackgroundRole);
        now.texts.reserve(kColumnCount);
        for (int c = 0; c < kColumnCount; ++c)
            now.texts.push_back(c == 0 ? first.data().toString() : m_filter->index(r, c).data().toString());
        // Finds the same table row in the last refresh's list, also after scrolling. If that list
        // began at row 10 and the view now begins at 12, row 12 is entry 2. A row that was not in
        // view then has no entry and is repainted whole.
        const int iKept = r - m_iShownFirst;
        const ShownRow* before =
            !bStale && iKept >= 0 && iKept < int(m_shown.size()) ? &m_shown[std::size_t(iKept)] : nullptr;
        // The station is compared too: the same row number may now hold another one, and then none
        // of the old texts count.
        const bool bWhole = !before || before->mmsi != now.mmsi || before->bOwnShip != now.bOwnShip
                            || before->bReckoned != now.bReckoned || before->foreground != now.foreground
                            || before->background != now.background;
        if (bWhole && !bStale)
            viewport->update(0, m_table->rowViewportPosition(r), viewport->width(), m_table->rowHeight(r));
        for (int c = 0; c < kColumnCount; ++c) {
            const QString& sText = now.texts[std::size_t(c)];
            // before may be null, but then bWhole is true and it is not read.
            if (!bWhole && sText == before->texts[std::size_t(c)])
                continue;
            // A whole row has its repaint asked for already; its cells go on only to be measured.
            if (!bWhole)
                viewport->update(m_table->visualRect(m_filter->index(r, c)));
            // After a new layout fitColumns() has measured these rows, so measuring them again
            // would be double work.
            if (bStale || m_userWidths.count(c) || header->isSectionHidden(c))
                continue;
            const int iWanted = metrics.horizontalAdvance(sText) + iMargin;
            if (iWanted > header->sectionSize(c))
                header->resizeSection(c, iWanted);
        }
    }
    m_bSizing = false;
    m_shown = std::move(shown);
    m_iShownFirst = iFirst;
}

void StationsView::resetColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    m_bSizing = true;
    const std::vector<int> order = DefaultOrder();
    // Filled from the left: the column wanted at v still stands at v or further right, so moving
    // it does not disturb the places already set. The loop's v also serves as a plain column
    // number for unhiding, and over the whole loop each column is reached.
    for (int v = 0; v < kColumnCount; ++v) {
        header->moveSection(header->visualIndex(order[std::size_t(v)]), v);
        header->setSectionHidden(v, false);
    }
    for (int c = 0; c < kColumnCount && !m_headerWidths.empty(); ++c)
        header->resizeSection(c, m_headerWidths[std::size_t(c)]);
    m_bSizing = false;
    // Cleared before fitting, since fitColumns() passes over the columns listed here.
    m_userWidths.clear();
    fitColumns();
}

QMenu* StationsView::columnMenu(QWidget* parent)
{
    // Lists the columns in the order they stand on screen. The parent owns the menu; a caller that
    // wants it gone sooner must see to that itself.
    auto* menu = new QMenu(parent);
    QHeaderView* header = m_table->horizontalHeader();
    const int iShown = kColumnCount - header->hiddenSectionCount();
    for (int v = 0; v < kColumnCount; ++v) {
        const int c = header->logicalIndex(v);
        QAction* action = menu->addAction(columnHeader(Column(c)));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(c));
        action->setEnabled(header->isSectionHidden(c) || iShown > 1); // one column stays
        connect(action, &QAction::toggled, this, [this, c](bool bShown) {
            QHeaderView* h = m_table->horizontalHeader();
            // The enabled states date from when the menu was built, so the rule that one column
            // stays is checked again against the header as it is now.
            if (!bShown && h->hiddenSectionCount() >= kColumnCount - 1)
                return;
            // Hiding and showing a section both report a resize, which must not be taken for a
            // width the user chose.
            m_bSizing = true;
            h->setSectionHidden(c, !bShown);
            m_bSizing = false;
            if (bShown)
                fitColumns();
        });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Default Columns")), &QAction::triggered, this, &StationsView::resetColumns);
    return menu;
}

std::vector<std::pair<QString, QString>> StationsView::layoutSettings() const
{
    const QHeaderView* header = m_table->horizontalHeader();
    std::vector<int> order;
    std::vector<int> hidden;
    for (int v = 0; v < kColumnCount; ++v)
        order.push_back(header->logicalIndex(v));
    for (int c = 0; c < kColumnCount; ++c)
        if (header->isSectionHidden(c))
            hidden.push_back(c);
    QStringList widths;
    // Automatic widths are not written, since fitting finds them again. An entry is column and
    // pixels: column 3 at 120 pixels is "3:120".
    for (const int c : m_userWidths)
        widths << QStringLiteral("%1:%2").arg(c).arg(header->sectionSize(c));
    std::vector<int> panes;
    for (const int size : m_splitter->sizes())
        panes.push_back(size);
    std::vector<int> safetyPanes;
    for (const int size : m_safetySplitter->sizes())
        safetyPanes.push_back(size);
    // The indicator may stand on no column; MMSI, the table's starting sort, is written then.
    const int iSort = header->sortIndicatorSection();
    // Splitter sizes mean something only once the window has been shown. Before that the texts
    // taken over by applyLayoutSettings() are written back unchanged, so a run that never showed
    // the tab keeps the user's panes.
    return {
        {QStringLiteral("Sort Column"),
         QString::number(iSort >= 0 && iSort < kColumnCount ? iSort : int(Column::Mmsi))},
        {QStringLiteral("Sort Order"),
         header->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Column Order"), Join(order)},
        {QStringLiteral("Hidden Columns"), Join(hidden)},
        {QStringLiteral("Column Widths"), widths.join(u',')},
        {QStringLiteral("Splitter"), m_bShown ? Join(panes) : m_sKeptPanes},
        {QStringLiteral("Safety Splitter"), m_bShown ? Join(safetyPanes) : m_sKeptSafetyPanes},
    };
}

// Each setting is read and checked by itself: one that is missing or malformed leaves its part of
// the layout as it is and does not affect the others.
void StationsView::applyLayoutSettings(const std::function<std::optional<QString>(const QString& sKey)>& read)
{
    QHeaderView* header = m_table->horizontalHeader();
    const auto sortColumn = read(QStringLiteral("Sort Column"));
    const auto sortOrder = read(QStringLiteral("Sort Order"));
    const auto column = sortColumn ? Numbers(*sortColumn, kColumnCount - 1) : std::nullopt;
    const auto order = sortOrder ? Numbers(*sortOrder, 1) : std::nullopt;
    if (column && column->size() == 1) {
        // A missing or malformed order means ascending; the sort column still counts.
        const bool bDown = order && order->size() == 1 && order->front() == 1;
        m_table->sortByColumn(column->front(), bDown ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    m_bSizing = true;
    // A whole permutation of the columns, or nothing.
    if (const auto text = read(QStringLiteral("Column Order"))) {
        const auto visual = Numbers(*text, kColumnCount - 1);
        std::vector<int> sorted = visual.value_or(std::vector<int>());
        std::sort(sorted.begin(), sorted.end());
        // Numbers() has checked the range, so the right count without duplicates proves a
        // permutation. With four columns "2,0,1,3" would be taken, while "2,0,0,3" and "2,0,1"
        // would not.
        if (int(sorted.size()) == kColumnCount && std::unique(sorted.begin(), sorted.end()) == sorted.end()) {
            for (int v = 0; v < kColumnCount; ++v)
                header->moveSection(header->visualIndex((*visual)[std::size_t(v)]), v);
        }
    }
    if (const auto text = read(QStringLiteral("Hidden Columns"))) {
        const auto hidden = Numbers(*text, kColumnCount - 1);
        // Counted as a set, so that repeats do not matter: "5,5" hides one column. A text naming
        // every column is refused, as the table would show nothing. An empty text hides none.
        if (hidden && int(std::set<int>(hidden->begin(), hidden->end()).size()) < kColumnCount) {
            for (int c = 0; c < kColumnCount; ++c)
                header->setSectionHidden(c, std::find(hidden->begin(), hidden->end(), c) != hidden->end());
        }
    }
    if (const auto text = read(QStringLiteral("Column Widths")); text && !text->trimmed().isEmpty()) {
        std::vector<std::pair<int, int>> widths;
        for (const QString& sPart : text->split(u',')) {
            const QStringList pair = sPart.split(u':');
            bool bColumn = false;
            bool bWidth = false;
            const int c = pair.size() == 2 ? pair[0].trimmed().toInt(&bColumn) : -1;
            const int w = pair.size() == 2 ? pair[1].trimmed().toInt(&bWidth) : -1;
            // One bad entry drops all the widths. They are collected first and applied after the
            // loop, so a malformed text never leaves half of them set.
            if (!bColumn || !bWidth || c < 0 || c >= kColumnCount || w < 1 || w > 10000) {
                widths.clear();
                break;
            }
            widths.emplace_back(c, w);
        }
        for (const auto& [c, w] : widths) {
            header->resizeSection(c, w);
            // Entered by hand, because the resize handler ignores changes made under m_bSizing.
            m_userWidths.insert(c);
        }
    }
    m_bSizing = false;
    if (const auto text = read(QStringLiteral("Splitter"))) {
        const auto panes = Numbers(*text, 100000);
        // Both panes must have a size: "600,200" is taken and "600,0" is ignored.
        if (panes && panes->size() == 2 && (*panes)[0] > 0 && (*panes)[1] > 0) {
            m_splitter->setSizes({(*panes)[0], (*panes)[1]});
            // Kept as text for layoutSettings(), which writes it back if the view is never shown.
            m_sKeptPanes = *text;
        }
    }
    if (const auto text = read(QStringLiteral("Safety Splitter"))) {
        const auto panes = Numbers(*text, 100000);
        if (panes && panes->size() == 2 && (*panes)[0] > 0 && (*panes)[1] > 0) {
            m_safetySplitter->setSizes({(*panes)[0], (*panes)[1]});
            m_sKeptSafetyPanes = *text;
        }
    }
    fitColumns();
}

std::uint32_t StationsView::mmsiAt(const QPoint& viewportPos) const
{
    const QModelIndex index = m_table->indexAt(viewportPos);
    // 0 stands for no station here and in m_pressedMmsi.
    return index.isValid() ? m_model->station(m_filter->mapToSource(index).row()).mmsi : 0;
}

void StationsView::selectStation(std::uint32_t mmsi)
{
    // The store comes first, since showSelected() reads the choice from it. showSelected() also
    // silences currentChanged(), so the details are updated here.
    m_store.setSelected(mmsi);
    showSelected();
    updateDetails();
}

void StationsView::hold()
{
    m_filter->holdOrder(true);
    // Starting a running timer begins its interval anew, so each movement or press extends the
    // hold.
    m_holdTimer->start();
}

bool StationsView::pointerOverTable() const
{
    const QWidget* viewport = m_table->viewport();
    return viewport->isVisible() && viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos()));
}

void StationsView::releaseHold()
{
    m_holdTimer->stop();
    if (m_filter->isHeld()) {
        m_filter->holdOrder(false);
        // Letting the order go can move the selected station to another row.
        showSelected();
    }
}

void StationsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_bShown = true;
}

bool StationsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_table->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: hold(); break;
    case QEvent::Leave:
    case QEvent::Hide: releaseHold(); break;
    case QEvent::MouseButtonPress: {
        hold();
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->position().toPoint();
        // The second press of a double-click belongs to the first one's station.
        const bool bSecond = m_pressedMmsi != 0 && me->button() == Qt::LeftButton
                             && me->timestamp() - m_pressedTimestamp <= quint64(QApplication::doubleClickInterval())
                             && (pos - m_pressedPos).manhattanLength() <= QApplication::startDragDistance();
        // A first press notes its station, time and place. One that follows within the
        // double-click time and drag distance is the second and leaves them alone, so the station
        // first aimed at is still known if the rows have moved.
        if (!bSecond) {
            m_pressedMmsi = mmsiAt(pos);
            m_pressedTimestamp = me->timestamp();
            m_pressedPos = pos;
        } else if (mmsiAt(pos) != m_pressedMmsi) {
            // The row under the pointer changed between the presses. The first press's station is
            // selected, and the event ends here, or the table would select the row now under the
            // pointer.
            selectStation(m_pressedMmsi);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        hold();
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            break;
        // The noted station is picked, not the row now under the pointer. After a press on empty
        // space it is 0, and nothing is picked.
        if (m_pressedMmsi != 0) {
            selectStation(m_pressedMmsi);
            if (m_pick)
                m_pick(m_pressedMmsi);
        }
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void StationsView::currentChanged()
{
    if (m_bSyncing)
        return;
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // No current row gives 0, which clears the store's selection.
    const std::uint32_t mmsi = current.isValid() ? m_model->station(m_filter->mapToSource(current).row()).mmsi : 0;
    m_store.setSelected(mmsi);
    updateDetails();
}

// The store's selection, which another view may have changed, shown in the table.
void StationsView::showSelected()
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // The model knows rows as of its last refresh, so a selected station that is not laid out yet
    // gives -1 and shows as no selection for now.
    const int row = m_store.selected() ? m_model->rowOf(m_store.selected()) : -1;
    // A station the filter hides maps to an invalid index. The table's selection is then cleared
    // while the store keeps its own, so the row is selected again once the filter lets it through.
    const QModelIndex wanted = row >= 0 ? m_filter->mapFromSource(m_model->index(row, 0)) : QModelIndex();
    // Leaving early when the row is already right also spares the scrollTo() below; otherwise each
    // refresh would pull the table back from where the user scrolled.
    if (current.isValid() == wanted.isValid() && (!wanted.isValid() || current.row() == wanted.row())) {
        if (wanted.isValid() && !m_table->selectionModel()->isRowSelected(wanted.row(), QModelIndex()))
            m_table->selectionModel()->select(wanted, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    m_bSyncing = true;
    if (wanted.isValid()) {
        m_table->selectionModel()->setCurrentIndex(wanted,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_table->scrollTo(wanted);
    } else {
        m_table->selectionModel()->clear();
    }
    m_bSyncing = false;
}

void StationsView::updateDetails()
{
    // Looked up in the store, not among the rows, so a station hidden by the filter keeps its
    // details; one that has left the store gives an empty pane.
    const Station* s = m_store.selected() ? m_store.find(m_store.selected()) : nullptr;
    const QString sText = s ? stationDetails(m_store, *s, m_model->nowMs()) : QString();
    // Setting the text again would throw away the pane's scroll position and any text marked in
    // it.
    if (m_details->toPlainText() != sText)
        m_details->setPlainText(sText);
}

void StationsView::updateCount()
{
    int iDangerous = 0;
    int iOwnRow = -1; // the own ship is shown but not heard
    // Runs over the model's rows, not the filtered ones: dangerous stations are counted even while
    // the filter hides them.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const Station& s = m_model->station(i);
        if (s.ownShip)
            iOwnRow = i;
        else if (m_store.isDangerous(s))
            ++iDangerous;
    }
    // The own ship is taken off the shown count only when the filter lets it through. With 120
    // rows of which 30 are shown, the own ship among both, the label reads "29 shown of 119
    // heard".
    const int iOwnShown = iOwnRow >= 0 && m_filter->mapFromSource(m_model->index(iOwnRow, 0)).isValid() ? 1 : 0;
    QString sText = QStringLiteral("%1 shown of %2 heard")
                        .arg(Count(m_filter->rowCount() - iOwnShown), Count(m_model->rowCount() - (iOwnRow >= 0)));
    if (iDangerous > 0)
        sText += QStringLiteral(", %1 dangerous").arg(Count(iDangerous));
    if (const qint64 dropped = m_store.droppedForCap(); dropped > 0)
        sText +=
            QStringLiteral(", %1 dropped for the limit of %2").arg(Count(dropped), Count(m_store.limits().maxStations));
    // Whether any station is dangerous also stands in the text, so the colour cannot need changing
    // while the text stays the same.
    if (sText != m_countLabel->text()) {
        m_countLabel->setText(sText);
        m_countLabel->setStyleSheet(iDangerous > 0 ? QStringLiteral("QLabel { color: #c80000; font-weight: bold; }")
                                                   : QString());
    }
}

bool StationsView::exportCsv(const QString& sPath, QString* psError)
{
    const QHeaderView* header = m_table->horizontalHeader();
    std::vector<Column> columns;
    // Columns go out as seen on screen: in their visual order, without the hidden ones.
    for (int v = 0; v < kColumnCount; ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            columns.push_back(Column(header->logicalIndex(v)));
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(m_filter->rowCount()) + 1);
    QStringList headers;
    for (const Column c : columns)
        headers << columnHeader(c);
    rows.push_back(headers);
    // The time of the last refresh, so that ages in the file agree with the rows and their
    // sorting.
    const qint64 nowMs = m_model->nowMs();
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        const Station& s = m_model->station(m_filter->mapToSource(m_filter->index(r, 0)).row());
        QStringList row;
        // Texts from the air can read as formulas; the numbers are this program's own.
        for (const Column c : columns)
            row << (columnIsNumber(c) ? columnText(s, c, nowMs) : core::CsvTextCell(columnText(s, c, nowMs)));
        rows.push_back(row);
    }
    return core::CsvWriteFile(sPath, core::CsvText(rows), psError);
}

void StationsView::exportClicked()
{
    platform::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Export Stations");
    dialog.FileName = QStringLiteral("stations.csv");
    dialog.DefaultExt = QStringLiteral(".csv");
    dialog.Filter = QStringLiteral("CSV (*.csv)|*.csv|All Files (*.*)|*.*");
    dialog.Flags = platform::FileDialog::cdlOFNOverwritePrompt;
    if (!dialog.ShowSave(this))
        return;
    // The unpaced refresh also takes in stations whose layout was still waiting, which may have
    // come while the dialog was open.
    refresh(); // the rows as they are now
    QString sError;
    if (!exportCsv(dialog.FileName, &sError))
        platform::MsgBox(this, QStringLiteral("Export failed - ") + dialog.FileName + QStringLiteral(": ") + sError,
                         true);
}

} // namespace stations
