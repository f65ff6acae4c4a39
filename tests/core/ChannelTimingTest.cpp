#include "core/ChannelTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The design's labels: names 1035 twips wide at tops 0, 480 and 960, 255 high. The
// percentage labels stand 3600 twips further right, so that with a span of 360 s a
// time t lies at 1035 + 10 t.
core::TimingRowPlace Place(double dTop) { return core::TimingRowPlace{0, dTop, 1035, 255, 1035 + 3600}; }
const core::TimingRowPlace kA = Place(0), kB = Place(480), kAlt = Place(960);

std::vector<int> TwipsAt(std::initializer_list<int> seconds)
{
    std::vector<int> x;
    for (int t : seconds)
        x.push_back(1035 + 10 * t);
    return x;
}

TEST(ChannelTiming, DesignValuesGiveHalfOnEveryRow)
{
    const core::TimingDiagram d = core::TimingCompute(u"30", u"36", u"360", kA, kB, kAlt);
    ASSERT_TRUE(d.bValid) << d.sError.toStdString();

    EXPECT_EQ(d.channelA.sPercent, "50%");
    EXPECT_EQ(d.channelB.sPercent, "50%");
    EXPECT_EQ(d.alternate.sPercent, "50%");
    EXPECT_EQ(d.channelA.ticks, TwipsAt({0, 60, 120, 180, 240, 300}));
    EXPECT_EQ(d.channelB.ticks, TwipsAt({30, 90, 150, 210, 270, 330}));
    EXPECT_EQ(d.alternate.ticks, TwipsAt({0, 210, 240, 270, 300, 330}));
    EXPECT_EQ(d.alternate.sExplanation, "Dual Channel, Time Between Messages 30 sec\n"
                                        "Single Ch Fixed, Time Between Messages 60 sec\n"
                                        "Single Ch Alterating, Time Between Messages, Min 30 sec, Max 210 sec");

    // Each fixed row is one rectangle over its whole extent in its colour.
    ASSERT_EQ(d.channelA.rects.size(), 1u);
    const core::TimingRect& a = d.channelA.rects[0];
    EXPECT_EQ(std::vector<int>({a.iX0, a.iY0, a.iX1, a.iY1}), std::vector<int>({1035, 0, 4635, 255}));
    EXPECT_EQ(a.colour, core::kTimingChannelA);
    ASSERT_EQ(d.channelB.rects.size(), 1u);
    EXPECT_EQ(d.channelB.rects[0].colour, core::kTimingChannelB);
    EXPECT_EQ(d.channelB.iY0, 480);
    EXPECT_EQ(d.channelB.iY1, 735);

    // Ten receiver periods of 36 s alternating green and red, edge to edge.
    ASSERT_EQ(d.alternate.rects.size(), 10u);
    for (size_t k = 0; k < d.alternate.rects.size(); ++k) {
        const core::TimingRect& r = d.alternate.rects[k];
        EXPECT_EQ(r.iX0, 1035 + 360 * static_cast<int>(k)) << k;
        EXPECT_EQ(r.iX1, 1035 + 360 * static_cast<int>(k + 1)) << k;
        EXPECT_EQ(r.colour, k % 2 == 0 ? core::kTimingChannelA : core::kTimingChannelB) << k;
        EXPECT_EQ(r.iY0, 960);
        EXPECT_EQ(r.iY1, 1215);
    }
}

TEST(ChannelTiming, AlternatingReceiverCases)
{
    struct Case {
        const char* name;
        const char* tx;
        const char* rc;
        const char* span;
        const char* percentA;
        const char* percentB;
        const char* percentAlt;
        std::vector<double> heard; // seconds
        size_t periods;
        const char* minGap;
        const char* maxGap;
    } cases[] = {
        // clang-format off
        {"receiver follows the transmitter", "30", "30", "360", "50%", "50%", "100%",
         {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}, 12, "30", "30"},
        {"receiver twice as slow", "30", "60", "360", "50%", "50%", "50%", {0, 90, 120, 210, 240, 330}, 6,
         "30", "90"},
        {"span not a multiple of Rc", "30", "50", "360", "50%", "50%", "58%",
         {0, 90, 120, 150, 240, 270, 300}, 7, "30", "90"},
        {"span equal to Tx", "30", "36", "30", "100%", "00%", "100%", {0}, 0, "30", "0"},
        {"one of twelve heard", "30", "31", "360", "50%", "50%", "08%", {0}, 11, "360", "0"},
        {"decimal rates count like whole ones", "0.1", "0.1", "1.2", "50%", "50%", "100%",
         {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1}, 12, "0", "0"},
        // clang-format on
    };
    for (const auto& c : cases) {
        const core::TimingDiagram d = core::TimingCompute(QString::fromLatin1(c.tx), QString::fromLatin1(c.rc),
                                                          QString::fromLatin1(c.span), kA, kB, kAlt);
        ASSERT_TRUE(d.bValid) << c.name << ": " << d.sError.toStdString();
        EXPECT_EQ(d.channelA.sPercent, c.percentA) << c.name;
        EXPECT_EQ(d.channelB.sPercent, c.percentB) << c.name;
        EXPECT_EQ(d.alternate.sPercent, c.percentAlt) << c.name;
        EXPECT_EQ(d.alternate.rects.size(), c.periods) << c.name;
        const double dSpan = QString::fromLatin1(c.span).toDouble();
        std::vector<int> expected;
        for (double t : c.heard)
            expected.push_back(static_cast<int>(std::lround(t / dSpan * 3600 + 1035)));
        EXPECT_EQ(d.alternate.ticks, expected) << c.name;
        EXPECT_TRUE(d.alternate.sExplanation.endsWith(
            QStringLiteral("Min %1 sec, Max %2 sec").arg(QLatin1String(c.minGap), QLatin1String(c.maxGap))))
            << c.name << ": " << d.alternate.sExplanation.toStdString();
    }
}

TEST(ChannelTiming, LastPartialPeriodIsNotPainted)
{
    const core::TimingAlternateRow r =
        core::TimingAlternate(kAlt, 30, 50, 360, core::kTimingChannelA, core::kTimingChannelB);
    ASSERT_FALSE(r.rects.empty());
    EXPECT_EQ(r.rects.back().iX1, 1035 + 3500) << "painted up to 350 s of 360 s";
    EXPECT_EQ(r.rects.back().colour, core::kTimingChannelA) << "seventh period is on A";
}

TEST(ChannelTiming, InvalidInputsDrawNothing)
{
    struct Case {
        const char* name;
        const char* tx;
        const char* rc;
        const char* span;
        const char* reason;
    } cases[] = {
        {"Tx not a number", "abc", "36", "360", "Tx Rate is not a number"},
        {"Tx empty", "", "36", "360", "Tx Rate is not a number"},
        {"Rc with a unit", "30", "36s", "360", "Rc Rate is not a number"},
        {"span with decimal comma", "30", "36", "360,5", "Time Span is not a number"},
        {"Tx zero", "0", "36", "360", "Tx Rate must be above 0"},
        {"Tx negative", "-30", "36", "360", "Tx Rate must be above 0"},
        {"Rc zero", "30", "0", "360", "Rc Rate must be above 0"},
        {"span below half of Tx", "30", "36", "14", "Time Span must be more than half the Tx Rate"},
        {"span exactly half of Tx rounds to 0", "30", "36", "15", "Time Span must be more than half the Tx Rate"},
        {"span negative", "30", "36", "-360", "Time Span must be more than half the Tx Rate"},
        {"too many messages", "0.001", "36", "360", "Time Span / Tx Rate gives more than 100000 steps"},
        {"too many periods", "30", "0.001", "360", "Time Span / Rc Rate gives more than 100000 steps"},
    };
    for (const auto& c : cases) {
        const core::TimingDiagram d = core::TimingCompute(QString::fromLatin1(c.tx), QString::fromLatin1(c.rc),
                                                          QString::fromLatin1(c.span), kA, kB, kAlt);
        EXPECT_FALSE(d.bValid) << c.name;
        EXPECT_EQ(d.sError, QStringLiteral("Invalid timing input: ") + QLatin1String(c.reason)) << c.name;
        EXPECT_TRUE(d.channelA.rects.empty() && d.alternate.rects.empty() && d.alternate.ticks.empty()) << c.name;
    }
    // Just above one half rounds to one message: valid.
    EXPECT_TRUE(core::TimingCompute(u"30", u"36", u"15.5", kA, kB, kAlt).bValid);
    EXPECT_TRUE(core::TimingCompute(u"0.0036", u"36", u"360", kA, kB, kAlt).bValid) << "exactly 100000 steps";
}

} // namespace
