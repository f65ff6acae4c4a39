// The record writer's thread on its own: order, the last sync, and a failed write.
#include "recording/RecordWriter.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <mutex>

namespace {

// Notes what the writer asks of it; the write of line iFailAt (1 = first) fails.
class NotingSink : public recording::RecordSink {
public:
    // Shared, because the writer owns the sink while the test still reads the notes. The mutex is
    // needed since the sink is called on the writer's thread.
    struct Log {
        std::mutex mutex;
        QStringList ops;
    };
    // With iFailAt 0 no write fails, as the count is already 1 at the first comparison.
    NotingSink(std::shared_ptr<Log> log, int iFailAt) : m_log(std::move(log)), m_iFailAt(iFailAt) {}
    QString Write(const QByteArray& line) override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        // Only this one write fails and it is not noted. A writer that carried on would leave
        // later lines in ops.
        if (++m_iWrites == m_iFailAt)
            return QStringLiteral("No space left on device");
        m_log->ops << QString::fromLatin1(line);
        return {};
    }
    QString Sync() override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->ops << QStringLiteral("sync");
        return {};
    }

private:
    std::shared_ptr<Log> m_log;
    int m_iFailAt;
    int m_iWrites = 0;
};

TEST(RecordWriter, WritesInOrderAndSyncsAtTheEnd)
{
    auto log = std::make_shared<NotingSink::Log>();
    std::atomic<int> stops{0};
    // Room for 1000 lines, so none of the 200 can be refused for a full queue.
    recording::RecordWriter writer(std::make_unique<NotingSink>(log, 0), 1000, [&] { ++stops; });
    QStringList lines;
    for (int i = 0; i < 200; ++i) {
        lines << QStringLiteral("line %1\r\n").arg(i);
        ASSERT_TRUE(writer.Append(lines.last().toLatin1()));
    }
    // After this the notes are read without the lock, which relies on the writer's thread being
    // done.
    writer.Finish();
    EXPECT_FALSE(writer.Append("late\r\n"));
    QStringList written = log->ops;
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.last(), "sync");
    // Syncs may also come between lines; only the last one has a fixed place.
    written.removeAll("sync");
    EXPECT_EQ(written, lines);
    EXPECT_EQ(writer.Accepted(), 200);
    EXPECT_TRUE(writer.Fault().isEmpty());
    EXPECT_EQ(stops.load(), 0);
}

TEST(RecordWriter, AFailedWriteStopsItOnce)
{
    auto log = std::make_shared<NotingSink::Log>();
    std::atomic<int> stops{0};
    recording::RecordWriter writer(std::make_unique<NotingSink>(log, 3), 1000, [&] { ++stops; });
    for (int i = 0; i < 5; ++i)
        writer.Append(QByteArray("line ") + QByteArray::number(i) + "\r\n");
    writer.Finish();
    EXPECT_EQ(writer.Fault(), "No space left on device");
    // One call for the fault, and none added by Finish.
    EXPECT_EQ(stops.load(), 1);
    EXPECT_FALSE(writer.Append("after\r\n"));
    QStringList written = log->ops;
    written.removeAll("sync");
    EXPECT_EQ(written, QStringList({"line 0\r\n", "line 1\r\n"}));
}

} // namespace
