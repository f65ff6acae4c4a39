// The target view: column layout per detail mode, the sort modes, the latest message's
// row and target tracking after each message.
#include "targets/TargetTable.h"

#include "targets/TargetColumns.h"
#include "targets/TargetRows.h"

#include "core/Format.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cmath>

using platform::FlexGrid;
using namespace targets;

namespace {

// Sort direction codes, the grid's own numbers.
constexpr qint32 kNumericAscending = 3, kNumericDescending = 4, kTextAscending = 7, kTextDescending = 8;

// Key 1 of each entry of cmbTargetSort ("MMSI", "Range", "Signal"); key 2 is always
// the time, as text, so rows of equal key 1 stay in the order of the day.
struct SortMode {
    qint32 lCol;
    qint32 lDirection;
};
constexpr SortMode kSortModes[] = {
    {ColMmsi, kNumericAscending}, {ColRange, kNumericDescending}, {ColSignal, kNumericAscending}};

bool KnownDirection(qint32 lDirection)
{
    return lDirection == kNumericAscending || lDirection == kNumericDescending || lDirection == kTextAscending
           || lDirection == kTextDescending;
}

} // namespace

void TargetTable::ConnectTargetEvents()
{
    connect(&chkTargetTrack, &platform::CheckBox::Click, this, &TargetTable::chkTargetTrack_Click);
    connect(&grdTargetData, &platform::FlexGrid::Click, this, &TargetTable::grdTargetData_Click);
    connect(&grdTargetData, &platform::FlexGrid::DblClick, this, &TargetTable::grdTargetData_DblClick);
    connect(&grdTargetData, &platform::FlexGrid::MouseMove, this,
            [this](int iButton, int iShift, double dX, double dY) {
                grdTargetData_MouseMove(iButton, iShift, static_cast<float>(dX), static_cast<float>(dY));
            });
    connect(&cmbTargetDetail, &platform::ComboBox::Click, this, &TargetTable::cmbTargetDetail_Click);
    connect(&cmbTargetSort, &platform::ComboBox::Click, this, &TargetTable::cmbTargetSort_Click);
    grdTargetData.SetCompare([this](long lRow1, long lRow2, short& iCmp) {
        grdTargetData_Compare(static_cast<qint32>(lRow1), static_cast<qint32>(lRow2), iCmp);
    });
    // A station picked from the list or typed by the user (the box's view says so, after the
    // box has taken the text); the first station heard, which fills an empty box, and the
    // stored target are no choice of the user's.
    QComboBox* box = cmbTargetTarget.View();
    connect(box, qOverload<int>(&QComboBox::activated), this, &TargetTable::TargetSelectEverywhere);
    if (box->lineEdit())
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &TargetTable::TargetSelectEverywhere);
}

void TargetTable::TargetGridInit(bool bClear)
{
    TargetTrim();
    FlexGrid& grid = grdTargetData;
    // Before the first start the grid has its design shape; a layout then makes the
    // empty table at once.
    if (grid.Cols() != ColCount)
        bClear = true;
    grid.SetRedraw(false);
    if (bClear) {
        m_lTargetMessage = 0;
        m_lTargetRow = -1;
        // The edit text (the selected target) stays: it may come from the settings.
        for (int i = cmbTargetTarget.ListCount() - 1; i >= 0; --i)
            cmbTargetTarget.RemoveItem(i);
        grid.SetRows(1);
        grid.SetCols(ColCount);
        m_targetRows.Reset();
    }
    grid.SetMergeCells(FlexGrid::MergeFree);

    const QString sDetail = cmbTargetDetail.Text();
    const bool bAll = sDetail == QLatin1String("All");
    const bool bLatLon = bAll || sDetail == QLatin1String("Lat/Lon");
    const bool bMissing = bAll || sDetail == QLatin1String("Missing");
    const bool bSpeed = bMissing || sDetail == QLatin1String("Speed");

    grid.SetColWidth(ColMessage, 0);
    for (qint32 c = ColMmsi; c < ColCount; ++c) {
        const ColumnInfo& column = kColumns[c];
        const bool bShown = column.detail == Detail::Always || (column.detail == Detail::LatLon && bLatLon)
                            || (column.detail == Detail::Speed && bSpeed)
                            || (column.detail == Detail::Missing && bMissing);
        if (bShown) {
            float fWidth = column.sTemplate ? m_hooks.textWidth(QString::fromLatin1(column.sTemplate))
                                            : 24 * m_hooks.textWidth(QStringLiteral("0"));
            if (column.sWidest)
                fWidth = std::max(fWidth, m_hooks.textWidth(QString::fromUtf8(column.sWidest)));
            // Whole pixels, rounded up, so that rounding never takes the last pixel of a text.
            const double dPixel = platform::PixelsToTwips(1);
            grid.SetColWidth(c, std::ceil((fWidth + grid.CellMargins()) / dPixel - 1e-6) * dPixel);
            GridSetCell(grid, 0, c, QString::fromLatin1(column.sHeader), FlexGrid::AlignCenterCenter, false);
        } else {
            grid.SetColWidth(c, 0);
            GridSetCell(grid, 0, c, QString(), FlexGrid::AlignCenterCenter, false);
        }
        grid.SetColAlignment(c, column.iAlignment);
    }
    // The rows of one station, sorted by MMSI, show one MMSI cell.
    grid.SetMergeCol(ColMmsi, true);
    grid.SetRedraw(true);
}

// Brings the data rows in the order of the sort mode's keys, by the cheapest of three ways
// that m_targetRows tells apart:
//  - in order: rows 1..Sorted() are all the rows;
//  - one row to place: all but the last row are in order (a message came): a binary
//    search over them finds the place a stable sort gives it, and one MoveRow puts it there;
//  - a full sort (the keys changed, or a level changed a sorted row's key): the grid's
//    own sort (Sort = 9), which asks grdTargetData_Compare.
void TargetTable::TargetSortRows()
{
    FlexGrid& grid = grdTargetData;
    if (grid.Rows() <= 1)
        return;
    TargetRowsMirror();
    const int iMode = cmbTargetSort.ListIndex();
    if (iMode >= 0 && iMode < static_cast<int>(std::size(kSortModes))) {
        const SortMode& mode = kSortModes[iMode];
        const bool bSame = m_lSortCount == 2 && m_lSortCol[1] == mode.lCol && m_lSortDirection[1] == mode.lDirection
                           && m_lSortCol[2] == ColTime && m_lSortDirection[2] == kTextAscending;
        m_lSortCol[1] = mode.lCol;
        m_lSortDirection[1] = mode.lDirection;
        m_lSortCol[2] = ColTime;
        m_lSortDirection[2] = kTextAscending;
        m_lSortCount = 2;
        if (!bSame)
            m_targetRows.SetSorted(0);
    }

    bool bKeys = m_lSortCount >= 0 && m_lSortCount <= 2;
    for (qint32 k = 1; k <= m_lSortCount && bKeys; ++k)
        bKeys = KnownDirection(m_lSortDirection[static_cast<size_t>(k)]);
    // The row going stays for the one-row-to-place way when it is among the sorted rows
    // and those rows without it would still be more than one: the place found among them
    // with it is then the place found without it.
    if (m_lTrimRow != 0) {
        const qint32 lSorted = m_targetRows.Sorted();
        if (!bKeys || lSorted < 2 || lSorted != m_targetRows.Count() - 2 || m_lTrimRow > lSorted)
            TargetTrim();
    }
    const qint32 lLast = static_cast<qint32>(grid.Rows()) - 1;
    if (bKeys) {
        m_targetRows.SetSorted(std::clamp(m_targetRows.Sorted(), 1, lLast)); // one row is in order
        if (m_targetRows.Sorted() == lLast)
            return;
        if (m_targetRows.Sorted() == lLast - 1) {
            TargetSortLastRow();
            return;
        }
    } else {
        m_targetRows.SetSorted(0); // every pair is asked, so each unknown code is reported
    }

    const qint32 lLatest = m_lTargetRow >= 1 && m_lTargetRow <= lLast ? m_targetRows.Message(m_lTargetRow) : 0;
    grid.SetRow(1);
    grid.SetCol(ColMmsi);
    grid.SetRowSel(lLast);
    grid.SetColSel(ColMmsi);
    grid.SetSort(FlexGrid::SortCustom);
    // The grid moved its rows by itself: the index reads them again, all of them in order
    // now. m_lTargetRow follows its message, for a signal report that comes after a sort.
    m_targetRows.Invalidate();
    TargetRowsMirror();
    m_targetRows.SetSorted(bKeys ? lLast : 0);
    if (lLatest != 0) {
        for (qint32 r = lLast; r >= 1; --r) {
            if (m_targetRows.Message(r) == lLatest) {
                m_lTargetRow = r;
                break;
            }
        }
    }
}

// The one-row-to-place way of TargetSortRows: rows 1..lLast - 1 are in order.
void TargetTable::TargetSortLastRow()
{
    FlexGrid& grid = grdTargetData;
    const qint32 lLast = m_targetRows.Count() - 1;
    // Two rows of numeric MMSIs sorted by MMSI decide by the index's numbers (the cells'
    // leading numbers), and for one MMSI by the index's time keys when the second key is
    // the time in text order; any other pair is asked of SortCompare.
    const bool bMmsiFirst = m_lSortCount >= 1 && m_lSortCol[1] == ColMmsi
                            && (m_lSortDirection[1] == kNumericAscending || m_lSortDirection[1] == kNumericDescending);
    const bool bTimeSecond = m_lSortCount == 2 && m_lSortCol[2] == ColTime && m_lSortDirection[2] == kTextAscending;
    const int iMmsiSign = m_lSortDirection[1] == kNumericDescending ? -1 : 1;
    const TargetRows::Row last = m_targetRows.At(lLast);
    const bool bLastKnown = bMmsiFirst && last.lMmsi != TargetRows::kMmsiText;
    const qint32 lPlace = m_targetRows.InsertionPlace([&](qint32 lRow) {
        if (bLastKnown) {
            const TargetRows::Row row = m_targetRows.At(lRow);
            if (row.lMmsi != last.lMmsi && row.lMmsi != TargetRows::kMmsiText)
                return (row.lMmsi > last.lMmsi ? iMmsiSign : -iMmsiSign) > 0;
            if (row.lMmsi == last.lMmsi && bTimeSecond && row.iTime != TargetRows::kNoTime
                && last.iTime != TargetRows::kNoTime)
                return row.iTime > last.iTime;
        }
        short iCmp = 0;
        SortCompare(grid, lRow, lLast, iCmp);
        return iCmp > 0;
    });
    if (m_lTrimRow != 0) {
        // The row going and the place found with it: the grid and the index without it.
        const qint32 lTrim = m_lTrimRow;
        m_lTrimRow = 0;
        const qint32 lTo = lPlace > lTrim ? lPlace - 1 : lPlace;
        grid.RemoveItemPlaceLast(lTrim, lTo);
        m_targetRows.RemovePlaceLast(lTrim, lTo);
        const qint32 lNewLast = lLast - 1;
        if (m_lTargetRow == lLast) {
            m_lTargetRow = lTo;
        } else {
            // Up by one past the row going, then down by one from lTo on.
            qint32 r = m_lTargetRow > lTrim ? m_lTargetRow - 1 : m_lTargetRow;
            if (r >= lTo && r < lNewLast)
                ++r;
            m_lTargetRow = r;
        }
        m_targetRows.SetSorted(lNewLast);
        return;
    }
    if (lPlace < lLast) {
        grid.MoveRow(lLast, lPlace);
        m_targetRows.Move(lLast, lPlace);
        // The rows from lPlace on moved down by one, and the last row went to lPlace.
        if (m_lTargetRow == lLast)
            m_lTargetRow = lPlace;
        else if (m_lTargetRow >= lPlace && m_lTargetRow < lLast)
            ++m_lTargetRow;
    }
    m_targetRows.SetSorted(lLast);
}

void TargetTable::SortCompare(FlexGrid& Grid, qint32 lRow1, qint32 lRow2, short& iCmp)
{
    iCmp = 0;
    for (qint32 k = 1; k <= m_lSortCount && k <= 2; ++k) {
        const qint32 lCol = m_lSortCol[static_cast<size_t>(k)];
        const qint32 lDirection = m_lSortDirection[static_cast<size_t>(k)];
        int i = 0;
        switch (lDirection) {
        case kNumericAscending:
        case kNumericDescending: {
            const double d1 = Grid.NumberMatrix(lRow1, lCol), d2 = Grid.NumberMatrix(lRow2, lCol);
            i = d1 > d2 ? 1 : (d1 < d2 ? -1 : 0);
            break;
        }
        case kTextAscending:
        case kTextDescending: {
            const int iText = Grid.TextMatrix(lRow1, lCol).compare(Grid.TextMatrix(lRow2, lCol), Qt::CaseSensitive);
            i = iText > 0 ? 1 : (iText < 0 ? -1 : 0);
            break;
        }
        default:
            platform::MsgBox(grdTargetData.View()->window(),
                             QStringLiteral("SortCompare, Sort Direction Not Supported"), true);
            iCmp = 0;
            return;
        }
        if (i != 0) {
            iCmp = static_cast<short>(lDirection == kNumericDescending || lDirection == kTextDescending ? -i : i);
            return;
        }
    }
}

void TargetTable::TargetSort()
{
    TargetStationsBound();
    FlexGrid& grid = grdTargetData;
    const int iMode = cmbTargetSort.ListIndex();
    if (iMode != 0 && iMode != 1)
        TargetTrim();
    if (iMode == 0 || iMode == 1) {
        // The latest message's row is usually the last one: the sort then takes it along.
        const qint32 lLast = static_cast<qint32>(grid.Rows()) - 1;
        if (lLast >= 1 && m_targetRows.Valid() && m_targetRows.Count() == grid.Rows()
            && m_targetRows.Message(lLast) == m_lTargetMessage)
            m_lTargetRow = lLast;
        TargetSortRows();
        TargetTrim(); // a table of one row to place with no keys to place it by
    }

    TargetRowsMirror();
    // Message numbers are unique in the table, so the first row found from the end is the one.
    const bool bKnown = m_lTargetRow >= 1 && m_lTargetRow < static_cast<qint32>(grid.Rows())
                        && m_targetRows.Message(m_lTargetRow) == m_lTargetMessage;
    for (qint32 r = static_cast<qint32>(grid.Rows()) - 1; r >= 1 && !bKnown; --r) {
        if (m_targetRows.Message(r) == m_lTargetMessage) {
            m_lTargetRow = r;
            break;
        }
    }
    if (chkTargetTrack.Value() == 1) {
        // The MMSI cells are compared as numbers: a row's text and the selected target
        // are equal exactly when the target is the decimal of the row's number.
        const QString sTarget = cmbTargetTarget.Text();
        bool bNumber = false;
        const qint32 lTarget = sTarget.toInt(&bNumber);
        // A target that is not the decimal of a number is no row's number.
        const qint64 lWanted =
            bNumber && QString::number(lTarget) == sTarget ? lTarget : qint64(TargetRows::kMmsiText) - 1;
        const double dShown = grid.RowHeight(0);
        for (qint32 r = 1; r < static_cast<qint32>(grid.Rows()); ++r) {
            const qint32 lMmsi = m_targetRows.Mmsi(r);
            const bool bTarget =
                lMmsi == TargetRows::kMmsiText ? grid.TextMatrix(r, ColMmsi) == sTarget : lMmsi == lWanted;
            grid.SetRowHeight(r, bTarget ? dShown : 0);
        }
    }
}

void TargetTable::cmbTargetDetail_Click()
{
    if (cmbTargetDetail.HasFocus())
        TargetGridInit(false);
}

void TargetTable::cmbTargetSort_Click()
{
    if (!cmbTargetSort.HasFocus())
        return;
    TargetTrim();
    grdTargetData.SetRedraw(false);
    TargetSortRows();
    grdTargetData.SetRedraw(true);
}

// The grid's sort asks about rows as they stand before it, and of the answer it reads only
// whether row 1 goes after row 2 (FlexGrid::CompareFunction): the order wanted is that of
// the keys, rows of equal keys keeping theirs. Two rows among the sorted ones, the first
// above the second, are in that order: -1, without reading a cell.
void TargetTable::grdTargetData_Compare(qint32 Row1, qint32 Row2, short& Cmp)
{
    if (m_targetRows.KnownBefore(Row1, Row2)) {
        Cmp = -1;
        return;
    }
    SortCompare(grdTargetData, Row1, Row2, Cmp);
}
