#include "core/AisMessages.h"

#include "core/Format.h"

namespace core {

namespace {

struct MessageNameRow {
    int iId;
    const char* sName;
};

constexpr MessageNameRow kMessageNames[] = {
    {1, "1=Position Scheduled"},
    {2, "2=Position Assigned"},
    {3, "3=Position Response"},
    {4, "4=Base Station Report"},
    {5, "5=Ship Static and Voyage"},
    {11, "11=UTC/Date Response"},
    {15, "15=Interrogation"},
    {18, "18=Class B Standard Position"},
    {19, "19=Class B Extended Position"},
    {20, "20=Data Link Management"},
    {21, "21=Aids-to-Navigation"},
    {24, "24=Class B Static Data"},
};

bool HeaderShowsName(int iMessageId)
{
    return (iMessageId >= 1 && iMessageId <= 5) || iMessageId == 18 || iMessageId == 19;
}

} // namespace

QString MessageName(int iMessageId)
{
    for (const MessageNameRow& row : kMessageNames)
        if (row.iId == iMessageId)
            return QString::fromLatin1(row.sName);
    return QString::number(iMessageId);
}

QString AisHeaderLine(const QDateTime& dtTime, QStringView sChannel, int iMessageId,
                      std::int32_t lMmsi)
{
    QString s = QStringLiteral("Time=");
    s += FormatTime(dtTime);
    s += QStringLiteral(", Ch=");
    s.append(sChannel);
    s += QStringLiteral(", Id=");
    s += QString::number(iMessageId);
    s += QStringLiteral(", MMSI=");
    s += QString::number(lMmsi);
    if (HeaderShowsName(iMessageId)) {
        const QString sName = MessageName(iMessageId);
        s += QStringLiteral(", ");
        s += sName.mid(sName.indexOf(u'=') + 1);
    }
    return s;
}

} // namespace core
