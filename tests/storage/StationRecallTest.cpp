// The station store with the station memory behind it, as the window joins them: identity
// recalled as current when a station is heard, voyage data only as remembered, and the
// voyage of a station that left the store and comes back.
#include "storage/StationMemory.h"

#include "StorageFiles.h"
#include "sim/AisEncode.h"
#include "stations/StationsSupport.h"
#include "support/QtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using stations::Kept;
using stations::Station;
using stations::StationStore;
using stationstest::Buffer;

constexpr qint64 kT0 = 1'700'000'000'000; // ms
constexpr std::uint32_t kShip = 244123456;

core::AisBuffer Position(std::uint32_t mmsi)
{
    core::AisPositionA p;
    p.lMmsi = mmsi;
    p.lLatitude = core::AisCoordinateRaw(49.3);
    p.lLongitude = core::AisCoordinateRaw(-123.2);
    return Buffer(core::AisEncodePositionA(p));
}

core::AisBuffer Voyage(std::uint32_t mmsi, const QString& sDestination, int iDraught)
{
    core::AisStaticVoyage v;
    v.lMmsi = mmsi;
    v.sName = QStringLiteral("NORDIC STAR");
    v.sCallSign = QStringLiteral("PD1234");
    v.iShipType = 70;
    v.sDestination = sDestination;
    v.iDraught = iDraught;
    return Buffer(core::AisEncodeStaticVoyage(v));
}

class StationRecall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_memory.open(m_dir.filePath(QStringLiteral("marvolt.db")))) << m_memory.error().toStdString();
        m_store.setRecall([this](std::uint32_t mmsi, Station& into) { return m_memory.recall(mmsi, into); });
    }
    QTemporaryDir m_dir;
    storage::StationMemory m_memory;
    StationStore m_store{{600, 3600, 100, 0.5, 30}};
};

TEST_F(StationRecall, IdentityIsCurrentAndVoyageRemembered)
{
    // An earlier run heard the ship's voyage.
    m_store.addMessage(Voyage(kShip, QStringLiteral("ROTTERDAM"), 94), kT0, 0, u'A');
    ASSERT_TRUE(m_memory.save({*m_store.find(kShip)}));
    m_store.clear();
    StationStore later{{600, 3600, 100, 0.5, 30}};
    later.setRecall([this](std::uint32_t mmsi, Station& into) { return m_memory.recall(mmsi, into); });

    later.addMessage(Position(kShip), kT0 + 86400000, 0, u'A');
    const Station* s = later.find(kShip);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, QStringLiteral("NORDIC STAR"));
    EXPECT_EQ(s->callSign, QStringLiteral("PD1234"));
    EXPECT_EQ(s->shipTypeCode, 70);
    EXPECT_TRUE(s->destination.isEmpty());
    EXPECT_FALSE(s->draught);
    EXPECT_EQ(s->voyageTimeMs, 0);
    EXPECT_EQ(s->remembered.destination, QStringLiteral("ROTTERDAM"));
    EXPECT_EQ(s->remembered.draught, 9.4);
    EXPECT_EQ(s->remembered.heardMs, kT0);
    EXPECT_EQ(s->messages, 1u) << "what the memory counted is not heard in this run";

    later.addMessage(Voyage(kShip, QStringLiteral("HAMBURG"), 0), kT0 + 86460000, 0, u'A');
    s = later.find(kShip);
    EXPECT_EQ(s->destination, QStringLiteral("HAMBURG"));
    EXPECT_FALSE(s->draught) << "its own, not the remembered one";
    EXPECT_EQ(s->voyageTimeMs, kT0 + 86460000);
    EXPECT_EQ(s->remembered.heardMs, 0);
}

// A station that leaves the store (not heard for the removal time) and comes back: its
// voyage of before is remembered, with when it was heard; a restore into a station heard
// takes voyage data only as remembered, and only when the station has none of its own.
TEST_F(StationRecall, AStationThatComesBackRemembersItsVoyage)
{
    m_store.addMessage(Voyage(kShip, QStringLiteral("KIEL"), 55), kT0, 0, u'A');
    m_store.expire(kT0 + 3600 * 1000);
    ASSERT_FALSE(m_store.find(kShip));
    m_store.addMessage(Position(kShip), kT0 + 3700 * 1000, 0, u'A');
    const Station* s = m_store.find(kShip);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, QStringLiteral("NORDIC STAR"));
    EXPECT_TRUE(s->destination.isEmpty());
    EXPECT_EQ(s->remembered.destination, QStringLiteral("KIEL"));
    EXPECT_EQ(s->remembered.heardMs, kT0);

    Station identity;
    identity.mmsi = 211000001;
    identity.name = QStringLiteral("ELBE");
    identity.destination = QStringLiteral("CUXHAVEN");
    identity.voyageTimeMs = kT0 - 1000;
    m_store.addMessage(Position(211000001), kT0 + 3700 * 1000, 0, u'A');
    m_store.restore(identity);
    s = m_store.find(211000001);
    EXPECT_EQ(s->name, QStringLiteral("ELBE"));
    EXPECT_TRUE(s->destination.isEmpty());
    EXPECT_EQ(s->remembered.destination, QStringLiteral("CUXHAVEN"));
    EXPECT_EQ(s->remembered.heardMs, kT0 - 1000);
}

// Another value of the same kind, for a field known already.
template <typename T>
T Other(const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return v + QStringLiteral("X");
    else if constexpr (stations::IsOptional<T>::value)
        return T(*v + 1);
    else if constexpr (std::is_enum_v<T>)
        return stations::StationClass::SarAircraft;
    else
        return v + 1;
}

// As the list says: a station heard takes what the memory kept of it as current (its voyage
// as remembered, its flag and its counts its own); a restore fills the gaps of a station
// heard, and keeps each value it knows.
TEST_F(StationRecall, EveryKeptFieldComesBackAsTheListSays)
{
    const Station full = storagetest::EveryFieldKnown();
    ASSERT_TRUE(m_memory.save({full}));
    const qint64 tHeard = kT0 + 86400000;
    m_store.addMessage(Position(full.mmsi), tHeard, 0, u'A');
    const Station heard = *m_store.find(full.mmsi);

    // A station heard with the memory's fields, and one with none of them that is restored:
    // both as the memory had it, but for its class (a position report says A).
    constexpr std::uint32_t kOther = 211000001;
    m_store.addMessage(Position(kOther), tHeard, 0, u'A');
    Station identity = full;
    identity.mmsi = kOther;
    m_store.restore(identity);
    const Station restored = *m_store.find(kOther);
    for (const Station* s : {&heard, &restored}) {
        const Station& from = s == &heard ? full : identity;
        stations::ForEachIdentityField([&](const auto& f) {
            switch (f.kept) {
            case Kept::Identity:
            case Kept::TypeCode:
            case Kept::TypeText: EXPECT_EQ(s->*f.member, from.*f.member) << f.column; break;
            case Kept::Voyage:
            case Kept::VoyageTime:
                EXPECT_EQ(s->remembered.*f.remembered, from.*f.member) << f.column;
                EXPECT_FALSE(stations::Known(s->*f.member)) << f.column << ": not the station's own";
                break;
            case Kept::Class: EXPECT_NE(s->*f.member, from.*f.member) << f.column << ": the report's own"; break;
            case Kept::Key: EXPECT_EQ(s->*f.member, from.*f.member) << f.column; break;
            case Kept::OfMmsi:
            case Kept::FirstHeard:
            case Kept::LastHeard:
            case Kept::Messages: break;
            }
        });
    }
    EXPECT_EQ(heard.flag, full.flag);
    EXPECT_EQ(heard.firstHeardMs, tHeard);
    EXPECT_EQ(heard.messages, 1u) << "what the memory counted is not heard in this run";

    // Restored again with other values: each known one stays.
    Station other = identity;
    stations::ForEachIdentityField([&](const auto& f) {
        if (f.kept != Kept::Key)
            other.*f.member = Other(other.*f.member);
    });
    m_store.restore(other);
    const Station again = *m_store.find(kOther);
    stations::ForEachIdentityField([&](const auto& f) {
        EXPECT_EQ(again.*f.member, restored.*f.member) << f.column;
        if (f.remembered) {
            EXPECT_EQ(again.remembered.*f.remembered, restored.remembered.*f.remembered) << f.column;
        }
    });
}

} // namespace
