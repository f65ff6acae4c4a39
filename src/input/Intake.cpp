// Serial input, line assembly, the log lists and the dispatch of each line.
#include "shell/frmMain.h"

#include "core/Format.h"
#include "core/Nmea.h"
#include "output/Output.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "platform/SerialComm.h"
#include "position/OwnPosition.h"
#include "receiver/Receiver.h"
#include "reception/Reception.h"
#include "recording/Player.h"
#include "recording/Recorder.h"
#include "stations/StationFeed.h"

namespace {
// Longest partial line kept: a device that never sends CR (LF-only line ends, noise)
// must not grow the buffer without end. NMEA 0183 sentences are at most 82 characters.
// A line that reaches it is one "<<Line Too Long>>": the rest of it, up to and including
// its CR, is dropped, as playback drops the rest of an over-long line.
constexpr qsizetype kMaxLineLength = 1024;
// A log list settles at 101 lines: the oldest goes only once it holds more than 100.
constexpr int kLogLines = 100;
} // namespace

void frmMain::MSComm_OnComm(short Index)
{
    auto& port = *MSComm[Index];
    const int iEvent = port.CommEvent();
    if (iEvent == platform::comEvReceive) {
        CommAssemble(Index, port.Input());
        return;
    }
    CommData(Index, core::CommEventMarker(iEvent), false);
    m_pictures->reception().PortEvent(Index, iEvent, port.CommEventCount());
    if (iEvent == platform::comEventConnectionLost) {
        // The line the lost connection left open is never ended: the next connection
        // starts a line of its own.
        m_sCommBuffer[Index].clear();
        m_bCommDiscard[Index] = false;
    }
    if (iEvent == platform::comEventDeviceLost) {
        // The run goes on with the other ports; the fault stays in view beside the counts
        // and the port's panel keeps counting from its last line until the next Start.
        m_bCommLost[Index] = true;
        RunFaultShow(QStringLiteral("Input Comm - ") + port.LostDescription());
    }
}

void frmMain::RunFaultShow(const QString& sFault)
{
    m_sRunFault = m_sRunFault.isEmpty() ? sFault : m_sRunFault + QStringLiteral("; ") + sFault;
    StatusBar->SetPanelText(2, m_sRunFault);
}

void frmMain::CommAssemble(short Index, const QString& sInput)
{
    QString& buffer = m_sCommBuffer[Index];
    const qsizetype n = sInput.size();
    qsizetype i = 0;
    while (i < n) {
        // Append the run of ordinary characters up to the next CR or LF in one step.
        qsizetype j = i;
        while (j < n && sInput[j] != QChar('\r') && sInput[j] != QChar('\n'))
            ++j;
        if (j > i && !m_bCommDiscard[Index]) {
            const qsizetype part = std::min(j - i, kMaxLineLength - buffer.size());
            buffer.append(QStringView(sInput).mid(i, part));
            if (buffer.size() >= kMaxLineLength) {
                buffer.clear();
                CommData(Index, QStringLiteral("<<Line Too Long>>"), false);
                m_pictures->reception().Line(Index, reception::LineOutcome::TooLong);
                m_bCommDiscard[Index] = true;
            }
        }
        i = j; // while discarding, the characters up to the CR are dropped
        if (i >= n)
            break;
        if (sInput[i] == QChar('\r') && m_bCommDiscard[Index]) {
            m_bCommDiscard[Index] = false; // the over-long line ends here
        } else if (sInput[i] == QChar('\r')) {
            m_dCommTime[Index] = platform::Clock::Now();
            NmeaProcess(Index);
            m_bCommReceived[Index] = true;
            m_sCommBuffer[Index].clear();
        }
        ++i; // CR handled above; LF ignored
    }
}

void frmMain::LogAppend(platform::ListBox& list, const QString& sLine, bool bChecked)
{
    // The line goes in as the last: one count before it gives its index.
    int iLast = list.ListCount();
    if (iLast > kLogLines) {
        list.RemoveItem(0);
        --iLast;
    }
    list.AddItem(sLine);
    if (bChecked)
        list.SetSelected(iLast, true);
    list.SetListIndex(iLast);
    if (m_logObserver)
        m_logObserver(list, sLine, bChecked);
}

// The same for a line made when read; an observer reads each line as it comes.
void frmMain::LogAppend(platform::ListBox& list, platform::LazyLine&& line, bool bChecked)
{
    if (m_logObserver) {
        LogAppend(list, line.Make(line), bChecked);
        return;
    }
    int iLast = list.ListCount();
    if (iLast > kLogLines) {
        list.RemoveItem(0);
        --iLast;
    }
    list.AddItem(std::move(line));
    if (bChecked)
        list.SetSelected(iLast, true);
    list.SetListIndex(iLast);
}

void frmMain::CommData(short Index, const QString& sLine, bool bChecked)
{
    LogAppend(*lstCommData[Index], sLine, bChecked);
    if (bChecked && m_runFlags.m_bRecord)
        m_recorder->RecordWriteLine(m_dCommTime[Index], sLine);
}

void frmMain::OutputData(const QString& sLine, bool bChecked) { m_output->OutputData(sLine, bChecked); }
void frmMain::AisData(const QString& sLine) { LogAppend(*lstAisData, sLine, false); }
void frmMain::AisData(platform::LazyLine&& line) { LogAppend(*lstAisData, std::move(line), false); }

void frmMain::tmrComm_Timer()
{
    for (short i = 0; i < 2; ++i) {
        if (!MSComm[i]->PortOpen() && !m_runFlags.m_bPlayback && !m_bCommLost[i])
            continue;
        if (m_bCommReceived[i]) {
            m_bCommReceived[i] = false;
            m_lCommSeconds[i] = 0;
        } else {
            ++m_lCommSeconds[i];
        }
        const qint32 s = m_lCommSeconds[i];
        QString sText;
        if (s < 60) {
            sText = QStringLiteral("00:") + core::FormatNumber(s, "00");
        } else {
            const qint32 m = s / 60;
            sText = core::FormatNumber(m, "00") + QChar(':') + core::FormatNumber(s - 60 * m, "00");
        }
        StatusBar->SetPanelText(3 + i, sText);
    }
}

void frmMain::tmrTime_Timer()
{
    StatusBar->SetPanelText(5, core::FormatTime(platform::Clock::Now()));
    m_stationFeed->stationsTick(platform::Clock::Now(),
                                !m_runFlags.m_bPlayback && (MSComm[0]->PortOpen() || MSComm[1]->PortOpen()));
    if (m_runFlags.m_bPlayback)
        m_player->PlaybackStep(0);
}

QString frmMain::NmeaChecksum(const QString& sSentence) const { return core::NmeaChecksum(sSentence); }

void frmMain::NmeaProcess(short Index)
{
    const QString& sLine = m_sCommBuffer[Index];
    const qsizetype L = sLine.size();
    if (L < 6) {
        StatusBar->SetPanelText(2, QStringLiteral("Size Error"));
        m_pictures->reception().Line(Index, reception::LineOutcome::SizeError);
        CommData(Index, QStringLiteral("<<Size Error>>"), false);
        return;
    }
    if (sLine[L - 3] == QChar('*')) {
        if (!core::NmeaChecksumMatches(QStringView(sLine).left(L - 3), QStringView(sLine).right(2))) {
            StatusBar->SetPanelText(2, QStringLiteral("Checksum Error"));
            m_pictures->reception().Line(Index, reception::LineOutcome::ChecksumError);
            CommData(Index, sLine, false);
            CommData(Index, QStringLiteral("<<Checksum Error>>"), false);
            return;
        }
    }
    m_pictures->reception().Line(Index, reception::LineOutcome::Accepted);
    const QStringView sId = QStringView(sLine).left(6);
    // The address compared character by character: most lines are "!AIVDM".
    const auto isId = [&sId](const char16_t(&sWanted)[7]) {
        for (int i = 0; i < 6; ++i)
            if (sId[i] != sWanted[i])
                return false;
        return true;
    };
    if (isId(u"$PNMLS")) {
        CommData(Index, sLine, true);
        m_pictures->reception().StatusReport(Index);
        m_receiver->RxNasaDecode(Index);
        m_bCommAis[Index] = false;
    } else if (isId(u"!AIVDM")) {
        CommData(Index, sLine, true);
        AisDecode(Index);
        m_bCommAis[Index] = true;
    } else {
        const QStringView sType = QStringView(sLine).mid(3, 3);
        if (sType == u"GLL") {
            CommData(Index, sLine, true);
            m_position->GpsDecodeGll(Index);
            if (chkOutputEnabled->Value() == 1 && chkOutputRMC->Value() == 1)
                m_output->OutputRmc();
        } else if (sType == u"RMC") {
            CommData(Index, sLine, true);
            m_position->GpsDecodeRmc(Index);
        } else {
            CommData(Index, sLine, false);
        }
        m_bCommAis[Index] = false;
    }
    if (chkOutputEnabled->Value() == 1) {
        // The decoders read the line from the buffer but never change it.
        m_output->OutputLine(QString(m_sCommBuffer[Index]));
    }
}
