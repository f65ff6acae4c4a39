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
    // Each comma passed raises k, and the loop's own step then moves p beyond it: in "A,12,7*5A"
    // field 2 starts at the 7 and ends before the "*". Too few commas give an empty view. The view
    // returned points into the sentence's characters and is good only as long as they are.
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
    // Nine digits at most, 999999999, fit an int, so the sum below can't overflow; longer or empty
    // fields take the general reader. "-73" runs through 7 and 73 and is negated at the end.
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
    // The whole field must be a number; an empty one stays unknown instead of becoming 0.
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

void StationFeed::stationsAddOwnMessage(short Index, const QDateTime& lineTime, const QString& sChannel,
                                        const core::AisDecoded& message)
{
    const qint64 timeMs = stationTimeMs(lineTime);
    m_stationStore.addOwnMessage(message, timeMs, Index, sChannel.isEmpty() ? QChar() : sChannel[0]);
    const Station* own = m_stationStore.find(m_stationStore.ownMmsi());
    if (!own || own->mmsi != message.mmsi)
        return; // no MMSI
    // Kept even when a recent fix makes the rest of this function return early, since ownHeading
    // answers from these two whatever the position's source.
    m_reportHeading = own->heading;
    m_reportCog = own->cog;
    // A fix exactly kFixLapseMs old no longer counts, nor does one later than this report, as when
    // the times step back.
    const bool bFixRecent = m_lastFixMs && timeMs >= *m_lastFixMs && timeMs - *m_lastFixMs < kFixLapseMs;
    if (bFixRecent || !own->latitude || !own->longitude)
        return;
    // From here until gpsBack, stationsRmc and stationsOwnShip only remember what they are given
    // and leave the store's own ship alone.
    m_bFromReport = true;
    m_ownCog = own->cog;
    m_ownSog = own->sog;
    m_stationStore.setOwnShip(own->latitude, own->longitude, m_ownCog, m_ownSog);
}

void StationFeed::stationsAddSignal(short Index, QStringView sSentence)
{
    const double dDbm = core::RxNasaDbmOfLevel(FieldLevel(SentenceField(sSentence, 1)));
    const QStringView sThreshold = SentenceField(sSentence, 2);
    // The ratio is the difference of two dBm levels: -80 over a threshold of -110 gives 30.
    // Without a threshold field it stays unknown.
    const std::optional<double> snr =
        sThreshold.isEmpty() ? std::nullopt
                             : std::optional<double>(dDbm - core::RxNasaDbmOfLevel(FieldLevel(sThreshold)));
    m_stationStore.addSignal(Index, dDbm, snr);
}

void StationFeed::stationsRmc(QStringView sSentence, std::optional<double> latitude, std::optional<double> longitude)
{
    // Fields 7 and 8 of an RMC sentence are speed over ground in knots and course over ground.
    // They are kept while an own report holds the position too, so that gpsBack can return to
    // them.
    m_rmcSog = FieldNumber(SentenceField(sSentence, 7));
    m_rmcCog = FieldNumber(SentenceField(sSentence, 8));
    if (!m_bFromReport) {
        m_ownSog = m_rmcSog;
        m_ownCog = m_rmcCog;
    }
    stationsOwnShip(latitude, longitude);
}

void StationFeed::stationsOwnShip(std::optional<double> latitude, std::optional<double> longitude)
{
    m_gpsLatitude = latitude;
    m_gpsLongitude = longitude;
    // The own report keeps the position until a fix, not a change of the boxes.
    if (!m_bFromReport)
        m_stationStore.setOwnShip(latitude, longitude, m_ownCog, m_ownSog);
}

void StationFeed::stationsFix(const QDateTime& lineTime)
{
    // gpsBack hands over the last position given to stationsOwnShip; if the new fix has not been
    // passed there yet, the earlier one goes to the store first.
    m_lastFixMs = stationTimeMs(lineTime);
    gpsBack();
}

void StationFeed::gpsBack()
{
    // Without this test each fix would set the same own ship again; the store is touched only when
    // a report held the position.
    if (!m_bFromReport)
        return;
    m_bFromReport = false;
    m_ownCog = m_rmcCog;
    m_ownSog = m_rmcSog;
    m_stationStore.setOwnShip(m_gpsLatitude, m_gpsLongitude, m_ownCog, m_ownSog);
}

std::optional<double> StationFeed::ownHeading() const
{
    // The course stands in when the last own report had no heading. Both come from own reports, so
    // the result is empty until one is heard, even with a GPS course.
    if (m_reportHeading)
        return double(*m_reportHeading);
    return m_reportCog;
}

void StationFeed::stationsTick(const QDateTime& now, bool bLiveRun)
{
    if (bLiveRun)
        m_stationStore.expire(stationTimeMs(now));
}

void StationFeed::stationsClear()
{
    // The store is emptied before gpsBack, so a GPS position it hands back is not cleared again.
    // The resets then leave no fix that counts as recent and no heading, while the remembered GPS
    // position, speed and course stay.
    m_stationStore.clear();
    gpsBack();
    m_lastFixMs.reset();
    m_reportHeading.reset();
    m_reportCog.reset();
}

} // namespace stations
