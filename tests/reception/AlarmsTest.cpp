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
