// The pure parts of the reception statistics: polar binning, traffic per whole minute and
// its bounded distinct counts, the signal scatter's bounds, the port counts and the alarm rules.
#include "platform/SerialComm.h"
#include "reception/Alarms.h"
#include "reception/PortCounts.h"
#include "reception/ReceptionStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace reception;

namespace {
// 2026-12-18 12:00:00 UTC, in milliseconds since the epoch.
constexpr qint64 kNoon = 1797595200000;
constexpr qint64 kSecond = 1000;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(Coverage, BinsTheGreatestRangePerSector)
{
    struct Case {
        const char* name;
        double bearing;
        int sector;
    };
    const Case cases[] = {
        {"north", 0, 0},
        {"just below 10", 9.999, 0},
        {"10 starts the next", 10, 1},
        {"east", 90, 9},
        {"last sector", 359.9, 35},
        {"360 is north", 360, 0},
        {"negative wraps", -5, 35},
        {"above 360 wraps", 725, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Coverage::SectorOf(c.bearing), c.sector) << c.name;

    Coverage coverage;
    coverage.Add(45, 12.5, kNoon);
    coverage.Add(47, 20.0, kNoon + 10 * kSecond);
    coverage.Add(49, 3.0, kNoon + 20 * kSecond);         // nearer in the same sector: no change
    coverage.Add(180, kNaN, kNoon);                      // not a range
    coverage.Add(180, -1, kNoon);                        // not a range
    coverage.Add(180, Coverage::kMaxRangeNm + 1, kNoon); // a wrong position, not reception
    coverage.Add(kNaN, 5, kNoon);
    const Coverage::Sectors hour = coverage.LastHour(kNoon + 30 * kSecond);
    EXPECT_DOUBLE_EQ(hour[4], 20.0);
    EXPECT_DOUBLE_EQ(hour[18], 0.0);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[4], 20.0);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[18], 0.0);
}

TEST(Coverage, TheLastHourMovesOnAndAllTimeStays)
{
    Coverage coverage;
    coverage.Add(100, 30, kNoon);
    coverage.Add(100, 8, kNoon + 40 * 60 * kSecond);
    // 59 minutes on the far one still counts, 60 minutes on it does not.
    EXPECT_DOUBLE_EQ(coverage.LastHour(kNoon + 59 * 60 * kSecond)[10], 30);
    EXPECT_DOUBLE_EQ(coverage.LastHour(kNoon + 60 * 60 * kSecond)[10], 8);
    EXPECT_DOUBLE_EQ(coverage.LastHour(kNoon + 101 * 60 * kSecond)[10], 0);
    // A minute of the next hour takes the bucket of the same minute an hour before.
    coverage.Add(100, 2, kNoon + 60 * 60 * kSecond);
    EXPECT_DOUBLE_EQ(coverage.LastHour(kNoon + 60 * 60 * kSecond)[10], 8);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[10], 30);

    coverage.ClearRecent();
    EXPECT_DOUBLE_EQ(coverage.LastHour(kNoon + 60 * 60 * kSecond)[10], 0);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[10], 30);

    Coverage::Sectors kept{};
    kept[3] = 17;
    kept[4] = kNaN; // a damaged value is no range
    kept[5] = -2;
    coverage.RestoreAllTime(kept);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[3], 17);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[4], 0);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[5], 0);
    EXPECT_DOUBLE_EQ(coverage.AllTime()[10], 0);
    coverage.ClearAll();
    EXPECT_DOUBLE_EQ(coverage.AllTime()[3], 0);
}

TEST(Traffic, CountsMessagesPerChannelAndStationsPerWholeMinute)
{
    constexpr qint64 kMinute = 60 * kSecond;
    Traffic traffic;
    traffic.Add(kNoon - 40 * kMinute, QChar('A'), 9); // counting starts: a partial minute
    traffic.Add(kNoon - 30 * kMinute, QChar('A'), 9);
    traffic.Add(kNoon, QChar('A'), 1);
    traffic.Add(kNoon + 5 * kSecond, QChar('A'), 1);
    traffic.Add(kNoon + 6 * kSecond, QChar('B'), 2);
    traffic.Add(kNoon + 7 * kSecond, QChar(), 3); // no channel: a station, no channel count
    traffic.Add(kNoon + kMinute, QChar('B'), 1);  // the minute under way
    traffic.Add(kNoon + kMinute + 1 * kSecond, QChar('B'), 4);

    // From the first whole minute (12:00 - 39 min) to the last (12:00), none of the minute
    // under way (12:01).
    const std::vector<Traffic::Minute> hour = traffic.WholeMinutes(kNoon + kMinute + 30 * kSecond);
    ASSERT_EQ(hour.size(), 40u);
    EXPECT_EQ(hour.front().minute, kNoon / kMinute - 39);
    EXPECT_EQ(hour.back().minute, kNoon / kMinute);
    EXPECT_EQ(hour.back().channelA, 2);
    EXPECT_EQ(hour.back().channelB, 1);
    EXPECT_EQ(hour.back().stations, 3);
    EXPECT_EQ(hour[9].channelA, 1); // 12:00 - 30 min
    EXPECT_EQ(hour[9].stations, 1);
    EXPECT_EQ(hour[10].channelA + hour[10].stations, 0); // nothing heard: a zero
    // A minute later the minute that was under way is whole.
    EXPECT_EQ(traffic.WholeMinutes(kNoon + 2 * kMinute).back().channelB, 2);
    EXPECT_EQ(traffic.WholeMinutes(kNoon + 2 * kMinute).back().stations, 2);
    // Before any whole minute: nothing to draw.
    EXPECT_TRUE(Traffic().WholeMinutes(kNoon).empty());
    EXPECT_TRUE(traffic.WholeMinutes(kNoon - 40 * kMinute + 50 * kSecond).empty());
    // Over an hour after: the last 60 minutes, none of them heard.
    const std::vector<Traffic::Minute> later = traffic.WholeMinutes(kNoon + 3 * 60 * kMinute);
    ASSERT_EQ(later.size(), 60u);
    for (const Traffic::Minute& m : later)
        EXPECT_EQ(m.channelA + m.channelB + m.stations, 0);

    // After a clear counting starts again: the minute it starts in is partial, and a slot
    // an hour on holds only its own minute.
    traffic.Clear();
    EXPECT_TRUE(traffic.WholeMinutes(kNoon + 2 * kMinute).empty());
    traffic.Add(kNoon + 59 * kMinute, QChar('A'), 7);
    traffic.Add(kNoon + 60 * kMinute, QChar('A'), 7);
    traffic.Add(kNoon + 60 * kMinute + kSecond, QChar('B'), 7);
    traffic.Add(kNoon + 60 * kMinute + 2 * kSecond, QChar('A'), 8);
    const std::vector<Traffic::Minute> after = traffic.WholeMinutes(kNoon + 61 * kMinute);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].channelA, 2);
    EXPECT_EQ(after[0].stations, 2);
}

TEST(DistinctStations, ExactAtNormalTrafficAndBoundedInAFlood)
{
    struct Case {
        const char* name;
        int distinct;
        int repeats; // each MMSI heard this often
        bool exact;
    };
    const Case cases[] = {
        {"one station", 1, 5, true},
        {"a busy port", 2000, 3, true},
        {"the most counted exactly", DistinctStations::kExact, 2, true},
        {"one more", DistinctStations::kExact + 1, 1, false},
        {"a flood", 200000, 1, false},
        {"a flood heard twice", 50000, 2, false},
    };
    for (const Case& c : cases) {
        DistinctStations d;
        for (int r = 0; r < c.repeats; ++r)
            for (int i = 0; i < c.distinct; ++i)
                d.Add(std::uint32_t(200000000 + i * 7));
        EXPECT_EQ(d.Exact(), c.exact) << c.name;
        if (c.exact)
            EXPECT_EQ(d.Count(), c.distinct) << c.name;
        else
            EXPECT_NEAR(d.Count(), c.distinct, c.distinct * 0.05) << c.name;
        EXPECT_LE(d.Bytes(), 32u * 1024u) << c.name;
        d.Clear();
        EXPECT_EQ(d.Bytes(), 0u) << c.name;
        EXPECT_EQ(d.Count(), 0) << c.name;
    }
}

TEST(Traffic, AFloodOfNewStationsTakesBoundedMemoryAndStartFreesIt)
{
    // One new MMSI per message, 20,000 a minute for an hour and a half.
    ReceptionStats stats;
    stations::Station s;
    std::uint32_t next = 100000000;
    for (qint64 minute = 0; minute < 90; ++minute)
        for (int i = 0; i < 20000; ++i) {
            s.mmsi = next++;
            stats.messageAdded(s, 1, 0, QChar('A'), kNoon + minute * 60 * kSecond + i);
        }
    EXPECT_LE(stats.traffic().Bytes(), size_t(Traffic::kMinutes) * 32u * 1024u);
    const std::vector<Traffic::Minute> hour = stats.traffic().WholeMinutes(kNoon + 90 * 60 * kSecond);
    ASSERT_EQ(hour.size(), 60u);
    EXPECT_NEAR(hour.back().stations, 20000, 1000);
    EXPECT_EQ(hour.back().channelA, 20000);
    stats.ClearRun();
    EXPECT_EQ(stats.traffic().Bytes(), 0u);
    EXPECT_TRUE(stats.traffic().WholeMinutes(kNoon + 90 * 60 * kSecond).empty());
}

TEST(SignalScatter, KeepsTheLastHourAndNoMoreThanItsBound)
{
    SignalScatter scatter;
    scatter.Add(kNoon, -80, 10);
    scatter.Add(kNoon, kNaN, 10);
    scatter.Add(kNoon, -80, kNaN);
    EXPECT_EQ(scatter.size(), 1u);
    scatter.Add(kNoon + 60 * 60 * kSecond, -70, 2); // an hour later: the first one goes
    ASSERT_EQ(scatter.size(), 1u);
    EXPECT_DOUBLE_EQ(scatter.LastHour(kNoon + 60 * 60 * kSecond)[0].dbm, -70);

    for (size_t i = 0; i < SignalScatter::kMaxPoints + 100; ++i)
        scatter.Add(kNoon + 2 * 60 * 60 * kSecond + qint64(i), -90, 1);
    EXPECT_EQ(scatter.size(), SignalScatter::kMaxPoints);
}

TEST(PortCounter, CountsEachOutcomeAndLineEvent)
{
    PortCounter counter;
    counter.Line(0, LineOutcome::Accepted);
    counter.Line(0, LineOutcome::Accepted);
    counter.Line(0, LineOutcome::ChecksumError);
    counter.Line(0, LineOutcome::SizeError);
    counter.Line(1, LineOutcome::TooLong);
    for (int code : {platform::comEventRxParity, platform::comEventFrame, platform::comEventOverrun,
                     platform::comEventRxOver, platform::comEventBreak, platform::comEventDeviceLost, 4242})
        counter.Event(1, code);
    counter.StatusReport(0);
    counter.Line(2, LineOutcome::Accepted); // no such port: ignored
    counter.Event(-1, platform::comEventBreak);

    const PortCounts& a = counter.at(0);
    EXPECT_EQ(a.received, 4u);
    EXPECT_EQ(a.accepted, 2u);
    EXPECT_EQ(a.checksumErrors, 1u);
    EXPECT_EQ(a.sizeErrors, 1u);
    EXPECT_EQ(a.statusReports, 1u);
    const PortCounts& b = counter.at(1);
    EXPECT_EQ(b.received, 1u);
    EXPECT_EQ(b.tooLong, 1u);
    EXPECT_EQ(b.parityErrors, 1u);
    EXPECT_EQ(b.framingErrors, 1u);
    EXPECT_EQ(b.overruns, 2u);
    EXPECT_EQ(b.breaks, 1u);
    EXPECT_EQ(b.deviceLosses, 1u);
    counter.Clear();
    EXPECT_EQ(counter.at(1).received, 0u);
}

namespace {
struct AlarmStep {
    qint64 atSeconds;
    enum What { Open, Close, LineAis, LineGps, Ais, Fix, Check } what;
    QStringList expected = {}; // for Check
};

// Runs the steps on a watch with the given thresholds, both ports open from second 0
// unless the steps say otherwise.
void RunAlarmSteps(const char* name, const AlarmThresholds& thresholds, std::array<bool, 2> open,
                   const std::vector<AlarmStep>& steps)
{
    AlarmWatch watch;
    watch.SetThresholds(thresholds);
    watch.SetOpen(open, kNoon);
    for (const AlarmStep& s : steps) {
        const qint64 t = kNoon + s.atSeconds * kSecond;
        switch (s.what) {
        case AlarmStep::Open: watch.SetOpen({true, true}, t); break;
        case AlarmStep::Close: watch.SetOpen({false, false}, t); break;
        case AlarmStep::LineAis: watch.Line(0, t); break;
        case AlarmStep::LineGps: watch.Line(1, t); break;
        case AlarmStep::Ais: watch.AisMessage(t); break;
        case AlarmStep::Fix: watch.Fix(t); break;
        case AlarmStep::Check: EXPECT_EQ(watch.Current(t), s.expected) << name << " at " << s.atSeconds << " s"; break;
        }
    }
}
} // namespace

TEST(AlarmWatch, RaisesAndClearsEachRule)
{
    const QStringList none;
    const QString noLine1 = "No line on input #1 for 60 s";
    const QString noLine2 = "No line on input #2 for 60 s";
    const QString noAis = "No AIS message for 300 s";
    const QString noFix = "No GPS fix for 30 s";
    struct Case {
        const char* name;
        std::array<bool, 2> open;
        std::vector<AlarmStep> steps;
    };
    using S = AlarmStep;
    const std::vector<Case> cases = {
        {"closed ports raise nothing", {false, false}, {{600, S::Check, none}}},
        {"no line on #1 after 60 s, cleared by a line",
         {true, false},
         {{59, S::Check, none},
          {60, S::Check, {noLine1}},
          {61, S::LineAis},
          {61, S::Check, none},
          {120, S::Check, none},
          {121, S::Check, {noLine1}}}},
        {"stopping clears the alarm", {true, false}, {{70, S::Check, {noLine1}}, {71, S::Close}, {72, S::Check, none}}},
        {"a new start waits afresh",
         {true, false},
         {{70, S::Close}, {100, S::Open}, {159, S::Check, {noFix}}, {160, S::Check, {noLine1, noLine2, noFix}}}},
        {"lines without AIS for 5 min",
         {true, false},
         {{10, S::LineAis},
          {100, S::LineAis},
          {200, S::LineAis},
          {290, S::LineAis},
          {299, S::Check, none},
          {300, S::Check, {noAis}},
          {301, S::Ais},
          {302, S::Check, none}}},
        {"no AIS alarm when the port gives no lines: the no-line alarm says it",
         {true, false},
         {{10, S::LineAis}, {300, S::Check, {noLine1}}}},
        {"no fix on #2 for 30 s, cleared by a fix",
         {false, true},
         {{5, S::LineGps},
          {29, S::Check, none},
          {30, S::Check, {noFix}},
          {31, S::Fix},
          {31, S::Check, none},
          {61, S::Check, {noFix}}}},
        {"no fix alarm while #2 is not enabled", {true, false}, {{1, S::LineAis}, {40, S::Check, none}}},
    };
    for (const Case& c : cases)
        RunAlarmSteps(c.name, AlarmThresholds{}, c.open, c.steps);

    // Thresholds from the profile change the rules and the texts.
    RunAlarmSteps(
        "thresholds", AlarmThresholds{5, 20, 2}, {true, true},
        {{1, S::LineAis},
         {1, S::LineGps},
         {1, S::Check, none},
         {2, S::Check, {"No GPS fix for 2 s"}},
         {6, S::Check, {"No line on input #1 for 5 s", "No line on input #2 for 5 s", "No GPS fix for 2 s"}}});
}
