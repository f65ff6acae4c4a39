// Distress devices and safety messages in the station store: the class an MMSI prefix
// gives, the distress state from navigational status and safety texts, the bounded list of
// safety messages and what listeners are told.
#include "stations/StationStore.h"

#include "StationsSupport.h"
#include "support/CaseName.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using namespace stations;
using stationstest::Decoded;

namespace {

// Receive time of the first message in each test, with later ones counted from it in milliseconds.
// It is far from 0, so a distressMs of 0 (no distress) can't be confused with a change at step 0.
constexpr qint64 kT0 = 1'700'000'000'000; // ms

// The position is the same in each report, so reports from one MMSI differ by status and message
// type alone.
core::AisBitWriter Report(std::uint32_t mmsi, int status, int type = 1)
{
    core::AisPositionA p;
    p.iType = type;
    p.lMmsi = mmsi;
    p.iNavStatus = status;
    p.lLatitude = core::AisCoordinateRaw(49.2);
    p.lLongitude = core::AisCoordinateRaw(-123.5);
    return core::AisEncodePositionA(p);
}

core::AisBitWriter Text(std::uint32_t mmsi, const char* text)
{
    return core::AisEncodeSafetyBroadcast(mmsi, QString::fromLatin1(text));
}

// Decodes the bits first, as the store is given the decoded message here. The channel letter A
// comes back as SafetyMessage::channel in a later test.
void Add(StationStore& store, const core::AisBitWriter& bits, qint64 timeMs)
{
    const Decoded d(bits);
    store.addMessage(d.message, timeMs, 0, u'A');
}

// The message is encoded when the table is built, so mmsi must repeat the number inside it: the
// test looks the station up by mmsi and stops if it isn't there.
struct ClassCase {
    const char* name;
    std::uint32_t mmsi;
    core::AisBitWriter message;
    StationClass expected;
};
class DistressClass : public ::testing::TestWithParam<ClassCase> {};

core::AisBitWriter BaseStation(std::uint32_t mmsi)
{
    core::AisBaseStation b;
    b.lMmsi = mmsi;
    return core::AisEncodeBaseStation(b);
}

// By its type alone this message makes a station class B, which is why DistressClass sends it
// second: a device must not follow it.
core::AisBitWriter ClassB(std::uint32_t mmsi)
{
    core::AisPositionB b;
    b.lMmsi = mmsi;
    return core::AisEncodePositionB(b);
}

} // namespace

// The prefix wins over the class the message type tells; other 97x MMSIs and 8-digit
// numbers are classed by their messages.
TEST_P(DistressClass, FromTheMmsi)
{
    const ClassCase& c = GetParam();
    StationStore store;
    Add(store, c.message, kT0);
    ASSERT_NE(store.find(c.mmsi), nullptr);
    EXPECT_EQ(store.find(c.mmsi)->stationClass, c.expected);
    // Another type from it later keeps the class.
    Add(store, ClassB(c.mmsi), kT0 + 1000);
    // 971123456 starts as A from its report and turns B here, while 970123456 stays AisSart. The
    // condition covers class A alone, so a new case with another class is expected to keep it
    // through the class B report.
    EXPECT_EQ(store.find(c.mmsi)->stationClass, c.expected == StationClass::A ? StationClass::B : c.expected);
}

// The numbers sit at the edges of the prefixes: 970000000 is the first with 970 and 972999999 the
// last with 972. 97012345 begins with the same digits but has eight, so its leading three of nine
// would be 097. 971 and 973 send status 14 and 15 and still come out as class A, so the status
// doesn't make a device.
INSTANTIATE_TEST_SUITE_P(
    Distress, DistressClass,
    ::testing::Values(ClassCase{"sart", 970123456, Report(970123456, 14), StationClass::AisSart},
                      ClassCase{"sart first number", 970000000, Report(970000000, 0), StationClass::AisSart},
                      ClassCase{"mob by base station report", 972999999, BaseStation(972999999), StationClass::Mob},
                      ClassCase{"epirb by text", 974000001, Text(974000001, "EPIRB ACTIVE"), StationClass::Epirb},
                      ClassCase{"971 is no device", 971123456, Report(971123456, 14), StationClass::A},
                      ClassCase{"973 is no device", 973123456, Report(973123456, 15), StationClass::A},
                      ClassCase{"eight digits 97012345", 97012345, Report(97012345, 15), StationClass::A}),
    testsupport::NamedCase());

namespace {
// One step: a class A report with a navigational status, or a type 14 text.
using Step = std::variant<int, const char*>;
// The steps all come from one MMSI, 10 s apart and counted from 0. Going back to None counts as a
// change too: status 14 then 0 from a device gives changes 2, but changedAt -1, as the time is
// reset to 0.
struct StateCase {
    const char* name;
    std::uint32_t mmsi;
    std::vector<Step> steps;
    Distress expected;
    int changedAt; // the step whose time distressMs holds (-1: none, 0 ms)
    int changes;   // distressChanged calls
};
class DistressState : public ::testing::TestWithParam<StateCase> {};

// Copies what it needs during each call, because the Station passed in is the store's and goes on
// changing with later messages.
struct Told : StationListener {
    std::vector<std::pair<std::uint32_t, Distress>> distress;
    std::vector<SafetyMessage> safety;
    std::vector<QString> safetyFromName;
    int messages = 0;
    void messageAdded(const Station&, int, int, QChar, qint64) override { ++messages; }
    void distressChanged(const Station& s) override { distress.emplace_back(s.mmsi, s.distress); }
    void safetyMessageAdded(const SafetyMessage& m, const Station& from) override
    {
        safety.push_back(m);
        safetyFromName.push_back(from.name);
    }
};
} // namespace

TEST_P(DistressState, FromReportsAndTexts)
{
    const StateCase& c = GetParam();
    StationStore store;
    Told told;
    // Added before the first step, so that a change at step 0 is counted.
    store.addListener(&told);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const qint64 t = kT0 + qint64(i) * 10000;
        // The report type goes round 1, 2, 3 with the step, to show that the status counts in each
        // of them. The present cases have two steps at most and so reach types 1 and 2.
        if (const int* status = std::get_if<int>(&c.steps[i]))
            Add(store, Report(c.mmsi, *status, 1 + int(i % 3)), t);
        else
            Add(store, Text(c.mmsi, std::get<const char*>(c.steps[i])), t);
    }
    const Station* s = store.find(c.mmsi);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->distress, c.expected);
    // The time is that of the change, not of the latest message: status 14 sent twice leaves kT0,
    // not kT0 + 10000.
    EXPECT_EQ(s->distressMs, c.changedAt < 0 ? 0 : kT0 + c.changedAt * 10000);
    EXPECT_EQ(int(told.distress.size()), c.changes);
    // Cases with no change leave the list empty, where back() would be undefined.
    if (!told.distress.empty()) {
        EXPECT_EQ(told.distress.back(), std::make_pair(c.mmsi, c.expected));
    }
}

// Device and vessel differ in the test state: status 15 or a test text gives Test from 970, 972
// and 974 numbers but leaves 316001234 at None. Active comes from either. A text that says neither
// leaves the state alone, whereas an ordinary status clears it.
INSTANTIATE_TEST_SUITE_P(
    Distress, DistressState,
    ::testing::Values(
        StateCase{"status 14 from a device", 970123456, {Step(14), Step(14)}, Distress::Active, 0, 1},
        StateCase{"status 14 from any vessel", 316001234, {Step(0), Step(14)}, Distress::Active, 1, 1},
        StateCase{"status 15 from a device is a test", 972123456, {Step(15)}, Distress::Test, 0, 1},
        StateCase{"status 15 from a vessel is no test", 316001234, {Step(15), Step(15)}, Distress::None, -1, 0},
        StateCase{"test then active", 974123456, {Step(15), Step(14)}, Distress::Active, 1, 2},
        StateCase{"active then test", 970123456, {Step(14), Step(15)}, Distress::Test, 1, 2},
        StateCase{"a device's ordinary status clears it", 970123456, {Step(14), Step(0)}, Distress::None, -1, 2},
        StateCase{"a vessel's status 15 clears its 14", 316001234, {Step(14), Step(15)}, Distress::None, -1, 2},
        StateCase{"sart active text", 970123456, {Step("SART ACTIVE")}, Distress::Active, 0, 1},
        StateCase{"mob active text from a vessel", 316001234, {Step("mob active")}, Distress::Active, 0, 1},
        StateCase{"any test text from a device", 974123456, {Step("EPIRB SELF TEST")}, Distress::Test, 0, 1},
        StateCase{"test text from a vessel", 316001234, {Step("RADIO TEST")}, Distress::None, -1, 0},
        StateCase{"other text leaves the state", 970123456, {Step(14), Step("POSITION 49N")}, Distress::Active, 0, 1},
        StateCase{"text test then status 14", 970123456, {Step("SART TEST"), Step(14)}, Distress::Active, 1, 2}),
    testsupport::NamedCase());

// A safety message makes or refreshes its sender as any message does, is kept and told
// with the sender as updated; the own ship's is neither; a message without an MMSI makes
// no station.
TEST(Distress, SafetyMessagesKeptAndTold)
{
    StationStore store;
    Told told;
    store.addListener(&told);
    // Sent first so that the sender has a name by the time its safety message is told.
    core::AisStaticVoyage v;
    v.lMmsi = 316001234;
    v.sName = QStringLiteral("COAST RUNNER");
    Add(store, core::AisEncodeStaticVoyage(v), kT0);
    // Read after the static report, so the later rise is due to the safety messages.
    const quint64 revision = store.safetyRevision();

    Add(store, core::AisEncodeSafetyAddressed(316001234, 2, 235009000, false, QStringLiteral("KEEP CLEAR")),
        kT0 + 1000);
    // A coast station's number, 002320001, which loses its leading zeros as an integer.
    Add(store, Text(2320001, "NAVIGATIONAL WARNING"), kT0 + 2000);
    ASSERT_EQ(store.safetyMessages().size(), 2u);
    EXPECT_GT(store.safetyRevision(), revision);
    const SafetyMessage& first = store.safetyMessages().front();
    EXPECT_EQ(first.mmsi, 316001234u);
    EXPECT_EQ(first.destination, 235009000u);
    EXPECT_EQ(first.sequence, 2);
    EXPECT_EQ(first.text, QStringLiteral("KEEP CLEAR"));
    EXPECT_EQ(first.timeMs, kT0 + 1000);
    EXPECT_EQ(first.channel, QChar(u'A'));
    EXPECT_FALSE(store.safetyMessages().back().destination);
    // The static report and the addressed text.
    EXPECT_EQ(store.find(316001234)->messages, 2u);
    EXPECT_EQ(store.find(316001234)->lastHeardMs, kT0 + 1000);
    ASSERT_NE(store.find(2320001), nullptr) << "the sender of a broadcast is a station";
    EXPECT_EQ(store.find(2320001)->stationClass, StationClass::Other);
    EXPECT_EQ(store.find(235009000), nullptr) << "a destination is not heard";
    ASSERT_EQ(told.safety.size(), 2u);
    EXPECT_EQ(told.safety[0].text, QStringLiteral("KEEP CLEAR"));
    EXPECT_EQ(told.safetyFromName[0], QStringLiteral("COAST RUNNER"));
    // Safety messages reach messageAdded as well as their own callback: one static report and two
    // texts make 3.
    EXPECT_EQ(told.messages, 3);

    // Cut before its MMSI: nothing.
    core::AisBuffer shortBuffer = stationstest::Cut(core::AisEncodeSafetyBroadcast(2320002, QStringLiteral("X")), 5);
    store.addMessage(shortBuffer, kT0 + 3000, 0, u'A');
    EXPECT_EQ(store.find(2320002), nullptr);
    EXPECT_EQ(store.safetyMessages().size(), 2u);

    // The own transponder's own safety message is not one heard.
    const Decoded own(Text(316009999, "SART ACTIVE"));
    // The text would set distress if heard from another vessel, yet it adds nothing to the list or
    // to the listener's calls.
    store.addOwnMessage(own.message, kT0 + 4000, 0, u'A');
    EXPECT_EQ(store.safetyMessages().size(), 2u);
    EXPECT_EQ(told.safety.size(), 2u);

    store.clear();
    EXPECT_TRUE(store.safetyMessages().empty());
}

// The latest kSafetyKept, oldest dropped first.
TEST(Distress, SafetyListIsBounded)
{
    StationStore store;
    // Three more than the list holds, so texts 0, 1 and 2 must go and "WARNING 3" becomes the
    // front.
    const int n = StationStore::kSafetyKept + 3;
    // One sender for all of them, so the limit is seen to hold for messages and not just for
    // senders. The qPrintable pointer lasts until the end of the statement, long enough for Text
    // to copy it.
    for (int i = 0; i < n; ++i)
        Add(store, Text(2320001, qPrintable(QStringLiteral("WARNING %1").arg(i))), kT0 + i * 1000);
    ASSERT_EQ(int(store.safetyMessages().size()), StationStore::kSafetyKept);
    EXPECT_EQ(store.safetyMessages().front().text, QStringLiteral("WARNING 3"));
    EXPECT_EQ(store.safetyMessages().back().text, QStringLiteral("WARNING %1").arg(n - 1));
}
