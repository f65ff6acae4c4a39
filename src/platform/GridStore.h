#pragma once
// The cells of a grid control, without any widget: rows and columns of text cells with
// their alignment code and bold flag, column alignments, row heights and column widths
// (twips; 0 hides), merge settings, sorting and row moves. FlexGrid shows a store through
// a table view; the store itself needs Qt Core only.
//
// Rows and columns count from 0 and include the fixed ones. Out-of-range indexes never
// fail: getters answer empty text, 0 or false and setters do nothing.
//
// Changes: while a listener is set, each change is passed to it at once; while none is,
// the store only widens its record of what changed (Changes()), a few instructions per
// change, until the viewer takes it with ClearChanges().

#include "core/Format.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace platform {

// Codes shared by the store and the grid control.
struct GridCodes {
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

    // Sort codes. Codes 1 to 8 order by a block of columns, the first one deciding
    // first; 9 asks the compare callback.
    enum Sort : int {
        SortNone = 0,
        SortGenericAscending = 1, // numerically when both texts are numbers, else as 5
        SortGenericDescending = 2,
        SortNumericAscending = 3, // leading numbers (a text without one counts as 0)
        SortNumericDescending = 4,
        SortStringNoCaseAscending = 5,
        SortStringNoCaseDescending = 6,
        SortStringAscending = 7, // by character code, case-sensitive
        SortStringDescending = 8,
        SortCustom = 9,
    };

    // Merge settings: 0 never; 1 free; 2 restrict rows (treated as free, since only
    // columns merge); 3 and 4 restrict columns: a run in a column also breaks where
    // the text of the column to its left changes.
    enum Merge : int {
        MergeNever = 0,
        MergeFree = 1,
        MergeRestrictRows = 2,
        MergeRestrictColumns = 3,
        MergeRestrictBoth = 4
    };

    // Compare callback of the custom sort: lRow1 and lRow2 are grid rows as they
    // stand before the sort (the cells can be read); iCmp out: -1 row 1 goes first,
    // 1 row 1 goes after row 2, 0 equal (order kept).
    using CompareFunction = std::function<void(long lRow1, long lRow2, short& iCmp)>;
};

// Told of every change of a store at once while set on it. Rows are grid rows; the
// header row is row 0 while HeaderRows() is 1.
class GridListener {
public:
    // Text (bSpans: of a merging column, so merged runs may change), alignment or bold.
    virtual void CellChanged(long lRow, long lCol, bool bSpans) = 0;
    // A column's alignment.
    virtual void ColumnChanged(long lCol) = 0;
    // Rows lFirst..lLast now hold other rows (a sort or a move).
    virtual void RowsChanged(long lFirst, long lLast) = 0;
    // Rows appended or removed at the end; the store answers the new count already.
    virtual void RowCountChanged(long lOldRows, long lOldHeaderRows) = 0;
    // One row removed; the rows below moved up.
    virtual void RowRemoved(long lRow) = 0;
    // Columns or fixed rows or columns.
    virtual void ShapeChanged() = 0;
    virtual void ColWidthChanged(long lCol) = 0;
    virtual void RowHeightChanged(long lRow) = 0;
    // Merge settings.
    virtual void SpansChanged() = 0;
    // Every cell emptied.
    virtual void Cleared() = 0;

protected:
    ~GridListener() = default;
};

// What changed while no listener was set.
struct GridChanges {
    static constexpr long kNoRow = 0x7fffffffL;
    // Grid rows whose cells changed or moved: lFirstRow..lLastRow, none when lFirstRow >
    // lLastRow. A cell write in the header row sets bHeader instead.
    long lFirstRow = kNoRow, lLastRow = -1;
    bool bHeader = false; // the header row's cells
    bool bLayout = false; // sizes, hidden rows or columns, merged runs, row order
    bool Rows() const { return lFirstRow <= lLastRow; }
    bool Any() const { return Rows() || bHeader || bLayout; }
};

// A merged run: rows iRow..iRow + iRows - 1 of column iCol.
struct GridSpan {
    int iRow, iCol, iRows;
    bool operator==(const GridSpan& o) const { return iRow == o.iRow && iCol == o.iCol && iRows == o.iRows; }
};

class GridStore : public GridCodes {
public:
    struct Cell {
        QString sText;
        mutable double dNumber = 0; // LeadingNumber(sText) once bNumberKnown
        short iAlignment = AlignGeneral;
        bool bBold = false;
        mutable bool bNumberKnown = false;
    };

    // rows x cols cells, 1 fixed row and column, sizes from the defaults.
    GridStore(long lRows, long lCols, double dDefaultColWidth, double dDefaultRowHeight);
    ~GridStore();
    GridStore(const GridStore&) = delete;
    GridStore& operator=(const GridStore&) = delete;

    // Null: changes are recorded in Changes() instead.
    void SetListener(GridListener* listener) { m_listener = listener; }
    const GridChanges& Changes() const { return m_changes; }
    void ClearChanges() { m_changes = GridChanges(); }

    // Size, header included. Growing appends empty rows (columns) with the default
    // size; shrinking removes them from the end. Other cells are kept.
    long Rows() const { return m_lRows; }
    void SetRows(long lRows);
    long Cols() const { return m_lCols; }
    void SetCols(long lCols);
    // Set clamped to 0..Rows() (0..Cols()). A store made smaller than its fixed rows
    // (columns) keeps the setting and answers the smaller number until it grows.
    long FixedRows() const { return std::min(m_lFixedRows, m_lRows); }
    void SetFixedRows(long lFixedRows);
    long FixedCols() const { return std::min(m_lFixedCols, m_lCols); }
    void SetFixedCols(long lFixedCols);
    // Rows shown as a frozen header: 1 when there is a fixed row, else 0.
    long HeaderRows() const { return (m_lFixedRows > 0 && m_lRows > 0) ? 1 : 0; }

    bool ValidCell(long lRow, long lCol) const { return lRow >= 0 && lRow < m_lRows && lCol >= 0 && lCol < m_lCols; }
    // Valid cells only.
    const Cell& At(long lRow, long lCol) const
    {
        return m_rows[static_cast<size_t>(lRow)]->cells[static_cast<size_t>(lCol)];
    }

    const QString& Text(long lRow, long lCol) const
    {
        static const QString kEmpty;
        return ValidCell(lRow, lCol) ? At(lRow, lCol).sText : kEmpty;
    }
    void SetText(long lRow, long lCol, const QString& sText);
    // SetText of lValue's decimal; an empty cell of a row that took a removed row's place
    // writes it into the storage its text of then left (a table's row number costs no
    // allocation once the table is full).
    void SetInteger(long lRow, long lCol, qint64 lValue);
    // The leading number of a cell's text (core::LeadingNumber; 0 out of range), kept
    // with the cell until its text changes.
    double Number(long lRow, long lCol) const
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
    // Codes 0-9 (see Alignment); other values are ignored. 0 out of range.
    short CellAlignment(long lRow, long lCol) const { return ValidCell(lRow, lCol) ? At(lRow, lCol).iAlignment : 0; }
    void SetCellAlignment(long lRow, long lCol, short iAlignment)
    {
        if (!ValidCell(lRow, lCol) || iAlignment < AlignLeftTop || iAlignment > AlignGeneral)
            return;
        Cell& cell = MutableAt(lRow, lCol);
        if (cell.iAlignment == iAlignment)
            return;
        cell.iAlignment = iAlignment;
        Touched(lRow, lCol, false);
    }
    bool CellBold(long lRow, long lCol) const { return ValidCell(lRow, lCol) && At(lRow, lCol).bBold; }
    void SetCellBold(long lRow, long lCol, bool bBold);

    // Default alignment of a column's cells (0-9, AlignGeneral at first); index -1 sets all.
    short ColAlignment(long lCol) const;
    void SetColAlignment(long lCol, short iAlignment);

    // Twips. 0 hides; a negative value restores the default; index -1 sets all.
    double ColWidth(long lCol) const;
    void SetColWidth(long lCol, double dTwips);
    double RowHeight(long lRow) const;
    void SetRowHeight(long lRow, double dTwips);
    double DefaultColWidth() const { return m_dDefaultColWidth; }
    double DefaultRowHeight() const { return m_dDefaultRowHeight; }
    // Counts every change of row order, row count, row height or fixed rows: a cache of
    // row positions is good while it stays the same.
    unsigned RowLayoutStamp() const { return m_uRowLayoutStamp; }

    int MergeCells() const { return m_iMergeCells; }
    void SetMergeCells(int iMergeCells);
    bool MergeCol(long lCol) const { return lCol >= 0 && lCol < m_lCols && m_mergeCol[static_cast<size_t>(lCol)]; }
    void SetMergeCol(long lCol, bool bMerge);
    // The merged runs of the rows from max(lFirstRow, FixedRows()) down, rows counted from
    // lOrigin: equal non-empty neighbours of a merging column, starting and ending on a
    // shown row, of two rows or more.
    std::vector<GridSpan> MergedRuns(long lFirstRow, long lOrigin) const;

    // Sorts the data rows min(lRow1, lRow2)..max(lRow1, lRow2) (rows below FixedRows
    // excluded) by iSort, by columns min(lCol1, lCol2)..max(lCol1, lCol2); a stable merge
    // sort, so equal rows keep their order, and cells and row heights move with their
    // rows. Unknown codes and code 9 without a compare callback do nothing.
    void Sort(int iSort, long lRow1, long lRow2, long lCol1, long lCol2);
    void SetCompare(CompareFunction compare) { m_compare = std::move(compare); }

    // Removes one row (not a fixed one); the rows below move up.
    void RemoveRow(long lRow);
    // Moves one data row to another place, the rows between closing up.
    void MoveRow(long lFrom, long lTo);
    // RemoveRow(lRemove), then MoveRow(Rows() - 1, lTo) as the rows stand after it, in one
    // move of the rows between the two places: a full table's oldest row going while its
    // newest, the last, takes its sorted place. lRemove is not the last row.
    void RemoveRowPlaceLast(long lRemove, long lTo);
    // Empties every cell and resets its alignment and bold flag; sizes stay.
    void Clear();

private:
    // One allocation per row: sorting, moving and removing rows move pointers only. A
    // removed row is emptied and kept for the next one added, with its cells' storage: a
    // full table adds one row and removes one for every message.
    struct Row {
        std::vector<Cell> cells;
        double dHeight;
    };

    Cell& MutableAt(long lRow, long lCol)
    {
        return m_rows[static_cast<size_t>(lRow)]->cells[static_cast<size_t>(lCol)];
    }
    bool AffectsSpans(long lRow, long lCol) const
    {
        return lRow >= m_lFixedRows && m_spanCol[static_cast<size_t>(lCol)];
    }
    void SpanColsChanged();
    void Reshaped();
    void Touched(long lRow, long lCol, bool bSpans)
    {
        if (Q_UNLIKELY(m_listener)) {
            m_listener->CellChanged(lRow, lCol, bSpans);
            return;
        }
        if (lRow < HeaderRows()) {
            m_changes.bHeader = true;
        } else {
            m_changes.lFirstRow = std::min(m_changes.lFirstRow, lRow);
            m_changes.lLastRow = std::max(m_changes.lLastRow, lRow);
        }
        if (bSpans)
            m_changes.bLayout = true;
    }
    void MarkRows(long lFirst, long lLast)
    {
        m_changes.lFirstRow = std::min(m_changes.lFirstRow, lFirst);
        m_changes.lLastRow = std::max(m_changes.lLastRow, lLast);
    }
    void RowsMoved(long lFirst, long lLast);
    Row* NewRow();
    void DropRow(Row* row);

    std::vector<Row*> m_rows;
    std::vector<Row*> m_spareRows;
    std::vector<double> m_colWidth;
    std::vector<short> m_colAlignment;
    std::vector<char> m_mergeCol;
    // Column c: a text written there may change merged runs (c merges, or restricted
    // merging breaks the runs of column c + 1 where c changes).
    std::vector<char> m_spanCol;
    long m_lRows = 0, m_lCols = 0;
    long m_lFixedRows = 1, m_lFixedCols = 1;
    int m_iMergeCells = MergeNever;
    double m_dDefaultColWidth, m_dDefaultRowHeight;
    unsigned m_uRowLayoutStamp = 0;
    CompareFunction m_compare;
    GridListener* m_listener = nullptr;
    GridChanges m_changes;
};

} // namespace platform
