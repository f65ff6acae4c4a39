// The target table's row index and station index on their own, without a window.
#include "targets/TargetRows.h"
#include "targets/TargetStations.h"

#include "support/CaseName.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using targets::TargetRows;
using targets::TargetStations;

// Shared by both key tests: lKey is the expected number, or the constant that stands for a text
// without one.
struct KeyCase {
    const char* name;
    const char* sText;
    qint64 lKey;
};

class TargetRowsTimeKey : public ::testing::TestWithParam<KeyCase> {};

// The key is the six digits read as one number: 13:05:59 gives 13 * 10000 + 5 * 100 + 59 = 130559.
// Midnight gives 0, so 0 is a real time and cannot mark a missing one.
TEST_P(TargetRowsTimeKey, ReadsOnlyTwoDigitFields)
{
    EXPECT_EQ(TargetRows::TimeKey(QString::fromLatin1(GetParam().sText)), GetParam().lKey);
}

INSTANTIATE_TEST_SUITE_P(Texts, TargetRowsTimeKey,
                         ::testing::Values(KeyCase{"midnight", "00:00:00", 0}, KeyCase{"afternoon", "13:05:59", 130559},
                                           KeyCase{"short", "1:05:59", TargetRows::kNoTime},
                                           KeyCase{"other separator", "13.05.59", TargetRows::kNoTime},
                                           KeyCase{"letter", "13:0x:59", TargetRows::kNoTime},
                                           KeyCase{"empty", "", TargetRows::kNoTime}),
                         testsupport::NamedCase());

// A fixture type of its own, since the cases are bound to the type and the two key functions need
// different ones.
class TargetRowsMmsiKey : public ::testing::TestWithParam<KeyCase> {};

// A text that a lenient parser would turn into a number must still give kMmsiText if printing that
// number would not give the same text back: "+5" and " 5" are not "5".
TEST_P(TargetRowsMmsiKey, IsTheNumberOnlyForItsOwnDecimal)
{
    EXPECT_EQ(TargetRows::MmsiKey(QString::fromLatin1(GetParam().sText)), GetParam().lKey);
}

INSTANTIATE_TEST_SUITE_P(Texts, TargetRowsMmsiKey,
                         ::testing::Values(KeyCase{"decimal", "211129800", 211129800},
                                           KeyCase{"leading zero", "0211129800", TargetRows::kMmsiText},
                                           KeyCase{"plus sign", "+5", TargetRows::kMmsiText},
                                           KeyCase{"blank", " 5", TargetRows::kMmsiText},
                                           KeyCase{"empty", "", TargetRows::kMmsiText}),
                         testsupport::NamedCase());

// Any time key order matches the order of the texts.
TEST(TargetRows, TimeKeysOrderAsTheirTexts)
{
    // 99:99:99 is no time of day, yet it has to sort after 23:59:59 as its text does. Each text
    // also meets itself, where neither side may be less.
    const char* const texts[] = {"00:00:00", "00:00:59", "00:01:00", "09:59:59", "10:00:00", "23:59:59", "99:99:99"};
    for (const char* a : texts)
        for (const char* b : texts)
            EXPECT_EQ(TargetRows::TimeKey(QString::fromLatin1(a)) < TargetRows::TimeKey(QString::fromLatin1(b)),
                      QString::fromLatin1(a) < QString::fromLatin1(b))
                << a << " " << b;
}

// The index against a plain vector of rows, through what the table does to its grid:
// rows appended with rising numbers, the oldest removed, rows moved, now and then a row
// removed out of turn.
TEST(TargetRows, FollowsAppendsRemovalsAndMovesOfTheGrid)
{
    TargetRows index;
    EXPECT_FALSE(index.Valid()) << "not valid before it is told of a grid";
    index.Reset();
    EXPECT_TRUE(index.Valid());
    // Element 0 stands for the header row, so grid row r is model[r] and both counts include the
    // header.
    std::vector<TargetRows::Row> model{TargetRows::Row{}};
    // A fixed seed and a plain modulo give the same steps on every run; the standard distributions
    // may differ between libraries.
    std::mt19937 random(7);
    auto draw = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Rises with each append and is never used twice, so the numbers in the model are distinct and
    // lNext itself is always still unknown to the index.
    qint32 lNext = 1;
    bool bOutOfTurn = false;
    for (int step = 0; step < 3000; ++step) {
        const int iRows = static_cast<int>(model.size());
        // Out of 20 draws, 0 to 8 append, 9 to 16 move and 17 to 19 remove, so the table grows
        // over time. With fewer than 3 rows, header included, it appends whatever was drawn; this
        // keeps the ranges passed to draw() above zero.
        const int iWhat = draw(20);
        if (step == 1000) {
            // One row out of turn: the numbers have a gap until the oldest reach it.
            const qint32 lRow = 1 + draw(iRows - 1);
            index.Remove(lRow);
            model.erase(model.begin() + lRow);
            // Removing the lowest or highest number would leave no gap, so the flag records
            // whether this draw made one.
            bOutOfTurn = !index.Consecutive();
        } else if (iWhat < 9 || iRows < 3) {
            const TargetRows::Row row{lNext++, 200000000 + draw(5), draw(240000)};
            index.Append(row);
            model.push_back(row);
        } else if (iWhat < 17) {
            // The target row counts after the row was taken out: with rows a b c d, Move(1, 3)
            // gives b c a d.
            const qint32 lFrom = 1 + draw(iRows - 1), lTo = 1 + draw(iRows - 1);
            index.Move(lFrom, lTo);
            const TargetRows::Row row = model[static_cast<size_t>(lFrom)];
            model.erase(model.begin() + lFrom);
            model.insert(model.begin() + lTo, row);
        } else {
            // The oldest, as trimming does; or, when it is not the last row, the oldest going
            // while the last row takes a place.
            const auto oldest = std::min_element(model.begin() + 1, model.end(),
                                                 [](const auto& a, const auto& b) { return a.lMessage < b.lMessage; });
            // Moves shuffle the rows, so the oldest message can be in any row below the header.
            const qint32 lRow = static_cast<qint32>(oldest - model.begin());
            if (iWhat == 19 && lRow < iRows - 1) {
                // Two rows are out when the last one is placed, which leaves iRows - 2 with the
                // header. Places 1 to iRows - 2 are therefore valid, the highest being the end.
                const qint32 lTo = 1 + draw(iRows - 2);
                index.RemovePlaceLast(lRow, lTo);
                model.erase(model.begin() + lRow);
                const TargetRows::Row row = model.back();
                model.pop_back();
                model.insert(model.begin() + lTo, row);
            } else {
                index.Remove(lRow);
                model.erase(model.begin() + lRow);
            }
        }

        // The whole index is compared after every step, so a failure names the step that broke it.
        ASSERT_EQ(index.Count(), static_cast<qint32>(model.size())) << "step " << step;
        std::vector<qint32> numbers;
        for (qint32 r = 1; r < index.Count(); ++r) {
            const TargetRows::Row row = index.At(r);
            const TargetRows::Row& want = model[static_cast<size_t>(r)];
            ASSERT_EQ(row.lMessage, want.lMessage) << "step " << step << " row " << r;
            ASSERT_EQ(row.lMmsi, want.lMmsi) << "step " << step << " row " << r;
            ASSERT_EQ(row.iTime, want.iTime) << "step " << step << " row " << r;
            ASSERT_EQ(index.Find(want.lMessage), r) << "step " << step;
            numbers.push_back(want.lMessage);
        }
        ASSERT_EQ(index.Find(lNext), -1);
        ASSERT_EQ(index.Find(0), -1) << "the header row is not a message's";
        std::sort(numbers.begin(), numbers.end());
        // Distinct numbers have no gap when their span equals their count: 4, 5, 6 span 3 and are
        // 3, while 4, 6 span 3 but are 2.
        const bool bConsecutive =
            numbers.empty() || numbers.back() - numbers.front() + 1 == static_cast<int>(numbers.size());
        ASSERT_EQ(index.Consecutive(), bConsecutive) << "step " << step;
        if (!numbers.empty()) {
            ASSERT_EQ(index.Lowest(), numbers.front()) << "step " << step;
        }
    }
    // Without this check the run could pass without ever having had a gap to recover from.
    EXPECT_TRUE(bOutOfTurn) << "the removal out of turn left a gap";
    EXPECT_TRUE(index.Consecutive()) << "the oldest removed past the gap";
}

TEST(TargetRows, ConsecutiveNumbersAreReadFromAnAssignedGrid)
{
    TargetRows index;
    // Row order does not matter here: 7, 5, 6 run from 5 to 7 without a gap.
    index.Assign({TargetRows::Row{}, TargetRows::Row{7}, TargetRows::Row{5}, TargetRows::Row{6}});
    EXPECT_TRUE(index.Consecutive());
    EXPECT_EQ(index.Lowest(), 5);
    EXPECT_EQ(index.Sorted(), 0) << "no order is known of rows read from a grid";
    // The span is 7 - 5 + 1 = 3 and there are 3 rows, so comparing span and count alone would miss
    // the repeated 5.
    index.Assign({TargetRows::Row{}, TargetRows::Row{7}, TargetRows::Row{5}, TargetRows::Row{5}});
    EXPECT_FALSE(index.Consecutive()) << "a number twice";
    index.Assign({TargetRows::Row{}, TargetRows::Row{7}, TargetRows::Row{5}});
    EXPECT_FALSE(index.Consecutive()) << "a gap";
    // The rows now hold 7, 5, 6, which has no gap, but an append does not bring the answer back.
    // The removal of row 1 below does, leaving 5 and 6.
    index.Append(TargetRows::Row{6});
    EXPECT_FALSE(index.Consecutive()) << "known again only from the rows themselves";
    index.Remove(1);
    EXPECT_TRUE(index.Consecutive());
    EXPECT_EQ(index.Lowest(), 5);
    index.Invalidate();
    EXPECT_FALSE(index.Valid());
}

TEST(TargetRows, SortedRowsFollowRemovalsAndKeyChanges)
{
    TargetRows index;
    index.Reset();
    for (qint32 m = 1; m <= 6; ++m)
        index.Append(TargetRows::Row{m});
    // Sorted() is the length of the sorted run from row 1 down; here rows 1 to 5 are in it and row
    // 6 is not.
    index.SetSorted(5);
    EXPECT_TRUE(index.KnownBefore(2, 5));
    EXPECT_FALSE(index.KnownBefore(5, 2)) << "only the upper row is known to go first";
    EXPECT_FALSE(index.KnownBefore(2, 6)) << "row 6 is not among the sorted rows";
    index.Remove(6);
    EXPECT_EQ(index.Sorted(), 5) << "a row below the sorted ones";
    index.Remove(2);
    EXPECT_EQ(index.Sorted(), 4);
    index.Unsort(5);
    EXPECT_EQ(index.Sorted(), 4) << "a row below the sorted ones";
    // A changed key in row 3 ends the run just above it, so rows 1 and 2 remain.
    index.Unsort(3);
    EXPECT_EQ(index.Sorted(), 2);
    index.SetSorted(3);
    // The count falls by the sorted row that went, 3 - 1 = 2, and does not rise for the row put in
    // at place 2.
    index.RemovePlaceLast(1, 2);
    EXPECT_EQ(index.Sorted(), 2) << "a sorted row went";
    index.RemovePlaceLast(3, 1);
    EXPECT_EQ(index.Sorted(), 2) << "a row below the sorted ones went";
}

// A new last row goes after the sorted rows of equal keys, as a stable sort puts it.
TEST(TargetRows, InsertionPlaceIsAfterEqualKeys)
{
    const std::vector<int> keys = {0, 10, 20, 20, 20, 30}; // row 0 is the header
    TargetRows index;
    index.Reset();
    for (size_t r = 1; r < keys.size(); ++r)
        index.Append(TargetRows::Row{static_cast<qint32>(r)});
    // The new row is row 6, below the five sorted ones, and stays there: InsertionPlace only
    // answers and moves nothing, so every key is tried on the same index.
    index.Append(TargetRows::Row{static_cast<qint32>(keys.size())});
    index.SetSorted(static_cast<qint32>(keys.size()) - 1);
    // Key 20 passes the equal rows 2 to 4 and gets place 5, in front of 30. Keys 30 and 40 get 6,
    // the row the new one already has.
    for (const auto& [iNew, lPlace] :
         std::vector<std::pair<int, qint32>>{{5, 1}, {10, 2}, {20, 5}, {25, 5}, {30, 6}, {40, 6}}) {
        std::vector<qint32> asked;
        // The callback tells whether a sorted row must come after the new one; the result is the
        // first row for which it does, or the last row if there is none.
        const qint32 lGot = index.InsertionPlace([&](qint32 lRow) {
            asked.push_back(lRow);
            return keys[static_cast<size_t>(lRow)] > iNew;
        });
        EXPECT_EQ(lGot, lPlace) << "key " << iNew;
        // Row 6 is the new row itself and has no entry in `keys`.
        for (const qint32 lRow : asked)
            EXPECT_TRUE(lRow >= 1 && lRow <= index.Sorted()) << "only sorted rows are asked about";
    }
}

// The station store against a map, through new and known stations in random order, new ones
// taken in as the list takes them.
TEST(TargetStations, FindsKnownStationsAndPlacesNewOnesInOrder)
{
    TargetStations stations;
    // MMSI to the full time last heard, in seconds: day * 86400 + second of the day.
    std::map<qint32, qint64> model;
    std::mt19937 random(3);
    for (int i = 0; i < 5000; ++i) {
        const qint32 lMmsi = 200000000 + static_cast<qint32>(random() % 1500);
        const TargetStations::Place place = stations.Find(lMmsi);
        const auto it = model.lower_bound(lMmsi);
        // The place is the position in MMSI order, for a known station its own and for a new one
        // where it has to go in.
        ASSERT_EQ(place.k, static_cast<size_t>(std::distance(model.begin(), it))) << lMmsi;
        ASSERT_EQ(place.bKnown, it != model.end() && it->first == lMmsi) << lMmsi;
        // Message i: day 2460000 + i / 7, second (i * 37) % 86400 of it.
        const qint32 lDay = 2460000 + i / 7, iTime = (i * 37) % 86400;
        if (place.bKnown) {
            // The argument of Seconds() is the day to use for a station that has none. This one
            // has its own, so the 0 plays no part.
            ASSERT_EQ(place.station.Seconds(0), it->second);
            stations.Heard(place.k, lDay, iTime);
        } else if (i % 2 == 0) {
            stations.Add(place.k, TargetStations::Station{lMmsi, iTime, lDay});
        } else {
            // As the list takes an item: the day is not known then.
            ASSERT_TRUE(stations.Insert(static_cast<int>(place.k), stations.MmsiText(lMmsi), iTime));
            ASSERT_EQ(stations.At(place.k).Seconds(lDay), qint64(lDay) * 86400 + iTime) << "on the day given";
            // Gives the inserted station its day; without it the Seconds(0) checks would count
            // from day 0.
            stations.Heard(place.k, lDay, iTime);
        }
        // For i = 3000 the day is 2460000 + 428 and the second 111000 % 86400 = 24600.
        model[lMmsi] = qint64(lDay) * 86400 + iTime;
    }
    ASSERT_EQ(stations.Count(), static_cast<int>(model.size()));
    int k = 0;
    // The map runs in ascending MMSI order, which is the order the store must have, so k counts
    // along with it.
    for (const auto& [lMmsi, lSeconds] : model) {
        EXPECT_EQ(stations.Text(k), QString::number(lMmsi));
        EXPECT_EQ(stations.Data(k), lSeconds % 86400);
        EXPECT_EQ(stations.At(static_cast<size_t>(k)).Seconds(0), lSeconds);
        ++k;
    }
}

// The station heard longest ago, against a look at every station, through a list held at a
// bound by dropping it: new stations, stations heard again, a second shared by several and
// a clock set back now and then.
TEST(TargetStations, OldestIsTheStationHeardLongestAgo)
{
    TargetStations stations;
    std::mt19937 random(7);
    // Well below the 2000 MMSIs drawn from, so the list fills up and stations have to be dropped.
    constexpr size_t kBound = 700;
    // A station without a day sorts before every station with one; equal times are decided by the
    // lower MMSI.
    const auto order = [](const TargetStations::Station& s) {
        return std::make_pair(s.lDay == TargetStations::kNoDay ? std::numeric_limits<qint64>::min() : s.Seconds(0),
                              s.lMmsi);
    };
    const auto oldest = [&] {
        size_t best = 0;
        for (size_t k = 1; k < stations.Size(); ++k)
            if (order(stations.At(k)) < order(stations.At(best)))
                best = k;
        return best;
    };
    qint64 lNow = qint64(2460000) * 86400 + 86000; // crosses midnight soon
    int iDropped = 0;
    for (int i = 0; i < 12000; ++i) {
        // Steps of 0 to 2 seconds let several stations share a second. When the clock goes back,
        // the oldest is still the lowest stored time, not the first to have arrived.
        lNow += random() % 3;
        if (i % 4000 == 3999)
            lNow -= 1800;
        const qint32 lMmsi = 200000000 + static_cast<qint32>(random() % 2000);
        const qint32 lDay = static_cast<qint32>(lNow / 86400), iTime = static_cast<qint32>(lNow % 86400);
        const TargetStations::Place place = stations.Find(lMmsi);
        if (place.bKnown) {
            stations.Heard(place.k, lDay, iTime);
            continue;
        }
        size_t k = place.k;
        while (stations.Size() >= kBound) {
            const size_t kOldest = stations.Oldest();
            ASSERT_EQ(kOldest, oldest()) << "message " << i;
            stations.Remove(static_cast<int>(kOldest));
            // `k` was found before the removal, so it moves down by one if the dropped station
            // stood before it: k = 10 becomes 9 when station 4 goes and stays 10 when station 10
            // goes.
            k -= kOldest < k ? 1 : 0;
            ++iDropped;
        }
        stations.Add(k, TargetStations::Station{lMmsi, iTime, lDay});
    }
    EXPECT_GT(iDropped, 1000);

    // An item the list took from elsewhere has no day: it goes first; equal times go by MMSI.
    ASSERT_TRUE(stations.Insert(0, QStringLiteral("2570"), 5));
    EXPECT_EQ(stations.Oldest(), 0u);
    stations.Clear();
    // Given out of order on purpose: Find supplies the place that keeps the list sorted by MMSI.
    for (const qint32 lMmsi : {366000001, 211000002, 503000003})
        stations.Add(stations.Find(lMmsi).k, TargetStations::Station{lMmsi, 100, 2460000});
    EXPECT_EQ(stations.At(stations.Oldest()).lMmsi, 211000002);
    // Second 50 is less than 100, but the day counts first, so this station is now the newest. The
    // other two still tie, and 366000001 is the lower.
    stations.Heard(stations.Find(211000002).k, 2460001, 50); // the next day, earlier in it
    EXPECT_EQ(stations.At(stations.Oldest()).lMmsi, 366000001);
}

struct ItemCase {
    const char* name;
    const char* sText;
    bool bTaken;
};

class TargetStationsItem : public ::testing::TestWithParam<ItemCase> {};

// As a list's store: only an MMSI's decimal is an item, and it has no full time yet.
TEST_P(TargetStationsItem, TakesOnlyDecimals)
{
    TargetStations stations;
    // Higher than the MMSI of the accepted case, so index 0 is the right place in order for that
    // one.
    ASSERT_TRUE(stations.Insert(0, QStringLiteral("366000001"), 7));
    const ItemCase& c = GetParam();
    EXPECT_EQ(stations.Insert(0, QString::fromLatin1(c.sText), 40), c.bTaken);
    // A refused item must leave the list as it was.
    ASSERT_EQ(stations.Count(), c.bTaken ? 2 : 1);
    if (c.bTaken) {
        EXPECT_EQ(stations.Text(0), QString::fromLatin1(c.sText));
        EXPECT_EQ(stations.Data(0), 40);
        EXPECT_EQ(stations.At(0).lDay, TargetStations::kNoDay);
        EXPECT_TRUE(stations.Find(QString::fromLatin1(c.sText).toInt()).bKnown);
    }
    // The last station is 366000001 in every case, at index 1 after an accepted item and at index
    // 0 after a refused one.
    stations.SetData(stations.Count() - 1, 9);
    EXPECT_EQ(stations.Data(stations.Count() - 1), 9);
    EXPECT_EQ(stations.Text(stations.Count() - 1), "366000001");
    stations.Remove(0);
    EXPECT_EQ(stations.Count(), c.bTaken ? 1 : 0);
    stations.Clear();
    EXPECT_EQ(stations.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, TargetStationsItem,
                         ::testing::Values(ItemCase{"decimal", "211000002", true},
                                           ItemCase{"leading zero", "0211000002", false},
                                           ItemCase{"not a number", "abc", false}),
                         testsupport::NamedCase());

// Texts kept for recent stations are the texts of those stations, whichever share a slot.
TEST(TargetStations, MmsiTextIsTheDecimalWhateverWasAskedBefore)
{
    const TargetStations stations;
    // The first number comes back after one that is 4096 higher, so a text kept for one and handed
    // out for the other would show. 0 must give "0" even though nothing was asked for it before.
    for (const qint32 lMmsi : {211000002, 211000002 + 4096, 211000002, 5, 5 + 4096 * 3, 0})
        EXPECT_EQ(stations.MmsiText(lMmsi), QString::number(lMmsi));
}

} // namespace
