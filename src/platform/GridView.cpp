/*
 * Publishes a store of text cells to a Qt table view, change by change or as one catch-up update.
 * While live, the adapter listens to the store and passes its callbacks on as model signals,
 * section sizes or merged spans. Otherwise the store records its changes, and Flush() later
 * chooses between a model reset and signals for the stale rows. The model reads cells straight
 * from the store but takes its counts from the adapter, so a count may change only between the
 * matching begin and end calls. Sizes and spans are kept by the view and follow the model signals.
 */
#include "platform/GridView.h"

#include "platform/Control.h"
#include "platform/TextCellDelegate.h"
#include "platform/ViewPacer.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {

namespace {

// Draws a merged block's text in the part of the block in view: a block of many rows
// would otherwise centre its text far below the rows shown. Cells of one row draw as usual.
class SpanInViewDelegate : public TextCellDelegate {
public:
    explicit SpanInViewDelegate(QTableView* view) : TextCellDelegate(view), m_view(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // For a merged cell Qt passes the rectangle of the whole span but the index of its first
        // row, so a rectangle taller than that row means a block.
        if (option.rect.height() <= m_view->rowHeight(index.row())) {
            TextCellDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem inView(option);
        // With the rectangle cut to the viewport, the base delegate aligns the text within the
        // visible part. A block from y = -400 to 200 in a viewport 300 high is drawn in 0 to 200.
        inView.rect = option.rect.intersected(m_view->viewport()->rect());
        TextCellDelegate::paint(painter, inView, index);
    }

private:
    QTableView* m_view;
};

// Horizontal header whose height is the header row's height rather than the style's.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    int FixedHeight() const { return m_iHeight; }
    void SetFixedHeight(int iHeight)
    {
        m_iHeight = iHeight;
        // Tells Qt that sizeHint() has a new answer; the view itself is laid out again by
        // SyncHeader().
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(std::max(0, m_iHeight));
        return size;
    }

private:
    // No height set yet. SectionPixels() never returns a negative value, so the first SyncHeader()
    // always finds a difference and applies its height.
    int m_iHeight = -1;
};

} // namespace

// The view's model: its rows are the grid's rows below the frozen header, its
// horizontal header shows the header row. It answers the shape last published to
// the view, so a view that is not told of a change never sees an inconsistent model.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(GridViewAdapter* adapter) : m_adapter(adapter) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_adapter->m_iViewRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_adapter->m_iViewCols;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Model row 0 is the first row below the frozen header: with a header row, model row 4
        // reads store row 5.
        return CellData(index.row() + m_adapter->m_iViewHeaderRows, index.column(), role, false);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || m_adapter->m_iViewHeaderRows == 0)
            return {};
        return CellData(0, section, role, true);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    // Takes codes 0 to 8 only, since AlignGeneral (9) would index past the horizontal table;
    // CellData() resolves it first. Code 7 gives 7 / 3 = 2, right, and 7 % 3 = 1, vertically
    // centred.
    static Qt::Alignment FromCode(int iCode)
    {
        static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        return horizontal[iCode / 3] | vertical[iCode % 3];
    }

    QVariant CellData(long lRow, long lCol, int role, bool bHeader) const
    {
        // The published counts can exceed the store's while an update is owed, for example after
        // rows were removed with redraw off. Such a cell answers an empty value instead of
        // reaching At(), which takes valid cells only.
        if (!m_adapter->m_store.ValidCell(lRow, lCol))
            return {};
        const GridStore::Cell& cell = m_adapter->m_store.At(lRow, lCol);
        switch (role) {
        case Qt::DisplayRole: return cell.sText;
        case Qt::TextAlignmentRole: {
            // The code is resolved in three steps: the cell's own, then the column's, then one
            // chosen by the text. With both left at AlignGeneral, "12.5" goes right, while "12
            // pcs" and an empty text go left.
            int iCode = cell.iAlignment;
            if (iCode == GridStore::AlignGeneral)
                iCode = m_adapter->m_store.ColAlignment(lCol);
            if (iCode == GridStore::AlignGeneral) {
                bool bNumber = false;
                cell.sText.toDouble(&bNumber);
                iCode = bNumber ? GridStore::AlignRightCenter : GridStore::AlignLeftCenter;
            }
            return QVariant::fromValue(FromCode(iCode));
        }
        case Qt::FontRole: return cell.bBold ? QVariant(m_adapter->m_boldFont) : QVariant();
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            // Fixed cells below the header look like the header; the header draws itself.
            if (bHeader || (lRow >= m_adapter->m_store.FixedRows() && lCol >= m_adapter->m_store.FixedCols()))
                return {};
            const QPalette& palette = m_adapter->m_view->palette();
            return palette.brush(role == Qt::BackgroundRole ? QPalette::Button : QPalette::ButtonText);
        }
        default: return {};
        }
    }

    GridViewAdapter* m_adapter;
};

// Zero and negative twips both give 0, which ApplySection() takes as hidden. A positive size that
// converts to 0 pixels is therefore hidden too.
int SectionPixels(double dTwips) { return dTwips > 0 ? std::max(0, TwipsToPixels(dTwips)) : 0; }

namespace {
// A section of iPixels, hidden at 0; a header is changed only where it differs.
void ApplySection(QHeaderView* header, int iSection, int iPixels)
{
    const bool bHide = iPixels == 0;
    // Visibility comes before size because Qt reports a hidden section's size as 0; once the
    // section is shown, the comparison below sees its real size.
    if (header->isSectionHidden(iSection) != bHide)
        header->setSectionHidden(iSection, bHide);
    if (!bHide && header->sectionSize(iSection) != iPixels)
        header->resizeSection(iSection, iPixels);
}
} // namespace

GridViewAdapter::GridViewAdapter(GridStore& store, FlexGridView* view)
    : m_store(store), m_view(view), m_viewAlive(view), m_model(std::make_unique<GridModel>(this))
{
    m_pacer = std::make_unique<ViewPacer>(m_view, [this] { Flush(); });

    // The view takes ownership of the header. SyncHeader() casts the view's horizontal header back
    // to GridHeader, so no other kind may be installed later.
    auto* header = new GridHeader(m_view);
    m_view->setHorizontalHeader(header);
    // Fixed mode keeps the user from dragging sizes, so the store remains the source of widths and
    // heights.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(1);
    QHeaderView* rows = m_view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);

    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setCornerButtonEnabled(false);
    m_view->setWordWrap(false);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The current cell shows subtly: a light tint of the highlight, normal text colour.
    QPalette palette = m_view->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor base = palette.color(group, QPalette::Base);
        const QColor highlight = palette.color(group, QPalette::Highlight);
        // Three parts base to one part highlight, per colour channel: base 255 and highlight 51
        // give (765 + 51) / 4 = 204.
        const QColor tint((base.red() * 3 + highlight.red()) / 4, (base.green() * 3 + highlight.green()) / 4,
                          (base.blue() * 3 + highlight.blue()) / 4);
        palette.setColor(group, QPalette::Highlight, tint);
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    m_view->setPalette(palette);

    m_boldFont = m_view->font();
    m_boldFont.setBold(true);
    // Sections that Qt creates later start at the store's default size, so ApplySection() has
    // nothing to change for rows and columns that keep it.
    header->setDefaultSectionSize(TwipsToPixels(m_store.DefaultColWidth()));
    rows->setDefaultSectionSize(TwipsToPixels(m_store.DefaultRowHeight()));

    QWidget* cellArea = m_view->viewport();
    QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_view, [this] { RowsInViewChanged(); });
    // A merged block's text follows the rows in view, so scrolling repaints it whole
    // instead of moving the old drawing with the rows.
    m_view->setItemDelegate(new SpanInViewDelegate(m_view));
    QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, cellArea, [this, cellArea] {
        // Qt runs connected slots in order of connection, so RowsInViewChanged() has already
        // updated m_viewSpans when the view is live. With spans known and none in the list, the
        // cheaper scrolling of the existing pixels is left to Qt.
        if (!m_bViewSpansKnown || !m_viewSpans.empty())
            cellArea->update();
    });

    // The counts must be set before setModel(), because the headers ask the model for them at
    // once. A store of 10 rows with one header row is published as 9 model rows.
    m_iViewHeaderRows = static_cast<int>(m_store.HeaderRows());
    m_iViewRows = static_cast<int>(m_store.Rows() - m_iViewHeaderRows);
    m_iViewCols = static_cast<int>(m_store.Cols());
    m_view->setModel(m_model.get());
    SyncView();
    // Listening starts last, once model, sizes and spans agree with the store.
    FollowLive();
}

// The store may outlive the adapter and must not keep a pointer to it.
GridViewAdapter::~GridViewAdapter() { m_store.SetListener(nullptr); }

void GridViewAdapter::SetRedraw(bool bRedraw)
{
    if (bRedraw == m_bRedraw)
        return;
    m_bRedraw = bRedraw;
    // Turning redraw on sends the batch's one update when ViewPacer says, so
    // that a burst of batches (one per message) costs store operations only.
    if (bRedraw && !m_pacer->Pending() && Stale())
        m_pacer->Request();
    FollowLive();
}

bool GridViewAdapter::Live() const { return m_bRedraw && !m_pacer->Pending(); }

// Without a listener the store records changes in Changes(), which is what Flush() reads; with one
// it records nothing for the cells it reports through Touched().
void GridViewAdapter::FollowLive() { m_store.SetListener(Live() ? this : nullptr); }

bool GridViewAdapter::ShapeStale() const
{
    const long lHeader = m_store.HeaderRows();
    // Compares header and body separately: dropping the fixed row of a 10-row store changes the
    // header from 1 to 0 and the body from 9 to 10, although Rows() stays the same.
    return lHeader != m_iViewHeaderRows || m_store.Rows() - lHeader != m_iViewRows || m_store.Cols() != m_iViewCols;
}

void GridViewAdapter::Flush()
{
    // The pacer is told first because Live(), used by FollowLive(), depends on its pending state.
    m_pacer->Sent();
    FollowLive();
    // Leaving here keeps the recorded changes and m_bStaleLayout, so a flush during a batch loses
    // nothing and the next one still finds them. The guarded pointer is null once the view has
    // been deleted.
    if (!m_bRedraw || !m_viewAlive)
        return;
    if (ShapeStale()) {
        // A reset makes the view read everything again and ends in SyncView(), so the row range
        // and flags need no separate handling.
        ResetView();
    } else {
        EmitStaleRows();
        if (m_store.Changes().bHeader && m_iViewHeaderRows > 0 && m_iViewCols > 0)
            emit m_model->headerDataChanged(Qt::Horizontal, 0, m_iViewCols - 1);
        if (m_store.Changes().bLayout || m_bStaleLayout)
            SyncView();
    }
    m_store.ClearChanges();
    m_bStaleLayout = false;
}

bool GridViewAdapter::RowsInView(int& iTop, int& iBottom) const
{
    if (!m_view->isVisible())
        return false;
    // rowAt() answers -1 where there is no row. If that happens at the top edge, the bottom is set
    // to -1 too, so callers that clip to this range end up with nothing.
    iTop = m_view->rowAt(0);
    iBottom = m_view->rowAt(m_view->viewport()->height() - 1);
    if (iTop < 0) {
        iBottom = -1; // no row in view
    } else if (iBottom < 0) {
        iBottom = m_iViewRows - 1; // the rows end above the bottom edge
    }
    return true;
}

void GridViewAdapter::RowsInViewChanged()
{
    if (Live())
        SyncSpans();
    else
        m_bStaleLayout = true; // the update to come brings the spans
}

// One dataChanged over the stale rows. When the view is shown, only over those of them
// in view: rows scrolled away are drawn from the store whenever they come into view, and
// a change out of view then costs no repaint at all.
void GridViewAdapter::EmitStaleRows()
{
    const GridChanges& changes = m_store.Changes();
    const long lHeader = m_store.HeaderRows();
    // Store rows become model rows here. With one header row, changed rows 5 to 40 become 4 to 39,
    // and with model rows 10 to 20 in view only 10 to 20 are sent. An unchanged record starts at
    // kNoRow and ends at -1, so it stays an empty range.
    long lFirst = std::max(changes.lFirstRow, lHeader) - lHeader;
    long lLast = std::min(changes.lLastRow - lHeader, static_cast<long>(m_iViewRows) - 1);
    int iTop = 0, iBottom = 0;
    if (RowsInView(iTop, iBottom)) {
        lFirst = std::max(lFirst, static_cast<long>(iTop));
        lLast = std::min(lLast, static_cast<long>(iBottom));
    }
    if (lFirst > lLast || m_iViewCols <= 0)
        return;
    emit m_model->dataChanged(m_model->index(static_cast<int>(lFirst), 0),
                              m_model->index(static_cast<int>(lLast), m_iViewCols - 1));
}

void GridViewAdapter::CellChanged(long lRow, long lCol, bool bSpans)
{
    const long lHeader = m_store.HeaderRows();
    if (lRow < lHeader) {
        emit m_model->headerDataChanged(Qt::Horizontal, static_cast<int>(lCol), static_cast<int>(lCol));
    } else {
        const QModelIndex index = m_model->index(static_cast<int>(lRow - lHeader), static_cast<int>(lCol));
        emit m_model->dataChanged(index, index);
    }
    // A new text can start, end or split a run, so the runs are worked out again after the cell
    // itself is announced.
    if (bSpans)
        SyncSpans();
}

void GridViewAdapter::ColumnChanged(long lCol)
{
    // The whole column is announced because cells with AlignGeneral take their alignment from it.
    // Without body rows, the last index would be row -1.
    if (m_iViewRows > 0)
        emit m_model->dataChanged(m_model->index(0, static_cast<int>(lCol)),
                                  m_model->index(m_iViewRows - 1, static_cast<int>(lCol)));
    if (m_iViewHeaderRows > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, static_cast<int>(lCol), static_cast<int>(lCol));
}

void GridViewAdapter::RowsChanged(long lFirst, long lLast)
{
    const long lHeader = m_store.HeaderRows();
    // The header row is not part of the model's rows and is left out; Cleared() announces it
    // separately.
    lFirst = std::max(lFirst, lHeader);
    if (lLast >= lFirst && m_iViewCols > 0)
        emit m_model->dataChanged(m_model->index(static_cast<int>(lFirst - lHeader), 0),
                                  m_model->index(static_cast<int>(lLast - lHeader), m_iViewCols - 1));
    // Row heights travel with their rows in a sort or move, while the view's sections stay in
    // place, so the heights must be applied again.
    SyncRows();
    SyncSpans();
}

void GridViewAdapter::RowCountChanged(long lOldRows, long lOldHeaderRows)
{
    const long lHeader = m_store.HeaderRows();
    // A header row that appears or disappears shifts every model row by one, which an insertion or
    // removal at the end cannot express.
    if (lHeader != lOldHeaderRows) {
        ResetView();
        return;
    }
    const long lRows = m_store.Rows();
    const int iHeader = static_cast<int>(lHeader);
    if (lRows > lOldRows) {
        // Both ends are inclusive model rows: growing from 10 to 12 store rows with one header row
        // inserts 9 to 10. The published count changes between begin and end, as Qt requires.
        m_model->beginInsertRows({}, static_cast<int>(lOldRows) - iHeader, static_cast<int>(lRows) - iHeader - 1);
        m_iViewRows = static_cast<int>(lRows) - iHeader;
        m_model->endInsertRows();
    } else {
        m_model->beginRemoveRows({}, static_cast<int>(lRows) - iHeader, static_cast<int>(lOldRows) - iHeader - 1);
        m_iViewRows = static_cast<int>(lRows) - iHeader;
        m_model->endRemoveRows();
    }
    // QTableView adjusts its own spans when rows come or go, so m_viewSpans no longer proves what
    // it holds. Clearing the flag makes SyncSpans() send them again even if the list is equal.
    m_bViewSpansKnown = false;
    SyncRows();
    SyncSpans();
}

void GridViewAdapter::RowRemoved(long lRow)
{
    const long lHeader = m_store.HeaderRows();
    const int iRow = static_cast<int>(lRow - lHeader);
    m_model->beginRemoveRows({}, iRow, iRow);
    m_iViewRows = static_cast<int>(m_store.Rows() - lHeader);
    m_model->endRemoveRows();
    // Row heights need no pass here: the vertical header drops the removed section and the others
    // keep their sizes.
    m_bViewSpansKnown = false;
    SyncSpans();
}

void GridViewAdapter::ShapeChanged() { ResetView(); }

void GridViewAdapter::ColWidthChanged(long lCol) { ApplyCol(lCol); }

void GridViewAdapter::RowHeightChanged(long lRow)
{
    if (lRow < m_store.HeaderRows()) {
        SyncHeader();
    } else {
        ApplyRow(lRow);
        SyncSpans(); // hidden rows end a merged run
    }
}

void GridViewAdapter::SpansChanged() { SyncSpans(); }

void GridViewAdapter::Cleared()
{
    RowsChanged(0, m_store.Rows() - 1);
    if (m_iViewHeaderRows > 0 && m_store.Cols() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_store.Cols()) - 1);
}

void GridViewAdapter::ResetView()
{
    m_model->beginResetModel();
    m_iViewHeaderRows = static_cast<int>(m_store.HeaderRows());
    m_iViewRows = static_cast<int>(m_store.Rows()) - m_iViewHeaderRows;
    m_iViewCols = static_cast<int>(m_store.Cols());
    m_model->endResetModel();
    // The comparison with m_viewSpans is void after a reset, even when the new runs happen to be
    // the same.
    m_bViewSpansKnown = false;
    SyncView();
}

void GridViewAdapter::SyncView()
{
    SyncHeader();
    SyncColumns();
    SyncRows();
    SyncSpans();
}

void GridViewAdapter::SyncHeader()
{
    auto* header = static_cast<GridHeader*>(m_view->horizontalHeader());
    const int iHeight = m_iViewHeaderRows > 0 ? SectionPixels(m_store.RowHeight(0)) : 0;
    // Both height and visibility must already match before the layout pass is skipped. A height of
    // 0, from a hidden row or no header row, hides the header.
    if (header->FixedHeight() == iHeight && header->isHidden() == (iHeight == 0))
        return;
    header->SetFixedHeight(iHeight);
    header->setHidden(iHeight == 0);
    m_view->updateGeometries();
}

void GridViewAdapter::ApplyCol(long lCol)
{
    QHeaderView* header = m_view->horizontalHeader();
    if (lCol >= header->count())
        return;
    ApplySection(header, static_cast<int>(lCol), SectionPixels(m_store.ColWidth(lCol)));
}

void GridViewAdapter::ApplyRow(long lRow)
{
    QHeaderView* header = m_view->verticalHeader();
    const int iRow = static_cast<int>(lRow) - m_iViewHeaderRows;
    // The header row gives a negative index and has no section here; its height is handled by
    // SyncHeader(). Rows beyond the published sections are skipped as well.
    if (iRow < 0 || iRow >= header->count())
        return;
    ApplySection(header, iRow, SectionPixels(m_store.RowHeight(lRow)));
}

void GridViewAdapter::SyncColumns()
{
    for (long c = 0; c < m_store.Cols(); ++c)
        ApplyCol(c);
}

void GridViewAdapter::SyncRows()
{
    for (long r = m_iViewHeaderRows; r < m_store.Rows(); ++r)
        ApplyRow(r);
}

// A shown view gets the spans that reach into view only, and more as it scrolls: a span
// change makes QTableView repaint all of itself, and most changes lie out of view.
void GridViewAdapter::SyncSpans()
{
    // Passing the header count as origin yields runs in model rows, ready for setSpan().
    std::vector<GridSpan> spans = m_store.MergedRuns(m_iViewHeaderRows, m_iViewHeaderRows);
    int iTop = 0, iBottom = 0;
    if (RowsInView(iTop, iBottom))
        spans.erase(
            std::remove_if(spans.begin(), spans.end(),
                           [&](const GridSpan& span) { return span.iRow > iBottom || span.iRow + span.iRows <= iTop; }),
            spans.end());
    if (m_bViewSpansKnown && spans == m_viewSpans)
        return;
    // Old spans are cleared first, because setting the new ones would not remove a run that has
    // ended or moved.
    m_view->clearSpans();
    for (const GridSpan& span : spans)
        m_view->setSpan(span.iRow, span.iCol, span.iRows, 1);
    m_viewSpans = std::move(spans);
    m_bViewSpansKnown = true;
}

} // namespace platform
