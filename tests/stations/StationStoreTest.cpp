// The station store fed with messages from the project's encoder and real sentences:
// one record per MMSI with what each message type tells, reception, range and CPA from
// the own ship, ageing, the cap, listeners, selection and restored identities.
#include "stations/StationStore.h"

#include "StationsSupport.h"
#include "core/RangeBearing.h"
#include "stations/StationColumns.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace stations;
using stationstest::Buffer;
using stationstest::Cut;
using stationstest::Decoded;
using stationstest::Payload;

namespace {

// Feeds AIS messages to a StationStore and checks the station records, derived numbers and
// listener calls that come out. Messages are built as encoder structs, mostly by the two helpers
// below and then altered in a field or two, and turned into six-bit buffers before the store sees
// them. Each test makes its own store, so nothing carries over between tests. Times are this base
// plus an offset and are passed in with each message, so ageing follows the messages and not the
// wall clock.
constexpr qint64 kT0 = 1'700'000'000'000; // ms

core::AisPositionA PositionA(std::uint32_t mmsi, double lat, double lon, double sog, double cog)
{
    return core::AisPositionUnderWay(mmsi, lat, lon, sog, cog);
}

// A fully filled type 5 message. Tests that want one bad field overwrite it in the returned copy,
// and the remaining fields then show that the rest of the message is still read.
core::AisStaticVoyage Voyage(std::uint32_t mmsi)
{
    core::AisStaticVoyage v;
    v.lMmsi = mmsi;
    v.lImo = 9074729;
    v.sCallSign = QStringLiteral("PDHK");
    v.sName = QStringLiteral("NORTHERN STAR");
    v.iShipType = 70;
    // Distances from the antenna to bow, stern, port and starboard: 150 + 30 gives the length of
    // 180 m, 12 + 14 the beam of 26 m.
    v.dimensions = {150, 30, 12, 14};
    v.iEpfd = 1;
    v.iEtaMonth = 12;
    v.iEtaDay = 24;
    v.iEtaHour = 6;
    v.iEtaMinute = 30;
    // Tenths of a metre, read back as 8.7.
    v.iDraught = 87;
    v.sDestination = QStringLiteral("ROTTERDAM");
    return v;
}

} // namespace

TEST(StationStore, RealClassAReport)
{
    // A class A report as received: MMSI 477553000 (Hong Kong), moored, 0 knots, course
    // 51.0, heading 181, at 47°34.97'N 122°20.75'W.
    StationStore store;
    // This payload does not pass through the project's encoder, so a mistake made alike in
    // encoding and decoding would show up here. Its 28 characters of 6 bits make the 168 bits of a
    // class A position report.
    store.addMessage(Payload(QStringLiteral("177KQJ5000G?tO`K>RA1wUbN0TKH")), kT0, 0, u'B');
    ASSERT_EQ(store.size(), 1);
    const Station& s = store.at(0);
    EXPECT_EQ(s.mmsi, 477553000u);
    EXPECT_EQ(s.stationClass, StationClass::A);
    EXPECT_EQ(s.flag, QStringLiteral("Hong Kong"));
    EXPECT_EQ(s.navStatus, QStringLiteral("Moored"));
    EXPECT_DOUBLE_EQ(*s.sog, 0.0);
    EXPECT_DOUBLE_EQ(*s.cog, 51.0);
    EXPECT_EQ(*s.heading, 181);
    // 34.97 / 60 = 0.582833 on top of 47 degrees; west longitudes are negative.
    EXPECT_NEAR(*s.latitude, 47.582833, 1e-6);
    EXPECT_NEAR(*s.longitude, -122.345833, 1e-6);
    EXPECT_EQ(s.channel, QChar(u'B'));
    EXPECT_EQ(s.messages, 1u);
    // A bit set indexed by message type: type 1 sets bit 1, so the value is 2 and not 1.
    EXPECT_EQ(s.messageTypes, std::uint64_t(1) << 1);
}

TEST(StationStore, StaticAndVoyageData)
{
    StationStore store;
    store.addMessage(Buffer(core::AisEncodeStaticVoyage(Voyage(244123456))), kT0, 0, u'A');
    const Station& s = *store.find(244123456);
    EXPECT_EQ(s.name, QStringLiteral("NORTHERN STAR"));
    EXPECT_EQ(s.callSign, QStringLiteral("PDHK"));
    EXPECT_EQ(*s.imo, 9074729u);
    EXPECT_EQ(*s.shipTypeCode, 70);
    EXPECT_EQ(s.shipType, QStringLiteral("Cargo"));
    EXPECT_DOUBLE_EQ(*s.length, 180.0);
    EXPECT_DOUBLE_EQ(*s.beam, 26.0);
    EXPECT_DOUBLE_EQ(*s.draught, 8.7);
    EXPECT_EQ(s.destination, QStringLiteral("ROTTERDAM"));
    // The message has no year for the ETA, so the text is month-day and time only.
    EXPECT_EQ(s.eta, QStringLiteral("12-24 06:30"));
    EXPECT_EQ(s.flag, QStringLiteral("Netherlands"));
    EXPECT_EQ(*s.epfd, 1);
    EXPECT_EQ(s.stationClass, StationClass::A);
    // A static message carries no position, and the field has to stay empty instead of becoming 0.
    EXPECT_FALSE(s.latitude);
}

TEST(StationStore, EachMessageTypeTellsItsFields)
{
    // One store takes all the messages, so this also checks that records are kept apart by MMSI
    // and that messages with the same MMSI join in one record.
    StationStore store;
    core::AisPositionB b;
    b.lMmsi = 235000001;
    // Speed is in tenths of a knot and course in tenths of a degree: 52 reads as 5.2 and 900 as
    // 90.0.
    b.iSog = 52;
    b.lLatitude = core::AisCoordinateRaw(50.5);
    b.lLongitude = core::AisCoordinateRaw(-1.25);
    b.iCog = 900;
    b.iHeading = 91;
    store.addMessage(Buffer(core::AisEncodePositionB(b)), kT0, 0, u'A');

    // Speed is not set here, so the encoder's struct default goes out and the record must show no
    // speed.
    core::AisExtendedB e;
    e.lMmsi = 235000002;
    e.sName = QStringLiteral("SEA SPRAY");
    e.iShipType = 37;
    e.dimensions = {8, 4, 2, 2};
    e.lLatitude = core::AisCoordinateRaw(50.6);
    e.lLongitude = core::AisCoordinateRaw(-1.3);
    store.addMessage(Buffer(core::AisEncodeExtendedB(e)), kT0, 0, u'A');

    // Same MMSI as the position report above. Part A brings the name, part B the call sign, type,
    // vendor and dimensions, and neither may wipe the position or speed already stored.
    core::AisStaticB sb;
    sb.lMmsi = 235000001;
    sb.sName = QStringLiteral("WAVE DANCER");
    sb.iShipType = 36;
    sb.sVendorId = QStringLiteral("SRT");
    sb.sCallSign = QStringLiteral("2ABC3");
    sb.dimensions = {10, 2, 2, 2};
    store.addMessage(Buffer(core::AisEncodeStaticBPartA(sb)), kT0, 0, u'A');
    store.addMessage(Buffer(core::AisEncodeStaticBPartB(sb)), kT0, 0, u'A');

    core::AisStaticB aux;
    // 98 marks a craft belonging to a parent ship, and the country digits follow it: 98 235 0001.
    // In part B such a craft sends the MMSI of its mother ship in the bits otherwise used for the
    // dimensions, so the length must stay empty.
    aux.lMmsi = 982350001;
    aux.sCallSign = QStringLiteral("TENDER");
    aux.lMotherShip = 235000001;
    store.addMessage(Buffer(core::AisEncodeStaticBPartB(aux)), kT0, 0, u'A');

    core::AisAidToNavigation aton;
    aton.lMmsi = 992351000;
    aton.iAidType = 24;
    // 28 characters, more than the 20 of the fixed name field. The last 8 travel in the name
    // extension at the end of the message and must be joined on.
    aton.sName = QStringLiteral("NAB TOWER EAST APPROACH BUOY");
    aton.lLatitude = core::AisCoordinateRaw(50.67);
    aton.lLongitude = core::AisCoordinateRaw(-0.95);
    aton.bOffPosition = true;
    aton.bVirtual = true;
    store.addMessage(Buffer(core::AisEncodeAidToNavigation(aton)), kT0, 0, u'B');

    core::AisBaseStation base;
    // A base station's MMSI starts with two zeros, 002320001, which vanish in the integer. The
    // country digits 232 must still be found for the flag.
    base.lMmsi = 2320001;
    base.iYear = 2024;
    base.iMonth = 3;
    base.iDay = 9;
    base.iHour = 14;
    base.iMinute = 5;
    base.iSecond = 7;
    base.iEpfd = 7;
    base.lLatitude = core::AisCoordinateRaw(50.8);
    base.lLongitude = core::AisCoordinateRaw(-1.1);
    store.addMessage(Buffer(core::AisEncodeBaseStation(base)), kT0, 0, u'A');

    core::AisSarAircraft sar;
    sar.lMmsi = 111232001;
    sar.iAltitude = 300;
    // Aircraft speed is in whole knots, so 120 stays 120, while the course keeps tenths of a
    // degree and 2700 becomes 270.
    sar.iSog = 120;
    sar.iCog = 2700;
    sar.lLatitude = core::AisCoordinateRaw(50.7);
    sar.lLongitude = core::AisCoordinateRaw(-1.5);
    store.addMessage(Buffer(core::AisEncodeSarAircraft(sar)), kT0, 0, u'A');

    core::AisLongRange lr;
    lr.lMmsi = 538000001;
    lr.iNavStatus = 0;
    // Long range positions count tenths of a minute, 600 to a degree. 3 more of them west of 45
    // degrees are 0.3 minutes, or 0.005 degrees, which gives -45.005. Speed and course are whole
    // knots and degrees.
    lr.lLatitude = 30 * 600;
    lr.lLongitude = -45 * 600 - 3; // 45°0.3'W
    lr.iSog = 14;
    lr.iCog = 200;
    store.addMessage(Buffer(core::AisEncodeLongRange(lr)), kT0, 0, u'A');

    const Station& sb1 = *store.find(235000001);
    EXPECT_EQ(sb1.stationClass, StationClass::B);
    EXPECT_DOUBLE_EQ(*sb1.sog, 5.2);
    EXPECT_DOUBLE_EQ(*sb1.cog, 90.0);
    EXPECT_EQ(*sb1.heading, 91);
    EXPECT_NEAR(*sb1.latitude, 50.5, 1e-6);
    EXPECT_EQ(sb1.name, QStringLiteral("WAVE DANCER"));
    EXPECT_EQ(sb1.callSign, QStringLiteral("2ABC3"));
    EXPECT_EQ(sb1.vendorId, QStringLiteral("SRT"));
    EXPECT_EQ(sb1.shipType, QStringLiteral("Sailing"));
    EXPECT_DOUBLE_EQ(*sb1.length, 12.0);
    // Both parts of type 24 set the same bit, so the set holds two types although three messages
    // came in.
    EXPECT_EQ(sb1.messageTypes, (std::uint64_t(1) << 18) | (std::uint64_t(1) << 24));

    const Station& eb = *store.find(235000002);
    EXPECT_EQ(eb.name, QStringLiteral("SEA SPRAY"));
    EXPECT_EQ(eb.shipType, QStringLiteral("Pleasure craft"));
    EXPECT_DOUBLE_EQ(*eb.length, 12.0);
    EXPECT_DOUBLE_EQ(*eb.beam, 4.0);
    EXPECT_FALSE(eb.sog);

    const Station& tender = *store.find(982350001);
    EXPECT_EQ(*tender.motherShip, 235000001u);
    EXPECT_FALSE(tender.length);
    EXPECT_EQ(tender.flag, QStringLiteral("United Kingdom"));

    const Station& a = *store.find(992351000);
    EXPECT_EQ(a.stationClass, StationClass::AidToNavigation);
    EXPECT_EQ(a.name, QStringLiteral("NAB TOWER EAST APPROACH BUOY"));
    EXPECT_EQ(a.shipType, QStringLiteral("Port hand mark"));
    EXPECT_EQ(a.offPosition, true);
    EXPECT_EQ(a.virtualAid, true);
    EXPECT_EQ(a.flag, QStringLiteral("United Kingdom"));

    const Station& bs = *store.find(2320001);
    EXPECT_EQ(bs.stationClass, StationClass::BaseStation);
    EXPECT_EQ(bs.flag, QStringLiteral("United Kingdom"));
    EXPECT_EQ(*bs.reportedUtcMs, QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(*bs.epfd, 7);

    const Station& air = *store.find(111232001);
    EXPECT_EQ(air.stationClass, StationClass::SarAircraft);
    EXPECT_DOUBLE_EQ(*air.altitude, 300.0);
    EXPECT_DOUBLE_EQ(*air.sog, 120.0);
    EXPECT_DOUBLE_EQ(*air.cog, 270.0);
    EXPECT_EQ(air.flag, QStringLiteral("United Kingdom"));

    const Station& far = *store.find(538000001);
    EXPECT_NEAR(*far.latitude, 30.0, 1e-9);
    EXPECT_NEAR(*far.longitude, -45.005, 1e-9);
    EXPECT_DOUBLE_EQ(*far.sog, 14.0);
    EXPECT_DOUBLE_EQ(*far.cog, 200.0);
    EXPECT_EQ(far.navStatus, QStringLiteral("Under way using engine"));
    EXPECT_EQ(far.flag, QStringLiteral("Marshall Islands"));
}

// ---- bad input: the store shows what can be shown and leaves the rest empty
TEST(StationStore, BadInputLeavesFieldsEmpty)
{
    // Each case is one encoded message and the check of the single record it must leave behind.
    struct Case {
        const char* name;
        core::AisBuffer buffer;
        std::function<void(const Station&)> check;
    };
    core::AisStaticVoyage blankName = Voyage(244000001);
    // The at sign is the padding character of the six-bit text, so this name is empty, as is a
    // call sign of blanks. The destination behind them must still be read.
    blankName.sName = QStringLiteral("@@@@");
    blankName.sCallSign = QStringLiteral("   ");
    core::AisStaticVoyage ones = Voyage(244000002);
    // Every bit of the four dimension fields is set. The sums would be 1022 by 126 m; the store
    // has to leave length and beam empty instead.
    ones.dimensions = {511, 511, 63, 63};
    core::AisStaticVoyage month13 = Voyage(244000003);
    month13.iEtaMonth = 13;
    core::AisStaticVoyage hourless = Voyage(244000004);
    // Hour 24 means no time given. The date is still shown, and the minute of 30 left over from
    // Voyage() must not appear.
    hourless.iEtaHour = 24;
    core::AisPositionA offGlobe = PositionA(100000001, 0, 0, 3, 10); // MID 100: no country
    // The value for an unavailable latitude is 91, so 91.5 is caught only by a range check. The
    // longitude of 12 is fine by itself but is dropped too, as a position is stored whole or not
    // at all.
    offGlobe.lLatitude = core::AisCoordinateRaw(91.5);
    offGlobe.lLongitude = core::AisCoordinateRaw(12);
    core::AisPositionA wild = PositionA(244000005, 0, 0, 0, 0);
    wild.lLongitude = core::AisCoordinateRaw(-181);
    // Course 3601 and heading 400 are neither valid nor the marker for not available (3600 and
    // 511), so comparing with the markers would let them through. Speed 1023 is the marker itself.
    wild.iCog = 3601;
    wild.iHeading = 400;
    wild.iSog = 1023;
    core::AisStaticB partB;
    partB.lMmsi = 244000006;
    partB.sCallSign = QStringLiteral("PB1234");
    partB.iShipType = 37;
    core::AisStaticVoyage shortVoyage = Voyage(244000007);

    const Case cases[] = {
        {"name of padding, call sign of blanks", Buffer(core::AisEncodeStaticVoyage(blankName)),
         [](const Station& s) {
             EXPECT_TRUE(s.name.isEmpty());
             EXPECT_TRUE(s.callSign.isEmpty());
             EXPECT_EQ(s.destination, QStringLiteral("ROTTERDAM"));
         }},
        {"dimensions of all ones", Buffer(core::AisEncodeStaticVoyage(ones)),
         [](const Station& s) {
             EXPECT_FALSE(s.length);
             EXPECT_FALSE(s.beam);
             EXPECT_EQ(s.name, QStringLiteral("NORTHERN STAR"));
         }},
        {"ETA in month 13", Buffer(core::AisEncodeStaticVoyage(month13)),
         [](const Station& s) {
             EXPECT_TRUE(s.eta.isEmpty());
             EXPECT_DOUBLE_EQ(*s.draught, 8.7);
         }},
        {"ETA without a time", Buffer(core::AisEncodeStaticVoyage(hourless)),
         [](const Station& s) { EXPECT_EQ(s.eta, QStringLiteral("12-24")); }},
        {"MID of no country, latitude beyond 90", Buffer(core::AisEncodePositionA(offGlobe)),
         [](const Station& s) {
             EXPECT_TRUE(s.flag.isEmpty());
             EXPECT_FALSE(s.latitude);
             EXPECT_FALSE(s.longitude);
             // No position was accepted, so its time stays at zero even though the message itself
             // was counted as heard.
             EXPECT_EQ(s.positionTimeMs, 0);
             EXPECT_DOUBLE_EQ(*s.sog, 3.0);
         }},
        {"longitude beyond 180, course and heading out of range", Buffer(core::AisEncodePositionA(wild)),
         [](const Station& s) {
             EXPECT_FALSE(s.latitude);
             EXPECT_FALSE(s.cog);
             EXPECT_FALSE(s.heading);
             EXPECT_FALSE(s.sog);
         }},
        {"type 24 part B before part A", Buffer(core::AisEncodeStaticBPartB(partB)),
         [](const Station& s) {
             EXPECT_EQ(s.callSign, QStringLiteral("PB1234"));
             EXPECT_TRUE(s.name.isEmpty());
             EXPECT_EQ(s.shipType, QStringLiteral("Pleasure craft"));
             EXPECT_EQ(s.stationClass, StationClass::B);
         }},
        {"type 5 cut inside the name", Cut(core::AisEncodeStaticVoyage(shortVoyage), 22),
         [](const Station& s) {
             // 132 bits: the call sign and the first three characters of the name.
             EXPECT_EQ(s.callSign, QStringLiteral("PDHK"));
             // The name starts at bit 112, after 70 bits of header and IMO number and 42 of call
             // sign. That leaves 20 bits: three characters of 6 bits, and 2 spare bits that must
             // not become a fourth.
             EXPECT_EQ(s.name, QStringLiteral("NOR"));
             EXPECT_FALSE(s.shipTypeCode);
             EXPECT_FALSE(s.length);
             EXPECT_TRUE(s.destination.isEmpty());
         }},
        {"payload characters outside the alphabet",
         Payload(QStringLiteral("5\x01\x02\x7f~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~")),
         [](const Station& s) {
             // The leading 5 makes this a type 5 message. What the text says is not checked, only
             // that it stays within the six-bit character set, codes 32 to 95, with no control
             // characters.
             const QString all = s.name + s.callSign + s.destination;
             for (QChar c : all)
                 EXPECT_TRUE(c.unicode() >= 32 && c.unicode() < 96) << int(c.unicode());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that at(0) below is the record of this message and no
        // field comes from an earlier one.
        StationStore store;
        store.addMessage(c.buffer, kT0, 0, u'A');
        ASSERT_EQ(store.size(), 1);
        c.check(store.at(0));
    }
}

TEST(StationStore, TooShortForAnMmsiIsIgnored)
{
    StationStore store;
    // 6 characters are 36 bits, but the MMSI ends at bit 38 (type 6, repeat 2, MMSI 30). Without a
    // full MMSI there is no record to file the message under.
    store.addMessage(Cut(core::AisEncodePositionA(PositionA(244000001, 50, 1, 1, 1)), 6), kT0, 0, u'A');
    EXPECT_EQ(store.size(), 0);
}

// A message no layout fits tells nothing of a station: it neither makes one nor refreshes
// the one of its MMSI bits; type 24 parts A and B do.
TEST(StationStore, MessagesNoLayoutFitsMakeNoStation)
{
    struct Case {
        const char* name;
        const char* payload; // MMSI 211000001
        bool bStation;
    };
    const Case cases[] = {
        {"id 0", "039>Jh@000000000000000000000", false},
        {"id 28", "L39>Jh@000000000000000000000", false},
        {"id 63", "w39>Jh@000000000000000000000", false},
        {"type 24 part 2", "H39>JhH000000000000000000000", false},
        {"type 24 part 3", "H39>JhL000000000000000000000", false},
        {"type 24 part A", "H39>Jh@000000000000000000000", true},
        {"type 24 part B", "H39>JhD000000000000000000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationStore fresh;
        fresh.addMessage(Payload(QString::fromLatin1(c.payload)), kT0, 0, u'A');
        EXPECT_EQ(fresh.size(), c.bStation ? 1 : 0);
        StationStore heard;
        heard.addMessage(Buffer(core::AisEncodePositionA(PositionA(211000001, 50, 1, 1, 1))), kT0, 0, u'A');
        heard.addMessage(Payload(QString::fromLatin1(c.payload)), kT0 + 5000, 1, u'B');
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard.at(0).lastHeardMs, c.bStation ? kT0 + 5000 : kT0);
        EXPECT_EQ(heard.at(0).messages, c.bStation ? 2u : 1u);
        EXPECT_EQ(heard.at(0).channel, c.bStation ? QChar(u'B') : QChar(u'A'));
    }
}

// A station keeps the last source a message of it named; a line without one keeps it.
TEST(StationStore, StationKeepsTheLastSourceItWasHeardFrom)
{
    StationStore store;
    const auto add = [&](const QString& sSource, qint64 t) {
        store.setLineSource(sSource);
        store.addMessage(Buffer(core::AisEncodePositionA(PositionA(211000001, 50, 1, 1, 1))), t, 0, u'A');
        return store.at(0).source;
    };
    EXPECT_EQ(add(QString(), kT0), QString());
    EXPECT_EQ(add("rcv01", kT0 + 1000), "rcv01");
    EXPECT_EQ(add(QString(), kT0 + 2000), "rcv01");
    EXPECT_EQ(add("rcv02", kT0 + 3000), "rcv02");
}

TEST(StationStore, NotAvailableClearsAndAbsentKeeps)
{
    StationStore store;
    const std::uint32_t mmsi = 244000001;
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(mmsi, 50, 1, 10, 90))), kT0, 0, u'A');
    core::AisPositionA na = PositionA(mmsi, 50, 1, 10, 90);
    // Only the latitude is marked as missing. The longitude is still valid, yet the report counts
    // as one without a position.
    na.lLatitude = core::kAisLatitudeNotAvailable;
    na.iSog = core::kAisSogNotAvailable;
    store.addMessage(Buffer(core::AisEncodePositionA(na)), kT0 + 1000, 0, u'A');
    const Station& s = *store.find(mmsi);
    EXPECT_NEAR(*s.latitude, 50.0, 1e-9) << "a report without a position keeps the last one";
    // The position keeps the time of the report that brought it, so its age can be told although
    // the station was heard again later.
    EXPECT_EQ(s.positionTimeMs, kT0);
    // Speed is treated unlike position: a report that says it is not available clears the old
    // value.
    EXPECT_FALSE(s.sog);
    // A type 5 tells nothing of the position or speed.
    store.addMessage(Buffer(core::AisEncodeStaticVoyage(Voyage(mmsi))), kT0 + 2000, 0, u'A');
    // The course survives because a type 5 has no such field at all, which is not the same as
    // sending it as not available.
    EXPECT_DOUBLE_EQ(*store.find(mmsi)->cog, 90.0);
    EXPECT_EQ(store.find(mmsi)->messages, 3u);
}

// ---- reception
TEST(StationStore, ReceptionAndSignal)
{
    StationStore store;
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(1, 50, 1, 1, 1))), kT0, 0, u'A');
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(2, 50, 1, 1, 1))), kT0 + 500, 1, u'B');
    // A signal report names only a port and goes to the station last heard on it. Station 2 was
    // heard more recently, but on port 1, so it must not receive this one.
    store.addSignal(0, -87.5, 12.0); // after station 1 on port 0
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(1, 50, 1, 1, 1))), kT0 + 9000, 1, u'B');
    store.addSignal(1, -60.0, std::nullopt); // after station 1 again, now on port 1
    store.addSignal(3, -50.0, 1.0);          // nothing heard on port 3

    const Station& one = *store.find(1);
    EXPECT_EQ(one.firstHeardMs, kT0);
    EXPECT_EQ(one.lastHeardMs, kT0 + 9000);
    EXPECT_EQ(one.messages, 2u);
    EXPECT_EQ(one.channel, QChar(u'B'));
    EXPECT_EQ(one.port, 1);
    EXPECT_DOUBLE_EQ(*one.signalDbm, -60.0);
    // The second report had no signal-to-noise ratio. The 12.0 of the first must not stay beside a
    // signal level it was not measured with.
    EXPECT_FALSE(one.snr);
    EXPECT_FALSE(store.find(2)->signalDbm);
}

// ---- range, bearing, CPA and TCPA
TEST(StationStore, RangeBearingAndCpa)
{
    struct Case {
        const char* name;
        double lat, lon, sog, cog;            // the station
        // Without a course and speed the own ship is reckoned as lying still.
        std::optional<double> ownCog, ownSog; // the own ship at 50N 1W
        double range, bearing;
        // Empty when the two ships have no relative motion, since no moment is then closer than
        // another.
        std::optional<double> cpa, tcpa;
        bool dangerous;
    };
    // Times are distance over relative speed: head on, 2 nm at 10 knots is 12 minutes; overtaking,
    // 1 nm at 15 - 5 knots is 6. One minute of latitude is 1 nm, while a minute of longitude
    // shrinks with the cosine of the latitude, hence the division. The passing ship starts 1 nm
    // south and 1 nm east, so range 1.414 and bearing 135, and is abeam after 1 nm at 6 knots, 10
    // minutes. A close CPA alone is not dangerous: it must also lie ahead in time.
    const Case cases[] = {
        {"head on from the north", 50 + 2.0 / 60, -1, 10, 180, std::nullopt, std::nullopt, 2.0, 0, 0.0, 12.0, true},
        {"passing east, 1 nm off", 50 - 1.0 / 60, -1 + 1.0 / 60 / std::cos(50 * core::kPi / 180), 6, 0, std::nullopt,
         std::nullopt, 1.414, 135, 1.0, 10.0, false},
        {"moving away: closest 6 minutes ago", 50 + 1.0 / 60, -1, 10, 0, std::nullopt, std::nullopt, 1.0, 0, 0.0, -6.0,
         false},
        {"same course and speed: no closest time", 50, -1 + 0.3 / 60 / std::cos(50 * core::kPi / 180), 10, 90, 90.0,
         10.0, 0.3, 90, 0.3, std::nullopt, false},
        {"overtaken by the own ship", 50 + 1.0 / 60, -1, 5, 0, 0.0, 15.0, 1.0, 0, 0.0, 6.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationStore store;
        store.setOwnShip(50.0, -1.0, c.ownCog, c.ownSog);
        store.addMessage(Buffer(core::AisEncodePositionA(PositionA(244000001, c.lat, c.lon, c.sog, c.cog))), kT0, 0,
                         u'A');
        const Station& s = store.at(0);
        ASSERT_TRUE(s.rangeNm);
        EXPECT_NEAR(*s.rangeNm, c.range, 0.01);
        // A plain difference with no wrap at 360: a station due north that came out as 359.9 would
        // fail against the expected 0.
        EXPECT_NEAR(*s.bearingDeg, c.bearing, 0.5);
        // Presence is compared before the value, so an optional that is empty on one side only
        // stops the test instead of being dereferenced.
        ASSERT_EQ(s.cpaNm.has_value(), c.cpa.has_value());
        if (c.cpa) {
            EXPECT_NEAR(*s.cpaNm, *c.cpa, 0.01);
        }
        ASSERT_EQ(s.tcpaMin.has_value(), c.tcpa.has_value());
        if (c.tcpa) {
            EXPECT_NEAR(*s.tcpaMin, *c.tcpa, 0.05);
        }
        EXPECT_EQ(store.isDangerous(s), c.dangerous);
    }
}

TEST(StationStore, OwnShipChangesRecomputeOnRead)
{
    StationStore store;
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(1, 50 + 1.0 / 60, -1, 0, 0))), kT0, 0, u'A');
    EXPECT_FALSE(store.at(0).rangeNm) << "no own position";
    // The revision must rise when the own ship moves, as the range of every station may change
    // without a new message.
    const quint64 before = store.revision();
    store.setOwnShip(50.0, -1.0, std::nullopt, std::nullopt);
    EXPECT_GT(store.revision(), before);
    EXPECT_NEAR(*store.at(0).rangeNm, 1.0, 0.01);
    // The own ship goes one minute of latitude south, which is 1 nm, so the range grows from 1 to
    // 2 nm with no message from the station in between.
    store.setOwnShip(50.0 - 1.0 / 60, -1.0, std::nullopt, std::nullopt);
    EXPECT_NEAR(*store.at(0).rangeNm, 2.0, 0.01);
    const quint64 same = store.revision();
    store.setOwnShip(50.0 - 1.0 / 60, -1.0, std::nullopt, std::nullopt);
    // Setting the same position again must not count as a change.
    EXPECT_EQ(store.revision(), same);
    // Losing the own position has to empty the derived numbers, not leave the last ones standing.
    store.setOwnShip(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(store.at(0).rangeNm);
    EXPECT_FALSE(store.at(0).cpaNm);

    // A moving station without a course has no CPA; a base station is fixed.
    StationStore other;
    other.setOwnShip(50.0, -1.0, std::nullopt, std::nullopt);
    core::AisPositionA noCourse = PositionA(2, 50.01, -1, 4, 0);
    // Speed 4 without a course gives no direction to project along, so only the range can be
    // known.
    noCourse.iCog = core::kAisCogNotAvailable;
    other.addMessage(Buffer(core::AisEncodePositionA(noCourse)), kT0, 0, u'A');
    core::AisBaseStation base;
    base.lMmsi = 2320001;
    base.lLatitude = core::AisCoordinateRaw(50.01);
    base.lLongitude = core::AisCoordinateRaw(-1);
    other.addMessage(Buffer(core::AisEncodeBaseStation(base)), kT0, 0, u'A');
    EXPECT_TRUE(other.find(2)->rangeNm);
    EXPECT_FALSE(other.find(2)->cpaNm);
    // 0.01 degrees of latitude is 0.6 nm. With both sides at rest the present range is also the
    // CPA, and there is no time to it.
    EXPECT_NEAR(*other.find(2320001)->cpaNm, 0.6, 0.01);
    EXPECT_FALSE(other.find(2320001)->tcpaMin);
}

TEST(StationStore, NewCourseOrSpeedAtTheSamePositionRedoesTheCpaOnly)
{
    // Copies the numbers as they stand inside the callback, because a later read of the store
    // recomputes them and would hide a stale CPA.
    struct Seen : StationListener {
        std::optional<double> range, cpa;
        void messageAdded(const Station& s, int, int, QChar, qint64) override
        {
            range = s.rangeNm;
            cpa = s.cpaNm;
        }
    } seen;
    StationStore store;
    store.addListener(&seen);
    store.setOwnShip(50.0, -1.0, std::nullopt, std::nullopt);
    // Head on from 2 nm north at 10 kn: CPA 0; then turned east at the same position.
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(244000002, 50 + 2.0 / 60, -1, 10, 180))), kT0, 0, u'A');
    EXPECT_NEAR(*store.at(0).cpaNm, 0.0, 0.01);
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(244000002, 50 + 2.0 / 60, -1, 10, 90))), kT0 + 1000, 0,
                     u'A');
    ASSERT_TRUE(seen.range);
    EXPECT_NEAR(*seen.range, 2.0, 0.01);
    EXPECT_FALSE(seen.cpa) << "the CPA of the old course must not be shown with the new one";
    const Station& s = store.at(0);
    EXPECT_NEAR(*s.rangeNm, 2.0, 0.01);
    // Heading east from due north of the own ship, the range can only grow, so the closest point
    // is now: 2 nm at 0 minutes.
    EXPECT_NEAR(*s.cpaNm, 2.0, 0.01);
    EXPECT_NEAR(*s.tcpaMin, 0.0, 0.05);
    // Slower on the old course: CPA 0 again, later.
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(244000002, 50 + 2.0 / 60, -1, 5, 180))), kT0 + 2000, 0,
                     u'A');
    EXPECT_NEAR(*store.at(0).cpaNm, 0.0, 0.01);
    // 2 nm at 5 knots takes 24 minutes.
    EXPECT_NEAR(*store.at(0).tcpaMin, 24.0, 0.05);
    store.removeListener(&seen);
}

// ---- dead reckoning
// The own ship at 0N 0E, where a minute of latitude or longitude is a mile: x east and y
// north in nm. Each station reports at kT0 and is read `silentS` later; its position is
// then carried along its course, the own ship's is its present one. Dangerous: CPA under
// 0.5 nm within 25 min. Worked by hand:
// - head on, silent 10 min: 6 nm N at 12 kn south, own at rest: 2 nm run, 4 nm N;
//   closing at 12 kn, TCPA 20 min, CPA 0 (read at once: 6 nm, TCPA 30).
// - head on, both moving: own 10 kn N, the station 6 nm N at 12 kn S, 5 min: 5 nm N;
//   closing at 22 kn, TCPA 5/22 h = 13.64 min.
// - crossing: own 12 kn N, the station at (3, 3) 12 kn W, 5 min: (2, 3), range
//   sqrt(13) = 3.606 at 33.69 deg; relative velocity (-12, -12): t = (24 + 36) / 288 h =
//   12.5 min, closest at (2 - 2.5, 3 - 2.5), CPA 0.707 (from the report: CPA 0 at 15 min).
// - overtaking: own 10 kn N, the station at (0.3, -2) 16 kn N, 5 min: 1.333 nm run to
//   (0.3, -0.667), range 0.731 at 180 - atan(0.3 / 0.667) = 155.77 deg; gaining 6 kn,
//   TCPA 0.667 / 6 h = 6.67 min, CPA 0.3: dangerous.
// - past the stale time (900 s here): range and bearing from the report, no CPA.
// - 0.4 kn is at rest: not carried (carried, the bearing would be 89.36); own 10 kn N
//   alongside at 3 nm E: relative velocity (0, -9.6), TCPA 0, CPA 3.
// - SOG 102.3 (not available): not carried, and no CPA for a ship without a speed.
TEST(StationStore, DeadReckonedFromTheLastReport)
{
    struct Case {
        const char* name;
        double x, y, sog, cog;           // the station's report: nm from the own ship, kn, degrees
        double ownSog, ownCog;           // kn, degrees
        int silentS;                     // from the report to the read
        double range, bearing;           // nm, degrees
        std::optional<double> cpa, tcpa; // nm, min
        bool reckoned, dangerous;
    };
    constexpr double kNa = 102.3;
    const Case cases[] = {
        {"head on, just reported", 0, 6, 12, 180, 0, 0, 0, 6, 0, 0.0, 30.0, false, false},
        {"head on, silent 10 minutes", 0, 6, 12, 180, 0, 0, 600, 4, 0, 0.0, 20.0, true, true},
        {"head on, both moving", 0, 6, 12, 180, 10, 0, 300, 5, 0, 0.0, 13.64, true, true},
        {"crossing from starboard", 3, 3, 12, 270, 12, 0, 300, 3.606, 33.69, 0.707, 12.5, true, false},
        {"overtaking", 0.3, -2, 16, 0, 10, 0, 300, 0.731, 155.77, 0.3, 6.67, true, true},
        {"past the stale time", 0, 6, 12, 180, 0, 0, 900, 6, 0, std::nullopt, std::nullopt, false, false},
        {"0.4 kn is at rest", 3, 0, 0.4, 0, 10, 0, 300, 3, 90, 3.0, 0.0, false, false},
        {"speed not available", 0, 6, kNa, 180, 0, 0, 60, 6, 0, std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationStore store({900, 3600, 100, 0.5, 25});
        store.setOwnShip(0.0, 0.0, c.ownCog, c.ownSog);
        core::AisPositionA p = PositionA(244000003, c.y / 60, c.x / 60, 0, c.cog);
        p.iSog = c.sog == kNa ? 1023 : core::AisSogRaw(c.sog);
        store.addMessage(Buffer(core::AisEncodePositionA(p)), kT0, 0, u'A');
        store.setNow(kT0 + c.silentS * 1000);
        const Station& s = store.at(0);
        ASSERT_TRUE(s.rangeNm);
        EXPECT_NEAR(*s.rangeNm, c.range, 0.002);
        EXPECT_NEAR(*s.bearingDeg, c.bearing, 0.05);
        ASSERT_EQ(s.cpaNm.has_value(), c.cpa.has_value());
        if (c.cpa) {
            EXPECT_NEAR(*s.cpaNm, *c.cpa, 0.002);
        }
        ASSERT_EQ(s.tcpaMin.has_value(), c.tcpa.has_value());
        if (c.tcpa) {
            EXPECT_NEAR(*s.tcpaMin, *c.tcpa, 0.01);
        }
        EXPECT_EQ(s.deadReckoned(), c.reckoned);
        EXPECT_EQ(s.reckonedSeconds(), c.reckoned ? c.silentS : 0);
        EXPECT_EQ(s.reckonedLatitude.has_value(), c.reckoned);
        EXPECT_EQ(store.isDangerous(s), c.dangerous);
    }
}

// The store's clock moves with messages, expire() (a live run's tick) and setNow(); the
// derived values follow it once per second, and a new report starts again from itself.
TEST(StationStore, DeadReckoningFollowsTheStoreClock)
{
    struct Seen : StationListener {
        std::optional<double> range;
        void messageAdded(const Station& s, int, int, QChar, qint64) override { range = s.rangeNm; }
    } seen;
    StationStore store;
    store.addListener(&seen);
    store.setOwnShip(0.0, 0.0, std::nullopt, std::nullopt);
    // 6 nm north at 12 kn south: 0.2 nm a minute.
    const core::AisBuffer report = Buffer(core::AisEncodePositionA(PositionA(244000004, 0.1, 0, 12, 180)));
    store.addMessage(report, kT0, 0, u'A');
    store.expire(kT0 + 60'000);
    EXPECT_NEAR(*store.at(0).rangeNm, 5.8, 0.002);
    EXPECT_EQ(store.at(0).reckonedMs, kT0 + 60'000);
    store.expire(kT0 + 60'999);
    EXPECT_EQ(store.at(0).reckonedMs, kT0 + 60'000) << "within the second: as worked out";
    // A report without a position: heard, the position as old as it was, carried to the message.
    store.addMessage(Buffer(core::AisEncodeStaticVoyage(Voyage(244000004))), kT0 + 120'000, 0, u'A');
    ASSERT_TRUE(seen.range);
    EXPECT_NEAR(*seen.range, 5.6, 0.002);
    EXPECT_EQ(store.at(0).positionTimeMs, kT0);
    EXPECT_EQ(store.at(0).lastHeardMs, kT0 + 120'000);
    EXPECT_EQ(columnText(store.at(0), Column::Age, kT0 + 125'000), QStringLiteral("125"));
    // The same position reported again: not carried any more.
    store.addMessage(report, kT0 + 180'000, 0, u'A');
    EXPECT_NEAR(*seen.range, 6.0, 0.002);
    store.setNow(kT0 + 180'500);
    EXPECT_FALSE(store.at(0).deadReckoned());
    EXPECT_NEAR(*store.at(0).tcpaMin, 30.0, 0.01);
    EXPECT_EQ(columnText(store.at(0), Column::Age, kT0 + 185'000), QStringLiteral("5"));
    // A position older than the stale time gives no CPA, though the station is heard.
    StationLimits limits = store.limits();
    limits.staleSeconds = 60;
    store.setLimits(limits);
    store.addMessage(Buffer(core::AisEncodeStaticVoyage(Voyage(244000004))), kT0 + 250'000, 0, u'A');
    EXPECT_FALSE(store.isStale(store.at(0), kT0 + 250'000));
    EXPECT_FALSE(store.at(0).cpaNm);
    EXPECT_NEAR(*store.at(0).rangeNm, 6.0, 0.002);
    store.removeListener(&seen);
}

// ---- ageing and the cap
TEST(StationStore, StaleAndRemoved)
{
    // Stale after 60 s, removed after 120 s, at most 100 stations, then the CPA alarm in nm and
    // the TCPA alarm in minutes.
    StationStore store({60, 120, 100, 0.5, 30});
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(1, 50, 1, 1, 1))), kT0, 0, u'A');
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(2, 50, 1, 1, 1))), kT0 + 100'000, 0, u'A');
    // Both limits include their end: a station is stale at exactly 60 s and not 1 ms before, and
    // is removed at exactly 120 s.
    EXPECT_FALSE(store.isStale(*store.find(1), kT0 + 59'999));
    EXPECT_TRUE(store.isStale(*store.find(1), kT0 + 60'000));
    const quint64 layout = store.layoutRevision();
    store.expire(kT0 + 119'999);
    EXPECT_EQ(store.size(), 2);
    store.expire(kT0 + 120'000);
    EXPECT_EQ(store.size(), 1);
    EXPECT_FALSE(store.find(1));
    // Removing a station shifts what the rows stand for, so the layout revision has to rise with
    // it.
    EXPECT_GT(store.layoutRevision(), layout);
    // Messages age the store by their own times (a burst playback).
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(3, 50, 1, 1, 1))), kT0 + 500'000, 0, u'A');
    // Last heard at 100 s and now 400 s old. The new message alone removed it, without a call to
    // expire().
    EXPECT_FALSE(store.find(2));
    EXPECT_EQ(store.size(), 1);
}

TEST(StationStore, CapDropsTheLongestUnheard)
{
    StationStore store({600, 3600, 3, 0.5, 30});
    for (std::uint32_t m = 1; m <= 3; ++m)
        store.addMessage(Buffer(core::AisEncodePositionA(PositionA(m, 50, 1, 1, 1))), kT0 + m, 0, u'A');
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(1, 50, 1, 1, 1))), kT0 + 10, 0, u'A');
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(4, 50, 1, 1, 1))), kT0 + 11, 0, u'A');
    EXPECT_EQ(store.size(), 3);
    EXPECT_FALSE(store.find(2)) << "station 2 was heard longest ago";
    EXPECT_EQ(store.droppedForCap(), 1);
    store.expire(kT0 + 3600'000 + 11);
    EXPECT_EQ(store.droppedForCap(), 1) << "stations not heard for the removal time are not dropped for the cap";
    // Many more stations than the cap: the store stays at the cap and its index consistent.
    for (std::uint32_t m = 100; m < 1100; ++m)
        store.addMessage(Buffer(core::AisEncodePositionA(PositionA(m, 50, 1, 1, 1))), kT0 + m, 0, u'A');
    ASSERT_EQ(store.size(), 3);
    for (int i = 0; i < store.size(); ++i)
        EXPECT_EQ(store.indexOf(store.at(i).mmsi), i);
    EXPECT_TRUE(store.find(1099) && store.find(1098) && store.find(1097));
    EXPECT_EQ(store.droppedForCap(), 1 + 997);
    store.setLimits({600, 3600, 1, 0.5, 30});
    EXPECT_EQ(store.size(), 1);
    EXPECT_TRUE(store.find(1099));
    EXPECT_EQ(store.droppedForCap(), 1 + 997 + 2);
    store.clear(); // a new run
    EXPECT_EQ(store.droppedForCap(), 0);
}

// ---- listeners, selection, restore, clear
TEST(StationStore, ListenersSelectionRestoreAndClear)
{
    // Writes each callback as a line of text into one list, so that the order between different
    // kinds of events is checked too.
    struct Recorder : StationListener {
        std::vector<std::string> events;
        void messageAdded(const Station& s, int type, int port, QChar channel, qint64) override
        {
            events.push_back("msg " + std::to_string(s.mmsi) + " " + std::to_string(type) + " " + std::to_string(port)
                             + " " + char(channel.unicode()));
        }
        void signalAdded(const Station& s, double dbm, int) override
        {
            events.push_back("sig " + std::to_string(s.mmsi) + " " + std::to_string(int(dbm)));
        }
        void stationRemoved(const Station& s) override { events.push_back("gone " + std::to_string(s.mmsi)); }
        void stationsCleared() override { events.push_back("cleared"); }
    } recorder;

    StationStore store({600, 3600, 2, 0.5, 30});
    Station memory;
    memory.mmsi = 244000009;
    memory.name = QStringLiteral("REMEMBERED");
    memory.callSign = QStringLiteral("PQRS");
    memory.stationClass = StationClass::A;
    // Only the identity is taken over from a restored station. The count starts anew, so the first
    // message heard gives 1 and not 41.
    memory.messages = 40;
    store.restore(memory);
    EXPECT_EQ(store.size(), 0) << "a restored station is not heard";

    store.addListener(&recorder);
    // Added twice on purpose: the store must register it once, or each event would be listed
    // double.
    store.addListener(&recorder);
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(244000009, 50, 1, 1, 1))), kT0, 1, u'B');
    store.addSignal(1, -70, 5);
    // The reference is used only before the next messages: the cap is 2, and station 6 pushes this
    // record out.
    const Station& s = *store.find(244000009);
    EXPECT_EQ(s.name, QStringLiteral("REMEMBERED"));
    EXPECT_EQ(s.messages, 1u);

    store.setSelected(244000009);
    EXPECT_EQ(store.selected(), 244000009u);
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(5, 50, 1, 1, 1))), kT0 + 1, 0, u'A');
    // Being selected does not protect a station from the cap: 244000009 was heard longest ago and
    // goes.
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(6, 50, 1, 1, 1))), kT0 + 2, 0, u'A');
    // Two stations are left at this point, but the listener gets a single cleared event and no
    // removal for each.
    store.clear();
    EXPECT_EQ(store.size(), 0);
    EXPECT_EQ(store.selected(), 0u);
    store.removeListener(&recorder);
    // The listener is gone, so this message must not show up in the list of events.
    store.addMessage(Buffer(core::AisEncodePositionA(PositionA(244000009, 50, 1, 1, 1))), kT0 + 3, 0, u'A');
    EXPECT_EQ(store.find(244000009)->name, QStringLiteral("REMEMBERED")) << "kept after it left the store";

    // The removal is told before the message of station 6 that caused it, so a listener drops the
    // old station before it learns of the new one.
    const std::vector<std::string> expected = {"msg 244000009 1 1 B", "sig 244000009 -70", "msg 5 1 0 A",
                                               "gone 244000009",      "msg 6 1 0 A",       "cleared"};
    EXPECT_EQ(recorder.events, expected);
}

// The own vessel's reports make its row: its static data kept, never dangerous, no range
// or CPA from itself, not heard (counts, listeners, signal reports), one row at a time.
TEST(StationStore, OwnShipRow)
{
    constexpr std::uint32_t kOwn = 244660000, kOther = 244123000, kNext = 244990000;
    struct Told : StationListener {
        std::vector<std::uint32_t> messages, reports;
        void messageAdded(const Station& s, int, int, QChar, qint64) override { messages.push_back(s.mmsi); }
        void signalAdded(const Station& s, double, int) override { reports.push_back(s.mmsi); }
    } told;
    StationStore store;
    store.addListener(&told);
    store.setOwnShip(50.0, -1.0, std::nullopt, std::nullopt);
    // At the own position, closing fast: dangerous were it anyone else.
    const Decoded ownPosition(core::AisEncodePositionA(PositionA(kOwn, 50.0 - 0.1 / 60, -1.0, 20, 0)));
    store.addOwnMessage(ownPosition.message, kT0, 0, QChar(u'A'));
    store.addOwnMessage(Decoded(core::AisEncodeStaticVoyage(Voyage(kOwn))).message, kT0 + 1000, 0, QChar(u'A'));
    store.addMessage(Decoded(core::AisEncodePositionA(PositionA(kOther, 50.0 - 0.1 / 60, -1.0, 20, 0))).message,
                     kT0 + 2000, 0, QChar(u'B'));
    // The own vessel relayed by a receiver, then the receiver's signal report of it.
    store.addMessage(ownPosition.message, kT0 + 3000, 1, QChar(u'B'));
    store.addSignal(1, -80, 10);

    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store.heardCount(), 1);
    EXPECT_EQ(store.ownMmsi(), kOwn);
    const Station& own = *store.find(kOwn);
    EXPECT_TRUE(own.ownShip);
    EXPECT_EQ(own.name, QStringLiteral("NORTHERN STAR"));
    EXPECT_EQ(own.callSign, QStringLiteral("PDHK"));
    EXPECT_EQ(own.length, 180.0);
    EXPECT_EQ(own.heading, 0);
    EXPECT_FALSE(own.rangeNm || own.bearingDeg || own.cpaNm || own.tcpaMin);
    EXPECT_FALSE(own.signalDbm);
    EXPECT_FALSE(store.isDangerous(own));
    const Station& other = *store.find(kOther);
    EXPECT_FALSE(other.ownShip);
    EXPECT_TRUE(store.isDangerous(other)) << "the same track is dangerous for a station heard";
    EXPECT_EQ(told.messages, std::vector<std::uint32_t>{kOther});
    EXPECT_TRUE(told.reports.empty());

    // Another MMSI reporting as the own vessel takes the mark; the old row is heard again.
    store.addOwnMessage(Decoded(core::AisEncodePositionA(PositionA(kNext, 49.0, -1.0, 0, 0))).message, kT0 + 4000, 0,
                        QChar());
    EXPECT_EQ(store.ownMmsi(), kNext);
    EXPECT_FALSE(store.find(kOwn)->ownShip);
    EXPECT_TRUE(store.find(kOwn)->rangeNm);
    EXPECT_TRUE(store.find(kNext)->ownShip);
    EXPECT_EQ(store.heardCount(), 2);

    store.clear();
    EXPECT_EQ(store.ownMmsi(), 0u);
    EXPECT_EQ(store.heardCount(), 0);
    store.removeListener(&told);
}
