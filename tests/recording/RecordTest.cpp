// Recording: the save dialog, the record file's lines, the Record button, failures.
#include "support/frmMainTest.h"

#include <QTemporaryDir>

namespace {

class Record : public frmMainTest {
public:
    QTemporaryDir dir;

    QString Path(const char* sName) const { return dir.filePath(QString::fromLatin1(sName)); }
    static QByteArray FileBytes(const QString& sPath)
    {
        QFile f(sPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot read>");
    }
    // Start a run, then click Record and answer the save dialog with sPath (nullopt: cancel).
    void StartRecording(std::optional<QString> sPath)
    {
        Toolbar()->Click("Start");
        ASSERT_EQ(StatusBar()->PanelText(1), "Running");
        platform::FileDialog::QueueAnswer(std::move(sPath));
        Toolbar()->Click("Record");
    }
};

const QString kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
const QString kGll = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";

TEST_F(Record, WritesExactlyTheHighlightedLinesWithTheirTimes)
{
    const QString path = Path("run.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier recording\r\n");
    }
    chkCommEnabled()[1]->SetValue(1);
    EXPECT_EQ(cdlComm()->FileName, "Marvolt.Txt");
    platform::Clock::Set(QDateTime(QDate(2006, 12, 17), QTime(22, 54, 44, 900)));
    StartRecording(path);

    EXPECT_EQ(platform::FileDialog::ShownTitles(), QStringList{"Marvolt - Save As"});
    EXPECT_EQ(cdlComm()->Flags, 2);
    EXPECT_EQ(cdlComm()->DefaultExt, ".txt");
    EXPECT_EQ(cdlComm()->Filter, "Text (*.txt)|*.txt");
    EXPECT_TRUE(m_bRecord());
    EXPECT_EQ(StatusBar()->PanelText(1), "Record");
    EXPECT_FALSE(Toolbar()->ButtonEnabled("Record"));
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 1);
    EXPECT_EQ(FileBytes(path), ""); // confirmed overwrite: emptied

    const QString status = WithChecksum("$PNMLS,28,-114,3");
    const QString rejectedVdm = WithChecksum("!AIVDM,9,9");
    const QString rmc = WithChecksum("$GNRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E");
    Feed(0, kGll + "\r\n");
    // Each line is in the file as soon as it is handled.
    EXPECT_EQ(FileBytes(path), "12/17/2006 22:54:44 " + kGll.toLatin1() + "\r\n");
    Feed(0, kVdm + "\r\n" + status + "\r\n");
    Feed(0, WithChecksum("$GPGGA,225444,4916.45,N") + "\r\n" + "$GPGLL,1*00\r\n" + "$GP\r\n");
    platform::Clock::Advance(1200);
    Feed(1, rmc + "\r\n");
    Feed(0, rejectedVdm + "\r\n");
    Toolbar()->Click("Stop");

    EXPECT_FALSE(m_bRecord());
    EXPECT_FALSE(m_iDataFile().isOpen());
    const QByteArray expected = "12/17/2006 22:54:44 " + kGll.toLatin1() + "\r\n"
                                "12/17/2006 22:54:44 " + kVdm.toLatin1() + "\r\n"
                                "12/17/2006 22:54:44 " + status.toLatin1() + "\r\n"
                                "12/17/2006 22:54:46 " + rmc.toLatin1() + "\r\n"
                                "12/17/2006 22:54:46 " + rejectedVdm.toLatin1() + "\r\n";
    EXPECT_EQ(FileBytes(path), expected);

    // A new run does not write to the old file.
    Toolbar()->Click("Start");
    Feed(0, kVdm + "\r\n");
    EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0);
    EXPECT_TRUE(Toolbar()->ButtonEnabled("Record"));
    EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(Record, CancelOrAnUnwritableFileKeepsTheRunGoing)
{
    struct Case {
        const char* name;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt},
        {"folder missing", Path("missing/run.txt")},
    };
    for (const Case& c : cases) {
        SetUp();
        StartRecording(c.answer);
        EXPECT_FALSE(m_bRecord()) << c.name;
        EXPECT_EQ(StatusBar()->PanelText(1), "Running") << c.name;
        EXPECT_EQ(StatusBar()->PanelText(2), "") << c.name;
        EXPECT_TRUE(Toolbar()->ButtonEnabled("Record")) << c.name;
        EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0) << c.name;
        EXPECT_TRUE(MSComm()[0]->PortOpen()) << c.name;
        Feed(0, kVdm + "\r\n");
        EXPECT_EQ(Lines(*lstCommData()[0]), QStringList{kVdm}) << c.name;
    }
}

TEST_F(Record, AFailedWriteEndsRecordingAndInputGoesOn)
{
    struct Case {
        const char* name;
        QString path;
        std::function<void(const QString&)> afterStart;
        const char* reason;
    };
    const Case cases[] = {
        {"disk full", "/dev/full", [](const QString&) {}, "/dev/full: "},
        {"file removed", Path("gone.txt"), [](const QString& p) { QFile::remove(p); }, "the file was removed"},
    };
    for (const Case& c : cases) {
        SetUp();
        StartRecording(c.path);
        ASSERT_TRUE(m_bRecord()) << c.name;
        c.afterStart(c.path);
        Feed(0, kVdm + "\r\n");
        EXPECT_TRUE(StatusBar()->PanelText(2).startsWith("Record - ")) << c.name;
        EXPECT_TRUE(StatusBar()->PanelText(2).contains(c.reason)) << c.name << ": "
                                                                   << StatusBar()->PanelText(2).toStdString();
        EXPECT_FALSE(m_bRecord()) << c.name;
        EXPECT_FALSE(m_iDataFile().isOpen()) << c.name;
        EXPECT_EQ(StatusBar()->PanelText(1), "Running") << c.name;
        EXPECT_EQ(Toolbar()->ButtonValue("Record"), 0) << c.name;
        EXPECT_FALSE(Toolbar()->ButtonEnabled("Record")) << c.name; // a new file needs a new run

        // Shown once; decoding goes on.
        StatusBar()->SetPanelText(2, "later status");
        Feed(0, kGll + "\r\n");
        EXPECT_EQ(StatusBar()->PanelText(2), "later status") << c.name;
        EXPECT_EQ(Lines(*lstCommData()[0]), QStringList({kVdm, kGll})) << c.name;
        Toolbar()->Click("Stop");
        EXPECT_EQ(StatusBar()->PanelText(1), "Stopped") << c.name;
    }
}

} // namespace
