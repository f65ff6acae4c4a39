#include "platform/GridStore.h"

#include <cstring>

namespace platform {

namespace {

// The whole text has to parse: "12.5" is a number, "12.5 kn" and an empty text are not.
bool IsNumber(const QString& sText)
{
    bool bNumber = false;
    sText.toDouble(&bNumber);
    return bNumber;
}

// Sign of the comparison of two cell texts by sort code 1 to 8 (ascending sense).
int CompareTexts(const QString& s1, const QString& s2, int iSort)
{
    // Ascending and descending codes share a case; the caller turns the sign. The kind decides the
    // result: "9" goes before "10" as a number, after it as a string.
    switch (iSort) {
    case GridCodes::SortGenericAscending:
    case GridCodes::SortGenericDescending: {
        const bool bNumber1 = IsNumber(s1), bNumber2 = IsNumber(s2);
        if (bNumber1 && bNumber2) {
            const double d1 = s1.toDouble(), d2 = s2.toDouble();
            return d1 < d2 ? -1 : (d1 > d2 ? 1 : 0);
        }
        if (bNumber1 != bNumber2)
            return bNumber1 ? -1 : 1; // numbers before other text
        const int i = s1.compare(s2, Qt::CaseInsensitive);
        return i < 0 ? -1 : (i > 0 ? 1 : 0);
    }
    case GridCodes::SortNumericAscending:
    case GridCodes::SortNumericDescending: {
        const double d1 = core::LeadingNumber(s1), d2 = core::LeadingNumber(s2);
        return d1 < d2 ? -1 : (d1 > d2 ? 1 : 0);
    }
    case GridCodes::SortStringNoCaseAscending:
    case GridCodes::SortStringNoCaseDescending: {
        const int i = s1.compare(s2, Qt::CaseInsensitive);
        return i < 0 ? -1 : (i > 0 ? 1 : 0);
    }
    default: {
        const int i = s1.compare(s2, Qt::CaseSensitive);
        return i < 0 ? -1 : (i > 0 ? 1 : 0);
    }
    }
}

// Moves element lFrom of a vector of pointers to lTo, the elements between closing up:
// one memmove.
template <typename T>
void MoveElement(std::vector<T*>& v, long lFrom, long lTo)
{
    // Held aside because the shift overwrites its slot. From A B C D, 3 to 1 gives A D B C, and 0
    // to 2 gives B C A D. The indexes have to be valid, and memmove is needed as the ranges
    // overlap.
    T* const moved = v[static_cast<size_t>(lFrom)];
    if (lFrom > lTo)
        std::memmove(&v[static_cast<size_t>(lTo) + 1], &v[static_cast<size_t>(lTo)],
                     static_cast<size_t>(lFrom - lTo) * sizeof(T*));
    else
        std::memmove(&v[static_cast<size_t>(lFrom)], &v[static_cast<size_t>(lFrom) + 1],
                     static_cast<size_t>(lTo - lFrom) * sizeof(T*));
    v[static_cast<size_t>(lTo)] = moved;
}

// Rows kept for reuse at most: a full table removes one and adds one per message, a
// burst of removals beyond this frees its rows.
constexpr size_t kSpareRows = 16;

} // namespace

GridStore::GridStore(long lRows, long lCols, double dDefaultColWidth, double dDefaultRowHeight)
    : m_dDefaultColWidth(dDefaultColWidth), m_dDefaultRowHeight(dDefaultRowHeight)
{
    SetCols(lCols);
    SetRows(lRows);
    ClearChanges();
}

GridStore::~GridStore()
{
    for (Row* row : m_rows)
        delete row;
    for (Row* row : m_spareRows)
        delete row;
}

GridStore::Row* GridStore::NewRow()
{
    if (m_spareRows.empty())
        return new Row{std::vector<Cell>(static_cast<size_t>(m_lCols)), m_dDefaultRowHeight};
    Row* row = m_spareRows.back();
    m_spareRows.pop_back();
    // A spare may date from another column count; its cells were emptied by DropRow, its height
    // was not.
    row->cells.resize(static_cast<size_t>(m_lCols));
    row->dHeight = m_dDefaultRowHeight;
    return row;
}

void GridStore::DropRow(Row* row)
{
    if (m_spareRows.size() >= kSpareRows) {
        delete row;
        return;
    }
    // Only what differs from an empty cell is reset: most cells of a row are empty. A text
    // no other string shares leaves its storage to the cell, for SetInteger.
    for (Cell& cell : row->cells) {
        if (cell.sText.isDetached())
            cell.sText.truncate(0);
        else if (!cell.sText.isNull())
            QString().swap(cell.sText);
        cell.iAlignment = AlignGeneral;
        cell.bBold = false;
        cell.bNumberKnown = false;
    }
    m_spareRows.push_back(row);
}

void GridStore::SetRows(long lRows)
{
    lRows = std::max(0L, lRows);
    if (lRows == m_lRows)
        return;
    const long lOldRows = m_lRows;
    const long lOldHeader = HeaderRows();
    // One of the two loops runs at most. Dropping 100 rows with no spares yet keeps 16 and frees
    // 84.
    while (m_rows.size() > static_cast<size_t>(lRows)) {
        DropRow(m_rows.back());
        m_rows.pop_back();
    }
    while (m_rows.size() < static_cast<size_t>(lRows))
        m_rows.push_back(NewRow());
    m_lRows = lRows;
    ++m_uRowLayoutStamp;
    if (m_listener) {
        m_listener->RowCountChanged(lOldRows, lOldHeader);
        return;
    }
    MarkRows(0, m_lRows);
    m_changes.bLayout = true;
}

// The rows or columns, or the fixed ones, changed: the view is told to take its shape
// again, or, with none listening, every row and the header and layout are marked.
void GridStore::Reshaped()
{
    if (m_listener) {
        m_listener->ShapeChanged();
        return;
    }
    MarkRows(0, m_lRows);
    m_changes.bHeader = m_changes.bLayout = true;
}

void GridStore::SetCols(long lCols)
{
    lCols = std::max(0L, lCols);
    if (lCols == m_lCols)
        return;
    for (Row* row : m_rows)
        row->cells.resize(static_cast<size_t>(lCols));
    m_colWidth.resize(static_cast<size_t>(lCols), m_dDefaultColWidth);
    m_colAlignment.resize(static_cast<size_t>(lCols), AlignGeneral);
    m_mergeCol.resize(static_cast<size_t>(lCols), 0);
    m_lCols = lCols;
    // Needs the new m_lCols and merge flags, and has to be done before the listener hears of the
    // change.
    SpanColsChanged();
    Reshaped();
}

void GridStore::SetFixedRows(long lFixedRows)
{
    lFixedRows = std::clamp(lFixedRows, 0L, m_lRows);
    if (lFixedRows == m_lFixedRows)
        return;
    m_lFixedRows = lFixedRows;
    // The header's end decides where the data rows start, so row positions computed under the old
    // stamp are stale.
    ++m_uRowLayoutStamp;
    Reshaped();
}

void GridStore::SetFixedCols(long lFixedCols)
{
    lFixedCols = std::clamp(lFixedCols, 0L, m_lCols);
    if (lFixedCols == m_lFixedCols)
        return;
    m_lFixedCols = lFixedCols;
    Reshaped();
}

void GridStore::SetText(long lRow, long lCol, const QString& sText)
{
    if (!ValidCell(lRow, lCol))
        return;
    Cell& cell = MutableAt(lRow, lCol);
    // Texts of one length are compared from their last character, where a count or a
    // time of day changes, before in full.
    const qsizetype n = sText.size();
    if (cell.sText.size() == n) {
        if (n == 0)
            return;
        const QChar* old = cell.sText.constData();
        const QChar* text = sText.constData();
        if (old == text || (old[n - 1] == text[n - 1] && cell.sText == sText))
            return;
    }
    // Shared and released inline: QString's assignment is a call into Qt.
    QString(sText).swap(cell.sText);
    cell.bNumberKnown = false;
    Touched(lRow, lCol, AffectsSpans(lRow, lCol));
}

void GridStore::SetInteger(long lRow, long lCol, qint64 lValue)
{
    if (!ValidCell(lRow, lCol))
        return;
    Cell& cell = MutableAt(lRow, lCol);
    if (!cell.sText.isEmpty() || !cell.sText.isDetached()) {
        QString sText;
        core::AssignInteger(sText, lValue);
        SetText(lRow, lCol, sText);
        return;
    }
    // Empty and its own: a decimal is never empty, so the text changes.
    core::AssignInteger(cell.sText, lValue);
    cell.bNumberKnown = false;
    Touched(lRow, lCol, AffectsSpans(lRow, lCol));
}

void GridStore::SetCellBold(long lRow, long lCol, bool bBold)
{
    if (!ValidCell(lRow, lCol))
        return;
    Cell& cell = MutableAt(lRow, lCol);
    if (cell.bBold == bBold)
        return;
    cell.bBold = bBold;
    // Merged runs compare texts only, so bold cannot change a span.
    Touched(lRow, lCol, false);
}

short GridStore::ColAlignment(long lCol) const
{
    return lCol >= 0 && lCol < m_lCols ? m_colAlignment[static_cast<size_t>(lCol)] : 0;
}

void GridStore::SetColAlignment(long lCol, short iAlignment)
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
    if (m_listener) {
        m_listener->ColumnChanged(lCol);
        return;
    }
    MarkRows(0, m_lRows);
    m_changes.bHeader = true;
}

double GridStore::ColWidth(long lCol) const
{
    return lCol >= 0 && lCol < m_lCols ? m_colWidth[static_cast<size_t>(lCol)] : 0;
}

void GridStore::SetColWidth(long lCol, double dTwips)
{
    // Resolved before the index and the comparison: (-1, -1) gives all columns the default, and a
    // column already at it reports nothing.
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
    if (m_listener)
        m_listener->ColWidthChanged(lCol);
    else
        m_changes.bLayout = true;
}

double GridStore::RowHeight(long lRow) const
{
    return lRow >= 0 && lRow < m_lRows ? m_rows[static_cast<size_t>(lRow)]->dHeight : 0;
}

void GridStore::SetRowHeight(long lRow, double dTwips)
{
    if (dTwips < 0)
        dTwips = m_dDefaultRowHeight;
    if (lRow == -1) {
        for (long r = 0; r < m_lRows; ++r)
            SetRowHeight(r, dTwips);
        return;
    }
    if (lRow < 0 || lRow >= m_lRows || m_rows[static_cast<size_t>(lRow)]->dHeight == dTwips)
        return;
    m_rows[static_cast<size_t>(lRow)]->dHeight = dTwips;
    ++m_uRowLayoutStamp;
    if (m_listener)
        m_listener->RowHeightChanged(lRow);
    else
        m_changes.bLayout = true;
}

void GridStore::SetMergeCells(int iMergeCells)
{
    if (iMergeCells < MergeNever || iMergeCells > MergeRestrictBoth || iMergeCells == m_iMergeCells)
        return;
    m_iMergeCells = iMergeCells;
    SpanColsChanged();
    if (m_listener)
        m_listener->SpansChanged();
    else
        m_changes.bLayout = true;
}

void GridStore::SetMergeCol(long lCol, bool bMerge)
{
    if (lCol < 0 || lCol >= m_lCols || MergeCol(lCol) == bMerge)
        return;
    m_mergeCol[static_cast<size_t>(lCol)] = bMerge;
    SpanColsChanged();
    if (m_listener)
        m_listener->SpansChanged();
    else
        m_changes.bLayout = true;
}

// Flags the columns whose texts can change a merged run. In a restricted mode a run also breaks
// where the column to its left changes, so that left neighbour counts even if it is not merged
// itself: with three columns and only column 1 merging, the flags are 1, 1, 0, otherwise 0, 1, 0.
void GridStore::SpanColsChanged()
{
    const bool bRestrict = m_iMergeCells == MergeRestrictColumns || m_iMergeCells == MergeRestrictBoth;
    m_spanCol.assign(static_cast<size_t>(m_lCols), 0);
    if (m_iMergeCells == MergeNever)
        return;
    for (long c = 0; c < m_lCols; ++c)
        m_spanCol[static_cast<size_t>(c)] = MergeCol(c) || (bRestrict && MergeCol(c + 1));
}

// Finds, column by column, runs of equal text among the data rows from lFirstRow on; a run begun
// above lFirstRow is reported only from there. lOrigin is subtracted to turn table rows into the
// rows of the result.
std::vector<GridSpan> GridStore::MergedRuns(long lFirstRow, long lOrigin) const
{
    std::vector<GridSpan> spans;
    if (m_iMergeCells == MergeNever)
        return spans;
    const bool bRestrict = m_iMergeCells == MergeRestrictColumns || m_iMergeCells == MergeRestrictBoth;
    const long lFirst = std::max(m_lFixedRows, lFirstRow);
    for (long c = 0; c < m_lCols; ++c) {
        if (!MergeCol(c))
            continue;
        long r = lFirst;
        while (r < m_lRows) {
            const QString& sText = At(r, c).sText;
            long e = r;
            // Empty cells never merge, so e stays at r. When restricted, A A A beside x x y splits
            // after the second row.
            if (!sText.isEmpty()) {
                while (e + 1 < m_lRows && At(e + 1, c).sText == sText
                       && !(bRestrict && c > 0 && At(e + 1, c - 1).sText != At(e, c - 1).sText))
                    ++e;
            }
            // A span starts and ends on a shown row; hidden rows inside it take no space.
            long s = r, t = e;
            // Rows 4 to 7 with row 4 hidden give s = 5, t = 7 and a span of 3 rows. If all are
            // hidden s passes t, and with one left they meet: no span either way.
            while (s <= t && m_rows[static_cast<size_t>(s)]->dHeight <= 0)
                ++s;
            while (t >= s && m_rows[static_cast<size_t>(t)]->dHeight <= 0)
                --t;
            if (t > s)
                spans.push_back({static_cast<int>(s - lOrigin), static_cast<int>(c), static_cast<int>(t - s + 1)});
            r = e + 1;
        }
    }
    return spans;
}

// Both ends are included. Heights travel with their rows, so the stamp changes even though the
// count does not.
void GridStore::RowsMoved(long lFirst, long lLast)
{
    ++m_uRowLayoutStamp;
    if (m_listener) {
        m_listener->RowsChanged(lFirst, lLast);
        return;
    }
    MarkRows(lFirst, lLast);
    m_changes.bLayout = true;
}

void GridStore::Sort(int iSort, long lRow1, long lRow2, long lCol1, long lCol2)
{
    if (iSort < SortGenericAscending || iSort > SortCustom || (iSort == SortCustom && !m_compare))
        return;
    // The rows come in any order and may lie outside the table; fixed rows never take part.
    const long lFirst = std::max({std::min(lRow1, lRow2), m_lFixedRows, 0L});
    const long lLast = std::min(std::max(lRow1, lRow2), m_lRows - 1);
    if (lLast <= lFirst)
        return;

    // Columns wholly outside leave an empty range; all rows then compare equal and the order
    // stays.
    const long lColFirst = std::max(0L, std::min(lCol1, lCol2));
    const long lColLast = std::min(std::max(lCol1, lCol2), m_lCols - 1);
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
            // Turning the sign, not the finished order, keeps equal rows in their old sequence
            // when descending too.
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
    // Starts of the ordered runs, then the end. Keys 2 5 3 1 4 give 0, 2, 3, 5; the first pass
    // merges 2 5 with 3 and carries 1 4 over, leaving 0, 3, 5, and the second leaves 0, 5, one
    // run.
    std::vector<size_t> bounds{0};
    for (size_t i = 1; i < n; ++i)
        if (compare(order[i - 1], order[i]) > 0)
            bounds.push_back(i);
    bounds.push_back(n);
    if (bounds.size() == 2)
        return; // already in order
    std::vector<size_t> merged;
    while (bounds.size() > 2) {
        merged.assign(1, 0);
        size_t r = 0;
        for (; r + 2 < bounds.size(); r += 2) {
            const size_t lo = bounds[r], mid = bounds[r + 1], hi = bounds[r + 2];
            // The head of the left run that goes before the right run's first row.
            size_t a = lo, b = mid;
            // Rows equal to the right run's first stay in this head, left of it. For one row
            // appended to 1000 sorted ones about ten comparisons find its place.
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
            // A tie takes the left row, which makes the merge stable. Each step uses up one row,
            // so contradicting answers cannot lose or repeat any.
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
    // The usual case, the last row moving up into place: one move.
    bool bOneUp = order[k0] == lLast;
    // With lFirst = 1 and order 1 2 5 3 4, k0 is 2, row 5 comes up to row 3, and 3 and 4 each
    // follow one place later.
    for (size_t k = k0 + 1; k < n && bOneUp; ++k)
        bOneUp = order[k] == lFirst + static_cast<long>(k) - 1;
    if (bOneUp) {
        MoveElement(m_rows, lLast, static_cast<long>(first));
    } else {
        // Gathered aside first: writing straight into m_rows would overwrite pointers still to be
        // read.
        std::vector<Row*> rows(n - k0);
        for (size_t k = k0; k < n; ++k)
            rows[k - k0] = m_rows[static_cast<size_t>(order[k])];
        std::copy(rows.begin(), rows.end(), m_rows.begin() + static_cast<std::ptrdiff_t>(first));
    }
    RowsMoved(static_cast<long>(first), lLast);
}

void GridStore::MoveRow(long lFrom, long lTo)
{
    // m_lFixedRows is never negative, so this also turns away negative indexes.
    if (lFrom == lTo || lFrom < m_lFixedRows || lTo < m_lFixedRows || lFrom >= m_lRows || lTo >= m_lRows)
        return;
    MoveElement(m_rows, lFrom, lTo);
    RowsMoved(std::min(lFrom, lTo), std::max(lFrom, lTo));
}

void GridStore::RemoveRow(long lRow)
{
    if (lRow < m_lFixedRows || lRow >= m_lRows)
        return;
    DropRow(m_rows[static_cast<size_t>(lRow)]);
    m_rows.erase(m_rows.begin() + lRow);
    // The count has to be right before the listener, which gets the row's former index, looks at
    // the table.
    --m_lRows;
    ++m_uRowLayoutStamp;
    if (m_listener) {
        m_listener->RowRemoved(lRow);
        return;
    }
    MarkRows(lRow, m_lRows); // the rows below moved up
    m_changes.bLayout = true;
}

void GridStore::RemoveRowPlaceLast(long lRemove, long lTo)
{
    const long lLast = m_lRows - 1;
    if (m_listener || lRemove < m_lFixedRows || lRemove >= lLast || lTo < m_lFixedRows || lTo >= lLast) {
        RemoveRow(lRemove);
        MoveRow(m_lRows - 1, lTo);
        return;
    }
    Row* const gone = m_rows[static_cast<size_t>(lRemove)];
    Row** const rows = m_rows.data();
    // The last row's slot is the one that goes: the rows between shift over the removed one.
    if (lTo <= lRemove)
        std::memmove(rows + lTo + 1, rows + lTo, static_cast<size_t>(lRemove - lTo) * sizeof(Row*));
    else
        std::memmove(rows + lRemove, rows + lRemove + 1, static_cast<size_t>(lTo - lRemove) * sizeof(Row*));
    rows[lTo] = rows[lLast];
    m_rows.pop_back();
    DropRow(gone);
    --m_lRows;
    ++m_uRowLayoutStamp;
    MarkRows(std::min(lRemove, lTo), m_lRows);
    m_changes.bLayout = true;
}

void GridStore::Clear()
{
    // Fixed rows are emptied too. Heights stay, and with them the row layout stamp.
    for (Row* row : m_rows)
        for (Cell& cell : row->cells)
            cell = Cell();
    if (m_listener) {
        m_listener->Cleared();
        return;
    }
    MarkRows(0, m_lRows - 1);
    m_changes.bHeader = m_changes.bLayout = true;
}

} // namespace platform
