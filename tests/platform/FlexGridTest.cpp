/*
 * Checks a grid that keeps its own cells, sizes and formats and shows them through a QTableView.
 * Changes go in through the grid's setters and are read back twice, from the grid and from the
 * view's model, whose rows start one later because grid row 0 is the view's header. With redraw
 * on, a change reaches the view at once; with redraw off, changes gather until redraw is on again
 * and Flush hands them over. Sizes and positions are in twips on the grid's side and in pixels on
 * the view's, so the expected values pass through the two conversions. The tests build on one
 * fixture, which the sort and mouse tests extend.
 */
#include "platform/FlexGrid.h"

#include "PrintQt.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using platform::FlexGrid;
using platform::PixelsToTwips;
using platform::TwipsToPixels;

namespace {

// The text names the cell's first place, so a cell that has moved or been lost shows in a failure.
QString Id(long lRow, long lCol) { return QString("%1,%2").arg(lRow).arg(lCol); }

// Sizes come first, since a text for a cell outside the grid is not kept. The header row gets
// texts too.
void Fill(FlexGrid& grid, long lRows, long lCols)
{
    grid.SetRows(lRows);
    grid.SetCols(lCols);
    for (long r = 0; r < lRows; ++r)
        for (long c = 0; c < lCols; ++c)
            grid.SetTextMatrix(r, c, Id(r, c));
}

// Column lCol of the data rows, top to bottom.
std::vector<QString> Column(const FlexGrid& grid, long lCol)
{
    // Starts at row 1 because row 0 is the header, which neither sorting nor removal may touch.
    std::vector<QString> texts;
    for (long r = 1; r < grid.Rows(); ++r)
        texts.push_back(grid.TextMatrix(r, lCol));
    return texts;
}

// Turns plain literals into the type Column returns, so expected columns can be written in one
// line; "" stands for an empty cell.
std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> result;
    for (const char* s : texts)
        result.push_back(QString::fromLatin1(s));
    return result;
}

// The host is declared before the grid, so the grid is destroyed first and takes itself off its
// parent. The other way round the host would delete a child that is a member of this object.
class FlexGridTest : public ::testing::Test {
protected:
    QWidget host;
    FlexGrid grid{&host};
    // Model row r is grid row r + 1, while columns have the same number on both sides.
    QAbstractItemModel* model() const { return grid.View()->model(); }
};

// A new grid is 2 by 2 with one fixed row and one fixed column, and its current cell is the first
// one that is not fixed.
TEST_F(FlexGridTest, StartsAsTheDesignedGrid)
{
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(grid.Redraw());
    EXPECT_TRUE(grid.Text().isEmpty());
    EXPECT_GT(grid.RowHeight(0), 0);
    EXPECT_EQ(grid.RowHeight(1), grid.RowHeight(0));
    EXPECT_EQ(model()->rowCount(), 1); // the header row is the view's header
    EXPECT_EQ(model()->columnCount(), 2);
}

// QPointer turns null when its object is destroyed, which shows both ways of ending: the parent
// takes the grid and its view along, and a grid deleted by itself takes the view while the host
// lives on.
TEST(FlexGridOwnership, ParentOwnsTheGridAndTheGridItsView)
{
    auto* parent = new QWidget;
    QPointer<FlexGrid> owned = new FlexGrid(parent);
    QPointer<QTableView> view = owned->View();
    delete parent;
    EXPECT_TRUE(owned.isNull());
    EXPECT_TRUE(view.isNull());

    QWidget host;
    auto* grid = new FlexGrid(&host);
    view = grid->View();
    delete grid;
    EXPECT_TRUE(view.isNull());
}

// Each case resizes a filled 4 by 3 grid twice. A cell keeps its text only if it was inside the
// grid at each size; one that was cut off comes back empty.
TEST_F(FlexGridTest, ResizingKeepsCells)
{
    struct Case {
        const char* name;
        long rows1, cols1, rows2, cols2;
    } cases[] = {
        {"grow rows", 7, 3, 7, 3},
        {"shrink rows", 2, 3, 2, 3},
        {"grow columns", 4, 5, 4, 5},
        {"shrink columns", 4, 1, 4, 1},
        {"both ways", 6, 2, 6, 2},
        {"header only", 1, 3, 1, 3},
        {"shrunk cells come back empty", 2, 1, 5, 4},
        {"to nothing and back", 0, 0, 3, 3},
    };
    for (const auto& c : cases) {
        QWidget parent;
        FlexGrid g(&parent);
        Fill(g, 4, 3);
        g.SetRows(c.rows1);
        g.SetCols(c.cols1);
        g.SetRows(c.rows2);
        g.SetCols(c.cols2);
        ASSERT_EQ(g.Rows(), c.rows2) << c.name;
        ASSERT_EQ(g.Cols(), c.cols2) << c.name;
        // 4 and 3 are the filled size. For 2 by 1 and then 5 by 4 this gives min(4, 2, 5) = 2 rows
        // and min(3, 1, 4) = 1 column, so just two cells still have a text.
        const long keptRows = std::min({4L, c.rows1, c.rows2}), keptCols = std::min({3L, c.cols1, c.cols2});
        for (long r = 0; r < c.rows2; ++r)
            for (long col = 0; col < c.cols2; ++col)
                EXPECT_EQ(g.TextMatrix(r, col), r < keptRows && col < keptCols ? Id(r, col) : QString())
                    << c.name << " cell " << r << "," << col;
        // The header is not a model row, and a grid without any rows must give 0 here, not -1.
        EXPECT_EQ(g.View()->model()->rowCount(), std::max(0L, c.rows2 - 1)) << c.name;
        EXPECT_EQ(g.View()->model()->columnCount(), c.cols2) << c.name;
    }
}

TEST_F(FlexGridTest, CurrentCellTextAlignmentAndBold)
{
    Fill(grid, 4, 3);
    grid.SetRow(2);
    grid.SetCol(1);
    // Setting the current row or column pulls the selection along, so a range is chosen by setting
    // RowSel after Row.
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(grid.ColSel(), 1);
    EXPECT_EQ(grid.Text(), "2,1");
    grid.SetText("x");
    grid.SetCellAlignment(FlexGrid::AlignRightCenter);
    grid.SetCellFontBold(true);
    EXPECT_EQ(grid.TextMatrix(2, 1), "x");
    EXPECT_EQ(grid.CellAlignment(), FlexGrid::AlignRightCenter);
    EXPECT_TRUE(grid.CellFontBold());

    // Text, alignment and font are read through the model's roles, which is how the view gets them
    // for drawing.
    const QModelIndex cell = model()->index(1, 1); // grid row 2
    EXPECT_EQ(cell.data().toString(), "x");
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model()->index(1, 2).data(Qt::FontRole).value<QFont>().bold());

    // Alignment and bold belong to the one cell: the neighbour in the same row still has the
    // defaults.
    grid.SetCol(2);
    EXPECT_FALSE(grid.CellFontBold());
    EXPECT_EQ(grid.CellAlignment(), FlexGrid::AlignGeneral);

    // The header row lives in the view's header, with its own alignment and font.
    grid.SetRow(0);
    grid.SetCol(1);
    grid.SetText("MMSI");
    grid.SetCellAlignment(FlexGrid::AlignCenterCenter);
    grid.SetCellFontBold(true);
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), "MMSI");
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_TRUE(model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // A current cell outside the grid reads empty and writes nothing.
    grid.SetRow(-1);
    // Row -1 is accepted as a current row. Reading then gives an empty text, and writing must not
    // add a row.
    EXPECT_TRUE(grid.Text().isEmpty());
    grid.SetText("lost");
    EXPECT_EQ(grid.Rows(), 4);
}

// For codes 0 to 8 the code divided by 3 gives left, centre or right and the remainder gives top,
// middle or bottom: 5 is 1 remainder 2, centre bottom. Code 9 leaves the choice open, first to the
// column and, if that is 9 too, to the text: a number goes right, anything else left.
TEST_F(FlexGridTest, AlignmentCodes)
{
    struct Case {
        const char* name;
        short cell, column;
        const char* text;
        Qt::Alignment expected;
    } cases[] = {
        {"left top", 0, 9, "a", Qt::AlignLeft | Qt::AlignTop},
        {"left centre", 1, 9, "a", Qt::AlignLeft | Qt::AlignVCenter},
        {"left bottom", 2, 9, "a", Qt::AlignLeft | Qt::AlignBottom},
        {"centre top", 3, 9, "a", Qt::AlignHCenter | Qt::AlignTop},
        {"centre centre", 4, 9, "a", Qt::AlignCenter},
        {"centre bottom", 5, 9, "a", Qt::AlignHCenter | Qt::AlignBottom},
        {"right top", 6, 9, "a", Qt::AlignRight | Qt::AlignTop},
        {"right centre", 7, 9, "a", Qt::AlignRight | Qt::AlignVCenter},
        {"right bottom", 8, 9, "a", Qt::AlignRight | Qt::AlignBottom},
        {"general number goes right", 9, 9, "-12.5", Qt::AlignRight | Qt::AlignVCenter},
        {"general text goes left", 9, 9, "10:00:01", Qt::AlignLeft | Qt::AlignVCenter},
        {"general cell takes the column's", 9, 4, "a", Qt::AlignCenter},
        {"explicit cell beats the column", 1, 7, "5", Qt::AlignLeft | Qt::AlignVCenter},
    };
    // All cases use the same cell, so each one sets the column, the cell and the text anew.
    for (const auto& c : cases) {
        grid.SetColAlignment(1, c.column);
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetCellAlignment(c.cell);
        grid.SetText(c.text);
        EXPECT_EQ(model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), c.expected) << c.name;
    }
}

class SortTest : public FlexGridTest {
protected:
    // Column 1 holds the key, column 2 the original row, so stability shows.
    void SetUpRows(std::initializer_list<const char*> keys)
    {
        // Three columns are needed: the untouched column 0, the key and the original row.
        grid.SetCols(3);
        grid.SetRows(static_cast<long>(keys.size()) + 1);
        // A case before this one may have hidden a row, and its zero height would otherwise still
        // be there.
        grid.SetRowHeight(-1, -1); // all rows back to the default height
        long r = 1;
        for (const char* key : keys) {
            grid.SetTextMatrix(r, 1, key);
            grid.SetTextMatrix(r, 2, QString::number(r));
            ++r;
        }
    }
};

// The sort covers the rows from Row to RowSel, whichever is greater, and leaves out the header.
// The keys start as c a b a d b, so sorting rows 2 to 4 changes a b a into a a b and gives the
// origins 2, 4, 3 in the middle.
TEST_F(SortTest, CustomSortAsksTheCompareCallback)
{
    struct Case {
        const char* name;
        long row, rowSel;
        std::vector<QString> keys, origins;
    } cases[] = {
        {"all data rows, equal keys keep their order", 1, 6, Texts({"a", "a", "b", "b", "c", "d"}),
         Texts({"2", "4", "3", "6", "1", "5"})},
        {"RowSel above Row", 6, 1, Texts({"a", "a", "b", "b", "c", "d"}), Texts({"2", "4", "3", "6", "1", "5"})},
        {"only the selected block", 2, 4, Texts({"c", "a", "a", "b", "d", "b"}), Texts({"1", "2", "4", "3", "5", "6"})},
        {"header never moves", 0, 2, Texts({"a", "c", "b", "a", "d", "b"}), Texts({"2", "1", "3", "4", "5", "6"})},
    };
    for (const auto& c : cases) {
        SetUpRows({"c", "a", "b", "a", "d", "b"});
        grid.SetTextMatrix(0, 1, "zz header");
        // Row 1 is hidden and its origin is "1", so the loop at the end can follow the zero height
        // to wherever that row has gone.
        grid.SetRowHeight(1, 0); // a hidden row moves with its cells
        long lFirst = std::min(c.row, c.rowSel), lLast = std::max(c.row, c.rowSel);
        bool bOutside = false;
        int iCalls = 0;
        // The callback holds references to variables of this pass of the loop, so it is set again
        // for each case and must not be called once the pass is over. It looks up texts by the row
        // numbers it is given, so those must be readable in the grid while the sort is running.
        grid.SetCompare([&](long r1, long r2, short& iCmp) {
            ++iCalls;
            // With row 0 selected the lowest allowed number is still 1: the header must not even
            // be offered for comparison.
            bOutside = bOutside || r1 < std::max(lFirst, 1L) || r2 < std::max(lFirst, 1L) || r1 > lLast || r2 > lLast;
            const int i = grid.TextMatrix(r1, 1).compare(grid.TextMatrix(r2, 1));
            // The answer goes back through the reference: negative when r1 comes first, positive
            // when r2 does, and 0 for equals, which then keep their order.
            iCmp = static_cast<short>(i < 0 ? -1 : (i > 0 ? 1 : 0));
        });
        grid.SetRow(c.row);
        grid.SetRowSel(c.rowSel);
        grid.SetSort(FlexGrid::SortCustom);
        EXPECT_GT(iCalls, 0) << c.name;
        EXPECT_FALSE(bOutside) << c.name;
        EXPECT_EQ(Column(grid, 1), c.keys) << c.name;
        EXPECT_EQ(Column(grid, 2), c.origins) << c.name;
        EXPECT_EQ(grid.TextMatrix(0, 1), "zz header") << c.name;
        // Exactly one row may have height 0, the one whose origin is "1".
        for (long r = 1; r < grid.Rows(); ++r)
            EXPECT_EQ(grid.RowHeight(r) == 0, grid.TextMatrix(r, 2) == "1") << c.name << " row " << r;
    }
}

TEST_F(SortTest, CustomSortMatchesAStableSortOfAnyOrder)
{
    // Keys with many repeats in several arrangements, against std::stable_sort.
    struct Case {
        const char* name;
        int rows;
        std::function<int(int)> key;
    } cases[] = {
        {"sorted", 40, [](int i) { return i; }},       {"reversed", 40, [](int i) { return 40 - i; }},
        {"sawtooth", 37, [](int i) { return i % 5; }}, {"scrambled", 64, [](int i) { return (i * 37) % 11; }},
        {"two rows", 2, [](int i) { return 2 - i; }},  {"all equal", 9, [](int) { return 7; }},
    };
    // Origins count from 0 here, unlike in SetUpRows, as they are the index i that the key was
    // made from.
    for (const auto& c : cases) {
        grid.SetCols(3);
        grid.SetRows(c.rows + 1);
        std::vector<std::pair<int, QString>> expected;
        for (int i = 0; i < c.rows; ++i) {
            grid.SetTextMatrix(i + 1, 1, QString::number(c.key(i)));
            grid.SetTextMatrix(i + 1, 2, QString::number(i));
            expected.emplace_back(c.key(i), QString::number(i));
        }
        // Compares the keys alone. Comparing whole pairs would also order the origins, and the
        // expected list would no longer show the order equal keys came in.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        grid.SetCompare([&](long r1, long r2, short& iCmp) {
            const int k1 = grid.TextMatrix(r1, 1).toInt(), k2 = grid.TextMatrix(r2, 1).toInt();
            iCmp = static_cast<short>(k1 < k2 ? -1 : (k1 > k2 ? 1 : 0));
        });
        grid.SetRow(1);
        grid.SetRowSel(c.rows);
        grid.SetSort(FlexGrid::SortCustom);
        std::vector<QString> origins;
        for (const auto& e : expected)
            origins.push_back(e.second);
        EXPECT_EQ(Column(grid, 2), origins) << c.name;
    }
}

// The keys are 2, 4 and so on up to 510 in rows 1 to 255, with 101 at the end. It belongs between
// 100 and 102, which is row 51.
TEST_F(SortTest, SortedTableWithOneNewRowCostsAboutOneComparisonPerRow)
{
    // The window sorts its 256-row table after every message.
    const int iRows = 256;
    grid.SetRows(iRows + 1);
    for (int i = 1; i <= iRows; ++i)
        grid.SetTextMatrix(i, 1, QString::number(i < iRows ? i * 2 : 101)); // the last row belongs in the middle
    int iCalls = 0;
    grid.SetCompare([&](long r1, long r2, short& iCmp) {
        ++iCalls;
        const int k1 = grid.TextMatrix(r1, 1).toInt(), k2 = grid.TextMatrix(r2, 1).toInt();
        iCmp = static_cast<short>(k1 < k2 ? -1 : (k1 > k2 ? 1 : 0));
    });
    grid.SetRow(1);
    grid.SetRowSel(iRows);
    grid.SetSort(FlexGrid::SortCustom);
    EXPECT_EQ(grid.TextMatrix(51, 1), "101");
    EXPECT_EQ(grid.TextMatrix(52, 1), "102");
    // Looking at the 255 neighbouring pairs and finding the place of one stray row by halving,
    // about 8 steps for 256 rows, comes to some 263 comparisons, under the limit of 272. Merging
    // 256 rows from scratch takes at least 1024 and would fail.
    EXPECT_LT(iCalls, iRows + 16);
}

// Equal rows keep their order in the descending codes as well: numeric descending gives 10, 9 and
// then B, a and the empty text as they stood, all three counting as 0. By character code "10"
// comes before "9" and "B" before "a"; without case, "a" comes before "B".
TEST_F(SortTest, BuiltInCodesOrderByColumnCol)
{
    struct Case {
        const char* name;
        int code;
        std::vector<QString> expected;
    } cases[] = {
        {"generic ascending: numbers first", FlexGrid::SortGenericAscending, Texts({"9", "10", "", "a", "B"})},
        {"generic descending", FlexGrid::SortGenericDescending, Texts({"B", "a", "", "10", "9"})},
        {"numeric ascending, text counts 0", FlexGrid::SortNumericAscending, Texts({"B", "a", "", "9", "10"})},
        {"numeric descending", FlexGrid::SortNumericDescending, Texts({"10", "9", "B", "a", ""})},
        {"no case ascending", FlexGrid::SortStringNoCaseAscending, Texts({"", "10", "9", "a", "B"})},
        {"no case descending", FlexGrid::SortStringNoCaseDescending, Texts({"B", "a", "9", "10", ""})},
        {"by character code", FlexGrid::SortStringAscending, Texts({"", "10", "9", "B", "a"})},
        {"by character code descending", FlexGrid::SortStringDescending, Texts({"a", "B", "9", "10", ""})},
        {"custom without callback does nothing", FlexGrid::SortCustom, Texts({"10", "9", "B", "a", ""})},
    };
    for (const auto& c : cases) {
        // Each code starts from the same unsorted rows, so the last case, which has no callback,
        // must find exactly this order again.
        SetUpRows({"10", "9", "B", "a", ""});
        grid.SetRow(1);
        grid.SetRowSel(5);
        grid.SetCol(1);
        grid.SetSort(c.code);
        EXPECT_EQ(Column(grid, 1), c.expected) << c.name;
    }
}

// Heights move with their rows: once row 2 is gone, the hidden row 3 is row 2, which is row 1 for
// the view.
TEST_F(FlexGridTest, RemoveItem)
{
    Fill(grid, 5, 2);
    grid.SetRowHeight(3, 0);
    // Watches from here on, so the rows added by Fill are not counted. The model must report the
    // removal as one.
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    grid.RemoveItem(2);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(Column(grid, 1), Texts({"1,1", "3,1", "4,1"}));
    EXPECT_EQ(grid.RowHeight(2), 0); // the hidden row moved up with its cells
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model()->rowCount(), 3);
    EXPECT_TRUE(grid.View()->isRowHidden(1));

    // Neither of these calls may change anything: row 0 is fixed and row 99 does not exist.
    grid.RemoveItem(0);  // the header stays
    grid.RemoveItem(99); // out of range
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(0, 1), "0,1");
}

// Every signal by which a view learns of a change.
class ModelSignals {
public:
    // Counting starts with construction, so it has to be made after the grid is filled or the
    // filling would be counted too.
    explicit ModelSignals(QAbstractItemModel* m)
        : dataChanged(m, &QAbstractItemModel::dataChanged), headerChanged(m, &QAbstractItemModel::headerDataChanged),
          reset(m, &QAbstractItemModel::modelReset), layout(m, &QAbstractItemModel::layoutChanged),
          rowsInserted(m, &QAbstractItemModel::rowsInserted), rowsRemoved(m, &QAbstractItemModel::rowsRemoved),
          columnsInserted(m, &QAbstractItemModel::columnsInserted),
          columnsRemoved(m, &QAbstractItemModel::columnsRemoved)
    {}
    // Used next to the count of a single signal: when both are 1, that signal was the only one
    // sent. The sum is cast because the type of count depends on the Qt version.
    int Total() const
    {
        return int(dataChanged.count() + headerChanged.count() + reset.count() + layout.count() + rowsInserted.count()
                   + rowsRemoved.count() + columnsInserted.count() + columnsRemoved.count());
    }
    QSignalSpy dataChanged, headerChanged, reset, layout, rowsInserted, rowsRemoved, columnsInserted, columnsRemoved;
};

// The first half shows that the view hears of nothing while redraw is off, the second that it then
// gets everything in one reset.
TEST_F(FlexGridTest, RedrawOffSendsNothingAndOnSendsOne)
{
    Fill(grid, 4, 3);
    // Says that the lower row belongs after the higher one, which turns the selected rows upside
    // down.
    grid.SetCompare([&](long r1, long r2, short& iCmp) { iCmp = r1 < r2 ? 1 : -1; }); // reverses
    ModelSignals spy(model());

    grid.SetRedraw(false);
    grid.SetTextMatrix(1, 1, "cell");
    grid.SetTextMatrix(0, 1, "header");
    // Two rows are added and one is removed, which leaves 4 data rows instead of 3. This change of
    // shape is why a reset is expected below.
    grid.SetRows(6);
    grid.RemoveItem(5);
    grid.SetRow(1);
    grid.SetRowSel(4);
    grid.SetSort(FlexGrid::SortCustom);
    grid.SetColWidth(2, 0);
    // This comes after the sort, so it hides the row that stands at 2 by then, view row 1.
    grid.SetRowHeight(2, 0);
    grid.SetColAlignment(1, FlexGrid::AlignCenterCenter);
    grid.SetMergeCells(FlexGrid::MergeFree);
    grid.SetMergeCol(1, true);
    EXPECT_EQ(spy.Total(), 0);
    EXPECT_EQ(model()->rowCount(), 3); // the view still sees the old shape
    EXPECT_FALSE(grid.View()->isColumnHidden(2));
    EXPECT_FALSE(grid.View()->isRowHidden(1));

    grid.SetRedraw(true);
    // Turning redraw on is followed by Flush so that the waiting change is delivered before the
    // counts are read.
    grid.Flush();

    EXPECT_EQ(spy.reset.count(), 1);
    EXPECT_EQ(spy.Total(), 1);
    EXPECT_EQ(model()->rowCount(), 4);
    // "cell" was put into row 1 of 4, so after the reversal it is in row 4, model row 3.
    EXPECT_EQ(model()->index(3, 1).data().toString(), "cell"); // reversed by the sort
    EXPECT_TRUE(grid.View()->isColumnHidden(2));
    EXPECT_TRUE(grid.View()->isRowHidden(1));
}

// The counterpart of the reset: the number of rows ends where it began, so the view only needs to
// be told that cells have changed.
TEST_F(FlexGridTest, RedrawOnAfterCellChangesSendsOneDataChanged)
{
    Fill(grid, 4, 3);
    ModelSignals spy(model());
    grid.SetRedraw(false);
    grid.SetTextMatrix(1, 1, "a");
    grid.SetTextMatrix(3, 2, "b");
    grid.SetRows(5);
    grid.RemoveItem(4); // same shape again
    grid.SetRedraw(true);
    grid.Flush();
    EXPECT_EQ(spy.dataChanged.count(), 1);
    EXPECT_EQ(spy.Total(), 1);

    grid.SetRedraw(true); // already on: nothing more
    grid.Flush();
    EXPECT_EQ(spy.Total(), 1);

    // With redraw on, a cell change names just that cell.
    grid.SetTextMatrix(2, 1, "c");
    ASSERT_EQ(spy.dataChanged.count(), 2);
    const auto args = spy.dataChanged.takeLast();
    EXPECT_EQ(args.at(0).toModelIndex(), model()->index(1, 1));
    EXPECT_EQ(args.at(1).toModelIndex(), model()->index(1, 1));
}

TEST_F(FlexGridTest, MergingSpansEqualNeighboursOfMergeColumns)
{
    // Counted in grid rows, so the first data row is 1. The comparison operator is what lets two
    // vectors of spans be compared.
    struct Span {
        long row, rows; // grid row of the first cell
        bool operator==(const Span& o) const { return row == o.row && rows == o.rows; }
    };
    // Merge mode 0 is off, 1 joins equal neighbours, and 3 does so only where the column to the
    // left is equal too: with X Y Y beside A A A, only rows 2 and 3 join. Hidden rows at either
    // end of a run are cut off, while one in the middle stays in the span.
    struct Case {
        const char* name;
        int merge;
        std::vector<QString> left, texts; // columns 0 and 1 of the data rows
        std::vector<long> hidden;         // grid rows of height 0
        std::vector<Span> expected;
    } cases[] = {
        {"equal neighbours merge", 1, {}, Texts({"A", "A", "A", "B", "B"}), {}, {{1, 3}, {4, 2}}},
        {"same text apart does not", 1, {}, Texts({"A", "B", "A"}), {}, {}},
        {"empty cells never merge", 1, {}, Texts({"", "", "A"}), {}, {}},
        {"merging off", 0, {}, Texts({"A", "A"}), {}, {}},
        {"hidden first row is left out", 1, {}, Texts({"A", "A", "A"}), {1}, {{2, 2}}},
        {"hidden last row is left out", 1, {}, Texts({"A", "A", "A"}), {3}, {{1, 2}}},
        {"hidden row inside stays in", 1, {}, Texts({"A", "A", "A"}), {2}, {{1, 3}}},
        {"one shown row is no span", 1, {}, Texts({"A", "A"}), {2}, {}},
        {"free merging ignores the left column", 1, Texts({"X", "Y", "Y"}), Texts({"A", "A", "A"}), {}, {{1, 3}}},
        {"restricted by the left column", 3, Texts({"X", "Y", "Y"}), Texts({"A", "A", "A"}), {}, {{2, 2}}},
    };
    for (const auto& c : cases) {
        QWidget parent;
        FlexGrid g(&parent);
        g.SetRows(static_cast<long>(c.texts.size()) + 1);
        g.SetCols(3);
        g.SetMergeCells(c.merge);
        g.SetMergeCol(1, true);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const long r = static_cast<long>(i) + 1;
            // Cases that do not care about the left column give no texts for it, and its cells are
            // then empty.
            g.SetTextMatrix(r, 0, i < c.left.size() ? c.left[i] : QString());
            g.SetTextMatrix(r, 1, c.texts[i]);
            g.SetTextMatrix(r, 2, c.texts[i]); // same texts, but not a merge column
        }
        for (long r : c.hidden)
            g.SetRowHeight(r, 0);

        std::vector<Span> spans;
        const int rows = g.View()->model()->rowCount();
        // Jumps from one block to the next. A cell that is not merged has a span of 1, and the max
        // keeps the loop moving whatever the view answers.
        for (int r = 0; r < rows;) {
            const int n = g.View()->rowSpan(r, 1);
            // A span of 1 is no merging, so it is not recorded; r + 1 turns the view's row into
            // the grid's.
            if (n > 1)
                spans.push_back({r + 1, n});
            r += std::max(1, n);
        }
        EXPECT_TRUE(spans == c.expected) << c.name;
        // Column 2 has the same texts but was not named in SetMergeCol, so nothing may join there.
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(g.View()->rowSpan(r, 2), 1) << c.name;
    }
}

// Changing the middle one of three equal texts breaks up the whole block, because neither pair of
// neighbours is equal any more. With redraw off, the view keeps its old spans until Flush.
TEST_F(FlexGridTest, MergedSpansFollowTextsAndRedraw)
{
    grid.SetRows(4);
    grid.SetMergeCells(FlexGrid::MergeFree);
    grid.SetMergeCol(1, true);
    for (long r = 1; r < 4; ++r)
        grid.SetTextMatrix(r, 1, "211000002");
    EXPECT_EQ(grid.View()->rowSpan(0, 1), 3);
    grid.SetTextMatrix(2, 1, "209000001");
    EXPECT_EQ(grid.View()->rowSpan(0, 1), 1);

    grid.SetRedraw(false);
    grid.SetTextMatrix(2, 1, "211000002");
    EXPECT_EQ(grid.View()->rowSpan(0, 1), 1);
    grid.SetRedraw(true);
    grid.Flush();
    EXPECT_EQ(grid.View()->rowSpan(0, 1), 3);
}

// Columns of the viewport holding pixels darker than the background: drawn text.
int DarkPixels(const QImage& image, int iLeft, int iRight)
{
    // The column limits are cut to the image, so a block partly outside it can be asked for. Text
    // counts as dark below a grey value of 128, which needs a light background.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, iLeft); x < std::min(image.width(), iRight); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST_F(FlexGridTest, AMergedBlockDrawsItsTextInTheRowsInView)
{
    // One station's 60 rows merge into one MMSI block; only the first few are in view.
    grid.SetRows(61);
    grid.SetCols(2);
    grid.SetColWidth(0, 900);
    grid.SetColWidth(1, 1500);
    grid.SetMergeCells(FlexGrid::MergeFree);
    grid.SetMergeCol(1, true);
    for (long r = 1; r < 61; ++r)
        grid.SetTextMatrix(r, 1, "211000002");
    // Grid lines could be dark as well and would be counted as text.
    grid.View()->setShowGrid(false);
    grid.Move(0, 0, 3000, 1500);
    host.resize(400, 300);
    host.show();
    // The view needs its final layout before positions are read and pixels grabbed, so waiting
    // changes are flushed and events handled first.
    grid.Flush();
    QCoreApplication::processEvents();
    QTableView* view = grid.View();
    ASSERT_GT(view->rowSpan(0, 1), 50);
    const int iLeft = view->columnViewportPosition(1);
    const int iRight = iLeft + view->columnWidth(1);
    // A text drawn once for the whole block would be in view at one of these three places at most,
    // while each of them must show it.
    for (int iScroll : {0, view->verticalScrollBar()->maximum() / 2, view->verticalScrollBar()->maximum()}) {
        view->verticalScrollBar()->setValue(iScroll);
        QCoreApplication::processEvents();
        const QImage image = view->viewport()->grab().toImage();
        EXPECT_GT(DarkPixels(image, iLeft, iRight), 20) << "scrolled to " << iScroll;
    }
}

// A size of 0 hides, and any other size shows again. On the grid's side the hidden cells still
// have their texts.
TEST_F(FlexGridTest, ZeroSizesHideColumnsAndRows)
{
    Fill(grid, 4, 4);
    grid.SetColWidth(0, 600);
    grid.SetColWidth(1, 0);
    grid.SetColWidth(2, 1500);
    grid.SetRowHeight(1, 0);
    grid.SetRowHeight(2, 480);
    QTableView* view = grid.View();
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(2));
    EXPECT_EQ(view->columnWidth(2), TwipsToPixels(1500));
    EXPECT_TRUE(view->isRowHidden(0));
    EXPECT_EQ(view->rowHeight(1), TwipsToPixels(480));
    // Row 0 is not a row of the view, so its height has to turn up as the header's height.
    EXPECT_EQ(view->horizontalHeader()->sizeHint().height(), TwipsToPixels(grid.RowHeight(0)));
    EXPECT_EQ(grid.TextMatrix(1, 1), "1,1"); // hidden cells keep their texts

    // Positions: a hidden column or row lies where the next one starts.
    EXPECT_EQ(grid.ColPos(0), 0);
    // Positions are whole pixels turned back into twips, so they need not equal the sum of the
    // widths that were set.
    EXPECT_EQ(grid.ColPos(1), PixelsToTwips(TwipsToPixels(600)));
    EXPECT_EQ(grid.ColPos(2), grid.ColPos(1));
    // Each width is rounded to pixels before adding, as the view does. Adding the twips first
    // could end up a pixel away from the column on the screen.
    EXPECT_EQ(grid.ColPos(3), PixelsToTwips(TwipsToPixels(600) + TwipsToPixels(1500)));
    EXPECT_EQ(grid.RowPos(0), 0);
    EXPECT_EQ(grid.RowPos(1), PixelsToTwips(TwipsToPixels(grid.RowHeight(0))));
    EXPECT_EQ(grid.RowPos(2), grid.RowPos(1));
    EXPECT_EQ(grid.RowPos(3), PixelsToTwips(TwipsToPixels(grid.RowHeight(0)) + TwipsToPixels(480)));

    grid.SetColWidth(1, 900);
    grid.SetRowHeight(1, grid.RowHeight(0));
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_EQ(view->columnWidth(1), TwipsToPixels(900));
    EXPECT_FALSE(view->isRowHidden(0));
}

class MouseTest : public FlexGridTest {
protected:
    // 30 rows do not fit into the 200 pixels, so the tests can scroll. The wait at the end makes
    // sure that the window is on the screen before mouse events are sent; if it fails, the test
    // body is not run.
    void SetUp() override
    {
        host.resize(500, 300);
        grid.Move(0, 0, PixelsToTwips(400), PixelsToTwips(200));
        Fill(grid, 30, 3);
        grid.SetColWidth(0, 1500);
        grid.SetColWidth(1, 1500);
        grid.SetColWidth(2, 1500);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // A point inside cell (lRow, lCol), in the coordinates of the widget that shows it.
    QPoint Inside(long lRow, long lCol) const
    {
        // Grid positions count from the corner inside the view's frame, hence the contentsRect
        // offset. The few pixels added keep the point off the cell's edge. As RowPos follows the
        // scroll bar, a point has to be asked for again after scrolling.
        QTableView* view = grid.View();
        const QPoint inGrid(TwipsToPixels(grid.ColPos(lCol)) + 5, TwipsToPixels(grid.RowPos(lRow)) + 3);
        QWidget* target = lRow == 0 ? view->horizontalHeader()->viewport() : view->viewport();
        return target->mapFrom(view, inGrid + view->contentsRect().topLeft());
    }
};

TEST_F(MouseTest, MouseRowAndColFollowTheMouse)
{
    QSignalSpy moves(&grid, &FlexGrid::MouseMove);
    QWidget* cells = grid.View()->viewport();
    QWidget* header = grid.View()->horizontalHeader()->viewport();

    // Row 0 is shown by the header, a different widget from the cells, so each case names the one
    // that gets the event. A point one column's width past the last column still has a row but
    // gives column -1.
    struct Case {
        const char* name;
        QWidget* target;
        QPoint pos;
        long row, col;
    } cases[] = {
        {"data cell", cells, Inside(2, 1), 2, 1},
        {"first column", cells, Inside(1, 0), 1, 0},
        {"header cell", header, Inside(0, 2), 0, 2},
        {"right of the last column", cells, Inside(1, 2) + QPoint(TwipsToPixels(1500), 0), 1, -1},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(c.target, c.pos);
        EXPECT_EQ(grid.MouseRow(), c.row) << c.name;
        EXPECT_EQ(grid.MouseCol(), c.col) << c.name;
    }
    ASSERT_GE(moves.count(), 1);
    const auto last = moves.takeLast();
    // The last move was that of cases[3]. Arguments 2 and 3 of the signal are its x and y in
    // twips, counted from the same corner as ColPos and RowPos.
    const QPoint gridPixel = cells->mapTo(grid.View(), cases[3].pos) - grid.View()->contentsRect().topLeft();
    EXPECT_DOUBLE_EQ(last.at(2).toDouble(), PixelsToTwips(gridPixel.x()));
    EXPECT_DOUBLE_EQ(last.at(3).toDouble(), PixelsToTwips(gridPixel.y()));

    // Scrolled: the header stays, the data rows move up under it.
    const double dRow5 = grid.RowPos(5);
    grid.View()->verticalScrollBar()->setValue(10);
    EXPECT_EQ(grid.RowPos(0), 0);
    // The scroll bar counts pixels, so a value of 10 moves the row up by 10 pixels.
    EXPECT_EQ(grid.RowPos(5), PixelsToTwips(TwipsToPixels(dRow5) - 10));
    QTest::mouseMove(cells, Inside(5, 1));
    EXPECT_EQ(grid.MouseRow(), 5);
}

// Compares the grid's own positions with visualRect, the view's answer for the same cell, so the
// two sums check each other.
TEST_F(MouseTest, PositionsMatchWhatTheViewShows)
{
    QTableView* view = grid.View();
    // The hidden row and the changed width come before some of the cells checked below, so a
    // position that ignored them would be off.
    grid.SetRowHeight(3, 0);
    grid.SetColWidth(1, 900);
    for (int iScroll : {0, 25}) {
        view->verticalScrollBar()->setValue(iScroll);
        // Row 3 is left out because it is hidden and has no rectangle to compare.
        for (long r : {1L, 2L, 4L, 9L}) {
            for (long c : {0L, 2L}) {
                const QRect rect = view->visualRect(view->model()->index(static_cast<int>(r) - 1, static_cast<int>(c)));
                const QPoint shown = view->viewport()->mapTo(view, rect.topLeft()) - view->contentsRect().topLeft();
                EXPECT_EQ(shown, QPoint(TwipsToPixels(grid.ColPos(c)), TwipsToPixels(grid.RowPos(r))))
                    << "row " << r << " col " << c << " scroll " << iScroll;
            }
        }
    }
    // The header must lie exactly in the corner and be as high as row 0, or the positions of all
    // the rows below it would be shifted.
    const QPoint header = view->horizontalHeader()->mapTo(view, QPoint(0, 0)) - view->contentsRect().topLeft();
    EXPECT_EQ(header, QPoint(0, 0));
    EXPECT_EQ(view->horizontalHeader()->height(), TwipsToPixels(grid.RowHeight(0)));
}

TEST_F(MouseTest, TipFollowsTheTipText)
{
    QWidget* cells = grid.View()->viewport();
    grid.SetToolTipText("Channel Id");
    // The event is made by hand, as a real tip would only appear after the mouse had rested for a
    // while.
    QHelpEvent hover(QEvent::ToolTip, Inside(2, 1), cells->mapToGlobal(Inside(2, 1)));
    QApplication::sendEvent(cells, &hover);
    EXPECT_EQ(QToolTip::text(), "Channel Id");
    // The window changes the tip as the mouse moves: empty first, then the new one.
    grid.SetToolTipText("");
    grid.SetToolTipText("Time (hh:mm:ss)");
    // No second hover is sent: the tip already on the screen must take over the new text, even
    // though it was set to empty in between.
    EXPECT_EQ(QToolTip::text(), "Time (hh:mm:ss)");
    // The tip belongs to the whole application and would otherwise still be showing in the next
    // test.
    QToolTip::hideText();
}

// Both kinds of click must set the mouse cell, since whoever handles the signal asks the grid
// where it happened. A single click also makes that cell the current one.
TEST_F(MouseTest, ClickAndDoubleClick)
{
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    QSignalSpy doubles(&grid, &FlexGrid::DblClick);
    QWidget* cells = grid.View()->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, Inside(3, 1));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.MouseRow(), 3);
    EXPECT_EQ(grid.MouseCol(), 1);
    EXPECT_EQ(grid.Row(), 3); // the clicked cell becomes current
    EXPECT_EQ(grid.Col(), 1);
    // A double click is made up of several presses and releases, so the count of single clicks is
    // not looked at again after it.
    QTest::mouseDClick(cells, Qt::LeftButton, {}, Inside(4, 1));
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(grid.MouseRow(), 4);
}

} // namespace
