// The log append on its own: a line given as text and one made only when read settle the
// same way (101 lines, the newest current, highlighted as asked), and an observer sees
// every line as text the moment it is appended.
#include "platform/LogWriter.h"
#include "platform/ListBox.h"
#include "support/CaseName.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LogWriterCase {
    const char* name;
    bool bLazy;     // appended as a LazyLine
    bool bObserved; // an observer is set
    bool bMulti;    // a list of many selected lines; else a highlighted line is the only one
};

class LogWriterTest : public ::testing::TestWithParam<LogWriterCase> {
protected:
    QWidget page;
    platform::ListBox list{&page, GetParam().bMulti};
    platform::LogWriter logs;
};

TEST_P(LogWriterTest, SettlesAt101LinesWithTheNewestCurrent)
{
    const LogWriterCase& c = GetParam();
    QStringList seen;
    std::vector<bool> seenChecked;
    if (c.bObserved)
        logs.m_logObserver = [&](const platform::ListBox& l, const QString& sLine, bool bChecked) {
            EXPECT_EQ(&l, &list);
            seen << sLine;
            seenChecked.push_back(bChecked);
        };
    // Line i is highlighted when i is even.
    for (int i = 1; i <= 103; ++i) {
        const bool bChecked = i % 2 == 0;
        if (c.bLazy) {
            platform::LazyLine line;
            line.Make = platform::LazyLine::Joined;
            line.sLatin1A = "line ";
            line.sA = QString::number(i);
            logs.Append(list, std::move(line), bChecked);
        } else {
            logs.Append(list, QStringLiteral("line %1").arg(i), bChecked);
        }
    }

    ASSERT_EQ(list.ListCount(), 101);
    EXPECT_EQ(list.List(0), "line 3");
    EXPECT_EQ(list.List(100), "line 103");
    EXPECT_EQ(list.ListIndex(), 100);
    for (int i = 0; i < list.ListCount(); ++i)
        EXPECT_EQ(list.Selected(i), c.bMulti ? (i + 3) % 2 == 0 : i == 99) << i;

    if (c.bObserved) {
        ASSERT_EQ(seen.size(), 103);
        EXPECT_EQ(seen.first(), "line 1");
        EXPECT_EQ(seen.last(), "line 103");
        EXPECT_FALSE(seenChecked[0]);
        EXPECT_TRUE(seenChecked[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(LogWriter, LogWriterTest,
                         ::testing::Values(LogWriterCase{"Text", false, false, true},
                                           LogWriterCase{"Lazy", true, false, true},
                                           LogWriterCase{"TextObserved", false, true, true},
                                           LogWriterCase{"LazyObserved", true, true, true},
                                           LogWriterCase{"TextSingle", false, false, false},
                                           LogWriterCase{"LazySingle", true, false, false}),
                         testsupport::NamedCase());

} // namespace
