/*
 * Checks simulated AIS traffic by feeding its lines to the program's own decoders, along with the
 * writer that records such lines with time stamps. Options go into a simulator, RunUntil steps it
 * to a given simulated time, and Decode joins the sentences into messages on which intervals,
 * channels and types are tested. A fixed seed and start time make a run repeatable, and no real
 * time passes. The simulator keeps its clock between calls, so a test can change a setting midway
 * and run on. Faults are off unless a test asks for them.
 */
#include "sim/Traffic.h"
#include "sim/Record.h"

#include "core/AisFields.h"
#include "core/AisPayload.h"
#include "core/AisSafety.h"
#include "core/Gps.h"
#include "core/Nmea.h"
#include "core/RangeBearing.h"
#include "core/Vdm.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QTimeZone>

#include <map>
#include <set>

namespace {

const QDateTime kStart(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());

// The start time is fixed, so that seed, vessel count and fault rate alone tell two runs apart.
sim::Options MakeOptions(int iVessels, std::uint64_t uSeed = 1, double dFaults = 0)
{
    sim::Options o;
    o.iVessels = iVessels;
    o.uSeed = uSeed;
    o.dFaults = dFaults;
    o.dtStart = kStart;
    return o;
}

// All lines of the events before iUntilMs.
std::vector<sim::Line> RunUntil(sim::Traffic& traffic, std::int64_t iUntilMs)
{
    // The end is exclusive: an event due exactly at iUntilMs stays for a later call, which carries
    // on from there. One step may add several lines.
    std::vector<sim::Line> lines;
    while (traffic.NextMs() < iUntilMs)
        traffic.Step(lines);
    return lines;
}

std::vector<sim::Line> RunUntil(const sim::Options& options, std::int64_t iUntilMs)
{
    sim::Traffic traffic(options);
    return RunUntil(traffic, iUntilMs);
}

bool ChecksumOk(const QByteArray& s)
{
    // The last three characters should be "*hh", so the star stands at size - 3. The test for
    // iStar > 0 comes first and keeps lines of three characters or fewer from being indexed.
    const qsizetype iStar = s.size() - 3;
    return iStar > 0 && s[iStar] == '*'
           && s.mid(iStar + 1) == core::NmeaChecksum(QString::fromLatin1(s.left(iStar))).toLatin1();
}

// A decoded AIS message and where it stands among the lines.
struct Message {
    std::size_t iLastLine; // index of the sentence that completed it
    std::int64_t iMs;
    int iType;
    int iMmsi;
    int iSog; // raw 0.1 knot of position reports, -1 otherwise
    QString sChannel;
};

std::vector<Message> Decode(const std::vector<sim::Line>& lines)
{
    std::vector<Message> messages;
    // Both live across the loop, since a message of several sentences is put together over several
    // calls.
    core::AisBuffer b;
    core::AisAssembly a;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line marked as not sent stays in the list but would not reach a receiver, so the
        // decoder must not see it either.
        if (!lines[i].Sent() || !lines[i].text.startsWith("!AIVDM"))
            continue;
        const core::AisDecodeResult r = core::AisDecodeSentence(QString::fromLatin1(lines[i].text), b, a);
        if (r.action != core::AisDecodeAction::Complete)
            continue;
        // The speed stands at bit 50 in the class A reports 1 to 3 and at bit 46 in the class B
        // reports 18 and 19. For other types the -1 remains and marks the message as no position
        // report.
        const int iType = core::AisMessageId(b);
        int iSog = -1;
        if (iType >= 1 && iType <= 3)
            iSog = int(core::AisBits(b, 50, 10));
        else if (iType == 18 || iType == 19)
            iSog = int(core::AisBits(b, 46, 10));
        messages.push_back({i, lines[i].iMs, iType, core::AisGetMmsi(b), iSog, r.sChannel});
    }
    return messages;
}

TEST(Traffic, SameSeedGivesTheSameLines)
{
    const std::vector<sim::Line> a = RunUntil(MakeOptions(30, 7, 0.1), 300000);
    const std::vector<sim::Line> b = RunUntil(MakeOptions(30, 7, 0.1), 300000);
    const std::vector<sim::Line> c = RunUntil(MakeOptions(30, 8, 0.1), 300000);
    // Fatal, because the loop below indexes both runs by the same number.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1000u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].text, b[i].text) << "line " << i;
        ASSERT_EQ(a[i].iMs, b[i].iMs) << "line " << i;
        ASSERT_EQ(a[i].fault, b[i].fault) << "line " << i;
    }
    // Lines are compared place by place. Some may agree by chance, hence a limit of half and not
    // zero.
    std::size_t iSame = 0;
    for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i)
        iSame += a[i].text == c[i].text;
    EXPECT_LT(iSame, a.size() / 2) << "another seed gives other traffic";
}

TEST(Traffic, ManyStationsHaveDistinctIdentities)
{
    // A large number makes repeated identities likely to show: the set drops duplicates, so its
    // size falls below the station count of 20004 if two are the same.
    sim::Traffic traffic(MakeOptions(20000));
    std::set<std::uint32_t> mmsis;
    for (const sim::Station& s : traffic.Stations())
        mmsis.insert(s.lMmsi);
    EXPECT_EQ(mmsis.size(), traffic.Stations().size());
    EXPECT_EQ(traffic.Stations().size(), 20000u + 1 + 3); // vessels, base station, aids
    std::vector<sim::Line> lines;
    for (int i = 0; i < 5000; ++i)
        traffic.Step(lines);
    EXPECT_GT(lines.size(), 10000u);
}

TEST(Traffic, EveryLineIsAWellFormedDecodedSentence)
{
    const sim::Options options = MakeOptions(40);
    const std::vector<sim::Line> lines = RunUntil(options, 600000);
    std::set<int> types;
    int iGps = 0;
    for (const sim::Line& line : lines) {
        const std::string text = line.text.toStdString();
        EXPECT_EQ(line.fault, sim::Fault::None) << text;
        EXPECT_STREQ(line.Ending(), "\r\n") << text;
        // The text is held without its line end. With CR LF added it must fit the 82 characters
        // NMEA 0183 allows.
        EXPECT_LE(line.text.size() + 2, 82) << text;
        EXPECT_TRUE(ChecksumOk(line.text)) << text;
        const QByteArray id = line.text.left(6);
        EXPECT_TRUE(id == "!AIVDM" || id == "$PNMLS" || id == "$GPGLL" || id == "$GPRMC") << text;
        if (id == "$GPGLL" || id == "$GPRMC") {
            const QString s = QString::fromLatin1(line.text);
            // The GLL result is converted to GpsFix so that both branches of the conditional have
            // one type.
            const core::GpsFix fix =
                id == "$GPGLL" ? core::GpsFix(core::GpsDecodeGll(s, kStart)) : core::GpsDecodeRmc(s, kStart);
            EXPECT_TRUE(fix.bOk) << text << " " << fix.sLogLine.toStdString();
            // The simulated receiver may move, but has to stay within 3 of the configured
            // position.
            const core::RangeBearing rb =
                core::RangeBearingCalc(options.dLatitude, options.dLongitude, fix.dLatitude, fix.dLongitude);
            EXPECT_LT(rb.dRange, 3.0) << text;
            ++iGps;
        }
    }
    EXPECT_EQ(iGps, 2 * 600); // GLL and RMC every second
    for (const Message& m : Decode(lines))
        types.insert(m.iType);
    // An exact set: a missing type fails as much as an unexpected one. Ten minutes are enough for
    // type 5, which comes every 6 minutes.
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 8, 18, 19, 21, 24}));
}

TEST(Traffic, StatusReportFollowsEachMessage)
{
    sim::Traffic traffic(MakeOptions(30));
    const std::vector<sim::Line> lines = RunUntil(traffic, 400000);
    const std::vector<Message> messages = Decode(lines);
    ASSERT_GT(messages.size(), 500u);
    // Signal and threshold are captured. The 3 before the checksum is the interval in force until
    // SetInterval changes it.
    const QRegularExpression re(QStringLiteral("^\\$PNMLS,(\\d+),(\\d+),3\\*[0-9A-F]{2}$"));
    std::set<std::size_t> reports;
    for (std::size_t k = 0; k < messages.size(); ++k) {
        const std::size_t i = messages[k].iLastLine;
        // Guards the access to the following line: the report must already be there when the run
        // stops.
        ASSERT_LT(i + 1, lines.size());
        const QString next = QString::fromLatin1(lines[i + 1].text);
        const QRegularExpressionMatch m = re.match(next);
        ASSERT_TRUE(m.hasMatch()) << next.toStdString();
        const int iSignal = m.captured(1).toInt();
        const int iThreshold = m.captured(2).toInt();
        EXPECT_GE(iThreshold, 19);
        EXPECT_LE(iThreshold, 22);
        EXPECT_GE(iSignal, iThreshold);
        EXPECT_LE(iSignal, 60);
        // Remembered for the reverse check below, that no report stands without a message before
        // it.
        reports.insert(i + 1);
        if (k > 0) {
            EXPECT_NE(messages[k].sChannel, messages[k - 1].sChannel) << "channels alternate";
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.startsWith("$PNMLS")) {
            EXPECT_TRUE(reports.count(i)) << "a report that follows no message, line " << i;
        }
    }

    // The receiver's commands: one channel, another interval.
    traffic.SetChannel('B');
    traffic.SetInterval(5);
    // The same simulator runs on from 400 to 460 seconds, so these lines were all made after the
    // two commands.
    const std::vector<sim::Line> after = RunUntil(traffic, 460000);
    for (const Message& m : Decode(after))
        EXPECT_EQ(m.sChannel, "B");
    for (const sim::Line& line : after) {
        if (line.text.startsWith("$PNMLS")) {
            EXPECT_TRUE(line.text.contains(",5*")) << line.text.toStdString();
        }
    }
}

TEST(Traffic, ReportingIntervals)
{
    struct Case {
        const char* name;
        bool bClassB;
        int iSog;
        int iMs;
    } cases[] = {
        {"A at 0 kn", false, 0, 180000},    {"A at 0.1 kn", false, 1, 10000},  {"A at 14 kn", false, 140, 10000},
        {"A at 14.1 kn", false, 141, 6000}, {"A at 23 kn", false, 230, 6000},  {"A at 23.1 kn", false, 231, 2000},
        {"B at 0 kn", true, 0, 180000},     {"B at 2 kn", true, 20, 180000},   {"B at 2.1 kn", true, 21, 30000},
        {"B at 14.1 kn", true, 141, 15000}, {"B at 23.1 kn", true, 231, 5000},
    };
    // Speeds are in tenths of a knot and the cases sit on both sides of each limit. A limit
    // belongs to the slower band: class A at 140 reports every 10 s, at 141 every 6 s.
    for (const auto& c : cases)
        EXPECT_EQ(sim::ReportIntervalMs(c.bClassB, c.iSog), c.iMs) << c.name;

    // Every station of the traffic reports at its interval.
    const std::vector<Message> messages = Decode(RunUntil(MakeOptions(150, 2), 800000));
    std::map<std::pair<int, int>, std::int64_t> last; // (kind, MMSI) -> time
    std::set<int> positionIntervals;
    std::map<int, std::set<std::int64_t>> gapsByType;
    for (const Message& m : messages) {
        const bool bPosition = m.iSog >= 0;
        // All position reports share kind 0, so a station's gaps are measured across types 1 to 3,
        // or 18 and 19. Other messages are timed by type.
        const int iKind = bPosition ? 0 : m.iType;
        const auto key = std::make_pair(iKind, m.iMmsi);
        const auto it = last.find(key);
        if (it != last.end()) {
            const std::int64_t iGap = m.iMs - it->second;
            if (bPosition) {
                // The interval expected follows from the speed in the later of the two reports.
                const int iWant = sim::ReportIntervalMs(m.iType >= 18, m.iSog);
                EXPECT_EQ(iGap, iWant) << "MMSI " << m.iMmsi << " type " << m.iType << " sog " << m.iSog;
                // Adding 1 marks class B, as in 5001 for 5 seconds, so that the 180 seconds both
                // classes share count as two entries.
                positionIntervals.insert(iWant + (m.iType >= 18 ? 1 : 0));
            } else if (m.iType != 24) {
                // Type 24 is left out, because its two parts are separate messages with the same
                // type and MMSI, and the gaps between them are not one interval.
                gapsByType[m.iType].insert(iGap);
            }
        }
        last[key] = m.iMs;
    }
    // Class A intervals are even, class B odd here: every speed band is covered.
    EXPECT_EQ(positionIntervals, (std::set<int>{2000, 6000, 10000, 180000, 5001, 15001, 30001, 180001}));
    // A set of one value means that all gaps of the type were equal. A type without any gap gives
    // an empty set and fails too.
    EXPECT_EQ(gapsByType[4], std::set<std::int64_t>{10000});
    EXPECT_EQ(gapsByType[5], std::set<std::int64_t>{360000});
    EXPECT_EQ(gapsByType[21], std::set<std::int64_t>{180000});
    EXPECT_EQ(gapsByType[8], std::set<std::int64_t>{300000});
}

TEST(Traffic, SignalFallsWithRange)
{
    struct Case {
        const char* name;
        double dRange;
        double dLevel;
    } cases[] = {
        {"alongside", 0.001, 60},
        {"one mile", 1, 50},
        {"ten miles", 10, 30},
        {"beyond reach", 100, 19},
    };
    // From 1 to 10 miles the level drops by 20. Going on at that rate would give 110 alongside and
    // 10 at a hundred miles, so the first and last case test the limits of 60 and 19.
    for (const auto& c : cases)
        EXPECT_NEAR(sim::SignalLevel(c.dRange), c.dLevel, 1e-9) << c.name;
    EXPECT_GT(sim::SignalLevel(3), sim::SignalLevel(4));
}

TEST(Traffic, FaultsAtTheAskedRate)
{
    sim::Traffic traffic(MakeOptions(40, 3, 0.2));
    std::vector<sim::Line> lines;
    // Runs until enough lines exist and not for a set time. With 40000 lines chance moves the rate
    // by about 0.002, well within the 0.02 allowed below.
    while (lines.size() < 40000)
        traffic.Step(lines);
    std::map<sim::Fault, int> counts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const sim::Line& line = lines[i];
        const std::string text = line.text.toStdString();
        ++counts[line.fault];
        switch (line.fault) {
        case sim::Fault::None: EXPECT_TRUE(ChecksumOk(line.text)) << text; break;
        case sim::Fault::BadChecksum:
            EXPECT_EQ(line.text[line.text.size() - 3], '*') << text;
            EXPECT_FALSE(ChecksumOk(line.text)) << text;
            break;
        case sim::Fault::ShortLine:
            // Cutting takes away the star from its place third from the end. The size is tested
            // first because a line may be shorter than three characters.
            EXPECT_FALSE(line.text.size() >= 3 && line.text[line.text.size() - 3] == '*') << text;
            break;
        case sim::Fault::LostFirstPart:
            EXPECT_TRUE(line.text.startsWith("!AIVDM,2,1,")) << text;
            // The lost part remains in the list, marked as not sent, so the loss can be seen here
            // although no receiver gets the line.
            EXPECT_FALSE(line.Sent());
            ASSERT_LT(i + 1, lines.size());
            // The second part may itself have been cut short, perhaps so far that its start is no
            // longer recognisable, so that fault is accepted as well.
            EXPECT_TRUE(lines[i + 1].text.startsWith("!AIVDM,2,2,") || lines[i + 1].fault == sim::Fault::ShortLine)
                << "the second part still comes";
            break;
        case sim::Fault::LfOnly:
            EXPECT_STREQ(line.Ending(), "\n");
            EXPECT_TRUE(ChecksumOk(line.text)) << text;
            break;
        }
    }
    // The share of lines with any fault. A line carries one fault value, so none is counted twice.
    const double dRate = 1.0 - double(counts[sim::Fault::None]) / double(lines.size());
    EXPECT_NEAR(dRate, 0.2, 0.02);
    for (sim::Fault f : {sim::Fault::BadChecksum, sim::Fault::ShortLine, sim::Fault::LostFirstPart, sim::Fault::LfOnly})
        EXPECT_GT(counts[f], 0) << int(f);
    // Fewer than six characters cannot hold even a start such as "!AIVDM".
    int iShortUnderSix = 0;
    for (const sim::Line& line : lines)
        iShortUnderSix += line.fault == sim::Fault::ShortLine && line.text.size() < 6;
    EXPECT_GT(iShortUnderSix, 0) << "some short lines are too short to be sentences";
}

// With distress devices: each device's type 1 with the mode's status every minute and its
// text every 4 minutes; safety messages of the other stations every 5 minutes, the long one
// whole. Without, no station of a distress MMSI and no safety message.
TEST(Traffic, DistressDevicesAndSafetyMessages)
{
    struct Seen {
        std::map<std::uint32_t, std::set<int>> statuses;  // type 1 to 3 of the devices
        std::map<std::uint32_t, std::set<QString>> texts; // type 14 of the devices
        std::vector<core::AisSafety> others;              // safety messages of the other stations
    };
    const auto run = [](sim::DistressMode mode) {
        sim::Options options = MakeOptions(10);
        options.distress = mode;
        // Sixteen minutes reach the fourth safety message at 15 min 20 s and stop before a fifth.
        const std::vector<sim::Line> lines = RunUntil(options, 16 * 60000);
        Seen seen;
        core::AisBuffer b;
        core::AisAssembly a;
        for (const sim::Line& line : lines) {
            // The prefix is tested first, so other sentences do not reach the decoder. The buffers
            // outside the loop carry a long message from one sentence to the next.
            if (!line.text.startsWith("!AIVDM")
                || core::AisDecodeSentence(QString::fromLatin1(line.text), b, a).action
                       != core::AisDecodeAction::Complete)
                continue;
            const std::uint32_t mmsi = std::uint32_t(core::AisGetMmsi(b));
            const int type = core::AisMessageId(b);
            // Dividing by a million leaves the first three of the nine digits: 970111001 gives
            // 970. These three prefixes mark the distress devices.
            const bool device = mmsi / 1000000 == 970 || mmsi / 1000000 == 972 || mmsi / 1000000 == 974;
            if (device && type >= 1 && type <= 3)
                seen.statuses[mmsi].insert(int(core::AisBits(b, 38, 4)));
            else if (std::optional<core::AisSafety> safety = core::AisSafetyDecode(b))
                (device ? void(seen.texts[mmsi].insert(safety->text)) : seen.others.push_back(*safety));
        }
        return seen;
    };

    const Seen active = run(sim::DistressMode::Active);
    // Whole maps are compared, so a further device, a missing one or a second status for one of
    // them fails.
    EXPECT_EQ(active.statuses,
              (std::map<std::uint32_t, std::set<int>>{{970111001, {14}}, {972111002, {14}}, {974111003, {14}}}));
    EXPECT_EQ(active.texts,
              (std::map<std::uint32_t, std::set<QString>>{
                  {970111001, {"SART ACTIVE"}}, {972111002, {"MOB ACTIVE"}}, {974111003, {"EPIRB ACTIVE"}}}));
    ASSERT_EQ(active.others.size(), 4u); // at 20 s, 5 min 20 s, 10 min 20 s and 15 min 20 s
    EXPECT_EQ(active.others[0].type, 14);
    EXPECT_EQ(active.others[1].type, 12);
    EXPECT_EQ(active.others[2].type, 12);
    EXPECT_EQ(active.others[3].type, 14);
    // A type 12 has at most 1008 bits, of which 72 come before the text: 936 bits at 6 a character
    // make 156. It takes more than one sentence, so this also tests the joining.
    EXPECT_EQ(active.others[2].text.size(), 156) << "the longest text of a type 12, whole";
    EXPECT_NE(active.others[1].destination, active.others[2].destination);

    const Seen test = run(sim::DistressMode::Test);
    // at() throws if the device sent nothing, so a silent device cannot pass.
    EXPECT_EQ(test.statuses.at(970111001), std::set<int>{15});
    EXPECT_EQ(test.texts.at(972111002), std::set<QString>{"MOB TEST"});

    const Seen none = run(sim::DistressMode::None);
    EXPECT_TRUE(none.statuses.empty());
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(none.others.empty());
}

TEST(Record, LinesInThePlaybackFormat)
{
    // The stamps cross midnight and the end of a month.
    const QDateTime start = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 50));
    // Counted from 23:59:50, 10500 ms is half a second past midnight and is stamped 00:00:00 of
    // the next day, as is 10600 ms. The lost part at 999 ms is not written, yet Write still
    // returns true for it, so four lines give three records. The last keeps its bare LF.
    std::vector<sim::Line> lines = {
        {0, "$GPGLL,4915.0000,N,12333.0000,W,235950.00,A,A*7F", sim::Fault::None},
        {999, "!AIVDM,2,1,0,A,5,0*00", sim::Fault::LostFirstPart},
        {10500, "!AIVDM,1,1,,A,1,0*00", sim::Fault::None},
        {10600, "$PNMLS,30,20,3*52", sim::Fault::LfOnly},
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    sim::RecordWriter writer(buffer, start);
    for (const sim::Line& line : lines)
        EXPECT_TRUE(writer.Write(line));
    EXPECT_EQ(buffer.data(), QByteArray("01/31/2026 23:59:50 $GPGLL,4915.0000,N,12333.0000,W,235950.00,A,A*7F\r\n"
                                        "02/01/2026 00:00:00 !AIVDM,1,1,,A,1,0*00\r\n"
                                        "02/01/2026 00:00:00 $PNMLS,30,20,3*52\n"));

    // A whole run: every line "mm/dd/yyyy hh:nn:ss sentence" CR LF, stamps as simulated.
    sim::Options options = MakeOptions(20);
    options.dtStart = start;
    sim::Traffic traffic(options);
    const std::vector<sim::Line> run = RunUntil(traffic, 120000);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    sim::RecordWriter recorder(file, traffic.Settings().dtStart);
    for (const sim::Line& line : run)
        recorder.Write(line);
    const QList<QByteArray> written = file.data().split('\n');
    // The text ends with a line feed, so splitting gives one empty piece more than there are
    // lines.
    ASSERT_EQ(written.size(), qsizetype(run.size()) + 1);
    EXPECT_TRUE(written.back().isEmpty());
    // The split took the LF away, so a complete line now ends in CR.
    const QRegularExpression re(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d) ([!$][^\\r]+)\\r$"));
    for (std::size_t i = 0; i < run.size(); ++i) {
        const QString sLine = QString::fromLatin1(written[qsizetype(i)]);
        const QRegularExpressionMatch m = re.match(sLine);
        ASSERT_TRUE(m.hasMatch()) << sLine.toStdString();
        const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        // Milliseconds are cut off and not rounded. Start and parsed stamp are both local times,
        // so they can be compared directly.
        EXPECT_EQ(stamp, start.addSecs(run[i].iMs / 1000)) << sLine.toStdString();
        EXPECT_EQ(m.captured(2).toLatin1(), run[i].text);
    }
}

} // namespace
