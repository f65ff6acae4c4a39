// What the store keeps of the messages beyond the reports: the clock offset of a UTC report
// in any time zone (told to listeners), the newest message of each kind, and the side
// table following the store when stations leave it.
#include "stations/StationMessages.h"
#include "stations/StationStore.h"

#include "StationsSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

using namespace stations;
using stationstest::Decoded;

namespace {

// Sets the process's time zone for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        qputenv("TZ", tz);
        tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            qputenv("TZ", m_old->c_str());
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

core::AisBitWriter BaseStation(std::uint32_t mmsi, QDateTime utc)
{
    core::AisBaseStation b;
    b.lMmsi = mmsi;
    if (utc.isValid()) {
        b.iYear = utc.date().year();
        b.iMonth = utc.date().month();
        b.iDay = utc.date().day();
        b.iHour = utc.time().hour();
        b.iMinute = utc.time().minute();
        b.iSecond = utc.time().second();
    }
    b.lLatitude = core::AisCoordinateRaw(54.0);
    b.lLongitude = core::AisCoordinateRaw(10.0);
    return core::AisEncodeBaseStation(b);
}

core::AisBitWriter DataLink(std::uint32_t mmsi, std::uint32_t offset)
{
    core::AisBitWriter w(72);
    w.PutUnsigned(0, 6, 20);
    w.PutUnsigned(8, 30, mmsi);
    w.PutUnsigned(40, 12, offset);
    w.PutUnsigned(52, 4, 1);
    return w;
}

core::AisBitWriter Binary(std::uint32_t mmsi, std::uint32_t dac, std::uint32_t fi)
{
    core::AisBitWriter w(168);
    w.PutUnsigned(0, 6, 8);
    w.PutUnsigned(8, 30, mmsi);
    w.PutUnsigned(40, 10, dac);
    w.PutUnsigned(50, 6, fi);
    return w;
}

struct ClockListener : StationListener {
    void clockReported(const Station& s, std::optional<qint64> offsetMs) override
    {
        told.push_back({s.mmsi, offsetMs});
    }
    std::vector<std::pair<std::uint32_t, std::optional<qint64>>> told;
};

} // namespace

// The line time is the local wall-clock reading (stationTimeMs); the offset is the same in
// every zone, summer time included.
TEST(StationMessages, ClockOffsetIsTheSameInAnyTimeZone)
{
    struct Case {
        const char* tz;
        QDateTime reported;       // UTC
        int localMinusUtcMinutes; // worked out by hand for the date
    };
    const QTime afternoon(14, 5, 7);
    const char* newYork = "EST5EDT,M3.2.0,M11.1.0";
    const Case cases[] = {
        {"UTC0", QDateTime(QDate(2024, 3, 9), afternoon, Qt::UTC), 0},
        {"<+0530>-5:30", QDateTime(QDate(2024, 3, 9), afternoon, Qt::UTC), 330},
        {newYork, QDateTime(QDate(2024, 3, 9), afternoon, Qt::UTC), -300},
        {newYork, QDateTime(QDate(2024, 7, 1), afternoon, Qt::UTC), -240},
        // 01:30:05 local comes twice on 2024-11-03: in summer time, then in winter time.
        {newYork, QDateTime(QDate(2024, 11, 3), QTime(5, 30, 7), Qt::UTC), -240},
        {newYork, QDateTime(QDate(2024, 11, 3), QTime(6, 30, 7), Qt::UTC), -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.reported.toString(Qt::ISODate).toStdString());
        const TimeZone zone(c.tz);
        const QDateTime& reported = c.reported;
        // Received 2 s before the station's clock.
        const qint64 receivedUtcMs = reported.toMSecsSinceEpoch() - 2000;
        const qint64 lineMs = receivedUtcMs + qint64(c.localMinusUtcMinutes) * 60000;

        StationStore store;
        ClockListener listener;
        store.addListener(&listener);
        const Decoded m(BaseStation(2320001, reported));
        store.addMessage(m.message, lineMs, 0, 'A');
        const StationMessages* kept = store.messages().find(2320001);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->clockOffsetMs, 2000);
        ASSERT_EQ(listener.told.size(), 1u);
        EXPECT_EQ(listener.told[0].second, 2000);
        EXPECT_EQ(keptMessageLines(*store.find(2320001), kept),
                  (QStringList{"UTC reported: " + reported.toString("yyyy-MM-dd hh:mm:ss"), "Clock offset: +2.0 s"}));
    }
}

// A UTC that is not available gives no offset (and listeners are told so); a station
// behind shows a negative offset.
TEST(StationMessages, UtcNotAvailableGivesNoOffset)
{
    const TimeZone zone("UTC0");
    StationStore store;
    ClockListener listener;
    store.addListener(&listener);
    const QDateTime reported(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC);
    const Decoded behind(BaseStation(2320001, reported));
    store.addMessage(behind.message, reported.toMSecsSinceEpoch() + 42500, 0, 'A');
    EXPECT_EQ(keptMessageLines(*store.find(2320001), store.messages().find(2320001)).last(), "Clock offset: -42.5 s");

    const Decoded none(BaseStation(2320001, QDateTime()));
    store.addMessage(none.message, reported.toMSecsSinceEpoch() + 52000, 0, 'A');
    EXPECT_FALSE(store.messages().find(2320001)->clockOffsetMs);
    EXPECT_EQ(keptMessageLines(*store.find(2320001), store.messages().find(2320001)), QStringList());
    ASSERT_EQ(listener.told.size(), 2u);
    EXPECT_EQ(listener.told[1].second, std::nullopt);
}

// Only stations that sent such messages get an entry; each kind keeps its newest; the entry
// leaves with its station (removal time and clear).
TEST(StationMessages, NewestOfEachKindKeptWhileTheStationIsInTheStore)
{
    constexpr qint64 kT0 = 1'700'000'000'000;
    StationLimits limits;
    limits.removeSeconds = 60;
    StationStore store(limits);
    core::AisPositionA p;
    p.lMmsi = 211000001;
    store.addMessage(Decoded(core::AisEncodePositionA(p)).message, kT0, 0, 'A');
    EXPECT_EQ(store.messages().size(), 0);

    const std::uint32_t base = 2320001;
    store.addMessage(Decoded(DataLink(base, 100)).message, kT0, 0, 'A');
    store.addMessage(Decoded(Binary(base, 235, 10)).message, kT0 + 1000, 0, 'A');
    store.addMessage(Decoded(Binary(base, 1, 0)).message, kT0 + 2000, 0, 'A');
    store.addMessage(Decoded(DataLink(base, 200)).message, kT0 + 3000, 0, 'A');
    EXPECT_EQ(keptMessageLines(*store.find(base), store.messages().find(base)),
              (QStringList{"Message 8: DAC 1, FI 0, 168 bits", "Message 8: DAC 235, FI 10, 168 bits",
                           "Message 20: offset 200, 1 slot, timeout 0 min, increment 0"}));

    store.addMessage(Decoded(core::AisEncodePositionA(p)).message, kT0 + 64000, 0, 'A');
    EXPECT_EQ(store.find(base), nullptr);
    EXPECT_EQ(store.messages().find(base), nullptr) << "removed with its station";

    store.addMessage(Decoded(DataLink(base, 300)).message, kT0 + 65000, 0, 'A');
    EXPECT_EQ(store.messages().size(), 1);
    store.clear();
    EXPECT_EQ(store.messages().size(), 0);
}
