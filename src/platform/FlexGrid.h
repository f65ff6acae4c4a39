#pragma once
// Grid control: a table of text cells shown through a QTableView.
//
// The cells live in a flat store (row-major vector of text, alignment code and
// bold flag); the view is only told of changes. Rows and columns are counted
// from 0 and include the fixed ones: with the design values (1 fixed row, 1 fixed
// column) row 0 is the header, shown frozen above the scrolling data rows, and
// column 0 is drawn with the header background.
//
// Sizes are twips (1/1440 inch), converted with TwipsToPixels. A column of width 0
// or a row of height 0 keeps its cells and is hidden in the view.
//
// Redraw: while Redraw() is false no change (cells, rows, sorting, sizes) reaches
// the view and the model emits no signal at all; SetRedraw(true) then sends one
// update when ViewPacer says (the next pass of the event loop, at most four times a
// second, not while out of sight) or at Flush(): a model reset when the
// number of rows or columns changed, otherwise one dataChanged over the whole table,
// and re-applies sizes and merged spans. With Redraw() true and no update pending,
// every change is passed on at once (a cell write emits dataChanged for that cell).
//
// Out-of-range indexes never fail: getters answer empty text, 0 or false and
// setters do nothing. The current cell may be set out of range (for instance to a
// MouseRow() of -1); Text() then answers empty text and SetText() does nothing.

#include "core/Format.h"
#include "platform/Control.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QMouseEvent;
class QTableView;
class QWidget;

namespace platform {

class FlexGridModel;
class FlexGridView;
class ViewPacer;

class FlexGrid : public QObject, public Control {
    Q_OBJECT
public:
    // Cell and column alignment codes: horizontal position x 3 + vertical position.
    enum Alignment : short {
        AlignLeftTop = 0,
        AlignLeftCenter = 1,
        AlignLeftBottom = 2,
        AlignCenterTop = 3,
        AlignCenterCenter = 4,
        AlignCenterBottom = 5,
        AlignRightTop = 6,
        AlignRightCenter = 7,
        AlignRightBottom = 8,
        // A cell: the column's alignment. A column: numbers right, other text left,
        // vertically centred.
        AlignGeneral = 9,
    };

    // Sort codes for SetSort. Codes 1 to 8 order by the columns Col()..ColSel(),
    // the first one deciding first; 9 asks the compare callback.
    enum Sort : int {
        SortNone = 0,
        SortGenericAscending = 1,   // numerically when both texts are numbers, else as 5
        SortGenericDescending = 2,
        SortNumericAscending = 3,   // leading numbers (a text without one counts as 0)
        SortNumericDescending = 4,
        SortStringNoCaseAscending = 5,
        SortStringNoCaseDescending = 6,
        SortStringAscending = 7,    // by character code, case-sensitive
        SortStringDescending = 8,
        SortCustom = 9,
    };

    // Merge settings: 0 never; 1 free; 2 restrict rows (treated as free, since only
    // columns merge); 3 and 4 restrict columns: a run in a column also breaks where
    // the text of the column to its left changes.
    enum Merge : int { MergeNever = 0, MergeFree = 1, MergeRestrictRows = 2, MergeRestrictColumns = 3, MergeRestrictBoth = 4 };

    // Compare callback of the custom sort: lRow1 and lRow2 are grid rows as they
    // stand before the sort (the cells can be read with TextMatrix); iCmp out:
    // -1 row 1 goes first, 1 row 1 goes after row 2, 0 equal (order kept).
    using CompareFunction = std::function<void(long lRow1, long lRow2, short& iCmp)>;

    // Creates the view as a child of parent; 2 rows, 2 columns, 1 fixed row and
    // 1 fixed column, current cell (1, 1). Owned by parent unless deleted first; the
    // view goes with this object.
    explicit FlexGrid(QWidget* parent);
    ~FlexGrid() override;

    // Size, header included. Growing appends empty rows (columns) at the end with
    // the default size; shrinking removes them from the end. Other cells are kept.
    long Rows() const { return m_lRows; }
    void SetRows(long lRows);
    long Cols() const { return m_lCols; }
    void SetCols(long lCols);
    // Set clamped to 0..Rows() (0..Cols()). A grid made smaller than its fixed rows
    // (columns) keeps the setting and answers the smaller number until it grows.
    long FixedRows() const { return std::min(m_lFixedRows, m_lRows); }
    void SetFixedRows(long lFixedRows);
    long FixedCols() const { return std::min(m_lFixedCols, m_lCols); }
    void SetFixedCols(long lFixedCols);

    // Current cell. Setting Row (Col) also sets RowSel (ColSel) to it; RowSel and
    // ColSel give the far corner of the selected block (used by SetSort).
    long Row() const { return m_lRow; }
    void SetRow(long lRow);
    long Col() const { return m_lCol; }
    void SetCol(long lCol);
    long RowSel() const { return m_lRowSel; }
    void SetRowSel(long lRowSel) { m_lRowSel = lRowSel; }
    long ColSel() const { return m_lColSel; }
    void SetColSel(long lColSel) { m_lColSel = lColSel; }

    // The current cell's text, alignment code (0-9, see Alignment; other values are
    // ignored) and bold flag. A never-written cell is empty, AlignGeneral, not bold.
    QString Text() const { return TextMatrix(m_lRow, m_lCol); }
    void SetText(const QString& sText) { SetTextMatrix(m_lRow, m_lCol, sText); }
    short CellAlignment() const;
    void SetCellAlignment(short iAlignment);
    bool CellFontBold() const;
    void SetCellFontBold(bool bBold);

    const QString& TextMatrix(long lRow, long lCol) const
    {
        static const QString kEmpty;
        return ValidCell(lRow, lCol) ? At(lRow, lCol).sText : kEmpty;
    }
    void SetTextMatrix(long lRow, long lCol, const QString& sText);
    // The leading number of a cell's text (core::LeadingNumber; 0 out of range), kept
    // with the cell until its text changes: a numeric sort reads it at every comparison.
    double NumberMatrix(long lRow, long lCol) const
    {
        if (!ValidCell(lRow, lCol))
            return 0;
        const Cell& cell = At(lRow, lCol);
        if (!cell.bNumberKnown) {
            cell.dNumber = core::LeadingNumber(cell.sText);
            cell.bNumberKnown = true;
        }
        return cell.dNumber;
    }

    // Default alignment of a column's cells (0-9, AlignGeneral at first).
    short ColAlignment(long lCol) const;
    void SetColAlignment(long lCol, short iAlignment);

    // Twips. 0 hides; a negative value restores the default; index -1 sets all.
    // The width of a cell beyond its text, twips: the view's margins and grid line.
    double CellMargins() const;
    double ColWidth(long lCol) const;
    void SetColWidth(long lCol, double dTwips);
    double RowHeight(long lRow) const;
    void SetRowHeight(long lRow, double dTwips);
    // Defaults of new rows and columns, derived from the view's font.
    double DefaultColWidth() const { return m_dDefaultColWidth; }
    double DefaultRowHeight() const { return m_dDefaultRowHeight; }

    // Left edge of a column and top edge of a row in twips, in the grid's own
    // coordinates (the same as MouseMove's X and Y): 0 is the left (top) edge of the
    // cell area, the header row stays at the top, scrolled-away data rows and
    // columns have negative or shifted positions. A hidden row or column lies where
    // the next one starts. -1 for an index out of range.
    double ColPos(long lCol) const;
    double RowPos(long lRow) const;

    // Cell under the mouse at the last mouse event over the grid; -1 when the
    // position was outside every row (column) or no mouse event happened yet.
    long MouseRow() const { return m_lMouseRow; }
    long MouseCol() const { return m_lMouseCol; }

    bool Redraw() const { return m_bRedraw; }
    // Sends a pending update to the view now.
    void Flush();
    void SetRedraw(bool bRedraw);

    int MergeCells() const { return m_iMergeCells; }
    void SetMergeCells(int iMergeCells);
    bool MergeCol(long lCol) const;
    void SetMergeCol(long lCol, bool bMerge);

    // Sorts the data rows min(Row, RowSel)..max(Row, RowSel) (rows below FixedRows
    // excluded) by iSort (see Sort); a stable merge sort, so equal rows keep their
    // order, and cells, alignment, bold and row heights move with their rows.
    // Unknown codes and code 9 without a compare callback do nothing.
    void SetSort(int iSort);
    void SetCompare(CompareFunction compare) { m_compare = std::move(compare); }

    // Removes one row (not a fixed one); the rows below move up.
    void RemoveItem(long lRow);
    // Moves one data row to another place, the rows between closing up: what a sort gives
    // when only that row is out of order and its place is known.
    void MoveRow(long lFrom, long lTo);
    // Empties every cell and resets its alignment and bold flag; sizes stay.
    void Clear();

    QTableView* View() const;

signals:
    void Click();
    void DblClick();
    // iButton: 1 left, 2 right, 4 middle (or-ed); iShift: 1 shift, 2 control, 4 alt;
    // dX, dY in twips in the grid's coordinates (see ColPos).
    void MouseMove(int iButton, int iShift, double dX, double dY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FlexGridModel;

    struct Cell {
        QString sText;
        mutable double dNumber = 0;  // LeadingNumber(sText) once bNumberKnown
        short iAlignment = AlignGeneral;
        bool bBold = false;
        mutable bool bNumberKnown = false;
    };
    struct Span {
        int iRow, iCol, iRows;  // model row
        bool operator==(const Span& o) const { return iRow == o.iRow && iCol == o.iCol && iRows == o.iRows; }
    };

    bool ValidCell(long lRow, long lCol) const { return lRow >= 0 && lRow < m_lRows && lCol >= 0 && lCol < m_lCols; }
    Cell& At(long lRow, long lCol) { return (*m_cells[static_cast<size_t>(lRow)])[static_cast<size_t>(lCol)]; }
    const Cell& At(long lRow, long lCol) const
    {
        return (*m_cells[static_cast<size_t>(lRow)])[static_cast<size_t>(lCol)];
    }

    // Rows shown in the frozen header: 1 when there is a fixed row, else 0.
    long HeaderRows() const { return (m_lFixedRows > 0 && m_lRows > 0) ? 1 : 0; }
    int ColPixels(long lCol) const;
    int RowPixels(long lRow) const;
    int ColPosPixels(long lCol) const;
    int RowPosPixels(long lRow) const;  // uses m_rowTops
    const std::vector<int>& RowTops() const;
    void HitTest(QPoint gridPixel, long& lRow, long& lCol) const;
    QPoint GridPixel(QWidget* source, QPointF pos) const;
    void HandleMouse(QWidget* source, QMouseEvent* event);

    // View notification; each does nothing but mark the view stale while Redraw is off.
    void CellChanged(long lRow, long lCol, bool bText);
    void ColumnChanged(long lCol);
    void RowsChanged(long lFirst, long lLast);
    void ShapeChanged();
    void SizesChanged();
    void SpansChanged();

    void ResetView();
    void SyncView();
    void ApplyCol(long lCol);
    void ApplyRow(long lRow);
    bool AffectsSpans(long lCol) const;
    void SyncColumns();
    void SyncRows();
    void SyncHeader();
    void SyncSpans();
    std::vector<Span> WantedSpans() const;

    // One allocation per row, held by a plain owning pointer: sorting and trimming move
    // pointers only, and a removal is one memmove. The rows are deleted with the grid.
    using CellRow = std::vector<Cell>;
    std::vector<CellRow*> m_cells;
    // A removed row kept, emptied, for the next one added: a full table adds one row and
    // removes one for every message.
    std::unique_ptr<CellRow> m_spareRow;
    CellRow* NewRow();
    void DropRow(CellRow* row);
    std::vector<double> m_rowHeight;
    std::vector<double> m_colWidth;
    // Top edge in pixels of each row before scrolling; rebuilt after row changes.
    mutable std::vector<int> m_rowTops;
    mutable bool m_bRowTopsValid = false;
    std::vector<short> m_colAlignment;
    std::vector<char> m_mergeCol;
    long m_lRows = 0, m_lCols = 0;
    long m_lFixedRows = 1, m_lFixedCols = 1;
    long m_lRow = 1, m_lCol = 1, m_lRowSel = 1, m_lColSel = 1;
    long m_lMouseRow = -1, m_lMouseCol = -1;
    int m_iMergeCells = MergeNever;
    double m_dDefaultColWidth = 960, m_dDefaultRowHeight = 240;
    CompareFunction m_compare;

    bool m_bRedraw = true;
    // Says when a stale view is brought up to date; Pending() while an update is owed.
    std::unique_ptr<ViewPacer> m_pacer;
    bool Live() const;
    bool ShapeStale() const;
    // Grid rows whose cells the view has not been told of: m_lStaleFirst..m_lStaleLast.
    static constexpr long kNoStaleRow = 0x7fffffffL;
    long m_lStaleFirst = kNoStaleRow, m_lStaleLast = -1;
    bool StaleRows() const { return m_lStaleFirst <= m_lStaleLast; }
    void MarkStaleRows(long lFirst, long lLast);
    // Model rows iTop..iBottom are in view (none when iTop < 0); false when the view is
    // not shown, so every row counts.
    bool RowsInView(int& iTop, int& iBottom) const;
    void RowsInViewChanged();
    void EmitStaleRows();
    bool m_bStaleHeader = false, m_bStaleLayout = false;
    // What the view was last told: the model answers these while Redraw is off.
    int m_iViewRows = 0, m_iViewCols = 0, m_iViewHeaderRows = 0;
    std::vector<Span> m_viewSpans;
    bool m_bViewSpansKnown = true;  // false once the view may have moved spans itself
    bool m_bTipShown = false;
    QFont m_boldFont;

    std::unique_ptr<FlexGridModel> m_model;
    FlexGridView* m_view;
    QPointer<QObject> m_viewAlive;
    QWidget* m_cellArea = nullptr;    // the view's viewport
    QWidget* m_headerArea = nullptr;  // the header's viewport
};

} // namespace platform
