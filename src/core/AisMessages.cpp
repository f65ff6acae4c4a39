/*
 * Supplies message names and builds the AIS log header line by appending to one reserved string.
 * Both draw on one name table: MessageName uses the whole entry, the header only the part after
 * "=", and only for some ids.
 */
#include "core/AisMessages.h"

#include "core/Format.h"

#include <cstring>

namespace core {

namespace {

struct MessageNameRow {
    int iId;
    const char* sName;
};

// Each name must contain "=", since AisHeaderLine steps past it without a null test.
constexpr MessageNameRow kMessageNames[] = {
    {1, "1=Position Scheduled"},     {2, "2=Position Assigned"},           {3, "3=Position Response"},
    {4, "4=Base Station Report"},    {5, "5=Ship Static and Voyage"},      {11, "11=UTC/Date Response"},
    {15, "15=Interrogation"},        {18, "18=Class B Standard Position"}, {19, "19=Class B Extended Position"},
    {20, "20=Data Link Management"}, {21, "21=Aids-to-Navigation"},        {24, "24=Class B Static Data"},
};

// Narrower than the table: 11, 15, 20, 21 and 24 have names, but their header ends after the MMSI.
bool HeaderShowsName(int iMessageId)
{
    return (iMessageId >= 1 && iMessageId <= 5) || iMessageId == 18 || iMessageId == 19;
}

// "1=Position Scheduled" for a named id, nullptr for any other.
const char* NameOf(int iMessageId)
{
    for (const MessageNameRow& row : kMessageNames)
        if (row.iId == iMessageId)
            return row.sName;
    return nullptr;
}

} // namespace

QString MessageName(int iMessageId)
{
    const char* sName = NameOf(iMessageId);
    return sName ? QString::fromLatin1(sName) : QString::number(iMessageId);
}

QString AisHeaderLine(const QDateTime& dtTime, QStringView sChannel, int iMessageId, std::int32_t lMmsi)
{
    return AisHeaderLine(dtTime.time(), sChannel, iMessageId, lMmsi);
}

QString AisHeaderLine(QTime tTime, QStringView sChannel, int iMessageId, std::int32_t lMmsi)
{
    QString s;
    s.reserve(80);
    s += QLatin1String("Time=");
    AppendTime(s, tTime);
    s += QLatin1String(", Ch=");
    s += sChannel;
    s += QLatin1String(", Id=");
    AppendInteger(s, iMessageId);
    s += QLatin1String(", MMSI=");
    AppendInteger(s, lMmsi);
    const char* sName = HeaderShowsName(iMessageId) ? NameOf(iMessageId) : nullptr;
    if (sName) {
        s += QLatin1String(", ");
        // Moves past the "=", so "18=Class B Standard Position" adds "Class B Standard Position";
        // the id is already in the line.
        s += QLatin1String(std::strchr(sName, '=') + 1);
    }
    return s;
}

} // namespace core
