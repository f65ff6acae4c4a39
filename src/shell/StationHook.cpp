// The window's one hand-off to the station store: completed messages with the line's
// time, port and channel, receiver signal reports, the own position with the course and
// speed of the latest RMC, and the once-a-second expiry of a live run.
#include "shell/frmMain.h"

#include "core/Coordinates.h"
#include "core/Format.h"
#include "core/RxNasaReport.h"
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/SerialComm.h"
#include "position/OwnPosition.h"
#include "stations/view/StationsTab.h"

namespace {

// The field after `iComma` commas of a sentence (0: the address), up to the next comma
// or "*".
QStringView SentenceField(QStringView sSentence, int iComma)
{
    const QChar* p = sSentence.begin();
    const QChar* const end = sSentence.end();
    for (int k = 0; k < iComma; ++p) {
        if (p == end)
            return {};
        if (*p == QChar(','))
            ++k;
    }
    const QChar* q = p;
    while (q != end && *q != QChar(',') && *q != QChar('*'))
        ++q;
    return QStringView(p, q);
}

// The receiver level of a field: a plain whole number (what the receiver sends) read
// directly, anything else as LeadingNumber reads it.
double FieldLevel(QStringView sField)
{
    const bool bMinus = !sField.isEmpty() && sField[0] == QChar('-');
    const QStringView sDigits = sField.mid(bMinus ? 1 : 0);
    if (sDigits.isEmpty() || sDigits.size() > 9)
        return core::LeadingNumber(sField);
    int v = 0;
    for (QChar c : sDigits) {
        if (c < QChar('0') || c > QChar('9'))
            return core::LeadingNumber(sField);
        v = v * 10 + (c.unicode() - '0');
    }
    return bMinus ? -v : v;
}

std::optional<double> FieldNumber(QStringView sField)
{
    bool bOk = false;
    const double v = sField.toDouble(&bOk);
    return bOk ? std::optional<double>(v) : std::nullopt;
}

} // namespace

void frmMain::stationsAddMessage(short Index, const QString& sChannel, const core::AisDecoded& message)
{
    m_stationStore.addMessage(message, stations::stationTimeMs(m_intake->m_dCommTime[Index]), Index,
                              sChannel.isEmpty() ? QChar() : sChannel[0]);
}

// "$PNMLS,<signal>,<threshold>,...": signal in dBm, and its margin over the detection
// threshold as the signal-to-noise ratio.
void frmMain::stationsAddSignal(short Index)
{
    const QStringView sSentence(m_intake->m_sCommBuffer[Index]);
    const double dDbm = core::RxNasaDbmOfLevel(FieldLevel(SentenceField(sSentence, 1)));
    const QStringView sThreshold = SentenceField(sSentence, 2);
    const std::optional<double> snr =
        sThreshold.isEmpty() ? std::nullopt
                             : std::optional<double>(dDbm - core::RxNasaDbmOfLevel(FieldLevel(sThreshold)));
    m_stationStore.addSignal(Index, dDbm, snr);
}

// "$--RMC,time,A,lat,N,lon,W,speed,course,...": speed in knots, course in degrees true.
void frmMain::stationsRmc(short Index)
{
    const QStringView sSentence(m_intake->m_sCommBuffer[Index]);
    m_ownSog = FieldNumber(SentenceField(sSentence, 7));
    m_ownCog = FieldNumber(SentenceField(sSentence, 8));
    stationsOwnShip();
}

void frmMain::stationsOwnShip()
{
    const position::OwnPosition& own = *m_position;
    const bool bKnown = own.OwnPositionKnown();
    m_stationStore.setOwnShip(bKnown ? std::optional<double>(own.GpsLatitude()) : std::nullopt,
                              bKnown ? std::optional<double>(own.GpsLongitude()) : std::nullopt, m_ownCog, m_ownSog);
}

// A live run ages its stations by the clock; a playback ages them by its lines' times
// (the store does that as messages come).
void frmMain::stationsTick()
{
    if (m_runFlags.m_bPlayback || !(MSComm[0]->PortOpen() || MSComm[1]->PortOpen()))
        return;
    m_stationStore.expire(stations::stationTimeMs(platform::Clock::Now()));
}

// At Start: the station memory's state stays beside the new run's counts, and the stations
// age by the new run's clock.
void frmMain::stationsClear()
{
    m_stationsTab->stationsRunStarting();
    m_stationStore.clear();
    if (!m_stationsTab->stationMemoryNote().isEmpty()) {
        m_intake->m_sRunFault = m_stationsTab->stationMemoryNote();
        StatusBar->SetPanelText(2, m_intake->m_sRunFault);
    }
}
