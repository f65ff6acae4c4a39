// The playback file's reader on its own: lines split from blocks of the file wherever a
// block ends, the bytes taken, over-long lines, comments, and record stamps.
#include "recording/PlaybackReader.h"

#include "support/CaseName.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using recording::PlaybackReader;
using Read = PlaybackReader::Read;

// Drives PlaybackReader directly, without the form. A test writes a file or a pipe, opens it as
// plain sentences or as stamped record lines, and calls Next until it reports the end or a bad
// stamp; Sentence, Stamp, Pos and LineNumber then describe the line just read. ReadAll turns such
// a run into a list of texts, so that whole files can be compared in a table. The block size
// matters because lines must come out the same wherever a block is cut.
constexpr qsizetype kBlock = PlaybackReader::kBlock;
const QByteArray kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QByteArray kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";

// The entry of ReadAll for a line.
QString L(const QByteArray& sentence) { return "Line " + QString::fromLatin1(sentence); }

class PlaybackReaderTest : public ::testing::Test {
public:
    // Declared before the reader and therefore destroyed after it, so the folder outlives the
    // reader.
    QTemporaryDir dir;
    PlaybackReader reader;

    QString WriteFile(const QByteArray& bytes)
    {
        const QString path = dir.filePath("play.txt");
        // The file is closed when f goes out of scope at the return, so the reader finds it
        // complete.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // What each Next gives up to the end or a stop: "Line <sentence>", "TooLong", ...
    QStringList ReadAll()
    {
        QStringList out;
        for (;;) {
            // An over-long line is noted and reading goes on; the end, an error and a bad stamp
            // finish the list. The sentence is copied into the list before the next call moves the
            // reader on.
            const Read r = reader.Next();
            switch (r) {
            case Read::Line: out << L(reader.Sentence().toByteArray()); continue;
            case Read::TooLong: out << "TooLong"; continue;
            case Read::End: return out;
            case Read::Error: out << "Error"; return out;
            case Read::BadStamp:
                out << QString("BadStamp %1 \"%2\"").arg(reader.LineNumber()).arg(reader.StampText());
                return out;
            }
        }
    }
};

// Every place a block can end: inside a line kept whole, inside an over-long line, on a CR
// whose LF starts the next block, on the LF. Each line is read whole, and the bytes taken
// after it are those up to and including its line end.
TEST_F(PlaybackReaderTest, LinesAreWholeWhereverABlockEnds)
{
    const struct {
        const char* name;
        QByteArray eol;
    } ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto& e : ends) {
        // The first line is a filler whose length moves the block's end through the file byte by
        // byte. The sentences have at most 47 characters, so three with their line ends take at
        // most 147 bytes. With CR LF the shortest filler gives a file of kBlock - 8 bytes, which
        // fits in one block; the longest puts the cut inside the filler itself.
        for (qsizetype pad = kBlock - 3 * (kVdm.size() + 2) - 2; pad <= kBlock + 2; ++pad) {
            SCOPED_TRACE(testing::Message() << e.name << ", first line of " << pad);
            QByteArray file = QByteArray(pad, '#') + e.eol;
            // Entry 0 is the offset after the filler, entry i + 1 the offset after sentence i.
            std::vector<qint64> lineEnds = {file.size()};
            for (const QByteArray& s : {kVdm, kGll, kVdm}) {
                file += s + e.eol;
                lineEnds.push_back(file.size());
            }
            // The same reader is opened again and again without a Close, so Open has to start
            // position and line number afresh; the final count of 4 would show a leftover.
            ASSERT_TRUE(reader.Open(WriteFile(file), true, nullptr));
            EXPECT_EQ(reader.Size(), file.size());
            // The filler starts with "#" but is longer than a line may be, so it is reported and
            // not passed over as a comment.
            EXPECT_EQ(reader.Next(), Read::TooLong);
            EXPECT_EQ(reader.Pos(), lineEnds[0]);
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(reader.Next(), Read::Line);
                EXPECT_EQ(reader.Sentence().toByteArray(), i == 1 ? kGll : kVdm);
                EXPECT_EQ(reader.Pos(), lineEnds[size_t(i) + 1]);
            }
            EXPECT_EQ(reader.Next(), Read::End);
            EXPECT_EQ(reader.LineNumber(), 4);
        }
    }
}

struct LinesCase {
    const char* name;
    // True for a file of bare sentences, false for record lines that start with a stamp.
    bool bNmea;
    QByteArray file;
    // The texts ReadAll gives, in file order.
    QStringList read;
};
class Lines : public PlaybackReaderTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(Lines, Case)
{
    const LinesCase& c = GetParam();
    ASSERT_TRUE(reader.Open(WriteFile(c.file), c.bNmea, nullptr));
    EXPECT_EQ(ReadAll(), c.read);
}

const QByteArray kStamp = "12/17/2006 22:54:44 ";
const QByteArray kLongest(1023, 'x');
const LinesCase kLinesCases[] = {
    {"an empty file", true, "", {}},
    {"a last line without a line end", true, kVdm + "\r\n" + kGll, {L(kVdm), L(kGll)}},
    {"a CR at the end of the file", true, kGll + "\r", {L(kGll)}},
    {"CR CR LF: an empty line between", true, kGll + "\r\r\n" + kVdm, {L(kGll), L(""), L(kVdm)}},
    {"comments are passed over", true, "# harbour\n" + kVdm + "\n#\n", {L(kVdm)}},
    {"an over-long comment is over-long", true, "#" + kLongest + "\n" + kVdm, {"TooLong", L(kVdm)}},
    {"a sentence of 1,023 characters", true, kLongest + "\n", {L(kLongest)}},
    {"a sentence of 1,024 characters", true, kLongest + "x\n" + kGll, {"TooLong", L(kGll)}},
    {"megabytes without a line end", true, QByteArray(3 << 20, 'x'), {"TooLong"}},
    {"a record sentence of 1,023 characters", false, kStamp + kLongest + "\n", {L(kLongest)}},
    {"a record sentence of 1,024 characters", false, kStamp + kLongest + "x\n" + kStamp + kGll, {"TooLong", L(kGll)}},
    {"a record line of a stamp alone", false, kStamp.left(19) + "\n" + kStamp + kGll, {L(""), L(kGll)}},
    {"an empty record line before the first stamp plays", false, "\n" + kStamp + kGll, {L(""), L(kGll)}},
    {"a record line without a stamp", false, kStamp + kGll + "\n$GPGLL\n", {L(kGll), "BadStamp 2 \"$GPGLL\""}},
    {"a NUL byte in a stamp",
     false,
     QByteArray("12/17/2006 22:5\0:44 ", 20) + kGll,
     {"BadStamp 1 \"12/17/2006 22:5" + QString(QChar(0)) + ":44\""}},
    {"a comment in a record file is no stamp", false, "# harbour\n", {"BadStamp 1 \"# harbour\""}},
    // "# From: " and five and a half Cyrillic letters make 19 bytes: the sixth is kept whole.
    {"a UTF-8 line is shown as UTF-8",
     false,
     "# From: \xd0\x9c\xd1\x83\xd1\x80\xd0\xbc\xd0\xb0\xd0\xbd\xd1\x81\n",
     {QString::fromUtf8("BadStamp 1 \"# From: \xd0\x9c\xd1\x83\xd1\x80\xd0\xbc\xd0\xb0\xd0\xbd\"")}},
    {"any other line one character a byte",
     false,
     "# caf\xe9 \x85\n",
     {"BadStamp 1 \"# caf" + QString(QChar(0xe9)) + " " + QString(QChar(0x85)) + "\""}},
};
INSTANTIATE_TEST_SUITE_P(PlaybackReader, Lines, ::testing::ValuesIn(kLinesCases), testsupport::NamedCase());

// Each record line carries the stamp it was written with; a new stamp text is read anew.
TEST_F(PlaybackReaderTest, RecordLinesCarryTheirStamps)
{
    // The first stamp comes twice, then one a second later, then one in another year, so a stamp
    // carried over from the line before would show. 01/02/2007 is 2 January, month first.
    const QByteArray file = kStamp + kGll + "\r\n" + kStamp + kVdm + "\r\n" + "12/17/2006 22:54:45 " + kGll + "\r\n"
                            + "01/02/2007 03:04:05 " + kVdm;
    ASSERT_TRUE(reader.Open(WriteFile(file), false, nullptr));
    const QDateTime first(QDate(2006, 12, 17), QTime(22, 54, 44));
    const std::pair<QByteArray, QDateTime> expected[] = {
        {kGll, first}, {kVdm, first}, {kGll, first.addSecs(1)}, {kVdm, QDateTime(QDate(2007, 1, 2), QTime(3, 4, 5))}};
    for (const auto& [sentence, stamp] : expected) {
        ASSERT_EQ(reader.Next(), Read::Line);
        EXPECT_EQ(reader.Sentence().toByteArray(), sentence);
        EXPECT_EQ(reader.Stamp(), stamp);
    }
    EXPECT_EQ(reader.Next(), Read::End);
}

// A pipe has no size; its end is a read that gives nothing. Lines cut across its writes
// come whole.
TEST_F(PlaybackReaderTest, APipeIsReadToItsEnd)
{
    const QString path = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    const QByteArray bytes = kVdm + "\r\n" + kGll + "\r\n" + QByteArray(2 * kBlock, 'x') + "\n" + kVdm;
    // Opening a pipe for reading waits for a writer and the other way round, so the writing needs
    // its own thread. It writes 1,000 bytes at a time, the last piece shorter, and closing its end
    // is what lets the reader see the end of the data.
    std::thread writer([&] {
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY);
        for (qsizetype i = 0; i < bytes.size(); i += 1000)
            if (::write(fd, bytes.constData() + i, size_t(std::min<qsizetype>(1000, bytes.size() - i))) < 0)
                break;
        ::close(fd);
    });
    // Nothing is asserted until the thread is joined: an early return would destroy a thread still
    // running, which ends the whole program.
    const bool bOpen = reader.Open(path, true, nullptr);
    const QStringList read = bOpen ? ReadAll() : QStringList();
    writer.join();
    ASSERT_TRUE(bOpen);
    EXPECT_EQ(reader.Size(), 0);
    // The last sentence has no line end and is completed by the end of the pipe.
    EXPECT_EQ(read, QStringList({L(kVdm), L(kGll), "TooLong", L(kVdm)}));
}

TEST_F(PlaybackReaderTest, OpenFailsWithTheReasonAndCloseEndsTheFile)
{
    QString sError;
    // This call asks for the reason; the tests that do not need it pass nullptr.
    EXPECT_FALSE(reader.Open(dir.filePath("missing.txt"), false, &sError));
    EXPECT_FALSE(sError.isEmpty());
    EXPECT_FALSE(reader.IsOpen());

    // The reader is usable again after a failed Open.
    ASSERT_TRUE(reader.Open(WriteFile(kVdm + "\n" + kGll + "\n"), true, nullptr));
    EXPECT_EQ(reader.Next(), Read::Line);
    // Closed with the second sentence unread: the next call must give the end and not a line left
    // over in the block.
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Next(), Read::End);
}

} // namespace
