/*
 * Turns the decoded values of a message into display lines, and met-hydro data also into a short
 * label. AisMessageLines chooses between two forms: met-hydro and inland data get a heading and
 * one line per value from ApplicationLine, while other messages get one line per group, joined
 * from the pieces Part returns. In both, an empty string means the value has no text of its own,
 * and the caller leaves it out. Values that belong together, such as latitude and longitude, are
 * written by one of them, which looks up its partners in the message.
 */
#include "core/AisMessageDetails.h"

#include "core/Coordinates.h"

#include <algorithm>
#include <initializer_list>

namespace core {

namespace {

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// A value with its unit and, for a bound, "or more" / "or less".
QString Bounded(const AisItemValue& v, int decimals, const char* unit)
{
    // The unit brings its own leading space and is read as UTF-8. Value 126 with a positive bound
    // and " kn" gives "126 kn or more"; bound 0 adds nothing.
    QString text = Number(v.value, decimals) + QString::fromUtf8(unit);
    if (v.bound > 0)
        text += QStringLiteral(" or more");
    else if (v.bound < 0)
        text += QStringLiteral(" or less");
    return text;
}

QString Degrees(double v) { return Number(v, 0) + QStringLiteral("°"); }

// Uses the value as an index into the texts. A code beyond the list, or a negative one, is shown
// as its number, so an unlisted code stays visible: with three texts, 1 gives the second and 7
// gives "7".
QString Code(double v, std::initializer_list<const char*> texts)
{
    const int i = int(v);
    if (i >= 0 && i < int(texts.size()))
        return QString::fromUtf8(*(texts.begin() + i));
    return QString::number(i);
}

QString Position(double latitude, double longitude)
{
    return LatitudeToString(latitude) + QChar(' ') + LongitudeToString(longitude);
}

// Codes from 3 up have no text here and appear as plain numbers.
QString TxRx(double v) { return Code(v, {"Tx A/B, Rx A/B", "Tx A, Rx A/B", "Tx B, Rx A/B"}); }

QString ObservedText(double v)
{
    const int code = int(v);
    // The value packs day, hour and minute as decimal digits: 121430 splits into 12, 14 and 30 and
    // gives "day 12, 14:30 UTC". Day 0 stands for no day, so 905 gives just "09:05 UTC".
    const int day = code / 10000, hour = code / 100 % 100, minute = code % 100;
    const QString time = QStringLiteral("%1:%2 UTC").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
    return day ? QStringLiteral("day %1, ").arg(day) + time : time;
}

// One value of met-hydro or inland data as its "Field: value" line; empty for a value
// shown with another (the longitude with the latitude).
QString ApplicationLine(const AisItemValue& v, const AisMessageFields& m)
{
    auto line = [](const char* field, const QString& value) -> QString {
        return QString::fromUtf8(field) + QStringLiteral(": ") + value;
    };
    static const char* const kCurrent[] = {"Surface current", "Current 2", "Current 3"};
    // The group numbers the current measurement, 0 to 2. A higher group falls back to the first
    // name instead of reading past the array.
    const char* current = kCurrent[v.group < 3 ? v.group : 0];
    // Shared by the pressure tendency and the water level trend. It is made for every item, which
    // does no harm because the other cases ignore it.
    const QString trend = Code(v.value, {"steady", "decreasing", "increasing"});
    switch (v.item) {
    case AisItem::Latitude:
        // The latitude writes the whole position, and the longitude ends in the default case with
        // no line. A latitude without a longitude is left out, as half a position cannot be shown.
        if (const AisItemValue* lon = m.find(AisItem::Longitude))
            return line("Position", Position(v.value, lon->value));
        return QString();
    case AisItem::Accuracy:
        return line("Position accuracy",
                    v.value ? QStringLiteral("better than 10 m") : QStringLiteral("worse than 10 m"));
    case AisItem::ObservedTime: return line("Observed", ObservedText(v.value));
    case AisItem::WindSpeed: return line("Wind speed", Bounded(v, 0, " kn"));
    case AisItem::WindGust: return line("Wind gust", Bounded(v, 0, " kn"));
    case AisItem::WindDirection: return line("Wind direction", Degrees(v.value));
    case AisItem::GustDirection: return line("Gust direction", Degrees(v.value));
    case AisItem::AirTemperature: return line("Air temperature", Number(v.value, 1) + QStringLiteral(" °C"));
    case AisItem::Humidity: return line("Relative humidity", Number(v.value, 0) + QStringLiteral(" %"));
    case AisItem::DewPoint: return line("Dew point", Number(v.value, 1) + QStringLiteral(" °C"));
    case AisItem::AirPressure: return line("Air pressure", Bounded(v, 0, " hPa"));
    case AisItem::PressureTendency: return line("Pressure tendency", trend);
    case AisItem::Visibility: return line("Visibility", Bounded(v, 1, " nm"));
    case AisItem::WaterLevel: return line("Water level", Number(v.value, 2) + QStringLiteral(" m"));
    case AisItem::WaterLevelTrend: return line("Water level trend", trend);
    case AisItem::CurrentSpeed: return QString::fromUtf8(current) + QStringLiteral(" speed: ") + Bounded(v, 1, " kn");
    case AisItem::CurrentDirection:
        return QString::fromUtf8(current) + QStringLiteral(" direction: ") + Degrees(v.value);
    case AisItem::CurrentLevel:
        return QString::fromUtf8(current) + QStringLiteral(" level: ") + Number(v.value, 0) + QStringLiteral(" m");
    case AisItem::WaveHeight: return line("Wave height", Bounded(v, 1, " m"));
    case AisItem::WavePeriod: return line("Wave period", Number(v.value, 0) + QStringLiteral(" s"));
    case AisItem::WaveDirection: return line("Wave direction", Degrees(v.value));
    case AisItem::SwellHeight: return line("Swell height", Bounded(v, 1, " m"));
    case AisItem::SwellPeriod: return line("Swell period", Number(v.value, 0) + QStringLiteral(" s"));
    case AisItem::SwellDirection: return line("Swell direction", Degrees(v.value));
    case AisItem::SeaState: return line("Sea state", Number(v.value, 0) + QStringLiteral(" Beaufort"));
    case AisItem::WaterTemperature: return line("Water temperature", Number(v.value, 1) + QStringLiteral(" °C"));
    case AisItem::Precipitation:
        return line("Precipitation",
                    Code(v.value, {"", "rain", "thunderstorm", "freezing rain", "mixed or ice", "snow"}));
    case AisItem::Salinity: return line("Salinity", Number(v.value, 1) + QStringLiteral(" ‰"));
    case AisItem::Ice: return line("Ice", v.value ? QStringLiteral("yes") : QStringLiteral("no"));
    case AisItem::InlandLength: return line("Length", Number(v.value, 1) + QStringLiteral(" m"));
    case AisItem::InlandBeam: return line("Beam", Number(v.value, 1) + QStringLiteral(" m"));
    case AisItem::EriType: return line("ERI ship type", QString::number(int(v.value)));
    case AisItem::HazardousCargo:
        return line("Hazardous cargo",
                    Code(v.value, {"0 blue cones", "1 blue cone", "2 blue cones", "3 blue cones", "B-flag"}));
    case AisItem::InlandDraught: return line("Draught", Number(v.value, 2) + QStringLiteral(" m"));
    // Only 1 reads as loaded; every other value reads as unloaded.
    case AisItem::Loaded: return line("Loaded", v.value == 1 ? QStringLiteral("loaded") : QStringLiteral("unloaded"));
    case AisItem::SpeedQuality:
    case AisItem::CourseQuality:
    case AisItem::HeadingQuality: {
        static const char* const kQuality[] = {"Speed quality", "Course quality", "Heading quality"};
        // The difference of the enumerators is the index, so SpeedQuality, CourseQuality and
        // HeadingQuality must stay consecutive and in the order of kQuality.
        return line(kQuality[int(v.item) - int(AisItem::SpeedQuality)],
                    v.value ? QStringLiteral("high") : QStringLiteral("low"));
    }
    // Reached by the longitude and by any item without a case above; the empty result keeps it out
    // of the lines.
    default: return QString();
    }
}

// One value of any other message, as a part of its block's line; empty for a value
// shown with another, or one that goes without saying.
QString Part(const AisItemValue& v, const AisMessageFields& m)
{
    // Goes through a 64-bit integer so that identifiers such as a nine-digit MMSI are written in
    // full, without exponent or decimals.
    const QString n = QString::number(qint64(v.value));
    switch (v.item) {
    case AisItem::Destination:
    case AisItem::AddressedMmsi: return QStringLiteral("to ") + n;
    case AisItem::Sequence:
    case AisItem::AckSequence: return QStringLiteral("sequence ") + n;
    // Only a set flag is worth a word; 0 gives an empty part, which is skipped.
    case AisItem::Retransmit: return v.value ? QStringLiteral("retransmitted") : QString();
    case AisItem::Dac: return QStringLiteral("DAC ") + n;
    case AisItem::Fi: return QStringLiteral("FI ") + n;
    case AisItem::Bits: return n + QStringLiteral(" bits");
    case AisItem::AckMmsi: return QStringLiteral("acknowledges ") + n;
    case AisItem::InterrogatedMmsi: return QStringLiteral("interrogates ") + n;
    case AisItem::InterrogatedType: return QStringLiteral("message ") + n;
    case AisItem::InterrogatedOffset:
    case AisItem::AssignedOffset:
    case AisItem::SlotOffset: return QStringLiteral("offset ") + n;
    case AisItem::AssignedMmsi: return QStringLiteral("assigns ") + n;
    case AisItem::AssignedIncrement:
    case AisItem::SlotIncrement: return QStringLiteral("increment ") + n;
    case AisItem::Latitude:
        // Here too the latitude speaks for the longitude, and without its partner it gives
        // nothing.
        if (const AisItemValue* lon = m.find(AisItem::Longitude))
            return QStringLiteral("reference ") + Position(v.value, lon->value);
        return QString();
    case AisItem::DgnssType: return QStringLiteral("correction type ") + n;
    case AisItem::DgnssStation: return QStringLiteral("station ") + n;
    case AisItem::DgnssZCount: return QStringLiteral("Z count ") + n;
    case AisItem::DgnssWords: return n + QStringLiteral(" words");
    case AisItem::DgnssHealth: return QStringLiteral("health ") + n;
    case AisItem::SlotCount: return n + (v.value == 1 ? QStringLiteral(" slot") : QStringLiteral(" slots"));
    case AisItem::SlotTimeout: return QStringLiteral("timeout ") + n + QStringLiteral(" min");
    case AisItem::ChannelA: return QStringLiteral("channel A ") + n;
    case AisItem::ChannelB: return QStringLiteral("channel B ") + n;
    case AisItem::TxRxMode: return TxRx(v.value);
    case AisItem::LowPower: return v.value ? QStringLiteral("low power") : QStringLiteral("high power");
    case AisItem::AreaNorth: {
        const AisItemValue *e = m.find(AisItem::AreaEast), *s = m.find(AisItem::AreaSouth),
                           *w = m.find(AisItem::AreaWest);
        // The northern edge writes the whole area as its north-east and south-west corners. All
        // four edges are needed; the other three give no part of their own.
        if (!e || !s || !w)
            return QString();
        return QStringLiteral("area ") + Position(v.value, e->value) + QStringLiteral(" to ")
               + Position(s->value, w->value);
    }
    // Only the 12.5 kHz setting is mentioned; with 0 the line says nothing about bandwidth.
    case AisItem::BandwidthA: return v.value ? QStringLiteral("channel A 12.5 kHz") : QString();
    case AisItem::BandwidthB: return v.value ? QStringLiteral("channel B 12.5 kHz") : QString();
    case AisItem::ZoneSize: return QStringLiteral("zone ") + n + QStringLiteral(" nm");
    case AisItem::StationType:
        // The position in the list is the code, so the repeated "regional" entries must stay: they
        // hold places 7 to 9 and keep the coverage area at 10.
        return QStringLiteral("station type ")
               + Code(v.value,
                      {"all mobiles", "class A", "all class B", "SAR aircraft", "class B SOTDMA", "class B CSTDMA",
                       "inland waterways", "regional", "regional", "regional", "base station coverage area"});
    // 0 is not a ship type of its own but places no restriction, hence the separate text.
    case AisItem::ShipType: return v.value ? QStringLiteral("ship type ") + n : QStringLiteral("all ship types");
    case AisItem::ReportInterval:
        // The list follows the code order, not the length of the interval: 5 is "30 s", while "2
        // s" comes last at 11, after the two relative steps.
        return QStringLiteral("reporting interval ")
               + Code(v.value, {"as autonomous", "10 min", "6 min", "3 min", "1 min", "30 s", "15 s", "10 s", "5 s",
                                "next shorter", "next longer", "2 s"});
    case AisItem::QuietTime:
        return v.value ? QStringLiteral("quiet ") + n + QStringLiteral(" min") : QStringLiteral("no quiet time");
    default: return QString();
    }
}

// The message types whose line shows the payload size; for others AisMessageLines drops the bit
// count.
bool Binary(int type) { return type == 6 || type == 8 || type == 25 || type == 26; }

} // namespace

QStringList AisMessageLines(const AisMessageFields& m)
{
    QStringList lines;
    const QString head = QStringLiteral("Message %1").arg(m.type);
    // These two applications get a line per value, in the order of m.items. The heading is written
    // first and unconditionally, so the result is not empty even without values.
    if (m.application == AisApplication::MetHydro || m.application == AisApplication::Inland) {
        lines << head
                     + (m.application == AisApplication::MetHydro
                            ? QStringLiteral(": met-hydro data, DAC 1, FI 31")
                            : QStringLiteral(": inland vessel data, DAC 200, FI 10"));
        if (!m.text.isEmpty())
            lines << QStringLiteral("ENI: ") + m.text;
        for (const AisItemValue& v : m.items) {
            const QString line = ApplicationLine(v, m);
            if (!line.isEmpty())
                lines << line;
        }
        return lines;
    }
    // Starts at 1 so that group 0 is visited even with no items. The highest group number plus one
    // is the number of passes: groups 0 and 2 give three, and the empty pass for 1 writes no line.
    int groups = 1;
    for (const AisItemValue& v : m.items)
        groups = std::max(groups, v.group + 1);
    // Each pass scans all items, so those of one group meet on one line in their original order,
    // even if the groups are interleaved. Each line repeats the message heading.
    for (int g = 0; g < groups; ++g) {
        QStringList parts;
        for (const AisItemValue& v : m.items) {
            if (v.group != g || (v.item == AisItem::Bits && !Binary(m.type)))
                continue;
            const QString part = Part(v, m);
            if (!part.isEmpty())
                parts << part;
        }
        if (!parts.isEmpty())
            lines << head + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    // When no value gave a text, the bare "Message 10" remains, so a caller gets at least one
    // line.
    if (lines.isEmpty())
        lines << head;
    return lines;
}

QString AisMetHydroLabel(const AisMessageFields& m)
{
    if (m.application != AisApplication::MetHydro)
        return QString();
    QStringList parts;
    // The label has no room for "or more", so an upper bound is shortened to a plus sign: "126+
    // kn".
    if (const AisItemValue* v = m.find(AisItem::WindSpeed))
        parts << Number(v->value, 0) + (v->bound > 0 ? QStringLiteral("+ kn") : QStringLiteral(" kn"));
    if (const AisItemValue* v = m.find(AisItem::WindDirection))
        parts << Degrees(v->value);
    if (const AisItemValue* v = m.find(AisItem::AirTemperature))
        parts << Number(v->value, 1) + QStringLiteral(" °C");
    if (const AisItemValue* v = m.find(AisItem::AirPressure))
        parts << Number(v->value, 0) + QStringLiteral(" hPa");
    // The label carries no field names, so the water level appears only when nothing else was
    // found; beside other values a bare "1.23 m" would be hard to read.
    if (parts.isEmpty())
        if (const AisItemValue* v = m.find(AisItem::WaterLevel))
            parts << Number(v->value, 2) + QStringLiteral(" m");
    return parts.join(QChar(' '));
}

} // namespace core
