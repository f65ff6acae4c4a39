// The alarm list's rules on a real station store with a clock the test sets: one alarm per
// condition, acknowledgement, clearing, leaving a minute after, and coming back; the sound
// requested for what sounds, and the alarms kept in a real SQLite file.
#include "alerts/AlarmList.h"
#include "alerts/AlarmSound.h"
#include "core/ProfileFile.h"
#include "sim/AisEncode.h"
#include "storage/AlarmMemory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace alerts;

namespace {

// Every expected time in these tests is written as this start plus what the test has added to the
// clock, so no result depends on the real time.
constexpr qint64 kT0 = 1'700'000'000'000; // ms
constexpr std::uint32_t kSart = 970123456;
constexpr std::uint32_t kShip = 244000001;

// A class A position report as the store takes it from a receiver: the report is encoded to an AIS
// buffer, so the store's own decoding runs as well.
core::AisBuffer Report(std::uint32_t mmsi, double lat, double lon, double sog, double cog)
{
    return core::AisEncodeBuffer(core::AisEncodePositionA(core::AisPositionUnderWay(mmsi, lat, lon, sog, cog)));
}

// Ties a station store, an alarm list and a hand-moved clock together. Messages go into the store,
// which tells the list as its listener; distress, safety and reception events are handed to the
// list directly. Time stands still until a test adds to now, so a test can stop one millisecond
// before a limit and then step onto it.
struct AlarmListTest : ::testing::Test {
    AlarmListTest()
    {
        // Own ship has a position but no further motion values. With a station 2 nm north coming
        // south at 10 kn, the closest approach is then 0 nm after 2 / 10 hour, which is 12
        // minutes.
        store.setOwnShip(50.0, -1.0, std::nullopt, std::nullopt);
        store.addListener(&list);
        // Records each change in the order it is reported, so a test can also show that a repeated
        // event reported nothing.
        list.onChange = [this](const Alarm& a, AlarmList::Change c) { changes.emplace_back(a.id, c); };
    }
    // The list is declared after the store and so is destroyed first; taking it off here keeps the
    // store from holding a pointer to a listener that is gone.
    ~AlarmListTest() override { store.removeListener(&list); }

    // A station heard now: head on from 2 nm north at 10 kn (dangerous: CPA 0 in 12 min) or
    // heading away north (not dangerous).
    void Hear(std::uint32_t mmsi, bool bClosing)
    {
        // Two minutes of latitude are 2 nm, hence 50 + 2/60 degrees on own ship's meridian. Course
        // 180 runs straight at own ship, course 0 straight away from it.
        store.addMessage(Report(mmsi, 50 + 2.0 / 60, -1, 10, bClosing ? 180 : 0), now, 0, u'A');
    }
    // A station as the store would report it on a change of distress. It starts from the stored
    // station where there is one, so that the position heard before is there for the alarm's text;
    // otherwise it is blank but for the fields set here.
    stations::Station Distress(std::uint32_t mmsi, stations::Distress d)
    {
        stations::Station s = store.find(mmsi) ? *store.find(mmsi) : stations::Station{};
        s.mmsi = mmsi;
        s.stationClass = stations::StationClass::AisSart;
        s.distress = d;
        return s;
    }
    // The alarms of one kind in the list's own order, newest first. The pointers lead into the
    // list, so fetch them again after a call that can add or drop alarms, or copy the alarm.
    std::vector<const Alarm*> Of(AlarmKind kind) const
    {
        std::vector<const Alarm*> out;
        for (const Alarm& a : list.alarms())
            if (a.kind == kind)
                out.push_back(&a);
        return out;
    }
    // Moves the clock and then polls, so limits are judged at the new time. A test that only adds
    // to now leaves the judging to the next event.
    void Advance(qint64 ms)
    {
        now += ms;
        list.poll();
    }

    // Declared before the list, whose clock function reads it.
    qint64 now = kT0;
    stations::StationStore store;
    AlarmList list{store, [this] { return now; }};
    std::vector<std::pair<quint64, AlarmList::Change>> changes;
};

} // namespace

TEST_F(AlarmListTest, DistressRaisesOnceClearsAndComesBackAsANewAlarm)
{
    // The ship heads away, so no CPA alarm mixes with the distress alarm under test.
    Hear(kSart, false);
    list.distressChanged(Distress(kSart, stations::Distress::Test));
    EXPECT_TRUE(list.alarms().empty()) << "a test raises no alarm";

    // The same state reported twice, a new position and a poll must all fall on the alarm already
    // raised.
    list.distressChanged(Distress(kSart, stations::Distress::Active));
    list.distressChanged(Distress(kSart, stations::Distress::Active));
    Hear(kSart, false);
    Advance(1000);
    ASSERT_EQ(Of(AlarmKind::Distress).size(), 1u) << "a condition that holds is one alarm";
    // A copy, since the list changes below and a pointer into it might no longer hold.
    const Alarm first = *Of(AlarmKind::Distress)[0];
    EXPECT_EQ(first.state(), AlarmState::Active);
    EXPECT_EQ(first.raisedMs, kT0);
    EXPECT_EQ(first.mmsi, kSart);
    EXPECT_EQ(alarmLabel(first), QStringLiteral("AIS-SART 970123456"));
    // Only the start is compared: range 2.0 nm and bearing 000, due north, as Hear placed the
    // station.
    EXPECT_TRUE(first.text.startsWith(QStringLiteral("AIS-SART active, 2.0 nm 000"))) << first.text.toStdString();

    now += 5000;
    list.distressChanged(Distress(kSart, stations::Distress::None));
    ASSERT_EQ(list.find(first.id)->state(), AlarmState::Cleared);
    // One second from Advance and five added above make 6000 ms; the clearing time is that of the
    // event, without a poll.
    EXPECT_EQ(list.find(first.id)->clearedMs, kT0 + 6000);
    EXPECT_EQ(list.activeCount(), 0);

    list.distressChanged(Distress(kSart, stations::Distress::Active));
    ASSERT_EQ(Of(AlarmKind::Distress).size(), 2u) << "back after it cleared: a new alarm";
    EXPECT_GT(list.newestActive()->id, first.id);
    // Three changes for seven events: the repeated report, the position and the poll told the
    // listener nothing. A pair compares both the id and the kind of change.
    const std::vector<std::pair<quint64, AlarmList::Change>> expected = {
        {first.id, AlarmList::Change::Raised},
        {first.id, AlarmList::Change::Cleared},
        {list.newestActive()->id, AlarmList::Change::Raised}};
    EXPECT_EQ(changes, expected);
}

TEST_F(AlarmListTest, DistressClearsWhenTheStationGoesStaleOrLeaves)
{
    // Both ways of losing a station must end its alarm. The store is emptied for each round, while
    // the clock runs on from the round before.
    for (const bool bStale : {true, false}) {
        SCOPED_TRACE(bStale ? "stale" : "left the store");
        store.clear();
        Hear(kSart, false);
        list.distressChanged(Distress(kSart, stations::Distress::Active));
        ASSERT_EQ(list.activeCount(), 1);
        const quint64 id = list.newestActive()->id;
        if (bStale) {
            // Stops one second short of the store's limit and then takes that last second, so the
            // alarm must clear on the limit itself and not a poll later.
            Advance(qint64(store.limits().staleSeconds) * 1000 - 1000);
            EXPECT_EQ(list.find(id)->state(), AlarmState::Active) << "a second before stale";
            Advance(1000);
        } else {
            // The listener call is made by hand, with the station still in the store, so the
            // clearing comes from the call and not from a failed lookup.
            list.stationRemoved(*store.find(kSart));
        }
        EXPECT_EQ(list.find(id)->state(), AlarmState::Cleared);
        // Cleared at the present time, the alarm is dropped by the poll at which its age equals
        // kLingerMs exactly.
        Advance(AlarmList::kLingerMs);
        EXPECT_EQ(list.find(id), nullptr);
    }
}

TEST_F(AlarmListTest, SafetyMessagesAreOneAlarmEachAndClearWhenAcknowledged)
{
    Hear(kSart, false);
    stations::SafetyMessage m;
    m.mmsi = kSart;
    m.text = QStringLiteral("SART ACTIVE");
    list.safetyMessageAdded(m, *store.find(kSart));
    // The first message had no destination and shows its bare text; this one names a station,
    // which the alarm's text puts in front.
    m.destination = 244000002u;
    m.text = QStringLiteral("SART ACTIVE");
    list.safetyMessageAdded(m, *store.find(kSart));
    ASSERT_EQ(Of(AlarmKind::Safety).size(), 2u) << "one per message, the same text too";
    EXPECT_EQ(Of(AlarmKind::Safety)[0]->text, QStringLiteral("To 244000002: SART ACTIVE"));
    EXPECT_EQ(Of(AlarmKind::Safety)[1]->text, QStringLiteral("SART ACTIVE"));

    const quint64 id = Of(AlarmKind::Safety)[1]->id;
    now += 2000;
    list.acknowledge(id);
    EXPECT_EQ(list.find(id)->acknowledgedMs, kT0 + 2000);
    // A message has no lasting condition that could end, so acknowledging also clears it, both
    // with the same time.
    EXPECT_EQ(list.find(id)->clearedMs, kT0 + 2000);
    EXPECT_EQ(list.activeCount(), 1);
    // The minute counts from the clearing at kT0 + 2000: at kLingerMs - 1 the alarm is still
    // there, one millisecond later it is gone.
    Advance(AlarmList::kLingerMs - 1);
    EXPECT_NE(list.find(id), nullptr) << "a cleared alarm stays a minute";
    Advance(1);
    EXPECT_EQ(list.find(id), nullptr);
    EXPECT_EQ(list.activeCount(), 1) << "the other still waits for its acknowledgement";
}

// Follows one ship that turns away, back and away again. The time to clear counts from the last
// poll that found it dangerous, not from the first safe one, and each dangerous poll starts it
// anew.
TEST_F(AlarmListTest, CpaAlarmHasHysteresisAndClears)
{
    Hear(kShip, true); // polled as the message comes
    ASSERT_EQ(Of(AlarmKind::Cpa).size(), 1u);
    const quint64 id = Of(AlarmKind::Cpa)[0]->id;
    EXPECT_EQ(Of(AlarmKind::Cpa)[0]->text, QStringLiteral("CPA 0.00 nm in 12.0 min"));

    // On the edge: safe, dangerous again within the hysteresis, safe again.
    now += 1000;
    Hear(kShip, false); // polled: a second of message time went by
    // Now kT0 + kCpaClearMs - 1000, one second too early to clear after the danger seen at kT0.
    Advance(AlarmList::kCpaClearMs - 2000);
    Hear(kShip, true);
    // The clock has not moved since Advance polled, so the poll that notices the new danger is
    // asked for by hand. It sets the last dangerous time to kT0 + kCpaClearMs - 1000.
    list.poll();
    now += 1000;
    Hear(kShip, false);
    // Now kCpaClearMs - 1000 after that last danger, so the alarm holds although the two safe
    // spells together are longer than the limit.
    Advance(AlarmList::kCpaClearMs - 2000);
    ASSERT_EQ(Of(AlarmKind::Cpa).size(), 1u) << "a station on the edge does not flap";
    EXPECT_EQ(list.find(id)->state(), AlarmState::Active);
    // The missing second: exactly kCpaClearMs since the last dangerous poll.
    Advance(1000);
    EXPECT_EQ(list.find(id)->state(), AlarmState::Cleared) << "safe for the whole hysteresis";

    now += 1000;
    Hear(kShip, true);
    // The cleared alarm is still within its linger time, so it is counted beside the new one.
    ASSERT_EQ(Of(AlarmKind::Cpa).size(), 2u) << "back after it cleared: a new alarm";
    EXPECT_EQ(list.newestActive()->kind, AlarmKind::Cpa);

    // A stale station is not dangerous.
    Advance(qint64(store.limits().staleSeconds) * 1000);
    // One poll ends the alarm, with no message saying that the ship turned away.
    EXPECT_EQ(list.activeCount(), 0);
}

// Each call of receptionAlarms passes the whole set of conditions that hold now: a text not yet
// known raises an alarm, a known one changes nothing, and one left out clears its alarm.
TEST_F(AlarmListTest, AcknowledgedStaysUntilClearedThenLeaves)
{
    list.receptionAlarms({QStringLiteral("No line on #1"), QStringLiteral("No fix on #2")});
    list.receptionAlarms({QStringLiteral("No line on #1"), QStringLiteral("No fix on #2")});
    ASSERT_EQ(Of(AlarmKind::Reception).size(), 2u) << "one per distinct text";
    now += 1000;
    list.acknowledgeAll();
    EXPECT_EQ(list.activeCount(), 0);
    for (const Alarm* a : Of(AlarmKind::Reception))
        EXPECT_EQ(a->state(), AlarmState::Acknowledged);
    // Ten times the linger time, to show that it counts from the clearing and not from the
    // acknowledgement.
    Advance(10 * AlarmList::kLingerMs);
    EXPECT_EQ(Of(AlarmKind::Reception).size(), 2u) << "acknowledged: stays while its condition holds";

    list.receptionAlarms({QStringLiteral("No fix on #2")});
    const std::vector<const Alarm*> now1 = Of(AlarmKind::Reception);
    ASSERT_EQ(now1.size(), 2u);
    // Index 1 is the older alarm, "No line on #1", raised first and now left out of the set. The
    // other is still in the set and keeps its acknowledgement.
    EXPECT_EQ(now1[1]->state(), AlarmState::Cleared);
    EXPECT_EQ(now1[0]->state(), AlarmState::Acknowledged);
    Advance(AlarmList::kLingerMs);
    EXPECT_EQ(Of(AlarmKind::Reception).size(), 1u);

    // The order of the texts is changed too, which must not matter: "No fix on #2" remains the
    // acknowledged alarm.
    list.receptionAlarms({QStringLiteral("No fix on #2"), QStringLiteral("No line on #1")});
    EXPECT_EQ(list.activeCount(), 1) << "the text came back: a new, active alarm";
    EXPECT_EQ(list.newestActive()->text, QStringLiteral("No line on #1"));
}

// Alarms are matched by condition and not by the exact text: 42 s turning into 43 s is the same
// alarm, while input #1 turning into #2 is another.
TEST_F(AlarmListTest, AReceptionAlarmWhoseFigureMovesStaysOneAlarm)
{
    list.receptionAlarms({QStringLiteral("Clock differs from base stations by 42 s")});
    list.receptionAlarms(
        {QStringLiteral("Clock differs from base stations by 43 s"), QStringLiteral("No line on input #1 for 60 s")});
    ASSERT_EQ(Of(AlarmKind::Reception).size(), 2u);
    list.receptionAlarms({QStringLiteral("No line on input #2 for 60 s")});
    const std::vector<const Alarm*> all = Of(AlarmKind::Reception);
    // Two cleared alarms still lingering and the new one, which alone is active.
    ASSERT_EQ(all.size(), 3u) << "another input is another condition";
    EXPECT_EQ(list.activeCount(), 1);
    EXPECT_EQ(list.newestActive()->text, QStringLiteral("No line on input #2 for 60 s"));
}

namespace {
// Stands in for the loudspeaker. AlarmSound owns the output, so the count lives in the test and is
// held by reference; it must outlive the sound.
struct CountingOutput : SoundOutput {
    explicit CountingOutput(int& plays) : m_plays(plays) {}
    void play() override { ++m_plays; }
    int& m_plays;
};

struct SoundCase {
    const char* name;
    AlarmKind kind;
    // The flags stand in the order CPA, safety, reception. Distress has none, which is why it
    // sounds even with all three off.
    SoundSettings settings;
    bool sounds;
};
} // namespace

TEST_F(AlarmListTest, SoundIsRequestedForWhatSoundsUntilAcknowledged)
{
    const SoundSettings muted{false, false, false};
    const SoundCase cases[] = {
        {"distress, all muted", AlarmKind::Distress, muted, true},
        {"CPA by default", AlarmKind::Cpa, {}, true},
        {"CPA muted", AlarmKind::Cpa, {false, true, true}, false},
        {"safety by default", AlarmKind::Safety, {}, true},
        {"safety muted", AlarmKind::Safety, {true, false, true}, false},
        {"reception by default", AlarmKind::Reception, {}, true},
        {"reception muted", AlarmKind::Reception, {true, true, false}, false},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        int plays = 0;
        // Count, sound and list are new in each round, so an alarm of an earlier case cannot sound
        // in a later one.
        AlarmSound sound(std::make_unique<CountingOutput>(plays));
        sound.setSettings(c.settings);
        AlarmList alarms(store, [this] { return now; });
        switch (c.kind) {
        case AlarmKind::Distress: alarms.distressChanged(Distress(kSart, stations::Distress::Active)); break;
        case AlarmKind::Safety: alarms.safetyMessageAdded({}, Distress(kSart, stations::Distress::None)); break;
        // This list is not a listener of the store, so it learns of the approaching ship only when
        // polled.
        case AlarmKind::Cpa:
            Hear(kShip, true);
            alarms.poll();
            break;
        case AlarmKind::Reception: alarms.receptionAlarms({QStringLiteral("No line on #1")}); break;
        }
        // Muting silences the tone only; the alarm itself is raised in the muted cases too.
        ASSERT_EQ(alarms.activeCount(), 1);
        sound.update(alarms);
        EXPECT_EQ(sound.sounding(), c.sounds);
        EXPECT_EQ(plays, c.sounds ? 1 : 0) << "the first tone at once";
        sound.update(alarms);
        EXPECT_EQ(plays, c.sounds ? 1 : 0) << "no second tone for the same alarm";
        alarms.acknowledgeAll();
        sound.update(alarms);
        EXPECT_FALSE(sound.sounding());
        // The ship heard in a CPA case must not be there for the next case.
        store.clear();
    }
}

TEST_F(AlarmListTest, SoundRepeatsAndANewerAlarmSoundsAtOnce)
{
    int plays = 0;
    AlarmSound sound(std::make_unique<CountingOutput>(plays));
    list.receptionAlarms({QStringLiteral("No line on #1")});
    sound.update(list);
    // Called by hand in place of a timer: one tone from the update and one from the repeat make
    // two.
    sound.repeat();
    EXPECT_EQ(plays, 2);
    list.receptionAlarms({QStringLiteral("No line on #1"), QStringLiteral("No fix on #2")});
    sound.update(list);
    EXPECT_EQ(plays, 3) << "a newer alarm is told at once";
    list.acknowledge(list.newestActive()->id);
    sound.update(list);
    EXPECT_TRUE(sound.sounding()) << "one is still active";
    // Going back to the older alarm plays nothing at once; that alarm had its first tone already.
    EXPECT_EQ(plays, 3);
    list.receptionAlarms({});
    sound.update(list);
    EXPECT_FALSE(sound.sounding()) << "cleared without acknowledgement: silent";
}

TEST(AlarmSoundSettings, ReadFromTheAlarmsSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marvolt.Ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three readings of a value: a plain 0 switches off, "yes" is neither 0 nor 1 and leaves the
    // default, and the blanks around the last 0 are ignored.
    file.write("[Alarms]\r\nSound CPA=0\r\nSound Safety=yes\r\nSound Reception= 0 \r\n");
    file.close();
    core::ProfileFile profile;
    ASSERT_TRUE(profile.Load(path));
    const SoundSettings s = ReadSoundSettings(profile);
    EXPECT_FALSE(s.bCpa);
    EXPECT_TRUE(s.bSafety) << "not 0 or 1: the default";
    EXPECT_FALSE(s.bReception);
    // With no profile loaded, each of the three sounds is on.
    core::ProfileFile none;
    const SoundSettings d = ReadSoundSettings(none);
    EXPECT_TRUE(d.bCpa && d.bSafety && d.bReception);
}

TEST(AlarmMemory, RoundTripInARealFileAndItsBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marvolt.db"));
    {
        // Keeps at most three rows. The block closes this memory before the file is opened again,
        // so the rows read below come from the disk.
        storage::AlarmMemory memory(path, 3);
        ASSERT_TRUE(memory.isOpen()) << memory.error().toStdString();
        // Row 0 marks an alarm not yet stored; Save writes the new row number back into it, and
        // the second Save uses that number to update instead of adding.
        storage::KeptAlarm a{0, QStringLiteral("Distress"), kSart, QStringLiteral("AIS-SART active"), kT0, {}, {}};
        ASSERT_TRUE(memory.Save(a));
        EXPECT_GT(a.row, 0);
        a.acknowledgedMs = kT0 + 1000;
        ASSERT_TRUE(memory.Save(a)) << "an update of the same row";
        storage::KeptAlarm b{0, QStringLiteral("Reception"), 0, QStringLiteral("No line on #1"), kT0 + 5, {}, kT0 + 9};
        ASSERT_TRUE(memory.Save(b));
    }
    storage::AlarmMemory reopened(path, 3);
    std::vector<storage::KeptAlarm> rows = reopened.Load();
    ASSERT_EQ(rows.size(), 2u);
    // The reception alarm was raised at kT0 + 5, five milliseconds after the distress alarm, and
    // so comes first.
    EXPECT_EQ(rows[0].kind, QStringLiteral("Reception")) << "newest first";
    EXPECT_EQ(rows[0].mmsi, 0u);
    EXPECT_FALSE(rows[0].acknowledgedMs);
    EXPECT_EQ(rows[0].clearedMs, kT0 + 9);
    EXPECT_EQ(rows[1].mmsi, kSart);
    EXPECT_EQ(rows[1].text, QStringLiteral("AIS-SART active"));
    EXPECT_EQ(rows[1].raisedMs, kT0);
    EXPECT_EQ(rows[1].acknowledgedMs, kT0 + 1000);
    EXPECT_FALSE(rows[1].clearedMs);

    // Five rows would be over the bound of three, so the distress and reception rows go and the
    // texts "2", "1", "0" are left, in that order.
    for (int i = 0; i < 3; ++i) {
        storage::KeptAlarm c{0, QStringLiteral("CPA"), kShip, QString::number(i), kT0 + 100 + i, {}, {}};
        ASSERT_TRUE(reopened.Save(c));
    }
    rows = reopened.Load();
    ASSERT_EQ(rows.size(), 3u) << "the newest three";
    EXPECT_EQ(rows[2].text, QStringLiteral("0"));

    // The folder is not created on the way: opening fails, and the object reports it through
    // isOpen and error.
    storage::AlarmMemory missing(dir.filePath(QStringLiteral("no-such-folder/marvolt.db")));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.error().isEmpty());
}
