// The station store's intake: completed messages, receiver signal reports, the own ship
// and the live run's expiry.
#include "stations/StationFeed.h"

#include "core/AisDataFields.h"
#include "core/Format.h"
#include "core/RxNasaReport.h"
#include "stations/StationStore.h"

namespace stations {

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

StationFeed::StationFeed(StationStore& store) : m_stationStore(store) {}

void StationFeed::stationsAddMessage(short Index, const QDateTime& lineTime, const QString& sChannel,
                                     const core::AisDecoded& message)
{
    m_stationStore.addMessage(message, stationTimeMs(lineTime), Index, sChannel.isEmpty() ? QChar() : sChannel[0]);
}

void StationFeed::stationsAddOwnMessage(short, const QDateTime&, const QString&, const core::AisDecoded&) {}

void StationFeed::stationsAddSignal(short Index, QStringView sSentence)
{
    const double dDbm = core::RxNasaDbmOfLevel(FieldLevel(SentenceField(sSentence, 1)));
    const QStringView sThreshold = SentenceField(sSentence, 2);
    const std::optional<double> snr =
        sThreshold.isEmpty() ? std::nullopt
                             : std::optional<double>(dDbm - core::RxNasaDbmOfLevel(FieldLevel(sThreshold)));
    m_stationStore.addSignal(Index, dDbm, snr);
}

void StationFeed::stationsRmc(QStringView sSentence, std::optional<double> latitude, std::optional<double> longitude)
{
    m_ownSog = FieldNumber(SentenceField(sSentence, 7));
    m_ownCog = FieldNumber(SentenceField(sSentence, 8));
    stationsOwnShip(latitude, longitude);
}

void StationFeed::stationsOwnShip(std::optional<double> latitude, std::optional<double> longitude)
{
    m_stationStore.setOwnShip(latitude, longitude, m_ownCog, m_ownSog);
}

void StationFeed::stationsTick(const QDateTime& now, bool bLiveRun)
{
    if (bLiveRun)
        m_stationStore.expire(stationTimeMs(now));
}

void StationFeed::stationsClear() { m_stationStore.clear(); }

} // namespace stations
