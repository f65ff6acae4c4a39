// Recording: the record file is written from the record hook of CommData, one line per
// highlighted sentence, "mm/dd/yyyy hh:nn:ss sentence", 8-bit Latin-1, CR LF.
#include "shell/frmMain.h"

#include "platform/Bars.h"
#include "platform/Dialogs.h"
#include "recording/RecordLine.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Hands the bytes written so far to the device, so that a power loss loses at most the
// line being written. An empty text when that worked or the file cannot be synced (a
// terminal, a pipe); otherwise why it failed. A file removed while recording is a
// failure too: its lines would go nowhere.
QString SyncRecordFile(QFile& file)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd < 0)
        return {};
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0)
        return QStringLiteral("the file was removed");
#else
    Q_UNUSED(file);
#endif
    return {};
}
} // namespace

void frmMain::RecordWriteLine(const QDateTime& dTime, const QString& sLine)
{
    if (!m_iDataFile.isOpen())
        return;
    const QByteArray bytes = (recording::RecordLine(dTime, sLine) + QStringLiteral("\r\n")).toLatin1();
    // The file is unbuffered: each line reaches the operating system at once.
    const qint64 iStart = m_iDataFile.pos();
    qint64 iDone = m_iDataFile.write(bytes);
    // A short write (the disk or the file size limit reached) sets no error: writing the
    // rest tells why the file takes no more.
    while (iDone >= 0 && iDone < bytes.size()) {
        const qint64 n = m_iDataFile.write(bytes.constData() + iDone, bytes.size() - iDone);
        iDone = n > 0 ? iDone + n : -1;
    }
    if (iDone != bytes.size()) {
        const QString sError = m_iDataFile.errorString();
        // Whole lines only: the file stays one that plays back to its end.
        m_iDataFile.resize(iStart);
        RecordWriteFailed(sError);
        return;
    }
    const QString sSyncError = SyncRecordFile(m_iDataFile);
    if (!sSyncError.isEmpty())
        RecordWriteFailed(sSyncError);
}

// A record line could not be written: recording ends for this run (a new file needs a new
// Start), the reason shows once in panel 2, and input and decoding go on.
void frmMain::RecordWriteFailed(const QString& sDescription)
{
    const QString sFile = QDir::toNativeSeparators(m_iDataFile.fileName());
    m_bRecord = false;
    m_iDataFile.close();
    m_sRunFault = QStringLiteral("Record - %1: %2").arg(sFile, sDescription);
    StatusBar->SetPanelText(2, m_sRunFault);
    StatusBar->SetPanelText(1, QStringLiteral("Running"));
    Toolbar->SetButtonValue(QStringLiteral("Record"), 0);
}

void frmMain::RecordStart()
{
    const QString sRecord = QStringLiteral("Record");
    cdlComm->Flags = platform::FileDialog::cdlOFNOverwritePrompt;
    cdlComm->DialogTitle = windowTitle() + QStringLiteral(" - Save As");
    if (!cdlComm->ShowSave(this)) {
        Toolbar->SetButtonValue(sRecord, 0);
        return;
    }
    if (m_iDataFile.isOpen())
        m_iDataFile.close();
    m_iDataFile.setFileName(cdlComm->FileName);
    if (!m_iDataFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        Toolbar->SetButtonValue(sRecord, 0);
        return;
    }
    Toolbar->SetButtonEnabled(sRecord, false);
    Toolbar->SetButtonValue(sRecord, 1);
    m_bRecord = true;
    StatusBar->SetPanelText(1, sRecord);
}
