#pragma once
// Grid control: a table of text cells shown through a QTableView.
//
// The cells live in a GridStore (rows of text, alignment code and bold flag) and a
// GridViewAdapter keeps the view up to date (GridView.h); this control adds the current
// cell, the mouse and the geometry in twips. Rows and columns are counted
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

#include "platform/Control.h"
#include "platform/GridStore.h"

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

class FlexGridView;
class GridViewAdapter;

class FlexGrid : public QObject, public Control, public GridCodes {
    Q_OBJECT
public:
    // Alignment, Sort, Merge and CompareFunction: see GridCodes. SetSort orders by the
    // columns Col()..ColSel(); the compare callback may read the cells with TextMatrix.

    // Creates the view as a child of parent; 2 rows, 2 columns, 1 fixed row and
    // 1 fixed column, current cell (1, 1). Owned by parent unless deleted first; the
    // view goes with this object.
    explicit FlexGrid(QWidget* parent);
    ~FlexGrid() override;

    // Size, header included. Growing appends empty rows (columns) at the end with
    // the default size; shrinking removes them from the end. Other cells are kept.
    long Rows() const { return m_store.Rows(); }
    void SetRows(long lRows);
    long Cols() const { return m_store.Cols(); }
    void SetCols(long lCols);
    // Set clamped to 0..Rows() (0..Cols()). A grid made smaller than its fixed rows
    // (columns) keeps the setting and answers the smaller number until it grows.
    long FixedRows() const { return m_store.FixedRows(); }
    void SetFixedRows(long lFixedRows) { m_store.SetFixedRows(lFixedRows); }
    long FixedCols() const { return m_store.FixedCols(); }
    void SetFixedCols(long lFixedCols) { m_store.SetFixedCols(lFixedCols); }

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
    short CellAlignment() const { return m_store.CellAlignment(m_lRow, m_lCol); }
    void SetCellAlignment(short iAlignment) { m_store.SetCellAlignment(m_lRow, m_lCol, iAlignment); }
    bool CellFontBold() const { return m_store.CellBold(m_lRow, m_lCol); }
    void SetCellFontBold(bool bBold) { m_store.SetCellBold(m_lRow, m_lCol, bBold); }

    const QString& TextMatrix(long lRow, long lCol) const { return m_store.Text(lRow, lCol); }
    void SetTextMatrix(long lRow, long lCol, const QString& sText) { m_store.SetText(lRow, lCol, sText); }
    // The decimal of lValue (GridStore::SetInteger).
    void SetTextMatrixInteger(long lRow, long lCol, qint64 lValue) { m_store.SetInteger(lRow, lCol, lValue); }
    // The leading number of a cell's text (core::LeadingNumber; 0 out of range), kept
    // with the cell until its text changes: a numeric sort reads it at every comparison.
    double NumberMatrix(long lRow, long lCol) const { return m_store.Number(lRow, lCol); }

    // Default alignment of a column's cells (0-9, AlignGeneral at first).
    short ColAlignment(long lCol) const { return m_store.ColAlignment(lCol); }
    void SetColAlignment(long lCol, short iAlignment) { m_store.SetColAlignment(lCol, iAlignment); }

    // Twips. 0 hides; a negative value restores the default; index -1 sets all.
    // The width of a cell beyond its text, twips: the view's margins and grid line.
    double CellMargins() const;
    double ColWidth(long lCol) const { return m_store.ColWidth(lCol); }
    void SetColWidth(long lCol, double dTwips) { m_store.SetColWidth(lCol, dTwips); }
    double RowHeight(long lRow) const { return m_store.RowHeight(lRow); }
    void SetRowHeight(long lRow, double dTwips) { m_store.SetRowHeight(lRow, dTwips); }
    // Defaults of new rows and columns, derived from the view's font.
    double DefaultColWidth() const { return m_store.DefaultColWidth(); }
    double DefaultRowHeight() const { return m_store.DefaultRowHeight(); }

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

    bool Redraw() const;
    // Sends a pending update to the view now.
    void Flush();
    void SetRedraw(bool bRedraw);

    int MergeCells() const { return m_store.MergeCells(); }
    void SetMergeCells(int iMergeCells) { m_store.SetMergeCells(iMergeCells); }
    bool MergeCol(long lCol) const { return m_store.MergeCol(lCol); }
    void SetMergeCol(long lCol, bool bMerge) { m_store.SetMergeCol(lCol, bMerge); }

    // Sorts the data rows min(Row, RowSel)..max(Row, RowSel) (rows below FixedRows
    // excluded) by iSort (see Sort); a stable merge sort, so equal rows keep their
    // order, and cells, alignment, bold and row heights move with their rows.
    // Unknown codes and code 9 without a compare callback do nothing.
    void SetSort(int iSort) { m_store.Sort(iSort, m_lRow, m_lRowSel, m_lCol, m_lColSel); }
    void SetCompare(CompareFunction compare) { m_store.SetCompare(std::move(compare)); }

    // Removes one row (not a fixed one); the rows below move up.
    void RemoveItem(long lRow);
    // Moves one data row to another place, the rows between closing up: what a sort gives
    // when only that row is out of order and its place is known.
    void MoveRow(long lFrom, long lTo) { m_store.MoveRow(lFrom, lTo); }
    // RemoveItem(lRemove), then MoveRow(Rows() - 1, lTo), in one move (GridStore::RemoveRowPlaceLast).
    void RemoveItemPlaceLast(long lRemove, long lTo)
    {
        m_store.RemoveRowPlaceLast(lRemove, lTo);
        ClampCurrentRow();
    }
    // Empties every cell and resets its alignment and bold flag; sizes stay.
    void Clear() { m_store.Clear(); }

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
    int ColPixels(long lCol) const;
    int RowPixels(long lRow) const;
    int ColPosPixels(long lCol) const;
    int RowPosPixels(long lRow) const; // uses m_rowTops
    const std::vector<int>& RowTops() const;
    void HitTest(QPoint gridPixel, long& lRow, long& lCol) const;
    QPoint GridPixel(QWidget* source, QPointF pos) const;
    void HandleMouse(QWidget* source, QMouseEvent* event);
    void ClampCurrentRow();

    GridStore m_store;
    // Top edge in pixels of each row before scrolling; good while the store's row layout
    // stamp is m_uRowTopsStamp.
    mutable std::vector<int> m_rowTops;
    mutable unsigned m_uRowTopsStamp = 0;
    mutable bool m_bRowTopsValid = false;
    long m_lRow = 1, m_lCol = 1, m_lRowSel = 1, m_lColSel = 1;
    long m_lMouseRow = -1, m_lMouseCol = -1;

    bool m_bTipShown = false;

    FlexGridView* m_view;
    std::unique_ptr<GridViewAdapter> m_adapter;
    QPointer<QObject> m_viewAlive;
    QWidget* m_cellArea = nullptr;   // the view's viewport
    QWidget* m_headerArea = nullptr; // the header's viewport
};

} // namespace platform
