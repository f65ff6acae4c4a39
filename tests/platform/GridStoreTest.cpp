/*
 * Checks the grid's cell store by itself, with no view attached. Tests change a store and read
 * back its cells, and many also check how the change is reported: without a listener the store
 * gathers a range of changed rows and some flags until ClearChanges empties them, and with one it
 * calls the listener and gathers nothing. Reuse of a removed row's storage is tested by filling a
 * row before removing it. A long random run compares the store with a simple table after each
 * step, and the last test follows the stamp that tells whether the arrangement of rows has
 * changed.
 */
#include "platform/GridStore.h"

#include "PrintQt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using platform::GridChanges;
using platform::GridListener;
using platform::GridStore;

namespace {

// A row added later must report kRowHeight again, whatever height was set on the row whose storage
// it takes.
constexpr double kColWidth = 1000, kRowHeight = 250;

// Built from two numbers, so that texts made from different pairs differ: Id(12, 3) is "12,3".
QString Id(long lRow, long lCol) { return QString("%1,%2").arg(lRow).arg(lCol); }

// Every call a listener gets, as text.
class Recorder : public GridListener {
public:
    // Kept in order of arrival, so one comparison checks the calls, their order and that there are
    // no extra ones.
    std::vector<std::string> calls;
    void CellChanged(long lRow, long lCol, bool bSpans) override
    {
        // The suffix appears only when the flag is set, which lets the expected list tell a write
        // that may alter merged runs from one that does not.
        Add("cell " + std::to_string(lRow) + "," + std::to_string(lCol) + (bSpans ? " spans" : ""));
    }
    void ColumnChanged(long lCol) override { Add("column " + std::to_string(lCol)); }
    void RowsChanged(long lFirst, long lLast) override
    {
        Add("rows " + std::to_string(lFirst) + "-" + std::to_string(lLast));
    }
    void RowCountChanged(long lOldRows, long lOldHeaderRows) override
    {
        Add("count from " + std::to_string(lOldRows) + " header " + std::to_string(lOldHeaderRows));
    }
    void RowRemoved(long lRow) override { Add("removed " + std::to_string(lRow)); }
    void ShapeChanged() override { Add("shape"); }
    void ColWidthChanged(long lCol) override { Add("width " + std::to_string(lCol)); }
    void RowHeightChanged(long lRow) override { Add("height " + std::to_string(lRow)); }
    void SpansChanged() override { Add("spans"); }
    void Cleared() override { Add("cleared"); }

private:
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

// Changes join into one range from the lowest to the highest changed row, which grows until
// ClearChanges empties it.
TEST(GridStore, WithoutAListenerRecordsOnlyTheExtentOfTheChanges)
{
    GridStore store(6, 3, kColWidth, kRowHeight);
    EXPECT_FALSE(store.Changes().Any());

    store.SetText(4, 1, "a");
    store.SetText(2, 2, "b");
    // Row 3 lies inside the range 2 to 4 left by the two texts, so neither end may move.
    store.SetCellAlignment(3, 0, GridStore::AlignRightCenter);
    EXPECT_EQ(store.Changes().lFirstRow, 2);
    EXPECT_EQ(store.Changes().lLastRow, 4);
    EXPECT_FALSE(store.Changes().bHeader);
    EXPECT_FALSE(store.Changes().bLayout);

    store.ClearChanges();
    store.SetText(4, 1, "a"); // unchanged
    store.SetText(9, 1, "x"); // out of range
    // Cells start without bold, so this too writes what is already there.
    store.SetCellBold(1, 1, false);
    EXPECT_FALSE(store.Changes().Any());

    // Row 0 is the header and has a flag of its own; it must not count among the changed rows.
    store.SetText(0, 1, "header");
    EXPECT_TRUE(store.Changes().bHeader);
    EXPECT_FALSE(store.Changes().Rows());

    // A write to a merging column may change the merged runs; a move changes the order.
    store.ClearChanges();
    store.SetMergeCells(GridStore::MergeFree);
    store.SetMergeCol(2, true);
    // Drops whatever the merge settings recorded, so the flag checked below can only come from the
    // write.
    store.ClearChanges();
    store.SetText(5, 2, "m");
    EXPECT_TRUE(store.Changes().bLayout);
    store.ClearChanges();
    // Moving row 5 to 1 shifts rows 1 to 4 down by one, so the range covers both ends and the rows
    // between.
    store.MoveRow(5, 1);
    EXPECT_EQ(store.Changes().lFirstRow, 1);
    EXPECT_EQ(store.Changes().lLastRow, 5);
    EXPECT_TRUE(store.Changes().bLayout);
}

// Each setter called here yields exactly one listener call, so the expected list reads in step
// with the code above it.
TEST(GridStore, AListenerIsToldOfEachChangeAndNothingIsRecorded)
{
    GridStore store(4, 3, kColWidth, kRowHeight);
    Recorder recorder;
    store.SetListener(&recorder);
    store.SetMergeCells(GridStore::MergeRestrictColumns);
    store.SetMergeCol(2, true);
    // Column 1 does not merge itself, but under MergeRestrictColumns the runs of column 2 depend
    // on the cells to their left, so this write is reported with spans.
    store.SetText(2, 1, "left of a merging column");
    // A header cell is reported without spans, even in the merging column.
    store.SetText(0, 2, "header");
    store.SetCellBold(3, 0, true);
    store.SetColAlignment(1, GridStore::AlignCenterCenter);
    // The call carries the counts from before the change, 4 rows and 1 header row, not the new 6.
    store.SetRows(6);
    store.RemoveRow(2);
    store.MoveRow(4, 1);
    store.SetRowHeight(1, 0);
    store.SetColWidth(0, 0);
    store.SetCols(4);
    store.Clear();
    const std::vector<std::string> expected{
        "spans",     "spans",    "cell 2,1 spans", "cell 0,2", "cell 3,0", "column 1", "count from 4 header 1",
        "removed 2", "rows 1-4", "height 1",       "width 0",  "shape",    "cleared",
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_FALSE(store.Changes().Any());
}

TEST(GridStore, ARowAddedAfterARemovalStartsEmpty)
{
    // A removed row's storage serves the next row added: nothing of its cells may show.
    GridStore store(4, 3, kColWidth, kRowHeight);
    for (long c = 0; c < 3; ++c) {
        store.SetText(2, c, "12.5 kn");
        store.SetCellAlignment(2, c, GridStore::AlignRightCenter);
        store.SetCellBold(2, c, true);
        // The number is read before the removal on purpose: a value remembered with the cell would
        // then show up at the check for 0 below.
        EXPECT_EQ(store.Number(2, c), 12.5);
    }
    store.SetRowHeight(2, 0);
    store.RemoveRow(2);
    store.SetCols(5); // the kept row grows with the store
    store.SetRows(4);
    // Covers the two columns added after the removal as well, which the kept row did not have when
    // it was taken out.
    for (long c = 0; c < 5; ++c) {
        EXPECT_TRUE(store.Text(3, c).isEmpty()) << c;
        EXPECT_EQ(store.CellAlignment(3, c), GridStore::AlignGeneral) << c;
        EXPECT_FALSE(store.CellBold(3, c)) << c;
        EXPECT_EQ(store.Number(3, c), 0) << c;
    }
    EXPECT_EQ(store.RowHeight(3), kRowHeight);

    // The same through shrinking and growing at the end.
    store.SetText(3, 4, "gone");
    // Drops rows 2 and 3, so the text in the last cell must not come back when row 3 is added
    // again.
    store.SetRows(2);
    store.SetRows(4);
    EXPECT_TRUE(store.Text(3, 4).isEmpty());
}

// A number's cell holds its decimal whether the cell was empty (a fresh row or one that took
// a removed row's storage) or held a text, and is a change only when its text changes.
TEST(GridStore, IntegerCellsHoldTheirDecimals)
{
    GridStore store(3, 2, kColWidth, kRowHeight);
    store.SetInteger(1, 0, 42);
    EXPECT_EQ(store.Text(1, 0), "42");
    // This is -(2^53 + 1), which a double cannot hold exactly; a path through double would end in
    // 992 instead of 993.
    store.SetInteger(1, 0, -9007199254740993LL);
    EXPECT_EQ(store.Text(1, 0), "-9007199254740993");
    store.SetInteger(1, 1, 7);
    EXPECT_EQ(store.Number(1, 1), 7);
    // The number 7 has just been read, so the checks below also cover a cell whose number is
    // already known.
    store.ClearChanges();
    store.SetInteger(1, 1, 7);
    EXPECT_FALSE(store.Changes().Any()) << "the same number again changes nothing";
    store.SetInteger(1, 1, 70);
    EXPECT_EQ(store.Number(1, 1), 70) << "the number is read again";

    store.RemoveRow(1); // its storage serves the next row
    store.SetRows(3);
    EXPECT_TRUE(store.Text(2, 1).isEmpty());
    store.ClearChanges();
    // Row 2 now has storage that held 70; the text and the number must both be the new ones, and
    // the range must cover this row alone.
    store.SetInteger(2, 1, 123456789);
    EXPECT_EQ(store.Text(2, 1), "123456789");
    EXPECT_EQ(store.Changes().lFirstRow, 2);
    EXPECT_EQ(store.Changes().lLastRow, 2);
    EXPECT_EQ(store.Number(2, 1), 123456789);
    store.SetInteger(5, 1, 1); // out of range: nothing
    EXPECT_EQ(store.Rows(), 3);
}

// The store against a plain table of texts and heights through a long run of random row
// operations: rows keep their cells and heights wherever they move.
TEST(GridStore, RowOperationsMatchAPlainTable)
{
    constexpr long kCols = 4;
    GridStore store(1, kCols, kColWidth, kRowHeight);
    struct PlainRow {
        std::vector<QString> texts;
        double dHeight;
    };
    std::vector<PlainRow> plain{{std::vector<QString>(kCols), kRowHeight}};
    // A fixed seed gives the same sequence on each run, so a step named in a failure can be
    // reached again.
    std::mt19937 random(7);
    int iNext = 0;
    for (int step = 0; step < 3000; ++step) {
        const long lRows = store.Rows();
        // Picks a row from lFrom to lRows - 1. It needs lRows above lFrom, or the remainder would
        // be taken by 0, hence the checks on lRows before pick(1).
        const auto pick = [&](long lFrom) {
            return lFrom + static_cast<long>(random() % static_cast<unsigned>(lRows - lFrom));
        };
        // Two of the seven choices add a row and two drop one, so the count wanders; it never
        // falls below 1, as row 0 is neither removed nor moved.
        switch (random() % 7) {
        case 0:
        case 1: { // append a row and write some of its cells
            store.SetRows(lRows + 1);
            plain.push_back({std::vector<QString>(kCols), kRowHeight});
            for (long c = 0; c < kCols; ++c) {
                if (random() % 2) {
                    // iNext never repeats, so no two written cells share a text and any mix-up of
                    // rows is seen. The new row's index is the old count, lRows.
                    const QString s = Id(iNext++, c);
                    store.SetText(lRows, c, s);
                    plain.back().texts[static_cast<size_t>(c)] = s;
                }
            }
            break;
        }
        case 2:
            if (lRows > 1) {
                const long r = pick(1);
                store.RemoveRow(r);
                plain.erase(plain.begin() + r);
            }
            break;
        case 3:
            if (lRows > 1) {
                const long lFrom = pick(1), lTo = pick(1);
                // lTo is the place the row has once it has moved, which is why the table erases
                // first and then inserts: in rows 0 1 2 3 4, moving 1 to 3 gives 0 2 3 1 4.
                store.MoveRow(lFrom, lTo);
                PlainRow moved = plain[static_cast<size_t>(lFrom)];
                plain.erase(plain.begin() + lFrom);
                plain.insert(plain.begin() + lTo, moved);
            }
            break;
        case 4: {
            const long r = pick(0);
            const double dHeight = (random() % 3) * 100.0;
            store.SetRowHeight(r, dHeight);
            plain[static_cast<size_t>(r)].dHeight = dHeight;
            break;
        }
        case 5:
            if (lRows > 2) {
                // The oldest row going while the newest takes its place: the two operations
                // on a twin store record the same changes.
                const long lRemove = 1 + static_cast<long>(random() % static_cast<unsigned>(lRows - 2));
                const long lTo = 1 + static_cast<long>(random() % static_cast<unsigned>(lRows - 2));
                // One column is enough, since only the range of rows is compared.
                GridStore twin(lRows, 1, kColWidth, kRowHeight);
                twin.ClearChanges();
                twin.RemoveRow(lRemove);
                twin.MoveRow(twin.Rows() - 1, lTo);
                // With no listener the changes of earlier steps are still gathered here and would
                // widen the range.
                store.ClearChanges();
                // Leaves one row fewer: with rows 0 to 5, removing 2 and placing the last at 1
                // gives 0 5 1 3 4.
                store.RemoveRowPlaceLast(lRemove, lTo);
                EXPECT_EQ(store.Changes().lFirstRow, twin.Changes().lFirstRow) << "step " << step;
                EXPECT_EQ(store.Changes().lLastRow, twin.Changes().lLastRow) << "step " << step;
                EXPECT_TRUE(store.Changes().bLayout);
                plain.erase(plain.begin() + lRemove);
                PlainRow moved = plain.back();
                plain.pop_back();
                plain.insert(plain.begin() + lTo, moved);
            }
            break;
        default:
            if (lRows > 40) { // shrink from the end now and then
                store.SetRows(20);
                plain.resize(20);
            }
            break;
        }
        ASSERT_EQ(store.Rows(), static_cast<long>(plain.size())) << "step " << step;
        // The whole store is compared after each step, so a fault shows at the operation that
        // caused it, and ASSERT ends the test there.
        for (long r = 0; r < store.Rows(); ++r) {
            ASSERT_EQ(store.RowHeight(r), plain[static_cast<size_t>(r)].dHeight) << "step " << step << " row " << r;
            for (long c = 0; c < kCols; ++c)
                ASSERT_EQ(store.Text(r, c), plain[static_cast<size_t>(r)].texts[static_cast<size_t>(c)])
                    << "step " << step << " cell " << r << "," << c;
        }
    }
}

TEST(GridStore, RowLayoutStampFollowsRowsButNotCells)
{
    GridStore store(5, 2, kColWidth, kRowHeight);
    unsigned uStamp = store.RowLayoutStamp();
    // Compares with the stamp of the previous call and keeps the new one, so each check covers
    // only the operations since the last check.
    const auto changed = [&] {
        const bool b = store.RowLayoutStamp() != uStamp;
        uStamp = store.RowLayoutStamp();
        return b;
    };
    store.SetText(2, 1, "text");
    store.SetCellBold(2, 1, true);
    // A column's width leaves the rows where they are, unlike a row's height below.
    store.SetColWidth(1, 0);
    EXPECT_FALSE(changed());
    store.SetRowHeight(3, 0);
    EXPECT_TRUE(changed());
    store.MoveRow(3, 1);
    EXPECT_TRUE(changed());
    store.RemoveRow(4);
    EXPECT_TRUE(changed());
    store.SetRows(8);
    EXPECT_TRUE(changed());
    // No row moves or changes height here, yet the number of fixed rows counts as part of the
    // layout.
    store.SetFixedRows(0);
    EXPECT_TRUE(changed());
}

} // namespace
