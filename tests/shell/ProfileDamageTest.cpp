// A damaged profile: the monitor starts with the design value of every setting it cannot
// read, and the next exit writes a profile that reads back.
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/TextBox.h"
#include "shell/frmMain.h"
#include "support/frmMainTest.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>

namespace {

// Each case runs the same cycle: write a profile, build a new window from it, compare the
// settings, then close the window and start once more from what the exit wrote.
class ProfileDamage : public frmMainTest {
public:
    // ASSERT leaves just this helper, so after a failed write the test goes on with the failure
    // recorded.
    static void WriteProfile(const QByteArray& bytes)
    {
        QFile f(ProfilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void Restart()
    {
        // The old window goes first. Assigning alone would build the second window while the first
        // still exists.
        w.reset();
        w = std::make_unique<frmMain>();
    }
    // Every setting the profile holds, as "key=value" in the order they are written.
    QStringList Settings()
    {
        // The cases address entries by position: 0 to 2 are port 0, 3 to 5 port 1, then Nasa Power
        // at 6 and so on. A new setting in the middle shifts the indexes used below.
        QStringList s;
        for (int i = 0; i < 2; ++i)
            s << QString("Enabled #%1=%2").arg(i).arg(chkCommEnabled()[i]->Value())
              << QString("Comm Port #%1=%2").arg(i).arg(txtCommPort()[i]->Text())
              << QString("Settings #%1=%2").arg(i).arg(txtCommSettings()[i]->Text());
        s << QString("Nasa Power=%1").arg(chkRxNasaPower()->Value()) << "Latitude=" + txtGpsLat()->Text()
          << "Longitude=" + txtGpsLon()->Text() << "Detail=" + cmbTargetDetail()->Text()
          << "Target=" + cmbTargetTarget()->Text() << QString("Enabled=%1").arg(chkOutputEnabled()->Value())
          << "Comm Port=" + txtOutputPort()->Text() << "Settings=" + txtOutputSettings()->Text();
        return s;
    }
};

// A fixed seed gives the same bytes at each run, so a failure can be repeated. The bytes span 0 to
// 255, NUL and line breaks included.
QByteArray Garbage(int iSize, quint32 iSeed)
{
    QRandomGenerator rng(iSeed);
    QByteArray bytes(iSize, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng.bounded(256));
    return bytes;
}

TEST_F(ProfileDamage, WhatCannotBeReadKeepsTheDesignValue)
{
    const QStringList design = Settings();
    // Starts from the full design list, so a case also checks that the settings it does not name
    // stayed as designed.
    auto with = [&](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList s = design;
        for (const auto& [i, text] : changes)
            s[i] = text;
        return s;
    };
    const QByteArray tenMegabytes(10 << 20, 'x');
    struct Case {
        const char* name;
        QByteArray profile;
        QStringList expected;
    };
    // In the duplicate case Settings #0 stands in the second [Nmea Data] alone, and the expected
    // list leaves it at the design value: a repeated section adds no keys. After the 10 MB value
    // the next key must still be read.
    const Case cases[] = {
        {"binary garbage", Garbage(64 << 10, 1), design},
        {"binary garbage with NUL bytes around a readable section",
         Garbage(4096, 2) + "\n[Nmea Data]\nComm Port #0=/dev/ttyUSB3\n" + Garbage(4096, 3) + QByteArray(100, '\0'),
         with({{1, "Comm Port #0=/dev/ttyUSB3"}})},
        {"duplicate sections and keys: the first of each name",
         "[Nmea Data]\nComm Port #0=/dev/ttyUSB1\nComm Port #0=/dev/ttyUSB9\n[Gps Data]\n"
         "[Nmea Data]\nComm Port #0=/dev/ttyUSB2\nSettings #0=4800,n,8,1\n",
         with({{1, "Comm Port #0=/dev/ttyUSB1"}})},
        {"a value of 10 MB reads as its first 79 characters",
         "[Nmea Data]\nComm Port #0=" + tenMegabytes + "\nSettings #0=4800,n,8,1\n",
         with({{1, "Comm Port #0=" + QString(79, QChar('x'))}, {2, "Settings #0=4800,n,8,1"}})},
        {"a section name of 10 MB", "[" + tenMegabytes + "]\nComm Port #0=7\n", design},
        {"window values out of every range",
         "[Window Data]\nTop=-340282346638528859811704183484516925440\nLeft=99999999999\n"
         "Height=340282346638528859811704183484516925440\nWidth=-1\n",
         design},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile(c.profile);
        Restart();
        EXPECT_EQ(Settings(), c.expected);
        // The window stays on a screen.
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableVirtualGeometry().intersects(w->frameGeometry()));

        // The next exit writes every setting, and the start after it reads them back.
        txtCommSettings()[1]->SetText("9600,n,8,1");
        // Taken before the window closes, because Restart replaces the controls it is read from.
        const QStringList saved = Settings();
        CloseWindow();
        Restart();
        EXPECT_EQ(Settings(), saved);
        QFile::remove(ProfilePath());
    }
}

} // namespace
