/*
 * Turns one station into the text of the details pane, line by line in the order of the calls
 * below. Two local helpers do the leaving out: one drops empty texts, the other unset optional
 * numbers, so most fields are passed on without a check of their own. The station is only read,
 * and the store is asked for the alarm and stale states and for the other messages kept under the
 * MMSI. The caller's nowMs must be on the same scale as the station's times, since the ages are
 * plain differences.
 */
#include "stationsview/StationDetails.h"

#include "core/AisMessages.h"
#include "core/AisTables.h"
#include "core/Coordinates.h"
#include "stations/StationColumns.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace stations {

namespace {
// Station times are the line's local wall-clock time counted as milliseconds since the
// epoch, as if it were UTC: shown as such, without a time-zone conversion.
QString TimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }

QString YesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Whole seconds from `fromMs` to `nowMs`, as the Age column counts them.
QString SecondsText(qint64 fromMs, qint64 nowMs)
{
    // Rounds down rather than towards zero: 2500 ms gives 2 s, and a time 500 ms ahead of nowMs
    // gives -1 s where integer division would give 0.
    return QString::number(qint64(std::floor(double(nowMs - fromMs) / 1000.0))) + QStringLiteral(" s");
}
} // namespace

QString messageTypesText(std::uint64_t messageTypes)
{
    QStringList names;
    // Bit n stands for message type n, so a mask of 34 (bits 1 and 5) lists types 1 and 5, in
    // rising order. The shifted 1 must be 64 bits wide, as a shift of a 32-bit value by 32 or more
    // is undefined.
    for (int type = 0; type < 64; ++type)
        if (messageTypes & (std::uint64_t(1) << type))
            names << core::MessageName(type);
    return names.join(QStringLiteral(", "));
}

QString stationDetails(const StationStore& store, const Station& s, qint64 nowMs)
{
    QStringList lines;
    // An empty value adds no line, which lets callers pass texts that may never have been heard.
    auto add = [&](const char* field, const QString& value) {
        if (!value.isEmpty())
            lines << QString::fromUtf8(field) + QStringLiteral(": ") + value;
    };
    // Tests whether the optional is set, not its value: a speed of 0 still prints "SOG: 0.0 kn",
    // and only an unset one is left out. The unit is read as UTF-8 for the sake of the degree
    // sign.
    auto addNumber = [&](const char* field, const auto& value, int decimals, const char* unit = "") {
        if (value)
            add(field, Number(double(*value), decimals) + QString::fromUtf8(unit));
    };

    add("MMSI", QString::number(s.mmsi));
    const QString sClass = stationClassText(s.stationClass);
    // The own ship gets its line even when its class has no text; for other stations an empty
    // class drops the line.
    if (s.ownShip)
        add("Class", sClass.isEmpty() ? QStringLiteral("Own ship") : QStringLiteral("Own ship, ") + sClass);
    else
        add("Class", sClass);
    if (s.distress != Distress::None)
        add("Distress", (s.distress == Distress::Active ? QStringLiteral("active") : QStringLiteral("test"))
                            + QStringLiteral(", raised ") + TimeText(s.distressMs));
    add("Name", s.name);
    add("Call sign", s.callSign);
    if (s.imo)
        add("IMO", QString::number(*s.imo));
    // Code and text are joined when both are known, as "70 Cargo"; a code without text shows the
    // number, and a text without a code goes alone.
    if (s.shipTypeCode)
        add("Type",
            QString::number(*s.shipTypeCode) + (s.shipType.isEmpty() ? QString() : QStringLiteral(" ") + s.shipType));
    else
        add("Type", s.shipType);
    add("Flag", s.flag);
    addNumber("Length", s.length, 0, " m");
    addNumber("Beam", s.beam, 0, " m");
    addNumber("Draught", s.draught, 1, " m");
    add("Destination", s.destination);
    add("ETA", s.eta);
    // Voyage data of an earlier run, until the station sends its own: with when it was heard.
    if (const RememberedVoyage& voyage = s.remembered; voyage.heardMs) {
        // A heardMs of 0 means nothing is remembered. The suffix is shared by the three fields
        // below, with the time cut to the minute.
        const QString sWhen = QStringLiteral(" (remembered, heard %1)")
                                  .arg(QDateTime::fromMSecsSinceEpoch(voyage.heardMs, Qt::UTC)
                                           .toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        if (voyage.draught)
            add("Draught", Number(*voyage.draught, 1) + QStringLiteral(" m") + sWhen);
        if (!voyage.destination.isEmpty())
            add("Destination", voyage.destination + sWhen);
        if (!voyage.eta.isEmpty())
            add("ETA", voyage.eta + sWhen);
    }
    add("Vendor", s.vendorId);
    if (s.motherShip)
        add("Mother ship", QString::number(*s.motherShip));
    addNumber("Altitude", s.altitude, 0, " m");
    if (s.offPosition)
        add("Off position", YesNo(*s.offPosition));
    if (s.virtualAid)
        add("Virtual aid", YesNo(*s.virtualAid));
    if (s.aisVersion)
        add("AIS version", QString::number(*s.aisVersion));
    // A code the table has no text for is shown as its number, so it is not lost.
    if (s.epfd)
        add("Position fixing",
            core::AisEpfdText(*s.epfd).isEmpty() ? QString::number(*s.epfd) : core::AisEpfdText(*s.epfd));

    // A position needs both coordinates; with only one set, the age and the dead-reckoned place
    // are left out as well.
    if (s.latitude && s.longitude) {
        add("Position",
            core::LatitudeToString(*s.latitude) + QStringLiteral(" ") + core::LongitudeToString(*s.longitude));
        if (s.positionTimeMs) {
            add("Position time", TimeText(s.positionTimeMs));
            add("Position age", SecondsText(s.positionTimeMs, nowMs));
        }
        // A second Position line beside the reported one, so that both the last report and the
        // place worked out from it can be read.
        if (s.deadReckoned() && s.reckonedLatitude && s.reckonedLongitude)
            add("Position", QStringLiteral("dead-reckoned %1 s to ").arg(s.reckonedSeconds())
                                + core::LatitudeToString(*s.reckonedLatitude) + QStringLiteral(" ")
                                + core::LongitudeToString(*s.reckonedLongitude));
    }
    // Two questions in one optional: whether accuracy is known at all, then which of the two it
    // is. A known false prints "worse than 10 m"; an unset one prints nothing.
    if (s.accuracy)
        add("Position accuracy", *s.accuracy ? QStringLiteral("better than 10 m") : QStringLiteral("worse than 10 m"));
    addNumber("SOG", s.sog, 1, " kn");
    addNumber("COG", s.cog, 1, "°");
    if (s.heading)
        add("Heading", QString::number(*s.heading) + QStringLiteral("°"));
    addNumber("Rate of turn", s.rateOfTurn, 1, "°/min");
    add("Status", s.navStatus);
    if (s.timeStamp)
        add("Time stamp", QString::number(*s.timeStamp) + QStringLiteral(" s"));

    addNumber("Range", s.rangeNm, 2, " nm");
    addNumber("Bearing", s.bearingDeg, 0, "°");
    addNumber("CPA", s.cpaNm, 2, " nm");
    addNumber("TCPA", s.tcpaMin, 1, " min");

    // For this and the next time, 0 stands for not set and would otherwise show as 1970.
    if (s.firstHeardMs)
        add("First heard", TimeText(s.firstHeardMs));
    if (s.lastHeardMs)
        add("Last heard", TimeText(s.lastHeardMs) + QStringLiteral(", ") + SecondsText(s.lastHeardMs, nowMs)
                              + QStringLiteral(" ago"));
    add("Messages", QString::number(s.messages));
    add("Message types", messageTypesText(s.messageTypes));
    if (!s.channel.isNull())
        add("Channel", QString(s.channel));
    // Ports are counted from 0 inside and shown from 1: port 0 reads "#1".
    add("Port", QStringLiteral("#%1").arg(s.port + 1));
    if (!s.source.isEmpty())
        add("Source", s.source);
    addNumber("Signal", s.signalDbm, 1, " dBm");
    addNumber("SNR", s.snr, 1, " dB");
    // At most one of the two lines appears; a station both dangerous and stale is called
    // dangerous.
    if (store.isDangerous(s))
        lines << QStringLiteral("Dangerous: CPA and TCPA within the alarm limits");
    else if (store.isStale(s, nowMs))
        lines << QStringLiteral("Stale: not heard for %1 minutes").arg(store.limits().staleSeconds / 60);
    // UTC and clock offset, then a group per message type beyond the reports.
    lines << keptMessageLines(s, store.messages().find(s.mmsi));
    // Joined rather than ended by line breaks, so the text has no empty last line.
    return lines.join(QChar('\n'));
}

} // namespace stations
