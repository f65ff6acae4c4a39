// "!AIVDM" sentences: field checks, assembly of a message's parts per input port, and
// the decoding of a completed message into the AIS log and the target table.
#include "shell/frmMain.h"

#include "core/AisFields.h"
#include "core/AisMessages.h"
#include "core/Coordinates.h"
#include "core/RangeBearing.h"
#include "core/Vdm.h"
#include "platform/FlexGrid.h"

#include <QStringBuilder>

#include <algorithm>

namespace {

// The sequential message id of a sentence that passed the field checks: the third
// field, digits only (checked by the split), -1 when empty.
qint32 SequenceId(QStringView sSentence)
{
    qsizetype i = 7; // 0-based: the first field starts at the eighth character
    for (int iComma = 0; iComma < 2; ++iComma)
        i = sSentence.indexOf(u',', i) + 1;
    qint32 lId = -1;
    for (; i < sSentence.size() && sSentence[i] != u','; ++i)
        lId = (lId < 0 ? 0 : lId * 10) + (sSentence[i].unicode() - u'0');
    return lId;
}

} // namespace

// One sentence of a message. A message is assembled from the sentences of one sequence
// only: sentence 1 starts it, and sentence k > 1 is taken only when it continues the
// message in progress on its port (same count and sequential id, the number after the last
// one taken). Anything else is logged as a sentence error and changes nothing, so a lost
// sentence never joins the rest to an unrelated message. A sentence that would fill the
// buffer past slot 512 is rejected whole. Slots above Count are kept at zero, so a payload
// that is too short for a field reads zeros there, never what an earlier message left.
void frmMain::AisDecode(short Index)
{
    const QString& sSentence = m_sCommBuffer[Index];
    const core::VdmSentence v = core::VdmSplit(sSentence);
    if (v.check != core::VdmCheck::Ok) {
        AisData(core::VdmErrorText(v.check) % sSentence);
        return;
    }
    core::AisBuffer& buffer = m_AisBuffer[Index];
    AisMessageInProgress& part = m_AisInProgress[Index];
    const qint32 lSequenceId = SequenceId(sSentence);
    const bool bFirst = v.iSentenceNumber == 1;
    const bool bContinues = part.lLastPart > 0 && v.iSentenceCount == part.lSentenceCount
                            && lSequenceId == part.lSequenceId && v.iSentenceNumber == part.lLastPart + 1;
    if (v.iSentenceNumber < 1 || v.iSentenceNumber > v.iSentenceCount || (!bFirst && !bContinues)) {
        AisData(core::VdmErrorText(core::VdmCheck::Sentence) % sSentence);
        return;
    }
    const qint32 lStart = bFirst ? 0 : buffer.Count;
    if (lStart + v.PayloadLength() > core::kAisBufferSlots) {
        AisData(core::VdmErrorText(core::VdmCheck::Payload) % sSentence);
        return;
    }
    if (bFirst) {
        std::fill(buffer.Values.begin() + 1, buffer.Values.begin() + 1 + buffer.Count, 0);
        buffer.Count = 0;
        part.lSentenceCount = v.iSentenceCount;
        part.lSequenceId = lSequenceId;
    }
    AisPayloadAppend(sSentence, static_cast<short>(v.iPayloadComma), static_cast<short>(v.iPayloadEnd), buffer);
    buffer.Count += v.PayloadLength();
    part.lLastPart = v.iSentenceNumber;
    if (v.iSentenceNumber == v.iSentenceCount) {
        part.lLastPart = 0;
        AisDecodeMessage(Index, v.sChannel.toString());
    }
}

void frmMain::AisPayloadAppend(const QString& sSentence, short iCommaBefore, short iCommaAfter,
                               core::AisBuffer& Buffer)
{
    core::AisPayloadAppend(sSentence, iCommaBefore, iCommaAfter, Buffer);
}

// A completed message: counted, logged with its fields and entered in the target table,
// whose redrawing stays off until the message's row is complete and sorted.
void frmMain::AisDecodeMessage(short Index, const QString& sChannel)
{
    grdTargetData->SetRedraw(false);
    const core::AisBuffer& Values = m_AisBuffer[Index];
    const qint32 lMessageId = core::AisMessageId(Values);
    MessageCount(lMessageId);
    const qint32 lMmsi = AisGetMmsi(Values);
    const QDateTime& dTime = m_dCommTime[Index];
    AisData(core::AisHeaderLine(dTime, sChannel, lMessageId, lMmsi));
    TargetUpdate(dTime, lMmsi, sChannel, MessageName(lMessageId));
    switch (lMessageId) {
    case 1:
    case 2:
    case 3:
        AisDecodePosition(Values);
        AisDecodeRotSog(Values, lMessageId);
        AisDecodeCourse(Values);
        break;
    case 4:
        AisDecodePosition(Values);
        break;
    case 18:
    case 19:
        AisDecodePosition(Values);
        AisDecodeSog(Values, lMessageId);
        AisDecodeCourse(Values);
        break;
    default:
        break;
    }
    TargetSort();
    grdTargetData->SetRedraw(true);
    m_sLastAisChannel = sChannel;
    m_dtLastAisTime = dTime;
}

// The position line and, when both the own and the target position are known, the range line.
void frmMain::AisDecodePosition(const core::AisBuffer& Values)
{
    double dLatitude = core::kNoPosition;
    double dLongitude = core::kNoPosition;
    QString sLatitude;
    QString sLongitude;
    AisGetLatitude(Values, dLatitude, sLatitude);
    AisGetLongitude(Values, dLongitude, sLongitude);
    AisData(QLatin1String("   Lat=") % sLatitude % QLatin1String(", Lon=") % sLongitude);
    TargetSetLatLon(sLatitude, sLongitude);
    if (m_dGpsLatitude == core::kNoPosition || m_dGpsLongitude == core::kNoPosition
        || dLatitude == core::kNoPosition || dLongitude == core::kNoPosition)
        return;
    QString sRange;
    QString sBearing;
    RangeBearingToString(m_dGpsLatitude, m_dGpsLongitude, dLatitude, dLongitude, sRange, sBearing);
    AisData(QLatin1String("   Rng=") % sRange % QLatin1String(", Brg=") % sBearing);
    TargetSetRangeBearing(sRange, sBearing);
}

// Class A: rate of turn and speed.
void frmMain::AisDecodeRotSog(const core::AisBuffer& Values, qint32 lMessageId)
{
    const QString sRot = AisGetRot(Values);
    const QString sSog = AisGetSog(Values);
    AisData(QLatin1String("   Rot=") % sRot % QLatin1String(", Sog=") % sSog);
    TargetSetRotSog(sRot, sSog);
    TargetSetInterval(lMessageId, sSog);
}

// Class B: speed only; the row gets no rate of turn.
void frmMain::AisDecodeSog(const core::AisBuffer& Values, qint32 lMessageId)
{
    const QString sSog = AisGetSog(Values);
    AisData(QLatin1String("   Sog=") % sSog);
    TargetSetRotSog(QString(), sSog);
    TargetSetInterval(lMessageId, sSog);
}

void frmMain::AisDecodeCourse(const core::AisBuffer& Values)
{
    AisData(QLatin1String("   Cog=") % AisGetCog(Values) % QLatin1String(", Heading=") % AisGetHeading(Values));
}
