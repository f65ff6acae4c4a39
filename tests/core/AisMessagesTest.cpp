/*
 * Checks the texts and grid rows derived from an AIS message id. Tables of cases go through
 * MessageName and AisHeaderLine, then MessageGridRow and the reporting rate table are held against
 * the rows a grid has. The tests share no state, and the streamed id or case name tells which
 * entry failed.
 */
#include "core/AisMessages.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include <set>

namespace {

// The last four ids have no name and give the bare number, so an unknown or negative id still
// yields a text.
TEST(AisMessages, Names)
{
    struct Case {
        int id;
        const char* expected;
    } cases[] = {
        {1, "1=Position Scheduled"},
        {2, "2=Position Assigned"},
        {3, "3=Position Response"},
        {4, "4=Base Station Report"},
        {5, "5=Ship Static and Voyage"},
        {11, "11=UTC/Date Response"},
        {15, "15=Interrogation"},
        {18, "18=Class B Standard Position"},
        {19, "19=Class B Extended Position"},
        {20, "20=Data Link Management"},
        {21, "21=Aids-to-Navigation"},
        {24, "24=Class B Static Data"},
        {6, "6"},
        {0, "0"},
        {63, "63"},
        {-3, "-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::MessageName(c.id), c.expected) << c.id;
}

// Id 24 has a name in MessageName, yet its header ends after the MMSI just like that of the
// nameless 6.
TEST(AisMessages, HeaderLine)
{
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 3));
    struct Case {
        const char* name;
        int id;
        const char* expected;
    } cases[] = {
        {"position report named", 1, "Time=09:05:03, Ch=B, Id=1, MMSI=477553000, Position Scheduled"},
        {"static data named", 5, "Time=09:05:03, Ch=B, Id=5, MMSI=477553000, Ship Static and Voyage"},
        {"class B named", 19, "Time=09:05:03, Ch=B, Id=19, MMSI=477553000, Class B Extended Position"},
        {"named type not in header", 24, "Time=09:05:03, Ch=B, Id=24, MMSI=477553000"},
        {"unnamed type", 6, "Time=09:05:03, Ch=B, Id=6, MMSI=477553000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::AisHeaderLine(t, u"B", c.id, 477553000), c.expected) << c.name;
}

// Ids 1 to 32 are their own row; -1 stands for no row.
TEST(AisMessages, GridRowOfAnId)
{
    EXPECT_EQ(core::MessageGridRow(1), 1);
    EXPECT_EQ(core::MessageGridRow(32), 32);
    for (int id : {0, 33, 34, 63, -1})
        EXPECT_EQ(core::MessageGridRow(id), -1) << id;
}

TEST(AisMessages, ReportingRateRowsLeaveTheSeparatorsEmpty)
{
    std::set<int> rows;
    for (const auto& r : core::kReportingRateRows) {
        EXPECT_TRUE(r.iRow >= 0 && r.iRow < core::kReportingRateGridRows) << r.iRow;
        // insert().second is false when the row is already in the set.
        EXPECT_TRUE(rows.insert(r.iRow).second) << "row written twice: " << r.iRow;
    }
    // Rows 2, 9 and 12 are the gaps.
    EXPECT_EQ(rows, (std::set<int>{0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 13}));
}

} // namespace
