/*
 * Joins a cell store, a table view and the adapter between them into one grid control that speaks
 * twips outside and pixels inside. Positions are worked out from the store's sizes and the scroll
 * bars, with the header row and the data rows in one coordinate system. Mouse events from the cell
 * area and the header come in through the event filter, are resolved to a cell and leave as
 * signals. The current cell and the selection end are kept here and pulled back whenever the store
 * shrinks.
 */
#include "platform/FlexGrid.h"

#include "platform/GridView.h"
#include "platform/KeyCodes.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The values add up: left and right held together give 3.
int VbButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
           | (buttons & Qt::MiddleButton ? 4 : 0);
}

// Default sizes of new columns and rows, twips: room for eight digits, a line of text.
double DefaultColTwips(const QWidget* view)
{
    const QFontMetrics metrics(view->font());
    // At 96 DPI a pixel is 15 twips: digits 8 pixels wide give 72 pixels, 1080 twips, while
    // 5-pixel digits give 720 and are raised to 960.
    return std::max(960.0, PixelsToTwips(metrics.horizontalAdvance(QLatin1Char('0')) * 8 + 8));
}

double DefaultRowTwips(const QWidget* view)
{
    const QFontMetrics metrics(view->font());
    return std::max(240.0, PixelsToTwips(metrics.height() + 6));
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QObject(parent), Control(new FlexGridView(parent)),
      m_store(2, 2, DefaultColTwips(Widget()), DefaultRowTwips(Widget())), m_view(static_cast<FlexGridView*>(Widget()))
{
    // The destructor and the event filter test this before touching the view, which its parent
    // widget may delete first.
    m_viewAlive = m_view;
    m_adapter = std::make_unique<GridViewAdapter>(m_store, m_view);

    QHeaderView* header = m_view->horizontalHeader();
    // Without tracking, Qt reports moves only while a button is held, and the hover position would
    // go stale.
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    m_cellArea = m_view->viewport();
    m_headerArea = header->viewport();
    // Mouse events go to the two viewports, while tip changes and leaving are watched on the view
    // itself, hence three filters.
    m_view->installEventFilter(this);
    m_cellArea->installEventFilter(this);
    m_headerArea->installEventFilter(this);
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
    // Only ever lowers the rows: row 7 of a grid cut to 5 becomes 4, and a grid with no rows
    // leaves -1.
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
    // Compares the store's counts before and after, not lRows, so the clamp follows what the store
    // really did.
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
    // Moving the current row also collapses the selection to it. The value is not checked against
    // the row count here.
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
    // A focus margin of 2 makes iText 3, so with grid lines the total is 7 pixels, 105 twips at 96
    // DPI.
    return PixelsToTwips(2 * iText + (m_view->showGrid() ? 1 : 0));
}

// ---- geometry ----------------------------------------------------------------

int FlexGrid::ColPixels(long lCol) const { return SectionPixels(m_store.ColWidth(lCol)); }

int FlexGrid::RowPixels(long lRow) const { return SectionPixels(m_store.RowHeight(lRow)); }

int FlexGrid::ColPosPixels(long lCol) const
{
    // Starts from the scroll offset, so columns off to the left come out negative: widths 60 and
    // 80 scrolled by 50 put column 2 at 90.
    int iPos = -m_view->horizontalScrollBar()->value();
    for (long c = 0; c < lCol; ++c)
        iPos += ColPixels(c);
    return iPos;
}

const std::vector<int>& FlexGrid::RowTops() const
{
    // The tops are rebuilt only when the store's layout stamp has moved, so asking for many rows
    // in turn costs one pass. They leave out the scroll position, so scrolling does not invalidate
    // them.
    if (!m_bRowTopsValid || m_uRowTopsStamp != m_store.RowLayoutStamp()) {
        const long lHeader = m_store.HeaderRows();
        m_rowTops.assign(static_cast<size_t>(m_store.Rows()), 0);
        // Data rows start below the header: a header of 20 and rows of 18 give tops 0, 20, 38.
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
    // Indexes without a range check, so callers pass a valid row. A row scrolled under the header
    // gets a position less than the header's height.
    return RowTops()[static_cast<size_t>(lRow)] - m_view->verticalScrollBar()->value();
}

double FlexGrid::ColPos(long lCol) const
{
    // -1 marks a bad index, but a valid column scrolled off to the left is negative too, so the
    // sign alone does not tell them apart.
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
        // Half-open ranges give a shared edge to the next column, and a column of zero width can
        // never be hit.
        if (pixel.x() >= iLeft && pixel.x() < iLeft + iWidth) {
            lCol = c;
            break;
        }
        iLeft += iWidth;
    }

    lRow = -1;
    const long lHeader = m_store.HeaderRows();
    const int iHeader = lHeader ? RowPixels(0) : 0;
    // Tested before the data rows because those scroll beneath it. With a header of 20, rows of 18
    // and a scroll of 30, y 10 is row 0, while y 25 becomes 55 and falls in row 2.
    if (pixel.y() >= 0 && pixel.y() < iHeader) {
        lRow = 0;
        return;
    }
    const int iY = pixel.y() + m_view->verticalScrollBar()->value();
    // Only points above the grid are left here; without this, adding the scroll offset could match
    // them to a row.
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
    // Floor, not a plain cast: -0.5 must become -1, outside the grid, where a cast would give 0.
    const QPoint local(static_cast<int>(std::floor(pos.x())), static_cast<int>(std::floor(pos.y())));
    // Going through the view and taking off its frame gives header and cells one shared origin.
    return source->mapTo(m_view, local) - m_view->contentsRect().topLeft();
}

// ---- events ------------------------------------------------------------------

void FlexGrid::HandleMouse(QWidget* source, QMouseEvent* event)
{
    const QPoint pixel = GridPixel(source, event->position());
    // Stored before the switch, so the press below uses it and it is up to date when a signal goes
    // out.
    HitTest(pixel, m_lMouseRow, m_lMouseCol);
    switch (event->type()) {
    case QEvent::MouseMove:
        emit MouseMove(VbButtons(event->buttons()), VbShift(event->modifiers()), PixelsToTwips(pixel.x()),
                       PixelsToTwips(pixel.y()));
        break;
    case QEvent::MouseButtonPress:
        // A click on a data cell makes it current, as the logic expects of the grid.
        if (event->button() == Qt::LeftButton && m_lMouseRow >= m_store.FixedRows()
            && m_lMouseCol >= m_store.FixedCols()) {
            SetRow(m_lMouseRow);
            SetCol(m_lMouseCol);
        }
        break;
    case QEvent::MouseButtonRelease:
        // The press has already moved the current cell, so a Click slot sees the new one. Header
        // and fixed cells raise Click as well, with the current cell unchanged.
        if (event->button() == Qt::LeftButton)
            emit Click();
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends a release after this too, so a double click gives Click, DblClick, Click.
        if (event->button() == Qt::LeftButton)
            emit DblClick();
        break;
    default: break;
    }
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_viewAlive)
        return false;
    if (watched == m_view) {
        // Follows only a tip that hovering has already brought up; otherwise setting the text
        // would pop one up wherever the pointer is.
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
        // The height of the cell area decides how many rows are in view; the header's own resizing
        // does not matter here.
        if (watched == m_cellArea)
            m_adapter->RowsInViewChanged();
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        HandleMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        // Returning false lets the view handle the mouse event as well.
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
        // Consumes the event, so the view does not go on to look up a tip for the single cell.
        return true;
    }
    default: return false;
    }
}

// ---- view ------------------------------------------------------------------

bool FlexGrid::Redraw() const { return m_adapter->Redraw(); }

void FlexGrid::SetRedraw(bool bRedraw) { m_adapter->SetRedraw(bRedraw); }

void FlexGrid::Flush() { m_adapter->Flush(); }

} // namespace platform
