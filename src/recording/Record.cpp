// The record file: one line per decoded sentence, "mm/dd/yyyy hh:nn:ss sentence",
// 8-bit Latin-1, CR LF.
#include "shell/frmMain.h"

#include "core/Format.h"

void frmMain::RecordWriteLine(const QDateTime& dTime, const QString& sLine)
{
    if (!m_iDataFile.isOpen())
        return;
    const QString sRecord = core::FormatDate(dTime) + QChar(' ') + core::FormatTime(dTime) + QChar(' ') + sLine
                            + QStringLiteral("\r\n");
    m_iDataFile.write(sRecord.toLatin1());
}

void frmMain::RecordStart() {}
void frmMain::PlaybackStart(bool /*bBurst*/) {}
