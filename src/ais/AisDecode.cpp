// "!AIVDM" sentences: field checks, assembly of a message's parts per input port, and
// the decoding of a completed message into the AIS log and the target table.
#include "shell/frmMain.h"

#include "core/AisDataFields.h"
#include "core/AisFields.h"
#include "core/AisMessages.h"
#include "core/Coordinates.h"
#include "core/RangeBearing.h"
#include "core/Vdm.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "position/OwnPosition.h"
#include "stations/StationFeed.h"
#include "targets/TargetTable.h"

#include <algorithm>

namespace {
// A field line of the AIS log ("   Lat=..., Lon=..."), made when the log is read.
platform::LazyLine FieldsLine(const char* sName1, const QString& sValue1, const char* sName2, const QString& sValue2)
{
    // Members made as copies, not assigned over defaults.
    return platform::LazyLine{&platform::LazyLine::Joined, sName1, sValue1, sName2, sValue2, QDateTime(), 0, 0};
}
} // namespace

// One sentence of a message, assembled per port by core::AisDecodeSentence: a lost
// sentence never joins the rest to an unrelated message, a sentence that would fill the
// buffer past slot 512 is rejected whole, and fields beyond a payload read zero.
void frmMain::AisDecode(short Index)
{
    const core::AisDecodeResult r =
        core::AisDecodeSentence(m_sCommBuffer[Index], m_AisBuffer[Index], m_AisInProgress[Index]);
    if (r.action == core::AisDecodeAction::Rejected)
        AisData(r.sLogLine);
    else if (r.action == core::AisDecodeAction::Complete)
        AisDecodeMessage(Index, r.sChannel);
}

// A completed message: counted, logged with its fields and entered in the target table,
// whose redrawing stays off until the message's row is complete and sorted.
void frmMain::AisDecodeMessage(short Index, const QString& sChannel)
{
    grdTargetData->SetRedraw(false);
    // Decoded once: the log, the target table and the station store read these fields.
    core::AisDecoded Values;
    core::AisDecodeFields(m_AisBuffer[Index], Values);
    const qint32 lMessageId = Values.type;
    MessageCount(lMessageId);
    const qint32 lMmsi = AisGetMmsi(Values);
    const QDateTime& dTime = m_dCommTime[Index];
    AisData(
        platform::LazyLine{[](const platform::LazyLine& l) { return core::AisHeaderLine(l.dTime, l.sA, l.lA, l.lB); },
                           nullptr, sChannel, nullptr, QString(), dTime, lMessageId, lMmsi});
    m_targets->TargetUpdate(dTime, lMmsi, sChannel, MessageName(lMessageId));
    m_stationFeed->stationsAddMessage(Index, dTime, sChannel, Values);
    // The lines of the fields the table shows for this type.
    const unsigned lines = core::AisLogLines(lMessageId);
    if (lines & core::kAisLogPosition)
        AisDecodePosition(Values);
    if (lines & core::kAisLogRotSog)
        AisDecodeRotSog(Values, lMessageId);
    else if (lines & core::kAisLogSog)
        AisDecodeSog(Values, lMessageId);
    if (lines & core::kAisLogCourse)
        AisDecodeCourse(Values);
    m_targets->TargetSort();
    grdTargetData->SetRedraw(true);
    m_sLastAisChannel = sChannel;
    m_dtLastAisTime = dTime;
}

// The position line and, when both the own and the target position are known, the range line.
void frmMain::AisDecodePosition(const core::AisDecoded& Values)
{
    double dLatitude = core::kNoPosition;
    double dLongitude = core::kNoPosition;
    QString sLatitude;
    QString sLongitude;
    AisGetLatitude(Values, dLatitude, sLatitude);
    AisGetLongitude(Values, dLongitude, sLongitude);
    AisData(FieldsLine("   Lat=", sLatitude, ", Lon=", sLongitude));
    m_targets->TargetSetLatLon(sLatitude, sLongitude);
    const double dOwnLatitude = m_position->GpsLatitude();
    const double dOwnLongitude = m_position->GpsLongitude();
    if (dOwnLatitude == core::kNoPosition || dOwnLongitude == core::kNoPosition || dLatitude == core::kNoPosition
        || dLongitude == core::kNoPosition)
        return;
    QString sRange;
    QString sBearing;
    RangeBearingToString(dOwnLatitude, dOwnLongitude, dLatitude, dLongitude, sRange, sBearing);
    AisData(FieldsLine("   Rng=", sRange, ", Brg=", sBearing));
    m_targets->TargetSetRangeBearing(sRange, sBearing);
}

// Class A: rate of turn and speed.
void frmMain::AisDecodeRotSog(const core::AisDecoded& Values, qint32 lMessageId)
{
    const QString sRot = AisGetRot(Values);
    const QString sSog = AisGetSog(Values);
    AisData(FieldsLine("   Rot=", sRot, ", Sog=", sSog));
    m_targets->TargetSetRotSog(sRot, sSog);
    m_targets->TargetSetInterval(lMessageId, sSog);
}

// Class B: speed only; the row gets no rate of turn.
void frmMain::AisDecodeSog(const core::AisDecoded& Values, qint32 lMessageId)
{
    const QString sSog = AisGetSog(Values);
    AisData(FieldsLine("   Sog=", sSog, nullptr, QString()));
    m_targets->TargetSetRotSog(QString(), sSog);
    m_targets->TargetSetInterval(lMessageId, sSog);
}

void frmMain::AisDecodeCourse(const core::AisDecoded& Values)
{
    AisData(FieldsLine("   Cog=", AisGetCog(Values), ", Heading=", AisGetHeading(Values)));
}
