// The receiver's command queue on its own: whole commands in order, the ones asked for
// during a send behind it, and a failed write that drops what waits.
#include "receiver/CommandQueue.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The wire as the queue writes it: each character with its port, a '|' for each pause.
class CommandQueueTest : public ::testing::Test {
public:
    receiver::CommandQueue queue;
    QString wire;
    int iFailAt = -1; // the write with this number (0 = first) fails
    int iWrites = 0;
    // Runs at the pause after the write with this number, as the event loop would run a click.
    int iPauseAction = -1;
    std::function<void()> pauseAction;

    bool Send(short iPort, const QString& sLine)
    {
        return queue.Send(
            iPort, sLine,
            [this](short iCommandPort, QChar c) {
                if (iWrites++ == iFailAt)
                    return false;
                wire += QString::number(iCommandPort) + c;
                return true;
            },
            [this] {
                wire += '|';
                if (iWrites - 1 == iPauseAction && pauseAction)
                    pauseAction();
            });
    }
};

TEST_F(CommandQueueTest, EachCharacterIsFollowedByAPause)
{
    EXPECT_TRUE(Send(1, "ab"));
    EXPECT_TRUE(Send(0, "c"));
    EXPECT_EQ(wire, "1a|1b|0c|");
    EXPECT_FALSE(queue.Sending());
}

// Commands asked for during a send go out after it, whole and in the order asked, each
// on its own port; the calls that queued them return at once.
TEST_F(CommandQueueTest, CommandsAskedForDuringASendFollowIt)
{
    QStringList during;
    iPauseAction = 0;
    pauseAction = [&] {
        EXPECT_TRUE(queue.Sending());
        EXPECT_TRUE(Send(1, "xy"));
        EXPECT_TRUE(Send(0, "z"));
        during << wire;
        EXPECT_EQ(queue.Waiting(), 2u);
    };
    EXPECT_TRUE(Send(0, "abc"));
    EXPECT_EQ(during, QStringList{"0a|"});
    EXPECT_EQ(wire, "0a|0b|0c|1x|1y|0z|");
    EXPECT_FALSE(queue.Sending());
    EXPECT_EQ(queue.Waiting(), 0u);
}

// A failed write ends the send at once: no pause after it, the rest of the command and the
// commands waiting are never written, and the next command is sent afresh.
TEST_F(CommandQueueTest, AFailedWriteDropsWhatWaits)
{
    iPauseAction = 0;
    pauseAction = [&] { EXPECT_TRUE(Send(0, "later")); };
    iFailAt = 1;
    EXPECT_FALSE(Send(0, "abc"));
    EXPECT_EQ(wire, "0a|");
    EXPECT_FALSE(queue.Sending());
    EXPECT_EQ(queue.Waiting(), 0u);

    wire.clear();
    pauseAction = nullptr;
    EXPECT_TRUE(Send(1, "ok"));
    EXPECT_EQ(wire, "1o|1k|");
}

} // namespace
