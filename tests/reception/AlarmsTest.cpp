// The lost-device alarm of the alarm rules, and how Reception raises it from a port's events.
#include "reception/Alarms.h"
#include "platform/Clock.h"
#include "platform/SerialComm.h"
#include "reception/Reception.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

using namespace reception;

namespace {
// 2026-12-18 12:00:00 UTC, in milliseconds since the epoch.
constexpr qint64 kNoon = 1797595200000;
constexpr qint64 kSecond = 1000;
} // namespace

// A loss holds while its port is watched and until the device is back; a port watched anew
// starts without it, and an unwatched port raises nothing.
TEST(AlarmWatch, ALostDeviceHoldsUntilItIsBackOrThePortIsNoLongerWatched)
{
    const QString lost2 = "Input #2 device lost";
    AlarmWatch watch;
    watch.SetOpen({true, true}, kNoon);
    watch.Line(0, kNoon + 5 * kSecond);
    watch.Line(1, kNoon + 5 * kSecond);
    watch.Fix(kNoon + 5 * kSecond);
    watch.DeviceLost(1);
    EXPECT_EQ(watch.Current(kNoon + 6 * kSecond), QStringList{lost2});
    watch.SetOpen({true, true}, kNoon + 7 * kSecond); // still watched: the loss stays
    watch.Line(0, kNoon + 60 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 65 * kSecond),
              (QStringList{lost2, "No line on input #2 for 60 s", "No GPS fix for 30 s"}));
    watch.DeviceBack(1); // a connection made again
    watch.Line(1, kNoon + 66 * kSecond);
    watch.Fix(kNoon + 66 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 66 * kSecond), QStringList());

    watch.DeviceLost(0);
    EXPECT_EQ(watch.Current(kNoon + 66 * kSecond).first(), "Input #1 device lost");
    watch.SetOpen({false, false}, kNoon + 70 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 70 * kSecond), QStringList());
    watch.DeviceLost(1);
    EXPECT_EQ(watch.Current(kNoon + 71 * kSecond), QStringList()) << "not watched";
    watch.SetOpen({true, false}, kNoon + 80 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 81 * kSecond), QStringList()) << "a new run starts without the loss";
}

// The events of a port reach the alarms at once, without waiting for the tick; a lost
// connection counts as a lost device until it is made again, a lost device until it is back.
TEST(Reception, PortEventsRaiseAndClearTheLostDeviceAlarmAtOnce)
{
    platform::Clock::Set(QDateTime(QDate(2026, 12, 18), QTime(12, 0, 0)));
    Reception reception;
    reception.openPorts = [] { return std::array<bool, 2>{true, true}; };
    QStringList shown;
    reception.onAlarms = [&](const QStringList& alarms) { shown = alarms; };
    reception.RunStarted();
    reception.PortEvent(0, platform::comEventConnectionLost);
    EXPECT_EQ(shown, QStringList{"Input #1 device lost"});
    reception.PortEvent(0, platform::comEventConnected);
    EXPECT_EQ(shown, QStringList());
    reception.PortEvent(1, platform::comEventDeviceLost);
    EXPECT_EQ(shown, QStringList{"Input #2 device lost"});
    reception.PortEvent(1, platform::comEventRxParity); // other events change nothing
    EXPECT_EQ(shown, QStringList{"Input #2 device lost"});
    reception.PortEvent(1, platform::comEventDeviceBack);
    EXPECT_EQ(shown, QStringList());
    reception.PortEvent(1, platform::comEventDeviceLost);
    reception.RunStarted();
    reception.CheckAlarms();
    EXPECT_EQ(shown, QStringList()) << "Start begins without the loss";
    platform::Clock::UseSystem();
}

// The clock alarm: the median of the base stations' latest offsets heard in the last
// 10 minutes, beyond 10 s; a station whose UTC is not available is left out, and one not
// heard for 10 minutes no longer counts. Through Reception only base stations count.
TEST(AlarmWatch, ClockDiffersFromTheBaseStations)
{
    const QString differs42 = "Clock differs from base stations by 42 s";
    AlarmWatch watch;
    watch.BaseStationClock(2320001, 42 * kSecond, kNoon);
    EXPECT_EQ(watch.Current(kNoon), QStringList{differs42});
    watch.BaseStationClock(2320002, -41 * kSecond, kNoon + kSecond);
    watch.BaseStationClock(2320003, 0, kNoon + kSecond);
    EXPECT_EQ(watch.Current(kNoon + kSecond), QStringList()) << "median 0 s of 42, -41, 0";
    watch.BaseStationClock(2320003, 43 * kSecond, kNoon + 2 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 2 * kSecond), QStringList{differs42}) << "median 42 s of 42, -41, 43";
    watch.BaseStationClock(2320003, std::nullopt, kNoon + 3 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 3 * kSecond), QStringList()) << "median 0.5 s of 42, -41";
    watch.BaseStationClock(2320002, 10 * kSecond, kNoon + 4 * kSecond);
    EXPECT_EQ(watch.Current(kNoon + 4 * kSecond), QStringList{"Clock differs from base stations by 26 s"});
    EXPECT_EQ(watch.Current(kNoon + 600 * kSecond), QStringList())
        << "2320001 not heard for 10 minutes; 10 s is no alarm";

    platform::Clock::Set(QDateTime(QDate(2026, 12, 18), QTime(12, 0, 0)));
    Reception reception;
    stations::Station mobile;
    mobile.mmsi = 211000001;
    mobile.stationClass = stations::StationClass::A;
    reception.clockReported(mobile, 60 * kSecond); // a mobile's UTC answer does not count
    reception.CheckAlarms();
    EXPECT_EQ(reception.alarmTexts(), QStringList());
    stations::Station base;
    base.mmsi = 2320001;
    base.stationClass = stations::StationClass::BaseStation;
    reception.clockReported(base, -42 * kSecond);
    reception.CheckAlarms();
    EXPECT_EQ(reception.alarmTexts(), QStringList{differs42});
    reception.clockReported(base, 1 * kSecond);
    reception.CheckAlarms();
    EXPECT_EQ(reception.alarmTexts(), QStringList());
}
