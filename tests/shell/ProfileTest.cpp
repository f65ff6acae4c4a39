// The settings profile: read into the controls at start, written from them at exit.
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/TextBox.h"
#include "shell/ProfilePlace.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"
#include "stationsview/StationsTab.h"
#include "storage/StationMemory.h"
#include "support/frmMainTest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The file at ProfilePath() is what links one window to the next: CloseWindow writes it and
// Restart reads it. Controls must therefore be set before CloseWindow and compared after Restart.
class Profile : public frmMainTest {
public:
    static void WriteProfile(const QByteArray& text)
    {
        QFile f(ProfilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A profile that cannot be opened reads as an empty string. A check that some text is absent
    // would then pass too, so such a check needs another one showing that a profile was written.
    static QString ReadProfile()
    {
        QFile f(ProfilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A new window, as at the next start, with the profile now on disk.
    void Restart()
    {
        // Destroys the old window before the new one is built, so that two do not exist at once.
        w.reset();
        w = std::make_unique<frmMain>();
    }
};

TEST_F(Profile, LivesBesideTheExecutableNamedAfterIt)
{
    // completeBaseName() drops just the last suffix: a program "a.b.exe" would give "a.b.Ini", one
    // without a dot keeps its whole name.
    const QString expected =
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".Ini");
    EXPECT_EQ(m_sProfileFile(), expected);
}

TEST_F(Profile, StartUpWithoutAProfile)
{
    EXPECT_EQ(cmbTargetSort()->Text(), "MMSI");
    // Index -1 stands for no selection: without a profile no detail mode is chosen.
    EXPECT_EQ(cmbTargetDetail()->ListIndex(), -1);
    EXPECT_EQ(lblAboutDescription()->Caption(), "Version 1.25\r\rMarvolt Data for NMEA 0183 Interface");
    EXPECT_EQ(lblAboutDisclaimer()->Caption().count('\r'), 3);
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    EXPECT_FALSE(QFile::exists(ProfilePath())); // nothing is written before exit
}

TEST_F(Profile, StoredValuesReplaceDesignValues)
{
    struct Case {
        const char* name;
        QByteArray profile;
        std::function<void(frmMainTest&)> check;
    };
    const QString long100 = QString(100, QChar('x'));
    // Copied before the first Restart, since each case replaces the window. The lambdas below
    // capture the values, not the window they came from.
    const QPoint designPos = w->pos();
    const QSize designSize = w->size();
    // Each profile holds a few keys, and the checks look at neighbours too, to show that one key
    // does not disturb another. In the last case Left=1440 is applied, 96 pixels at 15 twips each,
    // although the three other window values are refused: each key is judged by itself.
    const Case cases[] = {
        {"only Enabled #1", "[Nmea Data]\r\nEnabled #1=1\r\n",
         [](frmMainTest& t) {
             EXPECT_EQ(t.chkCommEnabled()[1]->Value(), 1);
             EXPECT_EQ(t.chkCommEnabled()[0]->Value(), 1);
             EXPECT_EQ(t.txtCommPort()[0]->Text(), "6");
             EXPECT_EQ(t.txtCommPort()[1]->Text(), "5");
             EXPECT_EQ(t.txtOutputSettings()->Text(), "38400,n,8,1");
         }},
        {"names match without regard to case, blanks trimmed", "[nmea DATA]\nCOMM PORT #0 =  /dev/ttyUSB0  \n",
         [](frmMainTest& t) { EXPECT_EQ(t.txtCommPort()[0]->Text(), "/dev/ttyUSB0"); }},
        {"empty value changes nothing", "[Nmea Data]\nComm Port #0=\n",
         [](frmMainTest& t) { EXPECT_EQ(t.txtCommPort()[0]->Text(), "6"); }},
        {"a value of 100 characters reads as its first 79", "[Output Data]\nSettings=" + long100.toLatin1() + "\n",
         [long100](frmMainTest& t) { EXPECT_EQ(t.txtOutputSettings()->Text(), long100.left(79)); }},
        {"detail mode selected", "[Target Data]\nDetail=Speed\nTarget=211000002\n",
         [](frmMainTest& t) {
             EXPECT_EQ(t.cmbTargetDetail()->Text(), "Speed");
             EXPECT_EQ(t.cmbTargetTarget()->Text(), "211000002");
         }},
        {"values that do not convert keep the design",
         "[Nmea Data]\nEnabled #0=7\nEnabled #1=yes\n[Target Data]\nDetail=Fast\n[Receiver Data]\nNasa Power=0\n",
         [](frmMainTest& t) {
             // 7 is a number but no state this box takes from the profile, and "yes" is no number.
             // Both boxes keep what they were designed with, 1 and 0.
             EXPECT_EQ(t.chkCommEnabled()[0]->Value(), 1);
             EXPECT_EQ(t.chkCommEnabled()[1]->Value(), 0);
             EXPECT_EQ(t.cmbTargetDetail()->ListIndex(), -1);
             // The valid key after the refused ones is still applied, so a bad value does not stop
             // the reading.
             EXPECT_EQ(t.chkRxNasaPower()->Value(), 0);
         }},
        {"window values no window can take are not applied",
         "[Window Data]\nTop=99999999999\nLeft=1440\nHeight=99999999999\nWidth=-99999999999\n",
         [designPos, designSize](frmMainTest& t) {
             EXPECT_EQ(t.w->pos(), QPoint(platform::TwipsToPixels(1440), designPos.y()));
             EXPECT_EQ(t.w->size(), designSize);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile(c.profile);
        Restart();
        c.check(*this);
        // No case may touch the sort order, which has no key in the profile.
        EXPECT_EQ(cmbTargetSort()->Text(), "MMSI");
    }
}

TEST_F(Profile, EveryKeyRoundTripsAndUnknownLinesSurvive)
{
    // Three things the program does not know: a comment, a foreign section and a foreign key
    // within one of its own sections. The save has to merge its keys into this text instead of
    // replacing it.
    WriteProfile("; kept comment\n[Other]\nKeep=me\n[Nmea Data]\nextra key=1\n");
    Restart();
    chkCommEnabled()[0]->SetValue(0);
    txtCommPort()[0]->SetText("/dev/ttyUSB1");
    txtCommSettings()[0]->SetText("4800,n,8,1");
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText("3");
    txtCommSettings()[1]->SetText("9600,n,8,1");
    chkRxNasaPower()->SetValue(0);
    txtGpsLat()->SetText("49 16.45 N");
    txtGpsLon()->SetText("123 11.12 W");
    cmbTargetDetail()->SetText("All");
    cmbTargetTarget()->SetText("366000001");
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText("/dev/pts/9");
    txtOutputSettings()->SetText("19200,n,8,1");
    // Set to something other than the start value, so that the last check can tell that the sort
    // order was not saved.
    cmbTargetSort()->SetText("Range");
    CloseWindow();

    const QString text = ReadProfile();
    for (const char* line : {"; kept comment", "Keep=me", "extra key=1", "Enabled #0=0", "Comm Port #0=/dev/ttyUSB1",
                             "Latitude=49 16.45 N", "Detail=All", "Target=366000001", "Comm Port=/dev/pts/9"})
        EXPECT_TRUE(text.contains(line)) << line;
    // Keys of a section appear in the table's order.
    EXPECT_LT(text.indexOf("Enabled #0"), text.indexOf("Comm Port #0"));
    // All keys of port 0 come before the first key of port 1, so the table runs port by port and
    // not key by key.
    EXPECT_LT(text.indexOf("Settings #0"), text.indexOf("Enabled #1"));
    EXPECT_LT(text.indexOf("[Receiver Data]"), text.indexOf("[Gps Data]"));
    EXPECT_LT(text.indexOf("[Output Data]"), text.indexOf("[Window Data]"));

    // From here on the values come from the file: the controls that were set above went with the
    // old window.
    Restart();
    EXPECT_EQ(chkCommEnabled()[0]->Value(), 0);
    EXPECT_EQ(txtCommPort()[0]->Text(), "/dev/ttyUSB1");
    EXPECT_EQ(txtCommSettings()[0]->Text(), "4800,n,8,1");
    EXPECT_EQ(chkCommEnabled()[1]->Value(), 1);
    EXPECT_EQ(txtCommPort()[1]->Text(), "3");
    EXPECT_EQ(txtCommSettings()[1]->Text(), "9600,n,8,1");
    EXPECT_EQ(chkRxNasaPower()->Value(), 0);
    EXPECT_EQ(txtGpsLat()->Text(), "49 16.45 N");
    EXPECT_EQ(txtGpsLon()->Text(), "123 11.12 W");
    EXPECT_EQ(cmbTargetDetail()->Text(), "All");
    EXPECT_EQ(cmbTargetTarget()->Text(), "366000001");
    EXPECT_EQ(chkOutputEnabled()->Value(), 1);
    EXPECT_EQ(txtOutputPort()->Text(), "/dev/pts/9");
    EXPECT_EQ(txtOutputSettings()->Text(), "19200,n,8,1");
    EXPECT_EQ(cmbTargetSort()->Text(), "MMSI"); // never stored
}

TEST_F(Profile, WindowKeysOnlyInTheNormalState)
{
    w->show();
    w->showMaximized();
    CloseWindow();
    const QString text = ReadProfile();
    // Shows that a profile was written at all. Without it the next check would also pass on a
    // missing file.
    EXPECT_TRUE(text.contains("[Nmea Data]"));
    EXPECT_FALSE(text.contains("[Window Data]"));

    Restart();
    w->show();
    w->move(platform::TwipsToPixels(1440), platform::TwipsToPixels(720));
    CloseWindow();
    EXPECT_TRUE(ReadProfile().contains("[Window Data]"));
    for (const char* key : {"Top=", "Left=", "Height=", "Width="})
        EXPECT_TRUE(ReadProfile().contains(key)) << key;
}

TEST_F(Profile, TheStoredWindowSizeComesBackUnchanged)
{
    // Whole pixels at 15 twips each: 8790 is 586, 9180 is 612, 1440 is 96 and 720 is 48. Any
    // difference after a save thus comes from the load or the save and not from rounding.
    const QByteArray stored = "[Window Data]\nTop=1440\nLeft=720\nHeight=8790\nWidth=9180\n";
    WriteProfile(stored);
    // Each start reads what the exit before it wrote. An error of a pixel, or a window frame
    // counted on one side alone, would add up over the three rounds.
    for (int iStart = 0; iStart < 3; ++iStart) {
        Restart();
        w->show();
        // Lets the events of showing the window arrive before it closes, so that the saved
        // rectangle is the one it really took.
        QCoreApplication::processEvents();
        CloseWindow();
        for (const char* key : {"Top=1440", "Left=720", "Height=8790", "Width=9180"})
            EXPECT_TRUE(ReadProfile().contains(key)) << key << " at start " << iStart;
    }
}

TEST_F(Profile, AStoredSizeBeyondTheDesktopIsCutToIt)
{
    const QSize design = w->minimumSize();
    const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The profile holds whole numbers, hence the rounding. At 96 dots per inch 600 pixels become
    // "9000".
    auto twips = [](int iPixels) { return QByteArray::number(qRound(platform::PixelsToTwips(iPixels))); };
    struct Case {
        const char* name;
        QByteArray profile;
        QSize expected;
    };
    // Height and width are cut apart from each other: 99999999 twips are over six million pixels
    // and shrink to the desktop's height, while the 600 pixels of width beside them stay. The
    // first case exceeds the limit by just 2 pixels, and the last takes the size from the keys
    // kept for a maximised window.
    const Case cases[] = {
        {"2 pixels wider than the desktop",
         "[Window Data]\nHeight=" + twips(design.height()) + "\nWidth=" + twips(desktop.width() + 2) + "\n",
         QSize(desktop.width(), design.height())},
        {"far taller", "[Window Data]\nHeight=99999999\nWidth=" + twips(600) + "\n", QSize(600, desktop.height())},
        {"both", "[Window Data]\nHeight=" + twips(desktop.height() * 4) + "\nWidth=99999999\n", desktop},
        {"beneath a maximised window",
         "[Window State]\nMaximized=1\nNormal Height=99999999\nNormal Width=" + twips(600) + "\n",
         QSize(600, desktop.height())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile(c.profile);
        Restart();
        // normalGeometry() is the rectangle a window has when not maximised. It equals the plain
        // geometry for a normal window, so one check serves all cases.
        EXPECT_EQ(w->normalGeometry().size(), c.expected);
    }
}

// A newcomer finds the tabs after the designed ones without scrolling the tab strip.
TEST_F(Profile, WithoutAStoredWidthEveryTabShowsInOneRow)
{
    const QSize design = w->minimumSize();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QByteArray profile;
    };
    // Three ways to have no usable width: no file, a file without the key, and a number too large.
    // In each the window must choose a width itself, wider than designed but within the desktop.
    for (const Case& c : {Case{"no profile", ""}, Case{"a height only", "[Window Data]\nHeight=6000\n"},
                          Case{"a width no window can take", "[Window Data]\nWidth=99999999999\n"}}) {
        SCOPED_TRACE(c.name);
        WriteProfile(c.profile);
        Restart();
        w->show();
        QCoreApplication::processEvents();
        EXPECT_GT(w->width(), design.width());
        EXPECT_LE(w->frameGeometry().width(), desktop.width());
        // A stored height counts the window frame, 6000 twips being 400 pixels, whereas the design
        // height is compared without it.
        if (c.profile.contains("Height="))
            EXPECT_EQ(w->frameGeometry().height(), platform::TwipsToPixels(6000));
        else
            EXPECT_EQ(w->height(), design.height());
        QTabBar* bar = SSTab()->Bar();
        // At least twelve tabs, so the strip really holds more than the window was designed for. A
        // smaller number would make the loop below prove little.
        ASSERT_GT(SSTab()->Tabs(), 11);
        for (int i = 0; i < SSTab()->Tabs(); ++i) {
            SCOPED_TRACE(SSTab()->TabCaption(i).toStdString());
            // The rectangles are in the bar's own coordinates. A scrolled strip would give a
            // negative left edge, one that is too long a right edge beyond the bar, and a
            // shortened caption a tab narrower than its text.
            EXPECT_GE(bar->tabRect(i).left(), 0);
            EXPECT_LE(bar->tabRect(i).right(), bar->width());
            EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(SSTab()->TabCaption(i)));
        }
        // Qt keeps the scroll arrows of a tab bar as tool button children even while they are not
        // needed, so visibility is tested and not existence.
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(button->isVisible());
    }
    // A stored width holds.
    WriteProfile("[Window Data]\nWidth=9000\n");
    Restart();
    EXPECT_EQ(w->width(), platform::TwipsToPixels(9000));
}

TEST_F(Profile, AWindowLeftMaximisedComesBackMaximisedOverItsNormalRectangle)
{
    // Multiples of 15 twips: whole pixels at 96 dots per inch.
    const QByteArray normal = "[Window Data]\nTop=1500\nLeft=750\nHeight=6000\nWidth=9000\n";
    // Gives the window a known normal rectangle, so the values expected in both sections after the
    // maximised exit are known as well.
    WriteProfile(normal);
    Restart();
    w->show();
    QCoreApplication::processEvents();
    // The rectangle on screen before maximising, which showNormal() has to bring back after the
    // restart.
    const QRect before = w->frameGeometry();
    w->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isMaximized());
    CloseWindow();
    QString text = ReadProfile();
    // Searched as one block, so the section must have kept its four lines unchanged and in this
    // order, not merely somewhere in the file.
    EXPECT_TRUE(text.contains(normal)) << text.toStdString(); // the designed keys keep the last normal save
    EXPECT_LT(text.indexOf("[Window Data]"), text.indexOf("[Window State]"));
    for (const char* line :
         {"Maximized=1", "Normal Top=1500", "Normal Left=750", "Normal Height=6000", "Normal Width=9000"})
        EXPECT_TRUE(text.contains(line)) << line;

    Restart();
    // Loading sets the state before the window is shown. The plain show() that follows then brings
    // it up maximised.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    w->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry(), before);
    CloseWindow();
    text = ReadProfile();
    EXPECT_TRUE(text.contains("Maximized=0"));
    // This exit was in the normal state and wrote the section anew. The same four values show that
    // the trip through the maximised state moved nothing.
    EXPECT_TRUE(text.contains(normal)) << text.toStdString();

    // First left maximised, with no normal save before: the normal rectangle is kept all the same.
    QFile::remove(ProfilePath());
    Restart();
    w->show();
    QCoreApplication::processEvents();
    const QRect wide = w->frameGeometry();
    w->showMaximized();
    QCoreApplication::processEvents();
    CloseWindow();
    // The section is still absent because no exit has yet happened in the normal state. What the
    // next start restores can therefore come from [Window State] alone.
    EXPECT_FALSE(ReadProfile().contains("[Window Data]"));
    Restart();
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    w->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry(), wide);
}

TEST_F(Profile, TheTabLeftShownComesBack)
{
    struct Case {
        const char* name;
        int iTab; // shown at exit; -1: a profile naming no tab
        int iExpected;
    };
    // The tab is stored by its caption. A caption that matches no tab leaves the one shown at
    // start, index 6.
    for (const Case& c :
         {Case{"Stations", 11, 11}, Case{"Output", 10, 10}, Case{"Input", 0, 0}, Case{"a caption of no tab", -1, 6}}) {
        SCOPED_TRACE(c.name);
        if (c.iTab >= 0) {
            SSTab()->SetTab(c.iTab);
            CloseWindow();
            // CloseWindow leaves the window object in place until Restart, so the caption can
            // still be asked of it here.
            EXPECT_TRUE(ReadProfile().contains("Tab=" + SSTab()->TabCaption(c.iTab))) << ReadProfile().toStdString();
        } else {
            // Replaces the profile of the case before, whose Tab line would otherwise select a
            // tab.
            WriteProfile("[Window State]\nTab=Weather\n");
        }
        Restart();
        EXPECT_EQ(SSTab()->Tab(), c.iExpected);
    }
}

TEST_F(Profile, UnwritableProfileFallsBackToTheUserFolder)
{
    QTemporaryDir home;
    // QStandardPaths looks this variable up at each call, so it must be set before the save and
    // before the expected path is formed.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // The folder does not exist, so the file cannot be created whatever rights the test runs with.
    m_sProfileFile() = "/nonexistent-folder/marvolt.Ini";
    txtCommPort()[0]->SetText("/dev/ttyACM0");
    ProfileSave();
    const QString user =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("marvolt.Ini");
    // Guards against the test looking at the settings of the account it runs under.
    EXPECT_TRUE(user.startsWith(home.path()));
    QFile f(user);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Comm Port #0=/dev/ttyACM0"));
    qunsetenv("XDG_CONFIG_HOME");
}

// XDG_CONFIG_HOME pointed at a folder of the test's own while it lives.
class ConfigHome {
public:
    explicit ConfigHome(const QString& sPath) { qputenv("XDG_CONFIG_HOME", sPath.toLocal8Bit()); }
    // Runs also when a failed ASSERT leaves the test early. Declared after the temporary folders,
    // the object goes before them, so the variable does not outlive the folder it names.
    ~ConfigHome() { qunsetenv("XDG_CONFIG_HOME"); }
};

void WriteFile(const QString& sPath, const QByteArray& text, const QDateTime& modified)
{
    // The configuration folder of a fresh temporary home does not exist yet.
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QFile f(sPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    // The time can be set while the file is open, but bytes still in the buffer would be written
    // at closing and bring the time back to now. Hence the flush first.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST_F(Profile, TheUsersProfileOnlyForACopyThatCannotWriteItsOwn)
{
    struct Case {
        const char* name;
        bool bFolderWritable;
        int iBesideAge; // seconds before now; 0: no profile beside the program
        int iUserAge;   // 0: no user's profile
        // The two answers are separate, since a start may read one file and save to the other.
        // False stands for the file beside the program, even if that does not exist.
        bool bReadUser;
        bool bWriteUser;
    };
    // The user's file is read in two cases: the program's folder takes no file and the user's
    // exists, or both exist and the user's is newer. In the third row it is ignored although there
    // is nothing beside the program. Writing depends on the folder alone.
    const Case cases[] = {
        {"installed copy, first start", false, 0, 0, false, true},
        {"installed copy, its saved settings", false, 0, 60, true, true},
        {"own folder writable, only the user's profile exists", true, 0, 60, false, false},
        {"fallen back, own profile writable again: the newer user's", true, 120, 60, true, false},
        {"own profile newer than the user's", true, 60, 120, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home, install;
        ConfigHome config(home.path());
        // A folder that does not exist takes no file, even for root.
        const QString folder = c.bFolderWritable ? install.path() : install.filePath("missing");
        const QString exe = QDir(folder).filePath("marvolt");
        const QString beside = QDir(folder).filePath("marvolt.Ini");
        // Asked for after ConfigHome has set the variable, otherwise the path would lie in the
        // real home.
        const QString user = shell::UserProfileFile();
        ASSERT_TRUE(user.startsWith(home.path()));
        // One moment for both files, so their ages differ by exactly the 60 seconds in the table.
        const QDateTime now = QDateTime::currentDateTime();
        if (c.iBesideAge)
            WriteFile(beside, "[Nmea Data]\n", now.addSecs(-c.iBesideAge));
        if (c.iUserAge)
            WriteFile(user, "[Nmea Data]\n", now.addSecs(-c.iUserAge));
        const shell::ProfileFiles files = shell::ProfileFilesFor(exe);
        EXPECT_EQ(files.sRead, c.bReadUser ? user : beside);
        EXPECT_EQ(files.sWrite, c.bWriteUser ? user : beside);
    }
}

TEST_F(Profile, AFallenBackCopyReadsTheNewerUsersSettingsThenSavesBesideItself)
{
    QTemporaryDir home, install;
    ConfigHome config(home.path());
    const QString exe = install.filePath("marvolt");
    const QString beside = install.filePath("marvolt.Ini");
    const QDateTime now = QDateTime::currentDateTime();
    WriteFile(beside, "[Nmea Data]\nComm Port #0=old\n", now.addSecs(-120));
    WriteFile(shell::UserProfileFile(), "[Nmea Data]\nComm Port #0=newer\n", now.addSecs(-60));
    const shell::ProfileFiles files = shell::ProfileFilesFor(exe);
    // Saving and loading get their paths separately: the load takes the user's file, the exit
    // writes beside the program.
    m_sProfileFile() = files.sWrite;
    ProfileLoad(files.sRead);
    EXPECT_EQ(txtCommPort()[0]->Text(), "newer");
    CloseWindow();
    QFile f(beside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Comm Port #0=newer"));
    // The exit has just written this file, so it is now newer than the user's, which is dated 60
    // seconds back. The choice therefore stays with it.
    EXPECT_EQ(shell::ProfileFileFor(exe), beside); // from now on
}

TEST_F(Profile, AnInstalledCopyMakesTheUsersConfigurationFolder)
{
    QTemporaryDir home, install;
    ConfigHome config(home.path());
    // The folder "missing" is not created, which makes the place beside the program unwritable.
    const QString exe = install.filePath("missing/marvolt");
    m_sProfileFile() = shell::ProfileFilesFor(exe).sWrite;
    txtCommPort()[0]->SetText("/dev/ttyACM0");
    // States the starting point: the save itself must create the folder, otherwise the test would
    // show nothing.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(shell::UserProfileFile()).absolutePath()));
    CloseWindow();
    QFile f(shell::UserProfileFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Comm Port #0=/dev/ttyACM0"));
}

// The station memory beside the user's profile is kept from the first start, before any
// profile has been saved there.
TEST_F(Profile, AnInstalledCopyKeepsItsStationMemoryFromTheFirstStart)
{
    QTemporaryDir home, install;
    ConfigHome config(home.path());
    m_sProfileFile() = shell::ProfileFilesFor(install.filePath("missing/marvolt")).sWrite;
    UseStationMemoryBesideProfile();
    // No window has closed yet and no profile was saved, so opening the memory must itself create
    // the user's folder for the database.
    stationMemoryOpen();
    SetStationMemoryFile(QString());
    // Fatal, because the next line goes through this pointer.
    ASSERT_TRUE(m_stationMemory());
    EXPECT_TRUE(m_stationMemory()->isOpen());
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(shell::UserProfileFile()).dir().filePath("marvolt.db")));
}

} // namespace
