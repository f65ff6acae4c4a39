#include "platform/FlexGrid.h"

#include "platform/ViewPacer.h"

#include "core/Format.h"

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
        if (!m_grid->ValidCell(lRow, lCol))
            return {};
        const FlexGrid::Cell& cell = m_grid->At(lRow, lCol);
        switch (role) {
        case Qt::DisplayRole:
            return cell.sText;
        case Qt::TextAlignmentRole: {
            int iCode = cell.iAlignment;
            if (iCode == FlexGrid::AlignGeneral)
                iCode = m_grid->m_colAlignment[static_cast<size_t>(lCol)];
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
            if (bHeader || (lRow >= m_grid->m_lFixedRows && lCol >= m_grid->m_lFixedCols))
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

bool IsNumber(const QString& sText)
{
    bool bNumber = false;
    sText.toDouble(&bNumber);
    return bNumber;
}

// Sign of the comparison of two cell texts by sort code 1 to 8 (ascending sense).
int CompareTexts(const QString& s1, const QString& s2, int iSort)
{
    switch (iSort) {
    case FlexGrid::SortGenericAscending:
    case FlexGrid::SortGenericDescending: {
        const bool bNumber1 = IsNumber(s1), bNumber2 = IsNumber(s2);
        if (bNumber1 && bNumber2) {
            const double d1 = s1.toDouble(), d2 = s2.toDouble();
            return d1 < d2 ? -1 : (d1 > d2 ? 1 : 0);
        }
        if (bNumber1 != bNumber2)
            return bNumber1 ? -1 : 1;  // numbers before other text
        const int i = s1.compare(s2, Qt::CaseInsensitive);
        return i < 0 ? -1 : (i > 0 ? 1 : 0);
    }
    case FlexGrid::SortNumericAscending:
    case FlexGrid::SortNumericDescending: {
        const double d1 = core::LeadingNumber(s1), d2 = core::LeadingNumber(s2);
        return d1 < d2 ? -1 : (d1 > d2 ? 1 : 0);
    }
    case FlexGrid::SortStringNoCaseAscending:
    case FlexGrid::SortStringNoCaseDescending: {
        const int i = s1.compare(s2, Qt::CaseInsensitive);
        return i < 0 ? -1 : (i > 0 ? 1 : 0);
    }
    default: {
        const int i = s1.compare(s2, Qt::CaseSensitive);
        return i < 0 ? -1 : (i > 0 ? 1 : 0);
    }
    }
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QObject(parent),
      Control(new FlexGridView(parent)),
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
    const QFontMetrics metrics(m_view->font());
    m_dDefaultRowHeight = std::max(240.0, PixelsToTwips(metrics.height() + 6));
    m_dDefaultColWidth = std::max(960.0, PixelsToTwips(metrics.horizontalAdvance(QLatin1Char('0')) * 8 + 8));
    header->setDefaultSectionSize(TwipsToPixels(m_dDefaultColWidth));
    rows->setDefaultSectionSize(TwipsToPixels(m_dDefaultRowHeight));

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

    m_lRows = 2;
    m_lCols = 2;
    for (int r = 0; r < 2; ++r)
        m_cells.push_back(NewRow());
    m_rowHeight.assign(2, m_dDefaultRowHeight);
    m_colWidth.assign(2, m_dDefaultColWidth);
    m_colAlignment.assign(2, AlignGeneral);
    m_mergeCol.assign(2, 0);
    m_iViewHeaderRows = static_cast<int>(HeaderRows());
    m_iViewRows = static_cast<int>(m_lRows - m_iViewHeaderRows);
    m_iViewCols = static_cast<int>(m_lCols);
    m_view->setModel(m_model.get());
    SyncView();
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
    for (CellRow* row : m_cells)
        delete row;
}

QTableView* FlexGrid::View() const { return m_view; }

// ---- store -------------------------------------------------------------------

void FlexGrid::SetRows(long lRows)
{
    lRows = std::max(0L, lRows);
    if (lRows == m_lRows)
        return;
    const long lOldRows = m_lRows;
    const long lOldHeader = HeaderRows();
    while (m_cells.size() > static_cast<size_t>(lRows)) {
        DropRow(m_cells.back());
        m_cells.pop_back();
    }
    while (m_cells.size() < static_cast<size_t>(lRows))
        m_cells.push_back(NewRow());
    m_rowHeight.resize(static_cast<size_t>(lRows), m_dDefaultRowHeight);
    m_lRows = lRows;
    m_bRowTopsValid = false;
    if (m_lRow >= lRows)
        m_lRow = lRows - 1;
    if (m_lRowSel >= lRows)
        m_lRowSel = lRows - 1;

    if (!Live()) {
        MarkStaleRows(0, m_lRows);
        m_bStaleLayout = true;
        return;
    }
    if (HeaderRows() != lOldHeader) {
        ResetView();
        return;
    }
    const int iHeader = static_cast<int>(HeaderRows());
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

void FlexGrid::SetCols(long lCols)
{
    lCols = std::max(0L, lCols);
    if (lCols == m_lCols)
        return;
    for (auto& row : m_cells)
        row->resize(static_cast<size_t>(lCols));
    m_colWidth.resize(static_cast<size_t>(lCols), m_dDefaultColWidth);
    m_colAlignment.resize(static_cast<size_t>(lCols), AlignGeneral);
    m_mergeCol.resize(static_cast<size_t>(lCols), 0);
    m_lCols = lCols;
    if (m_lCol >= lCols)
        m_lCol = lCols - 1;
    if (m_lColSel >= lCols)
        m_lColSel = lCols - 1;
    ShapeChanged();
}

void FlexGrid::SetFixedRows(long lFixedRows)
{
    lFixedRows = std::clamp(lFixedRows, 0L, m_lRows);
    if (lFixedRows == m_lFixedRows)
        return;
    m_lFixedRows = lFixedRows;
    m_bRowTopsValid = false;
    ShapeChanged();
}

void FlexGrid::SetFixedCols(long lFixedCols)
{
    lFixedCols = std::clamp(lFixedCols, 0L, m_lCols);
    if (lFixedCols == m_lFixedCols)
        return;
    m_lFixedCols = lFixedCols;
    ShapeChanged();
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

short FlexGrid::CellAlignment() const
{
    return ValidCell(m_lRow, m_lCol) ? At(m_lRow, m_lCol).iAlignment : 0;
}

void FlexGrid::SetCellAlignment(short iAlignment)
{
    if (!ValidCell(m_lRow, m_lCol) || iAlignment < AlignLeftTop || iAlignment > AlignGeneral)
        return;
    Cell& cell = At(m_lRow, m_lCol);
    if (cell.iAlignment == iAlignment)
        return;
    cell.iAlignment = iAlignment;
    CellChanged(m_lRow, m_lCol, false);
}

bool FlexGrid::CellFontBold() const
{
    return ValidCell(m_lRow, m_lCol) && At(m_lRow, m_lCol).bBold;
}

void FlexGrid::SetCellFontBold(bool bBold)
{
    if (!ValidCell(m_lRow, m_lCol))
        return;
    Cell& cell = At(m_lRow, m_lCol);
    if (cell.bBold == bBold)
        return;
    cell.bBold = bBold;
    CellChanged(m_lRow, m_lCol, false);
}

void FlexGrid::SetTextMatrix(long lRow, long lCol, const QString& sText)
{
    if (!ValidCell(lRow, lCol))
        return;
    Cell& cell = At(lRow, lCol);
    if (cell.sText == sText)
        return;
    cell.sText = sText;
    cell.bNumberKnown = false;
    CellChanged(lRow, lCol, true);
}

short FlexGrid::ColAlignment(long lCol) const
{
    return lCol >= 0 && lCol < m_lCols ? m_colAlignment[static_cast<size_t>(lCol)] : 0;
}

void FlexGrid::SetColAlignment(long lCol, short iAlignment)
{
    if (iAlignment < AlignLeftTop || iAlignment > AlignGeneral)
        return;
    if (lCol == -1) {
        for (long c = 0; c < m_lCols; ++c)
            SetColAlignment(c, iAlignment);
        return;
    }
    if (lCol < 0 || lCol >= m_lCols || m_colAlignment[static_cast<size_t>(lCol)] == iAlignment)
        return;
    m_colAlignment[static_cast<size_t>(lCol)] = iAlignment;
    ColumnChanged(lCol);
}

double FlexGrid::CellMargins() const
{
    // Item views keep the focus frame's margin and one pixel more each side of a cell's
    // text, and the grid line takes the last pixel of the column.
    const int iText = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    return PixelsToTwips(2 * iText + (m_view->showGrid() ? 1 : 0));
}

double FlexGrid::ColWidth(long lCol) const
{
    return lCol >= 0 && lCol < m_lCols ? m_colWidth[static_cast<size_t>(lCol)] : 0;
}

void FlexGrid::SetColWidth(long lCol, double dTwips)
{
    if (dTwips < 0)
        dTwips = m_dDefaultColWidth;
    if (lCol == -1) {
        for (long c = 0; c < m_lCols; ++c)
            SetColWidth(c, dTwips);
        return;
    }
    if (lCol < 0 || lCol >= m_lCols || m_colWidth[static_cast<size_t>(lCol)] == dTwips)
        return;
    m_colWidth[static_cast<size_t>(lCol)] = dTwips;
    if (!Live()) {
        m_bStaleLayout = true;
        return;
    }
    ApplyCol(lCol);
}

double FlexGrid::RowHeight(long lRow) const
{
    return lRow >= 0 && lRow < m_lRows ? m_rowHeight[static_cast<size_t>(lRow)] : 0;
}

void FlexGrid::SetRowHeight(long lRow, double dTwips)
{
    if (dTwips < 0)
        dTwips = m_dDefaultRowHeight;
    if (lRow == -1) {
        for (long r = 0; r < m_lRows; ++r)
            SetRowHeight(r, dTwips);
        return;
    }
    if (lRow < 0 || lRow >= m_lRows || m_rowHeight[static_cast<size_t>(lRow)] == dTwips)
        return;
    m_rowHeight[static_cast<size_t>(lRow)] = dTwips;
    m_bRowTopsValid = false;
    if (!Live()) {
        m_bStaleLayout = true;
        return;
    }
    if (lRow < HeaderRows()) {
        SyncHeader();
    } else {
        ApplyRow(lRow);
        SyncSpans();  // hidden rows end a merged run
    }
}

void FlexGrid::SetMergeCells(int iMergeCells)
{
    if (iMergeCells < MergeNever || iMergeCells > MergeRestrictBoth || iMergeCells == m_iMergeCells)
        return;
    m_iMergeCells = iMergeCells;
    SpansChanged();
}

bool FlexGrid::MergeCol(long lCol) const
{
    return lCol >= 0 && lCol < m_lCols && m_mergeCol[static_cast<size_t>(lCol)];
}

void FlexGrid::SetMergeCol(long lCol, bool bMerge)
{
    if (lCol < 0 || lCol >= m_lCols || MergeCol(lCol) == bMerge)
        return;
    m_mergeCol[static_cast<size_t>(lCol)] = bMerge;
    SpansChanged();
}

void FlexGrid::SetSort(int iSort)
{
    if (iSort < SortGenericAscending || iSort > SortCustom || (iSort == SortCustom && !m_compare))
        return;
    const long lFirst = std::max({std::min(m_lRow, m_lRowSel), m_lFixedRows, 0L});
    const long lLast = std::min(std::max(m_lRow, m_lRowSel), m_lRows - 1);
    if (lLast <= lFirst)
        return;

    const long lColFirst = std::max(0L, std::min(m_lCol, m_lColSel));
    const long lColLast = std::min(std::max(m_lCol, m_lColSel), m_lCols - 1);
    const bool bDescending = iSort != SortCustom && iSort % 2 == 0;
    // iCmp > 0: row 1 goes after row 2.
    auto compare = [&](long lRow1, long lRow2) -> int {
        if (iSort == SortCustom) {
            short iCmp = 0;
            m_compare(lRow1, lRow2, iCmp);
            return iCmp;
        }
        for (long c = lColFirst; c <= lColLast; ++c) {
            const int i = CompareTexts(At(lRow1, c).sText, At(lRow2, c).sText, iSort);
            if (i != 0)
                return bDescending ? -i : i;
        }
        return 0;
    };

    // Natural merge sort of the row numbers: stable, bounded whatever the callback
    // answers, and cheap for the usual case of a sorted table with a row appended
    // (n - 1 comparisons to find the runs, then a binary search places the new row).
    // The store stays untouched until the order is known, so the callback reads the
    // rows it is asked about.
    const size_t n = static_cast<size_t>(lLast - lFirst + 1);
    std::vector<long> order(n), buffer(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = lFirst + static_cast<long>(i);
    std::vector<size_t> bounds{0};
    for (size_t i = 1; i < n; ++i)
        if (compare(order[i - 1], order[i]) > 0)
            bounds.push_back(i);
    bounds.push_back(n);
    if (bounds.size() == 2)
        return;  // already in order
    std::vector<size_t> merged;
    while (bounds.size() > 2) {
        merged.assign(1, 0);
        size_t r = 0;
        for (; r + 2 < bounds.size(); r += 2) {
            const size_t lo = bounds[r], mid = bounds[r + 1], hi = bounds[r + 2];
            // The head of the left run that goes before the right run's first row.
            size_t a = lo, b = mid;
            while (a < b) {
                const size_t m = a + (b - a) / 2;
                if (compare(order[m], order[mid]) > 0)
                    b = m;
                else
                    a = m + 1;
            }
            std::copy(order.begin() + static_cast<std::ptrdiff_t>(lo), order.begin() + static_cast<std::ptrdiff_t>(a),
                      buffer.begin() + static_cast<std::ptrdiff_t>(lo));
            size_t i = a, j = mid, k = a;
            while (i < mid && j < hi)
                buffer[k++] = compare(order[i], order[j]) > 0 ? order[j++] : order[i++];
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < hi)
                buffer[k++] = order[j++];
            merged.push_back(hi);
        }
        if (r + 1 < bounds.size()) {
            // An odd run left over: carried to the next pass as it is.
            std::copy(order.begin() + static_cast<std::ptrdiff_t>(bounds[r]), order.end(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(bounds[r]));
            merged.push_back(n);
        }
        order.swap(buffer);
        bounds.swap(merged);
    }

    // Rows before the first that moves stay where they are.
    size_t k0 = 0;
    while (k0 < n && order[k0] == lFirst + static_cast<long>(k0))
        ++k0;
    if (k0 == n)
        return;
    const size_t first = static_cast<size_t>(lFirst) + k0;
    // The usual case, the last row moving up into place: one rotation.
    bool bOneUp = order[k0] == lLast;
    for (size_t k = k0 + 1; k < n && bOneUp; ++k)
        bOneUp = order[k] == lFirst + static_cast<long>(k) - 1;
    if (bOneUp) {
        std::rotate(m_cells.begin() + static_cast<std::ptrdiff_t>(first), m_cells.begin() + lLast,
                    m_cells.begin() + lLast + 1);
        std::rotate(m_rowHeight.begin() + static_cast<std::ptrdiff_t>(first), m_rowHeight.begin() + lLast,
                    m_rowHeight.begin() + lLast + 1);
    } else {
        std::vector<CellRow*> cells(n - k0);
        std::vector<double> heights(n - k0);
        for (size_t k = k0; k < n; ++k) {
            cells[k - k0] = m_cells[static_cast<size_t>(order[k])];
            heights[k - k0] = m_rowHeight[static_cast<size_t>(order[k])];
        }
        for (size_t k = k0; k < n; ++k) {
            m_cells[first + k - k0] = cells[k - k0];
            m_rowHeight[first + k - k0] = heights[k - k0];
        }
    }
    m_bRowTopsValid = false;
    RowsChanged(static_cast<long>(first), lLast);
}

void FlexGrid::MoveRow(long lFrom, long lTo)
{
    if (lFrom == lTo || lFrom < m_lFixedRows || lTo < m_lFixedRows || lFrom >= m_lRows || lTo >= m_lRows)
        return;
    const auto rotateRows = [&](auto& rows) {
        if (lFrom > lTo)
            std::rotate(rows.begin() + lTo, rows.begin() + lFrom, rows.begin() + lFrom + 1);
        else
            std::rotate(rows.begin() + lFrom, rows.begin() + lFrom + 1, rows.begin() + lTo + 1);
    };
    rotateRows(m_cells);
    rotateRows(m_rowHeight);
    m_bRowTopsValid = false;
    RowsChanged(std::min(lFrom, lTo), std::max(lFrom, lTo));
}

void FlexGrid::RemoveItem(long lRow)
{
    if (lRow < m_lFixedRows || lRow >= m_lRows)
        return;
    DropRow(m_cells[static_cast<size_t>(lRow)]);
    m_cells.erase(m_cells.begin() + lRow);
    m_rowHeight.erase(m_rowHeight.begin() + lRow);
    --m_lRows;
    m_bRowTopsValid = false;
    if (m_lRow >= m_lRows)
        m_lRow = m_lRows - 1;
    if (m_lRowSel >= m_lRows)
        m_lRowSel = m_lRows - 1;

    if (!Live()) {
        MarkStaleRows(lRow, m_lRows);  // the rows below moved up
        m_bStaleLayout = true;
        return;
    }
    const int iRow = static_cast<int>(lRow - HeaderRows());
    m_model->beginRemoveRows({}, iRow, iRow);
    m_iViewRows = static_cast<int>(m_lRows - HeaderRows());
    m_model->endRemoveRows();
    m_bViewSpansKnown = false;
    SyncSpans();
}

FlexGrid::CellRow* FlexGrid::NewRow()
{
    if (m_spareRow && m_spareRow->size() == static_cast<size_t>(m_lCols))
        return m_spareRow.release();
    return new CellRow(static_cast<size_t>(m_lCols));
}

void FlexGrid::DropRow(CellRow* row)
{
    std::unique_ptr<CellRow> dropped(row);
    if (m_spareRow)
        return;
    std::fill(dropped->begin(), dropped->end(), Cell());
    m_spareRow = std::move(dropped);
}

void FlexGrid::Clear()
{
    for (auto& row : m_cells)
        for (Cell& cell : *row)
            cell = Cell();
    RowsChanged(0, m_lRows - 1);
    if (Live() && m_iViewHeaderRows > 0 && m_lCols > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_lCols) - 1);
    else if (!Live())
        m_bStaleHeader = true;
}

// ---- geometry ----------------------------------------------------------------

int FlexGrid::ColPixels(long lCol) const
{
    const double dTwips = m_colWidth[static_cast<size_t>(lCol)];
    return dTwips > 0 ? std::max(0, TwipsToPixels(dTwips)) : 0;
}

int FlexGrid::RowPixels(long lRow) const
{
    const double dTwips = m_rowHeight[static_cast<size_t>(lRow)];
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
    if (!m_bRowTopsValid) {
        const long lHeader = HeaderRows();
        m_rowTops.assign(static_cast<size_t>(m_lRows), 0);
        int iTop = lHeader ? RowPixels(0) : 0;
        for (long r = lHeader; r < m_lRows; ++r) {
            m_rowTops[static_cast<size_t>(r)] = iTop;
            iTop += RowPixels(r);
        }
        m_bRowTopsValid = true;
    }
    return m_rowTops;
}

int FlexGrid::RowPosPixels(long lRow) const
{
    // The header row is frozen; the data rows scroll under it.
    if (lRow < HeaderRows())
        return 0;
    return RowTops()[static_cast<size_t>(lRow)] - m_view->verticalScrollBar()->value();
}

double FlexGrid::ColPos(long lCol) const
{
    return lCol >= 0 && lCol < m_lCols ? PixelsToTwips(ColPosPixels(lCol)) : -1;
}

double FlexGrid::RowPos(long lRow) const
{
    return lRow >= 0 && lRow < m_lRows ? PixelsToTwips(RowPosPixels(lRow)) : -1;
}

void FlexGrid::HitTest(QPoint pixel, long& lRow, long& lCol) const
{
    lCol = -1;
    int iLeft = -m_view->horizontalScrollBar()->value();
    for (long c = 0; c < m_lCols; ++c) {
        const int iWidth = ColPixels(c);
        if (pixel.x() >= iLeft && pixel.x() < iLeft + iWidth) {
            lCol = c;
            break;
        }
        iLeft += iWidth;
    }

    lRow = -1;
    const long lHeader = HeaderRows();
    const int iHeader = lHeader ? RowPixels(0) : 0;
    if (pixel.y() >= 0 && pixel.y() < iHeader) {
        lRow = 0;
        return;
    }
    const int iY = pixel.y() + m_view->verticalScrollBar()->value();
    if (pixel.y() < iHeader)
        return;
    const std::vector<int>& tops = RowTops();
    for (long r = lHeader; r < m_lRows; ++r) {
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
        if (event->button() == Qt::LeftButton && m_lMouseRow >= m_lFixedRows && m_lMouseCol >= m_lFixedCols) {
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

// ---- view notification ---------------------------------------------------------

void FlexGrid::SetRedraw(bool bRedraw)
{
    if (bRedraw == m_bRedraw)
        return;
    m_bRedraw = bRedraw;
    // Turning redraw on sends the batch's one update when ViewPacer says, so
    // that a burst of batches (one per message) costs store operations only.
    if (bRedraw && !m_pacer->Pending() && (StaleRows() || m_bStaleHeader || m_bStaleLayout || ShapeStale()))
        m_pacer->Request();
}

bool FlexGrid::Live() const { return m_bRedraw && !m_pacer->Pending(); }

bool FlexGrid::ShapeStale() const
{
    return HeaderRows() != m_iViewHeaderRows || m_lRows - HeaderRows() != m_iViewRows || m_lCols != m_iViewCols;
}

void FlexGrid::Flush()
{
    m_pacer->Sent();
    if (!m_bRedraw || !m_viewAlive)
        return;
    if (ShapeStale()) {
        ResetView();
    } else {
        EmitStaleRows();
        if (m_bStaleHeader && m_iViewHeaderRows > 0 && m_iViewCols > 0)
            emit m_model->headerDataChanged(Qt::Horizontal, 0, m_iViewCols - 1);
        if (m_bStaleLayout)
            SyncView();
    }
    m_lStaleFirst = kNoStaleRow;
    m_lStaleLast = -1;
    m_bStaleHeader = m_bStaleLayout = false;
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

void FlexGrid::MarkStaleRows(long lFirst, long lLast)
{
    m_lStaleFirst = std::min(m_lStaleFirst, lFirst);
    m_lStaleLast = std::max(m_lStaleLast, lLast);
}

// One dataChanged over the stale rows. When the view is shown, only over those of them
// in view: rows scrolled away are drawn from the store whenever they come into view, and
// a change out of view then costs no repaint at all.
void FlexGrid::EmitStaleRows()
{
    const long lHeader = HeaderRows();
    long lFirst = std::max(m_lStaleFirst, lHeader) - lHeader;
    long lLast = std::min(m_lStaleLast - lHeader, static_cast<long>(m_iViewRows) - 1);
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

bool FlexGrid::AffectsSpans(long lCol) const
{
    if (m_iMergeCells == MergeNever)
        return false;
    const bool bRestrict = m_iMergeCells == MergeRestrictColumns || m_iMergeCells == MergeRestrictBoth;
    return MergeCol(lCol) || (bRestrict && MergeCol(lCol + 1));
}

void FlexGrid::CellChanged(long lRow, long lCol, bool bText)
{
    const bool bSpans = bText && lRow >= m_lFixedRows && AffectsSpans(lCol);
    if (!Live()) {
        if (lRow < HeaderRows())
            m_bStaleHeader = true;
        else
            MarkStaleRows(lRow, lRow);
        m_bStaleLayout = m_bStaleLayout || bSpans;
        return;
    }
    if (lRow < HeaderRows()) {
        emit m_model->headerDataChanged(Qt::Horizontal, static_cast<int>(lCol), static_cast<int>(lCol));
    } else {
        const QModelIndex index = m_model->index(static_cast<int>(lRow - HeaderRows()), static_cast<int>(lCol));
        emit m_model->dataChanged(index, index);
    }
    if (bSpans)
        SyncSpans();
}

void FlexGrid::ColumnChanged(long lCol)
{
    if (!Live()) {
        MarkStaleRows(0, m_lRows);
        m_bStaleHeader = true;
        return;
    }
    if (m_iViewRows > 0)
        emit m_model->dataChanged(m_model->index(0, static_cast<int>(lCol)),
                                  m_model->index(m_iViewRows - 1, static_cast<int>(lCol)));
    if (m_iViewHeaderRows > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, static_cast<int>(lCol), static_cast<int>(lCol));
}

void FlexGrid::RowsChanged(long lFirst, long lLast)
{
    if (!Live()) {
        MarkStaleRows(lFirst, lLast);
        m_bStaleLayout = true;
        return;
    }
    const long lHeader = HeaderRows();
    lFirst = std::max(lFirst, lHeader);
    if (lLast >= lFirst && m_iViewCols > 0)
        emit m_model->dataChanged(m_model->index(static_cast<int>(lFirst - lHeader), 0),
                                  m_model->index(static_cast<int>(lLast - lHeader), m_iViewCols - 1));
    SyncRows();
    SyncSpans();
}

void FlexGrid::ShapeChanged()
{
    if (!Live()) {
        MarkStaleRows(0, m_lRows);
        m_bStaleHeader = m_bStaleLayout = true;
        return;
    }
    ResetView();
}

void FlexGrid::SpansChanged()
{
    if (!Live()) {
        m_bStaleLayout = true;
        return;
    }
    SyncSpans();
}

void FlexGrid::ResetView()
{
    m_model->beginResetModel();
    m_iViewHeaderRows = static_cast<int>(HeaderRows());
    m_iViewRows = static_cast<int>(m_lRows) - m_iViewHeaderRows;
    m_iViewCols = static_cast<int>(m_lCols);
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
    for (long c = 0; c < m_lCols; ++c)
        ApplyCol(c);
}

void FlexGrid::SyncRows()
{
    for (long r = m_iViewHeaderRows; r < m_lRows; ++r)
        ApplyRow(r);
}

std::vector<FlexGrid::Span> FlexGrid::WantedSpans() const
{
    std::vector<Span> spans;
    if (m_iMergeCells == MergeNever)
        return spans;
    const bool bRestrict = m_iMergeCells == MergeRestrictColumns || m_iMergeCells == MergeRestrictBoth;
    const long lHeader = m_iViewHeaderRows;
    const long lFirst = std::max(m_lFixedRows, lHeader);
    for (long c = 0; c < m_lCols; ++c) {
        if (!MergeCol(c))
            continue;
        long r = lFirst;
        while (r < m_lRows) {
            const QString& sText = At(r, c).sText;
            long e = r;
            if (!sText.isEmpty()) {
                while (e + 1 < m_lRows && At(e + 1, c).sText == sText
                       && !(bRestrict && c > 0 && At(e + 1, c - 1).sText != At(e, c - 1).sText))
                    ++e;
            }
            // A span starts and ends on a shown row; hidden rows inside it take no space.
            long s = r, t = e;
            while (s <= t && m_rowHeight[static_cast<size_t>(s)] <= 0)
                ++s;
            while (t >= s && m_rowHeight[static_cast<size_t>(t)] <= 0)
                --t;
            if (t > s)
                spans.push_back({static_cast<int>(s - lHeader), static_cast<int>(c), static_cast<int>(t - s + 1)});
            r = e + 1;
        }
    }
    return spans;
}

// A shown view gets the spans that reach into view only, and more as it scrolls: a span
// change makes QTableView repaint all of itself, and most changes lie out of view.
void FlexGrid::SyncSpans()
{
    std::vector<Span> spans = WantedSpans();
    int iTop = 0, iBottom = 0;
    if (RowsInView(iTop, iBottom))
        spans.erase(std::remove_if(spans.begin(), spans.end(),
                                   [&](const Span& span) { return span.iRow > iBottom || span.iRow + span.iRows <= iTop; }),
                    spans.end());
    if (m_bViewSpansKnown && spans == m_viewSpans)
        return;
    m_view->clearSpans();
    for (const Span& span : spans)
        m_view->setSpan(span.iRow, span.iCol, span.iRows, 1);
    m_viewSpans = std::move(spans);
    m_bViewSpansKnown = true;
}

} // namespace platform
