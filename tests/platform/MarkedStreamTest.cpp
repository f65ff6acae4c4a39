/*
 * Checks the two steps that turn a marked serial byte stream into data and line events.
 * MarkedStreamParser splits the bytes into data, break and error pieces, holding an unfinished
 * mark from one read to the next. LineErrorCounts then decides which event a mark stands for,
 * using the growth of the driver's counters when there are any. Its calls run in a fixed order:
 * Reset with or without a baseline, Update with the new totals, then Classify for each mark.
 */
#include "platform/MarkedStream.h"
#include "platform/SerialComm.h"

#include <gtest/gtest.h>

using platform::comEventBreak;
using platform::comEventFrame;
using platform::comEventOverrun;
using platform::comEventRxOver;
using platform::comEventRxParity;
using platform::LineCounters;
using platform::LineErrorCounts;
using platform::MarkedStreamParser;
using platform::StreamPiece;

namespace {

QByteArray Bytes(const char* p, std::size_t n) { return QByteArray(p, static_cast<qsizetype>(n)); }
// Takes the length from the array size, less the terminator, so NUL bytes inside the literal
// survive; it therefore needs a literal, not a pointer. The octal escapes end after three digits,
// whereas a hex escape would swallow a following letter such as b.
#define B(literal) Bytes(literal, sizeof(literal) - 1)

StreamPiece Data(const QByteArray& bytes) { return {StreamPiece::Data, bytes}; }
StreamPiece Brk() { return {StreamPiece::Break, {}}; }
StreamPiece Err(char c) { return {StreamPiece::Error, QByteArray(1, c)}; }

// Where one read ends is incidental; compare with adjacent data merged.
std::vector<StreamPiece> Merged(const std::vector<StreamPiece>& pieces)
{
    std::vector<StreamPiece> out;
    for (const StreamPiece& p : pieces) {
        if (p.kind == StreamPiece::Data && !out.empty() && out.back().kind == StreamPiece::Data)
            out.back().bytes += p.bytes;
        else
            out.push_back(p);
    }
    return out;
}

// Hex keeps NUL and 0xFF readable in a failure message: the data a, 0xFF, b shows as "Data(61ff62)
// ".
std::string Show(const std::vector<StreamPiece>& pieces)
{
    std::string s;
    for (const StreamPiece& p : pieces) {
        s += p.kind == StreamPiece::Data ? "Data(" : p.kind == StreamPiece::Break ? "Break(" : "Error(";
        s += p.bytes.toHex().toStdString() + ") ";
    }
    return s;
}

TEST(MarkedStreamParser, SplitsDataAndMarks)
{
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<StreamPiece> expected;
    };
    // In the back-to-back case the bytes group as FF FF, FF 00 00 and FF 00 FF: a data byte 0xFF,
    // a break, and an error on byte 0xFF. An 0xFF before any other byte, as in FF 41, stays data
    // along with that byte.
    const Case cases[] = {
        {"plain data", {B("!AIVDM,1\r\n")}, {Data(B("!AIVDM,1\r\n"))}},
        {"doubled 0xFF is one data byte", {B("a\377\377b")}, {Data(B("a\377b"))}},
        {"break between data", {B("a\377\0\0b")}, {Data(B("a")), Brk(), Data(B("b"))}},
        {"error mark drops its byte", {B("ab\377\0Xc\r")}, {Data(B("ab")), Err('X'), Data(B("c\r"))}},
        {"NUL with an error reads as break", {B("\377\0\0")}, {Brk()}},
        {"marks back to back", {B("\377\377\377\0\0\377\0\377")}, {Data(B("\377")), Brk(), Err('\377')}},
        {"0xFF pair split over reads", {B("a\377"), B("\377b")}, {Data(B("a\377b"))}},
        {"break split after 0xFF 0", {B("x\377\0"), B("\0y")}, {Data(B("x")), Brk(), Data(B("y"))}},
        {"error mark in three reads", {B("\377"), B("\0"), B("Z")}, {Err('Z')}},
        {"empty read keeps a held mark", {B("\377"), B(""), B("\0\0")}, {Brk()}},
        {"0xFF then other byte is data", {B("\377A")}, {Data(B("\377A"))}},
    };
    for (const Case& c : cases) {
        // The same parser takes all chunks of a case, since a mark begun in one chunk may end in a
        // later one.
        MarkedStreamParser parser;
        std::vector<StreamPiece> pieces;
        for (const QByteArray& chunk : c.chunks)
            parser.Parse(chunk, &pieces);
        EXPECT_EQ(Show(Merged(pieces)), Show(c.expected)) << c.name;
        EXPECT_FALSE(parser.Holding()) << c.name;
    }
}

TEST(MarkedStreamParser, HoldsAnUnfinishedMarkUntilReset)
{
    MarkedStreamParser parser;
    std::vector<StreamPiece> pieces;
    parser.Parse(B("ab\377\0"), &pieces);
    EXPECT_EQ(Show(pieces), Show({Data(B("ab"))}));
    EXPECT_TRUE(parser.Holding());

    parser.Reset(); // the port was reopened: the next byte is data, not the end of a mark
    pieces.clear();
    // Without the reset this NUL would complete the held 0xFF 0 as a break, leaving only c as
    // data.
    parser.Parse(B("\0c"), &pieces);
    EXPECT_EQ(Show(pieces), Show({Data(B("\0c"))}));
}

TEST(LineErrorCounts, ClassifiesMarksAndReportsOverruns)
{
    LineCounters start;
    start.parity = 0xFFFFFFFFu; // the driver's counter wraps during the session
    // Adds growth to the starting totals in unsigned 32-bit arithmetic: one parity error takes
    // 0xFFFFFFFF to 0, and the difference modulo 2^32 is still 1.
    auto grown = [&](quint32 frame, quint32 parity, quint32 brk, quint32 overrun, quint32 bufOverrun) {
        LineCounters c = start;
        c.frame += frame;
        c.parity += parity;
        c.brk += brk;
        c.overrun += overrun;
        c.bufOverrun += bufOverrun;
        return c;
    };
    using Kind = StreamPiece::Kind;
    struct Case {
        const char* name;
        bool bCounters;
        LineCounters after;
        std::vector<int> expectedUpdate;
        std::vector<Kind> marks;
        std::vector<int> expectedCodes;
    };
    // A Break mark without growth in brk is put down to the framing error instead. Overruns come
    // from Update alone, and a growth of 3 gives one event, not three.
    const Case cases[] = {
        // clang-format off
        {"no counters: framing and break as marked", false, {}, {},
         {StreamPiece::Error, StreamPiece::Break}, {comEventFrame, comEventBreak}},
        {"parity counted once, across the wrap", true, grown(0, 1, 0, 0, 0), {},
         {StreamPiece::Error, StreamPiece::Error}, {comEventRxParity, comEventFrame}},
        {"framing counted", true, grown(1, 0, 0, 0, 0), {}, {StreamPiece::Error}, {comEventFrame}},
        {"overruns leave no mark", true, grown(0, 0, 0, 3, 0), {comEventOverrun}, {}, {}},
        {"buffer overrun", true, grown(0, 0, 0, 0, 1), {comEventRxOver}, {}, {}},
        {"NUL in error is no break", true, grown(1, 0, 0, 0, 0), {}, {StreamPiece::Break}, {comEventFrame}},
        {"a counted break stays a break", true, grown(1, 0, 1, 0, 0), {},
         {StreamPiece::Break, StreamPiece::Error}, {comEventBreak, comEventFrame}},
        // clang-format on
    };
    for (const Case& c : cases) {
        LineErrorCounts counts;
        if (c.bCounters)
            counts.Reset(start);
        else
            counts.Reset();
        EXPECT_EQ(counts.Update(c.after), c.expectedUpdate) << c.name;
        // Unchanged totals must report nothing new, yet the growth found by the first Update has
        // to remain for Classify below.
        EXPECT_EQ(counts.Update(c.after), std::vector<int>()) << c.name << ": reported twice";
        std::vector<int> codes;
        // Order matters because a mark uses up a count: with parity up by one, the first Error
        // gives comEventRxParity and the second comEventFrame.
        for (Kind mark : c.marks)
            codes.push_back(counts.Classify(mark));
        EXPECT_EQ(codes, c.expectedCodes) << c.name;
    }
}

} // namespace
