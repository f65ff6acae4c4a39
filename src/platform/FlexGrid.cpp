#include "platform/FlexGrid.h"

#include "platform/ViewPacer.h"

#include <QAbstractTableModel>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace platform {

// QTableView with its geometry update reachable, so a new header height applies at once.
class FlexGridView : public QTableView {
public:
    using QTableView::QTableView;
    using QTableView::updateGeometries;
};

// Draws a merged block's text in the part of the block in view: a block of many rows
// would otherwise centre its text far below the rows shown. Cells of one row draw as usual.
class SpanInViewDelegate : public QStyledItemDelegate {
public:
    explicit SpanInViewDelegate(QTableView* view) : QStyledItemDelegate(view), m_view(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.rect.height() <= m_view->rowHeight(index.row())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem inView(option);
        inView.rect = option.rect.intersected(m_view->viewport()->rect());
        QStyledItemDelegate::paint(painter, inView, index);
    }

private:
    QTableView* m_view;
};

// The view's model: its rows are the grid's rows below the frozen header, its
// horizontal header shows the header row. It answers the shape last published to
// the view, so a view that is not told of a change never sees an inconsistent model.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid* grid) : m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid->m_iViewRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid->m_iViewCols;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        return CellData(index.row() + m_grid->m_iViewHeaderRows, index.column(), role, false);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || m_grid->m_iViewHeaderRows == 0)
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
    static Qt::Alignment FromCode(int iCode)
    {
        static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        return horizontal[iCode / 3] | vertical[iCode % 3];
    }

    QVariant CellData(long lRow, long lCol, int role, bool bHeader) const
    {
        if (!m_grid->m_store.ValidCell(lRow, lCol))
            return {};
        const GridStore::Cell& cell = m_grid->m_store.At(lRow, lCol);
        switch (role) {
        case Qt::DisplayRole:
            return cell.sText;
        case Qt::TextAlignmentRole: {
            int iCode = cell.iAlignment;
            if (iCode == FlexGrid::AlignGeneral)
                iCode = m_grid->m_store.ColAlignment(lCol);
            if (iCode == FlexGrid::AlignGeneral) {
                bool bNumber = false;
                cell.sText.toDouble(&bNumber);
                iCode = bNumber ? FlexGrid::AlignRightCenter : FlexGrid::AlignLeftCenter;
            }
            return QVariant::fromValue(FromCode(iCode));
        }
        case Qt::FontRole:
            return cell.bBold ? QVariant(m_grid->m_boldFont) : QVariant();
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            // Fixed cells below the header look like the header; the header draws itself.
            if (bHeader || (lRow >= m_grid->m_store.FixedRows() && lCol >= m_grid->m_store.FixedCols()))
                return {};
            const QPalette& palette = m_grid->m_view->palette();
            return palette.brush(role == Qt::BackgroundRole ? QPalette::Button : QPalette::ButtonText);
        }
        default:
            return {};
        }
    }

    FlexGrid* m_grid;
};

namespace {

// Horizontal header whose height is the header row's height rather than the style's.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    int FixedHeight() const { return m_iHeight; }
    void SetFixedHeight(int iHeight)
    {
        m_iHeight = iHeight;
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(std::max(0, m_iHeight));
        return size;
    }

private:
    int m_iHeight = -1;
};

int VbButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

int VbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

// Default sizes of new columns and rows, twips: room for eight digits, a line of text.
double DefaultColTwips(const QWidget* view)
{
    const QFontMetrics metrics(view->font());
    return std::max(960.0, PixelsToTwips(metrics.horizontalAdvance(QLatin1Char('0')) * 8 + 8));
}

double DefaultRowTwips(const QWidget* view)
{
    const QFontMetrics metrics(view->font());
    return std::max(240.0, PixelsToTwips(metrics.height() + 6));
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QObject(parent),
      Control(new FlexGridView(parent)),
      m_store(2, 2, DefaultColTwips(Widget()), DefaultRowTwips(Widget())),
      m_model(std::make_unique<FlexGridModel>(this)),
      m_view(static_cast<FlexGridView*>(Widget()))
{
    m_viewAlive = m_view;
    m_pacer = std::make_unique<ViewPacer>(m_view, [this] { Flush(); });

    auto* header = new GridHeader(m_view);
    m_view->setHorizontalHeader(header);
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
        const QColor tint((base.red() * 3 + highlight.red()) / 4, (base.green() * 3 + highlight.green()) / 4,
                          (base.blue() * 3 + highlight.blue()) / 4);
        palette.setColor(group, QPalette::Highlight, tint);
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    m_view->setPalette(palette);

    m_boldFont = m_view->font();
    m_boldFont.setBold(true);
    header->setDefaultSectionSize(TwipsToPixels(m_store.DefaultColWidth()));
    rows->setDefaultSectionSize(TwipsToPixels(m_store.DefaultRowHeight()));

    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    m_cellArea = m_view->viewport();
    m_headerArea = header->viewport();
    m_view->installEventFilter(this);
    m_cellArea->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::RowsInViewChanged);
    // A merged block's text follows the rows in view, so scrolling repaints it whole
    // instead of moving the old drawing with the rows.
    m_view->setItemDelegate(new SpanInViewDelegate(m_view));
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_cellArea, [this] {
        if (!m_bViewSpansKnown || !m_viewSpans.empty())
            m_cellArea->update();
    });
    m_headerArea->installEventFilter(this);

    m_iViewHeaderRows = static_cast<int>(m_store.HeaderRows());
    m_iViewRows = static_cast<int>(m_store.Rows() - m_iViewHeaderRows);
    m_iViewCols = static_cast<int>(m_store.Cols());
    m_view->setModel(m_model.get());
    SyncView();
    FollowLive();
}

FlexGrid::~FlexGrid()
{
    // The view refers to the model, so it goes first, without this as its filter.
    if (m_viewAlive) {
        m_view->removeEventFilter(this);
        m_cellArea->removeEventFilter(this);
        m_headerArea->removeEventFilter(this);
        delete m_view;
    }
}

QTableView* FlexGrid::View() const { return m_view; }

// ---- store -------------------------------------------------------------------

void FlexGrid::ClampCurrentRow()
{
    const long lRows = m_store.Rows();
    if (m_lRow >= lRows)
        m_lRow = lRows - 1;
    if (m_lRowSel >= lRows)
        m_lRowSel = lRows - 1;
}

void FlexGrid::SetRows(long lRows)
{
    const long lOldRows = m_store.Rows();
    m_store.SetRows(lRows);
    if (m_store.Rows() != lOldRows)
        ClampCurrentRow();
}

void FlexGrid::SetCols(long lCols)
{
    const long lOldCols = m_store.Cols();
    m_store.SetCols(lCols);
    const long lNewCols = m_store.Cols();
    if (lNewCols == lOldCols)
        return;
    if (m_lCol >= lNewCols)
        m_lCol = lNewCols - 1;
    if (m_lColSel >= lNewCols)
        m_lColSel = lNewCols - 1;
}

void FlexGrid::RemoveItem(long lRow)
{
    const long lOldRows = m_store.Rows();
    m_store.RemoveRow(lRow);
    if (m_store.Rows() != lOldRows)
        ClampCurrentRow();
}

void FlexGrid::SetRow(long lRow)
{
    m_lRow = lRow;
    m_lRowSel = lRow;
}

void FlexGrid::SetCol(long lCol)
{
    m_lCol = lCol;
    m_lColSel = lCol;
}

double FlexGrid::CellMargins() const
{
    // Item views keep the focus frame's margin and one pixel more each side of a cell's
    // text, and the grid line takes the last pixel of the column.
    const int iText = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    return PixelsToTwips(2 * iText + (m_view->showGrid() ? 1 : 0));
}

// ---- geometry ----------------------------------------------------------------

int FlexGrid::ColPixels(long lCol) const
{
    const double dTwips = m_store.ColWidth(lCol);
    return dTwips > 0 ? std::max(0, TwipsToPixels(dTwips)) : 0;
}

int FlexGrid::RowPixels(long lRow) const
{
    const double dTwips = m_store.RowHeight(lRow);
    return dTwips > 0 ? std::max(0, TwipsToPixels(dTwips)) : 0;
}

int FlexGrid::ColPosPixels(long lCol) const
{
    int iPos = -m_view->horizontalScrollBar()->value();
    for (long c = 0; c < lCol; ++c)
        iPos += ColPixels(c);
    return iPos;
}

const std::vector<int>& FlexGrid::RowTops() const
{
    if (!m_bRowTopsValid || m_uRowTopsStamp != m_store.RowLayoutStamp()) {
        const long lHeader = m_store.HeaderRows();
        m_rowTops.assign(static_cast<size_t>(m_store.Rows()), 0);
        int iTop = lHeader ? RowPixels(0) : 0;
        for (long r = lHeader; r < m_store.Rows(); ++r) {
            m_rowTops[static_cast<size_t>(r)] = iTop;
            iTop += RowPixels(r);
        }
        m_bRowTopsValid = true;
        m_uRowTopsStamp = m_store.RowLayoutStamp();
    }
    return m_rowTops;
}

int FlexGrid::RowPosPixels(long lRow) const
{
    // The header row is frozen; the data rows scroll under it.
    if (lRow < m_store.HeaderRows())
        return 0;
    return RowTops()[static_cast<size_t>(lRow)] - m_view->verticalScrollBar()->value();
}

double FlexGrid::ColPos(long lCol) const
{
    return lCol >= 0 && lCol < m_store.Cols() ? PixelsToTwips(ColPosPixels(lCol)) : -1;
}

double FlexGrid::RowPos(long lRow) const
{
    return lRow >= 0 && lRow < m_store.Rows() ? PixelsToTwips(RowPosPixels(lRow)) : -1;
}

void FlexGrid::HitTest(QPoint pixel, long& lRow, long& lCol) const
{
    lCol = -1;
    int iLeft = -m_view->horizontalScrollBar()->value();
    for (long c = 0; c < m_store.Cols(); ++c) {
        const int iWidth = ColPixels(c);
        if (pixel.x() >= iLeft && pixel.x() < iLeft + iWidth) {
            lCol = c;
            break;
        }
        iLeft += iWidth;
    }

    lRow = -1;
    const long lHeader = m_store.HeaderRows();
    const int iHeader = lHeader ? RowPixels(0) : 0;
    if (pixel.y() >= 0 && pixel.y() < iHeader) {
        lRow = 0;
        return;
    }
    const int iY = pixel.y() + m_view->verticalScrollBar()->value();
    if (pixel.y() < iHeader)
        return;
    const std::vector<int>& tops = RowTops();
    for (long r = lHeader; r < m_store.Rows(); ++r) {
        const int iTop = tops[static_cast<size_t>(r)];
        if (iY >= iTop && iY < iTop + RowPixels(r)) {
            lRow = r;
            return;
        }
    }
}

QPoint FlexGrid::GridPixel(QWidget* source, QPointF pos) const
{
    const QPoint local(static_cast<int>(std::floor(pos.x())), static_cast<int>(std::floor(pos.y())));
    return source->mapTo(m_view, local) - m_view->contentsRect().topLeft();
}

// ---- events ------------------------------------------------------------------

void FlexGrid::HandleMouse(QWidget* source, QMouseEvent* event)
{
    const QPoint pixel = GridPixel(source, event->position());
    HitTest(pixel, m_lMouseRow, m_lMouseCol);
    switch (event->type()) {
    case QEvent::MouseMove:
        emit MouseMove(VbButtons(event->buttons()), VbShift(event->modifiers()), PixelsToTwips(pixel.x()),
                       PixelsToTwips(pixel.y()));
        break;
    case QEvent::MouseButtonPress:
        // A click on a data cell makes it current, as the logic expects of the grid.
        if (event->button() == Qt::LeftButton && m_lMouseRow >= m_store.FixedRows() && m_lMouseCol >= m_store.FixedCols()) {
            SetRow(m_lMouseRow);
            SetCol(m_lMouseCol);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton)
            emit Click();
        break;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton)
            emit DblClick();
        break;
    default:
        break;
    }
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_viewAlive)
        return false;
    if (watched == m_view) {
        if (event->type() == QEvent::ToolTipChange && m_bTipShown) {
            // The logic changes the tip while the mouse moves: follow it at once.
            const QString sTip = m_view->toolTip();
            if (sTip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(QCursor::pos(), sTip, m_view);
        } else if (event->type() == QEvent::Leave) {
            m_bTipShown = false;
        }
        return false;
    }
    if (watched != m_cellArea && watched != m_headerArea)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_cellArea)
            RowsInViewChanged();
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        HandleMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::ToolTip: {
        // One tip for the whole grid, over cells and header alike.
        const QString sTip = m_view->toolTip();
        if (sTip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), sTip, m_view);
            m_bTipShown = true;
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- view adapter --------------------------------------------------------------

void FlexGrid::SetRedraw(bool bRedraw)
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

bool FlexGrid::Live() const { return m_bRedraw && !m_pacer->Pending(); }

void FlexGrid::FollowLive() { m_store.SetListener(Live() ? this : nullptr); }

bool FlexGrid::ShapeStale() const
{
    const long lHeader = m_store.HeaderRows();
    return lHeader != m_iViewHeaderRows || m_store.Rows() - lHeader != m_iViewRows || m_store.Cols() != m_iViewCols;
}

void FlexGrid::Flush()
{
    m_pacer->Sent();
    FollowLive();
    if (!m_bRedraw || !m_viewAlive)
        return;
    if (ShapeStale()) {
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

bool FlexGrid::RowsInView(int& iTop, int& iBottom) const
{
    if (!m_view->isVisible())
        return false;
    iTop = m_view->rowAt(0);
    iBottom = m_view->rowAt(m_cellArea->height() - 1);
    if (iTop < 0) {
        iBottom = -1;  // no row in view
    } else if (iBottom < 0) {
        iBottom = m_iViewRows - 1;  // the rows end above the bottom edge
    }
    return true;
}

void FlexGrid::RowsInViewChanged()
{
    if (Live())
        SyncSpans();
    else
        m_bStaleLayout = true;  // the update to come brings the spans
}

// One dataChanged over the stale rows. When the view is shown, only over those of them
// in view: rows scrolled away are drawn from the store whenever they come into view, and
// a change out of view then costs no repaint at all.
void FlexGrid::EmitStaleRows()
{
    const GridChanges& changes = m_store.Changes();
    const long lHeader = m_store.HeaderRows();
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

void FlexGrid::CellChanged(long lRow, long lCol, bool bSpans)
{
    const long lHeader = m_store.HeaderRows();
    if (lRow < lHeader) {
        emit m_model->headerDataChanged(Qt::Horizontal, static_cast<int>(lCol), static_cast<int>(lCol));
    } else {
        const QModelIndex index = m_model->index(static_cast<int>(lRow - lHeader), static_cast<int>(lCol));
        emit m_model->dataChanged(index, index);
    }
    if (bSpans)
        SyncSpans();
}

void FlexGrid::ColumnChanged(long lCol)
{
    if (m_iViewRows > 0)
        emit m_model->dataChanged(m_model->index(0, static_cast<int>(lCol)),
                                  m_model->index(m_iViewRows - 1, static_cast<int>(lCol)));
    if (m_iViewHeaderRows > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, static_cast<int>(lCol), static_cast<int>(lCol));
}

void FlexGrid::RowsChanged(long lFirst, long lLast)
{
    const long lHeader = m_store.HeaderRows();
    lFirst = std::max(lFirst, lHeader);
    if (lLast >= lFirst && m_iViewCols > 0)
        emit m_model->dataChanged(m_model->index(static_cast<int>(lFirst - lHeader), 0),
                                  m_model->index(static_cast<int>(lLast - lHeader), m_iViewCols - 1));
    SyncRows();
    SyncSpans();
}

void FlexGrid::RowCountChanged(long lOldRows, long lOldHeaderRows)
{
    const long lHeader = m_store.HeaderRows();
    if (lHeader != lOldHeaderRows) {
        ResetView();
        return;
    }
    const long lRows = m_store.Rows();
    const int iHeader = static_cast<int>(lHeader);
    if (lRows > lOldRows) {
        m_model->beginInsertRows({}, static_cast<int>(lOldRows) - iHeader, static_cast<int>(lRows) - iHeader - 1);
        m_iViewRows = static_cast<int>(lRows) - iHeader;
        m_model->endInsertRows();
    } else {
        m_model->beginRemoveRows({}, static_cast<int>(lRows) - iHeader, static_cast<int>(lOldRows) - iHeader - 1);
        m_iViewRows = static_cast<int>(lRows) - iHeader;
        m_model->endRemoveRows();
    }
    m_bViewSpansKnown = false;
    SyncRows();
    SyncSpans();
}

void FlexGrid::RowRemoved(long lRow)
{
    const long lHeader = m_store.HeaderRows();
    const int iRow = static_cast<int>(lRow - lHeader);
    m_model->beginRemoveRows({}, iRow, iRow);
    m_iViewRows = static_cast<int>(m_store.Rows() - lHeader);
    m_model->endRemoveRows();
    m_bViewSpansKnown = false;
    SyncSpans();
}

void FlexGrid::ShapeChanged() { ResetView(); }

void FlexGrid::ColWidthChanged(long lCol) { ApplyCol(lCol); }

void FlexGrid::RowHeightChanged(long lRow)
{
    if (lRow < m_store.HeaderRows()) {
        SyncHeader();
    } else {
        ApplyRow(lRow);
        SyncSpans();  // hidden rows end a merged run
    }
}

void FlexGrid::SpansChanged() { SyncSpans(); }

void FlexGrid::Cleared()
{
    RowsChanged(0, m_store.Rows() - 1);
    if (m_iViewHeaderRows > 0 && m_store.Cols() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_store.Cols()) - 1);
}

void FlexGrid::ResetView()
{
    m_model->beginResetModel();
    m_iViewHeaderRows = static_cast<int>(m_store.HeaderRows());
    m_iViewRows = static_cast<int>(m_store.Rows()) - m_iViewHeaderRows;
    m_iViewCols = static_cast<int>(m_store.Cols());
    m_model->endResetModel();
    m_bViewSpansKnown = false;
    m_bRowTopsValid = false;
    SyncView();
}

void FlexGrid::SyncView()
{
    SyncHeader();
    SyncColumns();
    SyncRows();
    SyncSpans();
}

void FlexGrid::SyncHeader()
{
    auto* header = static_cast<GridHeader*>(m_view->horizontalHeader());
    const int iHeight = m_iViewHeaderRows > 0 ? RowPixels(0) : 0;
    if (header->FixedHeight() == iHeight && header->isHidden() == (iHeight == 0))
        return;
    header->SetFixedHeight(iHeight);
    header->setHidden(iHeight == 0);
    m_view->updateGeometries();
}

void FlexGrid::ApplyCol(long lCol)
{
    QHeaderView* header = m_view->horizontalHeader();
    if (lCol >= header->count())
        return;
    const int iCol = static_cast<int>(lCol);
    const int iWidth = ColPixels(lCol);
    const bool bHide = iWidth == 0;
    if (header->isSectionHidden(iCol) != bHide)
        header->setSectionHidden(iCol, bHide);
    if (!bHide && header->sectionSize(iCol) != iWidth)
        header->resizeSection(iCol, iWidth);
}

void FlexGrid::ApplyRow(long lRow)
{
    QHeaderView* header = m_view->verticalHeader();
    const int iRow = static_cast<int>(lRow) - m_iViewHeaderRows;
    if (iRow < 0 || iRow >= header->count())
        return;
    const int iHeight = RowPixels(lRow);
    const bool bHide = iHeight == 0;
    if (header->isSectionHidden(iRow) != bHide)
        header->setSectionHidden(iRow, bHide);
    if (!bHide && header->sectionSize(iRow) != iHeight)
        header->resizeSection(iRow, iHeight);
}

void FlexGrid::SyncColumns()
{
    for (long c = 0; c < m_store.Cols(); ++c)
        ApplyCol(c);
}

void FlexGrid::SyncRows()
{
    for (long r = m_iViewHeaderRows; r < m_store.Rows(); ++r)
        ApplyRow(r);
}

// A shown view gets the spans that reach into view only, and more as it scrolls: a span
// change makes QTableView repaint all of itself, and most changes lie out of view.
void FlexGrid::SyncSpans()
{
    std::vector<GridSpan> spans = m_store.MergedRuns(m_iViewHeaderRows, m_iViewHeaderRows);
    int iTop = 0, iBottom = 0;
    if (RowsInView(iTop, iBottom))
        spans.erase(std::remove_if(spans.begin(), spans.end(),
                                   [&](const GridSpan& span) { return span.iRow > iBottom || span.iRow + span.iRows <= iTop; }),
                    spans.end());
    if (m_bViewSpansKnown && spans == m_viewSpans)
        return;
    m_view->clearSpans();
    for (const GridSpan& span : spans)
        m_view->setSpan(span.iRow, span.iCol, span.iRows, 1);
    m_viewSpans = std::move(spans);
    m_bViewSpansKnown = true;
}

} // namespace platform
