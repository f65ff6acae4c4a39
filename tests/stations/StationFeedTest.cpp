// The station store's feed on its own: the receiver's level fields read as core::RxNasaDbm
// reads them (the fast path for plain whole numbers must agree), the own course and speed
// of an RMC, the own vessel's reports against the GPS's fixes, and the once-a-second expiry
// only in a live run.
#include "stations/StationFeed.h"

#include "StationsSupport.h"
#include "support/CaseName.h"

#include "core/AisDataFields.h"
#include "core/RxNasaReport.h"
#include "stations/StationStore.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMmsi = 316001234;
const QDateTime kHeard(QDate(2026, 5, 1), QTime(10, 15, 2));

// A position report of kMmsi at 49°18'N 123°W, decoded as every reader gets it.
core::AisDecoded Position()
{
    core::AisPositionA p;
    p.lMmsi = kMmsi;
    p.lLatitude = core::AisCoordinateRaw(49.3);
    p.lLongitude = core::AisCoordinateRaw(-123.0);
    core::AisDecoded m;
    core::AisDecodeFields(stationstest::Buffer(core::AisEncodePositionA(p)), m);
    return m;
}

struct SignalCase {
    const char* name;
    const char* sentence;
    const char* signal;    // the signal field
    const char* threshold; // the threshold field; nullptr: no signal-to-noise ratio
};

class StationFeedSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StationFeedSignal, LevelsReadAsTheReceiverReadsThem)
{
    const SignalCase& c = GetParam();
    stations::StationStore store;
    stations::StationFeed feed(store);
    feed.stationsAddMessage(1, kHeard, QStringLiteral("B"), Position());
    feed.stationsAddSignal(1, QString::fromLatin1(c.sentence));

    const stations::Station& s = store.at(0);
    EXPECT_EQ(s.port, 1);
    EXPECT_EQ(s.channel, QChar(u'B'));
    ASSERT_TRUE(s.signalDbm);
    const double dDbm = core::RxNasaDbm(QString::fromLatin1(c.signal));
    EXPECT_DOUBLE_EQ(*s.signalDbm, dDbm);
    if (c.threshold) {
        ASSERT_TRUE(s.snr);
        EXPECT_DOUBLE_EQ(*s.snr, dDbm - core::RxNasaDbm(QString::fromLatin1(c.threshold)));
    } else {
        EXPECT_FALSE(s.snr);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, StationFeedSignal,
                         ::testing::Values(SignalCase{"plain", "$PNMLS,35,22,3*5A", "35", "22"},
                                           SignalCase{"negative", "$PNMLS,-5,-114,3*41", "-5", "-114"},
                                           SignalCase{"leading zeros", "$PNMLS,007,022,3*00", "007", "022"},
                                           SignalCase{"nine digits", "$PNMLS,999999999,1,3*00", "999999999", "1"},
                                           SignalCase{"ten digits past an int", "$PNMLS,9999999999,1,3*00",
                                                      "9999999999", "1"},
                                           SignalCase{"fraction", "$PNMLS,35.5,22.25,3*00", "35.5", "22.25"},
                                           SignalCase{"unit after the number", "$PNMLS,35dB,22,3*00", "35dB", "22"},
                                           SignalCase{"blank before", "$PNMLS, 35,22,3*00", " 35", "22"},
                                           SignalCase{"plus sign", "$PNMLS,+35,22,3*00", "+35", "22"},
                                           SignalCase{"sign alone", "$PNMLS,-,22,3*00", "-", "22"},
                                           SignalCase{"not a number", "$PNMLS,n/a,22,3*00", "n/a", "22"},
                                           SignalCase{"threshold up to the checksum", "$PNMLS,35,22*00", "35", "22"},
                                           SignalCase{"empty threshold", "$PNMLS,35,,3*00", "35", nullptr},
                                           SignalCase{"no threshold field", "$PNMLS,35*00", "35", nullptr}),
                         testsupport::NamedCase());

// Course and speed of the RMC go to the store with the position the caller gives; a
// position change keeps them.
TEST(StationFeed, RmcCourseAndSpeed)
{
    struct Case {
        const char* name;
        const char* sentence;
        std::optional<double> sog, cog;
    };
    const Case cases[] = {
        {"both", "$GPRMC,225444,A,4916.45,N,12311.12,W,10.5,270.0,191194,020.3,E*00", 10.5, 270.0},
        {"empty fields", "$GPRMC,225444,A,4916.45,N,12311.12,W,,,191194,,*00", std::nullopt, std::nullopt},
        {"not numbers", "$GPRMC,225444,A,4916.45,N,12311.12,W,fast,east,191194,,*00", std::nullopt, std::nullopt},
        {"course up to the checksum", "$GPRMC,225444,A,4916.45,N,12311.12,W,0.0,359.9*00", 0.0, 359.9},
        {"cut short", "$GPRMC,225444,A,4916.45,N,12311.12,W,3.0", 3.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stations::StationStore store;
        stations::StationFeed feed(store);
        feed.stationsAddMessage(0, kHeard, QString(), Position());
        feed.stationsRmc(QString::fromLatin1(c.sentence), 49.3 - 2.0 / 60, -123.0); // 2 nm south
        EXPECT_EQ(feed.ownSog(), c.sog);
        EXPECT_EQ(feed.ownCog(), c.cog);
        ASSERT_TRUE(store.at(0).rangeNm);
        EXPECT_NEAR(*store.at(0).rangeNm, 2.0, 0.01);

        feed.stationsOwnShip(std::nullopt, std::nullopt);
        EXPECT_FALSE(store.at(0).rangeNm) << "no own position, no range";
        EXPECT_EQ(feed.ownSog(), c.sog);
        EXPECT_EQ(feed.ownCog(), c.cog);
    }
}

// The own position is the GPS's while a GLL or RMC fix came in the last 30 s of line time;
// an own report after that takes over with its course and speed, until the next fix.
// Ranges to a station at 49.3N 123W tell which position the store has: the GPS 2 nm south
// of it, the own report 5 nm south, the GPS's boxes changed to 3 nm south.
TEST(StationFeed, OwnReportTakesOverWhenTheFixLapses)
{
    enum class Step { Rmc, Fix, Boxes, Own, OwnNoHeading, Clear };
    struct Case {
        const char* name;
        double dSeconds; // after kHeard
        Step step;
        double rangeNm; // to the station, heard again after a new run
        bool bFromReport;
        double cog;                    // the own course as the store and the Plot have it
        std::optional<double> heading; // the own bow
    };
    const Case cases[] = {
        {"an RMC fix", 0, Step::Rmc, 2, false, 270, std::nullopt},
        {"a report 10 s after the fix", 10, Step::Own, 2, false, 270, 15},
        {"29.9 s after", 29.9, Step::Own, 2, false, 270, 15},
        {"30 s after: the report's", 30, Step::Own, 5, true, 10, 15},
        {"boxes changed: the report holds", 31, Step::Boxes, 5, true, 10, 15},
        {"a GLL fix: the GPS's, as the boxes now have it", 32, Step::Fix, 3, false, 270, 15},
        {"a report soon after", 40, Step::Own, 3, false, 270, 15},
        {"no heading: the bow is the course", 70, Step::OwnNoHeading, 5, true, 10, 10},
        {"a new run: the GPS's, nothing reported", 71, Step::Clear, 3, false, 270, std::nullopt},
        {"the first report of the run", 72, Step::Own, 5, true, 10, 15},
    };
    constexpr std::uint32_t kOwn = 244660000;
    stations::StationStore store;
    stations::StationFeed feed(store);
    feed.stationsAddMessage(0, kHeard, QString(), Position());
    const auto own = [](bool bHeading) {
        core::AisPositionA p;
        p.lMmsi = kOwn;
        p.lLatitude = core::AisCoordinateRaw(49.3 - 5.0 / 60);
        p.lLongitude = core::AisCoordinateRaw(-123.0);
        p.iSog = core::AisSogRaw(8);
        p.iCog = core::AisCogRaw(10);
        p.iHeading = bHeading ? 15 : core::kAisHeadingNotAvailable;
        return core::AisEncodePositionA(p);
    };
    const stationstest::Decoded withHeading(own(true)), withoutHeading(own(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime at = kHeard.addMSecs(qint64(c.dSeconds * 1000));
        switch (c.step) {
        case Step::Rmc:
            feed.stationsRmc(QStringLiteral("$GPRMC,101502,A,4916.00,N,12300.00,W,10.5,270.0,010526,,*00"),
                             49.3 - 2.0 / 60, -123.0);
            feed.stationsFix(at);
            break;
        case Step::Fix: feed.stationsFix(at); break;
        case Step::Boxes: feed.stationsOwnShip(49.3 - 3.0 / 60, -123.0); break;
        case Step::Own: feed.stationsAddOwnMessage(1, at, QStringLiteral("A"), withHeading.message); break;
        case Step::OwnNoHeading: feed.stationsAddOwnMessage(1, at, QStringLiteral("A"), withoutHeading.message); break;
        case Step::Clear: feed.stationsClear(); break;
        }
        if (c.step == Step::Clear)
            feed.stationsAddMessage(0, at, QString(), Position());
        const stations::Station* heard = store.find(kMmsi);
        ASSERT_TRUE(heard);
        ASSERT_TRUE(heard->rangeNm);
        EXPECT_NEAR(*heard->rangeNm, c.rangeNm, 0.01);
        EXPECT_EQ(feed.ownFromReport(), c.bFromReport);
        ASSERT_TRUE(feed.ownCog());
        EXPECT_NEAR(*feed.ownCog(), c.cog, 0.05);
        EXPECT_EQ(feed.ownHeading(), c.heading);
        const stations::Station* ownRow = store.find(kOwn);
        EXPECT_EQ(ownRow != nullptr, c.step != Step::Clear && c.dSeconds >= 10);
        if (ownRow) {
            EXPECT_TRUE(ownRow->ownShip);
            EXPECT_FALSE(ownRow->rangeNm);
        }
        EXPECT_EQ(store.heardCount(), 1);
    }
}

// The tick ages stations by its clock only in a live run.
TEST(StationFeed, TickExpiresOnlyInALiveRun)
{
    stations::StationStore store;
    stations::StationFeed feed(store);
    feed.stationsAddMessage(0, kHeard, QStringLiteral("A"), Position());
    const QDateTime later = kHeard.addSecs(store.limits().removeSeconds + 1);

    feed.stationsTick(later, false);
    EXPECT_EQ(store.size(), 1) << "a playback's stations age by its lines' times";
    feed.stationsTick(later, true);
    EXPECT_EQ(store.size(), 0);
}

} // namespace
