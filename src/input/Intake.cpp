// Serial input, line assembly, the input logs and the dispatch of each line.
#include "input/Intake.h"

#include "core/Format.h"
#include "core/Nmea.h"
#include "core/RunFlags.h"
#include "core/TagBlock.h"
#include "core/Talker.h"
#include "output/Output.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Clock.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/SerialComm.h"
#include "position/OwnPosition.h"
#include "receiver/Receiver.h"
#include "reception/Reception.h"
#include "recording/Player.h"
#include "recording/Recorder.h"

#include <algorithm>
#include <utility>

namespace {
// Longest partial line kept: a device that never sends CR (LF-only line ends, noise)
// must not grow the buffer without end. NMEA 0183 sentences are at most 82 characters.
// A line that reaches it is one "<<Line Too Long>>": the rest of it, up to and including
// its CR, is dropped, as playback drops the rest of an over-long line.
constexpr qsizetype kMaxLineLength = 1024;
} // namespace

namespace input {

Intake::Intake(const IntakeControls& controls, platform::LogWriter& logs, core::RunFlags& run, output::Output& output,
               receiver::Receiver& receiver, position::OwnPosition& position, targets::TargetTable& targets,
               IntakeHooks hooks)
    : chkCommEnabled(controls.chkCommEnabled), txtCommPort(controls.txtCommPort),
      txtCommSettings(controls.txtCommSettings), lstCommData(controls.lstCommData), MSComm(controls.MSComm),
      chkOutputEnabled(controls.chkOutputEnabled), txtOutputPort(controls.txtOutputPort),
      txtOutputSettings(controls.txtOutputSettings), chkOutputRMC(controls.chkOutputRMC), lstRxData(controls.lstRxData),
      Toolbar(controls.Toolbar), StatusBar(controls.StatusBar), tmrComm(controls.tmrComm), m_logs(logs), m_run(run),
      m_output(output), m_receiver(receiver), m_position(position), m_targets(targets), m_hooks(std::move(hooks))
{}

void Intake::MSComm_OnComm(short Index)
{
    auto& port = *MSComm[Index];
    const int iEvent = port.CommEvent();
    if (iEvent == platform::comEvReceive) {
        CommAssemble(Index, port.Input());
        return;
    }
    CommData(Index, core::CommEventMarker(iEvent), false);
    m_hooks.reception().PortEvent(Index, iEvent, port.CommEventCount());
    if (iEvent == platform::comEventConnectionLost || iEvent == platform::comEventDeviceLost) {
        // The line the lost connection or device left open is never ended: the next
        // connection, or the device once it is back, starts a line of its own.
        m_sCommBuffer[Index].clear();
        m_bCommDiscard[Index] = false;
    }
    if (iEvent == platform::comEventDeviceLost) {
        // The run goes on with the other ports while the device is tried again; the fault
        // stays in view beside the counts and the port's panel keeps counting from its last
        // line until the device is back or the next Start.
        m_bCommLost[Index] = true;
        RunFaultShow(QStringLiteral("Input Comm - ") + port.LostDescription());
    }
    // Back: the fault stays in panel 2 for this run, as the marker stays in the log.
    if (iEvent == platform::comEventDeviceBack)
        m_bCommLost[Index] = false;
}

void Intake::RunFaultShow(const QString& sFault)
{
    m_sRunFault = m_sRunFault.isEmpty() ? sFault : m_sRunFault + QStringLiteral("; ") + sFault;
    StatusBar.SetPanelText(2, m_sRunFault);
}

void Intake::CommAssemble(short Index, const QString& sInput)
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
                m_hooks.reception().Line(Index, reception::LineOutcome::TooLong);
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

void Intake::CommData(short Index, const QString& sLine, bool bChecked)
{
    m_logs.Append(*lstCommData[Index], sLine, bChecked);
    if (bChecked && m_run.m_bRecord)
        m_hooks.recorder().RecordWriteLine(m_dCommTime[Index], sLine);
}

void Intake::tmrComm_Timer()
{
    for (short i = 0; i < 2; ++i) {
        if (!MSComm[i]->PortOpen() && !m_run.m_bPlayback && !m_bCommLost[i])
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
        StatusBar.SetPanelText(3 + i, sText);
    }
}

void Intake::tmrTime_Timer()
{
    StatusBar.SetPanelText(5, core::FormatTime(platform::Clock::Now()));
    m_hooks.stationsTick();
    if (m_run.m_bPlayback)
        m_hooks.player().PlaybackStep(0);
}

QString Intake::NmeaChecksum(const QString& sSentence) const { return core::NmeaChecksum(sSentence); }

// A feed's tag blocks: each block's checksum tested and the blocks taken off, so that the
// sentence checks, the logs, a recording and the output see the sentence alone. `s:` is kept
// for the stations and counted by Reception; `c:` is the reception time where the port takes
// it (a line without one has the last one seen, or the clock's stamp before any).
bool Intake::FeedTagBlocks(short Index, std::int32_t& lGroup)
{
    QString& sLine = m_sCommBuffer[Index];
    const core::TagBlock t = core::TagBlockSplit(sLine);
    if (!t.Present()) {
        m_sCommSource[Index].clear();
        m_lLastGroup[Index] = -1;
        if (m_bTagTime[Index] && m_llLastTagTimeMs[Index] >= 0)
            m_dCommTime[Index] = QDateTime::fromMSecsSinceEpoch(m_llLastTagTimeMs[Index]);
        return true;
    }
    if (!t.Valid()) {
        m_sCommSource[Index].clear();
        m_lLastGroup[Index] = -1;
        StatusBar.SetPanelText(2, QStringLiteral("Checksum Error"));
        m_hooks.reception().Line(Index, reception::LineOutcome::ChecksumError);
        CommData(Index, sLine, false);
        CommData(Index, QStringLiteral("<<Checksum Error>>"), false);
        return false;
    }
    if (m_bTagTime[Index]) {
        if (t.bTime)
            m_llLastTagTimeMs[Index] = t.llTimeMs;
        if (m_llLastTagTimeMs[Index] >= 0)
            m_dCommTime[Index] = QDateTime::fromMSecsSinceEpoch(m_llLastTagTimeMs[Index]);
    }
    // The later lines of a group often carry `g:` alone: they are of the source of its first.
    const bool bSameGroup = t.group.lId >= 0 && t.group.lId == m_lLastGroup[Index];
    if (!(bSameGroup && t.sSource.isEmpty()) && m_sCommSource[Index] != t.sSource)
        m_sCommSource[Index] = t.sSource.toString();
    if (!m_sCommSource[Index].isEmpty())
        m_hooks.reception().SourceLine(Index, m_sCommSource[Index]);
    lGroup = t.group.lId;
    m_lLastGroup[Index] = lGroup;
    sLine = t.sSentence.toString();
    return true;
}

void Intake::NmeaProcess(short Index)
{
    std::int32_t lGroup = -1;
    if (m_bFeedRules[Index] && !FeedTagBlocks(Index, lGroup))
        return;
    const QString& sLine = m_sCommBuffer[Index];
    const qsizetype L = sLine.size();
    if (L < 6) {
        StatusBar.SetPanelText(2, QStringLiteral("Size Error"));
        m_hooks.reception().Line(Index, reception::LineOutcome::SizeError);
        CommData(Index, QStringLiteral("<<Size Error>>"), false);
        return;
    }
    if (sLine[L - 3] == QChar('*')) {
        if (!core::NmeaChecksumMatches(QStringView(sLine).left(L - 3), QStringView(sLine).right(2))) {
            StatusBar.SetPanelText(2, QStringLiteral("Checksum Error"));
            m_hooks.reception().Line(Index, reception::LineOutcome::ChecksumError);
            CommData(Index, sLine, false);
            CommData(Index, QStringLiteral("<<Checksum Error>>"), false);
            return;
        }
    }
    m_hooks.reception().Line(Index, reception::LineOutcome::Accepted);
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
        m_hooks.reception().StatusReport(Index);
        m_receiver.RxNasaDecode(Index);
        m_bCommAis[Index] = false;
    } else if (isId(u"!AIVDM") && !m_bFeedRules[Index]) {
        CommData(Index, sLine, true);
        m_hooks.aisDecode(Index);
        m_bCommAis[Index] = true;
    } else if (const core::AisSentenceKind kind =
                   m_bFeedRules[Index] ? core::AisSentenceKindOf(sLine) : core::AisSentenceKind::Other;
               kind != core::AisSentenceKind::Other) {
        // Any talker's VDM is decoded as "!AIVDM" is; VDO, the own ship's, goes to the own ship
        // and is no message a status report could belong to.
        CommData(Index, sLine, true);
        m_hooks.aisDecodeFeed(Index, lGroup);
        m_bCommAis[Index] = kind == core::AisSentenceKind::Vdm;
    } else {
        const QStringView sType = QStringView(sLine).mid(3, 3);
        if (sType == u"GLL") {
            CommData(Index, sLine, true);
            m_position.GpsDecodeGll(Index);
            if (chkOutputEnabled.Value() == 1 && chkOutputRMC.Value() == 1)
                m_output.OutputRmc();
        } else if (sType == u"RMC") {
            CommData(Index, sLine, true);
            m_position.GpsDecodeRmc(Index);
        } else {
            CommData(Index, sLine, false);
        }
        m_bCommAis[Index] = false;
    }
    if (chkOutputEnabled.Value() == 1) {
        // The decoders read the line from the buffer but never change it.
        m_output.OutputLine(QString(m_sCommBuffer[Index]));
    }
}

} // namespace input
