// Faults during a run that the monitor must come through: the input device unplugged and
// plugged in again, the record file's disk full, a profile that cannot be written at exit.
#include "core/RunFlags.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "shell/ProfilePlace.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"
#include "support/CaseName.h"
#include "support/Pty.h"
#include "support/frmMainTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Recovery : public frmMainTest {
public:
    bool RealPorts() const override { return true; }

    // Runs events until the last line of port 0's log is sLine.
    bool LastLineIs(const QString& sLine)
    {
        return testsupport::RunEventsUntil([&] {
            const QStringList lines = Lines(*lstCommData()[0]);
            return !lines.isEmpty() && lines.last() == sLine;
        });
    }
    void StartOnLinkedDevice(const QString& sLink, std::unique_ptr<testsupport::Pty>& ais);
    // The window still handles events and its clock timer still ticks.
    void ExpectResponsive()
    {
        bool bPosted = false;
        QTimer::singleShot(0, w.get(), [&] { bPosted = true; });
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return bPosted; }));
        StatusBar()->SetPanelText(5, QString());
        EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !StatusBar()->PanelText(5).isEmpty(); }));
    }
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QString kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";

// Points sLink at sTarget, replacing what it pointed at in one step.
bool PointLink(const QString& sLink, const QString& sTarget)
{
    const QByteArray tmp = (sLink + ".new").toLocal8Bit();
    ::unlink(tmp.constData());
    return ::symlink(sTarget.toLocal8Bit().constData(), tmp.constData()) == 0
           && ::rename(tmp.constData(), sLink.toLocal8Bit().constData()) == 0;
}

// Runs input 0 on sLink pointed at a new pseudo-terminal (ais), as a udev name points at the
// device plugged in, and sends a sentence and the start of the next one.
void Recovery::StartOnLinkedDevice(const QString& sLink, std::unique_ptr<testsupport::Pty>& ais)
{
    ais = std::make_unique<testsupport::Pty>();
    ASSERT_TRUE(ais->IsOpen()) << ais->Error().toStdString();
    ASSERT_TRUE(PointLink(sLink, ais->SlavePath()));
    txtCommPort()[0]->SetText(sLink);
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(ais->Write((kVdm + "\r\n!AIVDM,1,1,,A,").toLatin1()));
    ASSERT_TRUE(LastLineIs(kVdm));
}

TEST_F(Recovery, InputDeviceUnpluggedMidSentenceAndPluggedInAgain)
{
    // The port names a link, as a udev rule's /dev/serial/by-id/... name does; the device
    // behind it is a new pseudo-terminal after the replug.
    QTemporaryDir dir;
    const QString link = dir.filePath("ais");
    std::unique_ptr<testsupport::Pty> ais;
    ASSERT_NO_FATAL_FAILURE(StartOnLinkedDevice(link, ais));

    // Unplugged: the device, its node and the link go away (a pseudo-terminal's number is
    // free for the next one opened anywhere on the machine).
    ais.reset();
    QFile::remove(link);
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !MSComm()[0]->PortOpen(); }));
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kVdm, "<<Device Lost>>"}));
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith("Input Comm - " + link))
        << StatusBar()->PanelText(2).toStdString();
    ExpectResponsive();
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");

    // Start while it is still away fails with the reason; once it is back, Start opens it.
    Toolbar()->Click("Start");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
    EXPECT_EQ(StatusBar()->PanelText(2), "Input Comm - " + link + ": no such device");
    testsupport::Pty back;
    ASSERT_TRUE(back.IsOpen()) << back.Error().toStdString();
    ASSERT_TRUE(PointLink(link, back.SlavePath()));
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(back.Write((kGll + "\r\n").toLatin1()));
    ASSERT_TRUE(LastLineIs(kGll));
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kGll})); // a fresh run, no part of the lost sentence
    EXPECT_EQ(Highlighted(*lstCommData()[0]), std::vector<int>({0}));
    ExpectResponsive();
    Toolbar()->Click("Stop");
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
}

// While running, a lost device is opened again on its path (here a link moved to the new
// device, as udev does); its log shows the loss and the return, and lines flow again without
// any part of the sentence cut by the loss. The same for the output port: nothing fed while
// it was away reaches the new device.
class DeviceBack : public Recovery {
protected:
    void SetUp() override
    {
        Recovery::SetUp();
        platform::SerialComm::SetReopenInterval(10);
    }
    void TearDown() override
    {
        platform::SerialComm::SetReopenInterval(platform::SerialComm::kDefaultReopenMs);
        Recovery::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(DeviceBack, AnInputDeviceThatComesBackIsReadAgainInTheSameRun)
{
    const QString link = dir.filePath("ais");
    std::unique_ptr<testsupport::Pty> ais;
    ASSERT_NO_FATAL_FAILURE(StartOnLinkedDevice(link, ais));

    ais.reset();
    ASSERT_TRUE(LastLineIs("<<Device Lost>>"));
    EXPECT_TRUE(MSComm()[0]->Reopening());
    auto back = std::make_unique<testsupport::Pty>();
    ASSERT_TRUE(back->IsOpen()) << back->Error().toStdString();
    ASSERT_TRUE(PointLink(link, back->SlavePath()));
    ASSERT_TRUE(LastLineIs("<<Device Back>>"));
    EXPECT_TRUE(MSComm()[0]->PortOpen());
    ASSERT_TRUE(back->Write((kGll + "\r\n").toLatin1()));
    ASSERT_TRUE(LastLineIs(kGll));
    EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kVdm, "<<Device Lost>>", "<<Device Back>>", kGll}));
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");

    // Lost again and stopped while away: Stop ends the attempts.
    back.reset();
    ASSERT_TRUE(LastLineIs("<<Device Lost>>"));
    Toolbar()->Click("Stop");
    EXPECT_FALSE(MSComm()[0]->Reopening());
    EXPECT_EQ(StatusBar()->PanelText(1), "Stopped");
}

TEST_F(DeviceBack, AnOutputDeviceThatComesBackIsWrittenAgainInTheSameRun)
{
    testsupport::Pty ais;
    ASSERT_TRUE(ais.IsOpen()) << ais.Error().toStdString();
    const QString link = dir.filePath("out");
    auto out = std::make_unique<testsupport::Pty>();
    ASSERT_TRUE(out->IsOpen()) << out->Error().toStdString();
    ASSERT_TRUE(PointLink(link, out->SlavePath()));
    txtCommPort()[0]->SetText(ais.SlavePath());
    chkOutputEnabled()->SetValue(1);
    txtOutputPort()->SetText(link);
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(ais.Write((kVdm + "\r\n").toLatin1()));
    ASSERT_EQ(out->Read(kVdm.size() + 2), (kVdm + "\r\n").toLatin1());

    out.reset();
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstOutputData()).contains("<<Device Lost>>"); }));
    ASSERT_TRUE(ais.Write((kGll + "\r\n").toLatin1()));
    ASSERT_TRUE(LastLineIs(kGll)); // read while the output is away: not sent, not shown as sent
    auto back = std::make_unique<testsupport::Pty>();
    ASSERT_TRUE(back->IsOpen()) << back->Error().toStdString();
    ASSERT_TRUE(PointLink(link, back->SlavePath()));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstOutputData()).last() == "<<Device Back>>"; }));
    ASSERT_TRUE(ais.Write((kVdm + "\r\n").toLatin1()));
    EXPECT_EQ(back->Read(kVdm.size() + 2), (kVdm + "\r\n").toLatin1());
    EXPECT_EQ(Lines(*lstOutputData()), QStringList({kVdm, "<<Device Lost>>", "<<Device Back>>", kVdm}));
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    Toolbar()->Click("Stop");
}

// The process may write no file beyond iBytes while this lives (as under `ulimit -f`). A
// write past it raises SIGXFSZ, which ends the process unless the monitor ignores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t iBytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = iBytes;
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_old{};
    bool m_bSet = false;
};

TEST_F(Recovery, RecordDiskFullEndsRecordingInputGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.txt");
    testsupport::Pty ais;
    ASSERT_TRUE(ais.IsOpen()) << ais.Error().toStdString();
    txtCommPort()[0]->SetText(ais.SlavePath());
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Record");
    ASSERT_TRUE(m_bRecord());

    const qsizetype iLine = 20 + kVdm.size() + 2; // one record line, CR LF included
    {
        FileSizeLimit full(10 * iLine + iLine / 2); // the 11th line does not fit
        ASSERT_TRUE(full.IsSet());
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(ais.Write((kVdm + "\r\n").toLatin1()));
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Lines(*lstCommData()[0]).count(kVdm) == 30; }));
        ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bRecord(); }));
    }
    // The reason stays in view beside the target counts.
    const QString reason = "Record - " + path + ": " + QString::fromLocal8Bit(std::strerror(EFBIG));
    EXPECT_TRUE(StatusBar()->PanelText(2).startsWith(reason)) << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(StatusBar()->PanelText(1), "Running");
    EXPECT_FALSE(m_bRecord());
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0);
    EXPECT_EQ(Highlighted(*lstCommData()[0]).size(), 30u); // every sentence still decoded
    EXPECT_TRUE(MSComm()[0]->PortOpen());
    // Whole lines only: the file plays back to its end.
    EXPECT_EQ(QFileInfo(path).size(), 10 * iLine);
    Toolbar()->Click("Stop");
    platform::FileDialog::QueueAnswer(path);
    Toolbar()->Click("Playback Burst");
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !m_bPlaybackBurst(); }));
    EXPECT_EQ(StatusBar()->PanelText(1), "Done") << StatusBar()->PanelText(2).toStdString();
    EXPECT_EQ(Lines(*lstCommData()[0]).count(kVdm), 10);
}

// Makes a folder refuse new files for as long as this lives: by its mode, or for root, whom
// modes do not stop, by the file system's immutable flag. Works() tells whether it took.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& sPath) : m_path(sPath.toLocal8Bit())
    {
        if (::geteuid() != 0) {
            m_bChmod = ::chmod(m_path.constData(), 0555) == 0;
        } else if (const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY); fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                m_bImmutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            ::close(fd);
        }
        QFile probe(QDir(sPath).filePath("probe"));
        m_bWorks = !probe.open(QIODevice::WriteOnly);
        if (!m_bWorks)
            probe.remove();
    }
    ~ReadOnlyFolder()
    {
        if (m_bChmod)
            ::chmod(m_path.constData(), 0755);
        if (m_bImmutable) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool Works() const { return m_bWorks; }

private:
    QByteArray m_path;
    bool m_bChmod = false;
    bool m_bImmutable = false;
    bool m_bWorks = false;
};

class ConfigHome {
public:
    explicit ConfigHome(const QString& sPath)
        : m_old(qgetenv("XDG_CONFIG_HOME")), m_bHad(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", sPath.toLocal8Bit());
    }
    ~ConfigHome()
    {
        if (m_bHad)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_old;
    bool m_bHad;
};

struct ProfileThatCannotBeWrittenAtExitGoesToTheUserFolderCase {
    const char* name;
    bool bFolder; // the profile's path is a folder; else its folder refuses new files
};
class ProfileThatCannotBeWrittenAtExitGoesToTheUserFolder
    : public Recovery,
      public ::testing::WithParamInterface<ProfileThatCannotBeWrittenAtExitGoesToTheUserFolderCase> {
public:
    static std::vector<ProfileThatCannotBeWrittenAtExitGoesToTheUserFolderCase> Cases()
    {
        return {{"read-only folder", false}, {"the profile path is a folder", true}};
    }
};

TEST_P(ProfileThatCannotBeWrittenAtExitGoesToTheUserFolder, Case)
{
    const ProfileThatCannotBeWrittenAtExitGoesToTheUserFolderCase& c = GetParam();
    QTemporaryDir home, install;
    ConfigHome config(home.path());
    const QString exe = install.filePath("marvolt");
    const QString beside = install.filePath("marvolt.Ini");
    const QByteArray shipped = "[Nmea Data]\nComm Port #0=/dev/ttyUSB0\n";
    if (c.bFolder) {
        ASSERT_TRUE(QDir().mkdir(beside));
    } else {
        QFile f(beside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(shipped);
    }
    std::optional<ReadOnlyFolder> readOnly;
    if (!c.bFolder) {
        readOnly.emplace(install.path());
        if (!readOnly->Works()) {
            ADD_FAILURE() << "cannot make a folder read-only here";
            return;
        }
    }
    ASSERT_EQ(shell::ProfileFileFor(exe), beside); // no user profile yet

    // A run on a real device, then the window closes with changed settings.
    testsupport::Pty gps;
    ASSERT_TRUE(gps.IsOpen());
    m_sProfileFile() = beside;
    ProfileLoad();
    chkCommEnabled()[0]->SetValue(0);
    chkCommEnabled()[1]->SetValue(1);
    txtCommPort()[1]->SetText(gps.SlavePath());
    txtCommSettings()[1]->SetText("4800,n,8,1");
    txtGpsLat()->SetText("10 00.00 S");
    Toolbar()->Click("Start");
    ASSERT_EQ(StatusBar()->PanelText(1), "Running") << StatusBar()->PanelText(2).toStdString();
    ASSERT_TRUE(gps.Write((kGll + "\r\n").toLatin1()));
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return lstCommData()[1]->ListCount() == 1; }));
    const QString lat = txtGpsLat()->Text(); // set by the GLL sentence
    EXPECT_EQ(lat, QString::fromUtf8("49°16.45'N"));
    CloseWindow();

    // The profile beside the program is as it was; the user's holds every setting, and
    // the next start reads it.
    if (!c.bFolder) {
        QFile f(beside);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), shipped);
    }
    const QString user = shell::UserProfileFile();
    ASSERT_TRUE(user.startsWith(home.path())) << user.toStdString();
    ASSERT_TRUE(QFileInfo::exists(user));
    EXPECT_EQ(shell::ProfileFileFor(exe), user);
    w = std::make_unique<frmMain>();
    m_sProfileFile() = shell::ProfileFileFor(exe);
    ProfileLoad();
    EXPECT_EQ(chkCommEnabled()[0]->Value(), 0);
    EXPECT_EQ(chkCommEnabled()[1]->Value(), 1);
    EXPECT_EQ(txtCommPort()[0]->Text(), c.bFolder ? "6" : "/dev/ttyUSB0");
    EXPECT_EQ(txtCommPort()[1]->Text(), gps.SlavePath());
    EXPECT_EQ(txtCommSettings()[1]->Text(), "4800,n,8,1");
    EXPECT_EQ(txtGpsLat()->Text(), lat);
    TearDown();
}
INSTANTIATE_TEST_SUITE_P(Recovery, ProfileThatCannotBeWrittenAtExitGoesToTheUserFolder,
                         ::testing::ValuesIn(ProfileThatCannotBeWrittenAtExitGoesToTheUserFolder::Cases()),
                         testsupport::NamedCase());

} // namespace
