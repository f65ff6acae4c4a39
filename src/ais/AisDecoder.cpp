// "!AIVDM" sentences: field checks, assembly of a message's parts per input port, the
// decoding of a completed message into the AIS log and the target table, and the texts of
// its fields. The field table and the arithmetic are in core; the field texts here read
// the message decoded once.
#include "ais/AisDecoder.h"

#include "core/AisDataFields.h"
#include "core/AisFields.h"
#include "core/AisMessages.h"
#include "core/Coordinates.h"
#include "core/RangeBearing.h"
#include "core/Talker.h"
#include "core/Vdm.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "position/OwnPosition.h"
#include "targets/TargetTable.h"

#include <algorithm>
#include <utility>

namespace {
// A field line of the AIS log ("   Lat=..., Lon=..."), made when the log is read.
platform::LazyLine FieldsLine(const char* sName1, const QString& sValue1, const char* sName2, const QString& sValue2)
{
    // Members made as copies, not assigned over defaults.
    return platform::LazyLine{&platform::LazyLine::Joined, sName1, sValue1, sName2, sValue2, QTime(), 0, 0};
}
} // namespace

namespace ais {

AisDecoder::AisDecoder(const AisDecoderControls& controls, targets::TargetTable& targets,
                       const position::OwnPosition& position, AisDecoderHooks hooks)
    : lstAisData(controls.lstAisData), grdMessageData(controls.grdMessageData), grdTargetData(controls.grdTargetData),
      m_targets(targets), m_position(position), m_hooks(std::move(hooks))
{}

AisDecoder::~AisDecoder() = default;

// One sentence of a message, assembled per port by core::AisDecodeSentence: a lost
// sentence never joins the rest to an unrelated message, a sentence that would fill the
// buffer past slot 512 is rejected whole, and fields beyond a payload read zero.
void AisDecoder::AisDecode(short Index)
{
    const core::AisDecodeResult r =
        core::AisDecodeSentence(m_hooks.line(Index), m_AisBuffer[Index], m_AisInProgress[Index]);
    if (r.action == core::AisDecodeAction::Rejected)
        AisData(r.sLogLine);
    else if (r.action == core::AisDecodeAction::Complete)
        AisDecodeMessage(Index, r.sChannel);
}

void AisDecoder::AisDecodeFeed(short Index, std::int32_t lGroup)
{
    const QString& sSentence = m_hooks.line(Index);
    core::AisPartResult r = m_feedAssembly[Index].Add(sSentence, lGroup, m_AisBuffer[Index]);
    switch (r.outcome) {
    case core::AisPartOutcome::Rejected: AisData(r.sLogLine); break;
    case core::AisPartOutcome::Stray: AisData(QStringLiteral("Error - Part continues no message, ") + sSentence); break;
    case core::AisPartOutcome::Complete:
        if (core::AisSentenceKindOf(sSentence) == core::AisSentenceKind::Vdo)
            AisDecodeOwnMessage(Index, r.sChannel);
        else
            AisDecodeMessage(Index, r.sChannel);
        break;
    case core::AisPartOutcome::Pending:
    case core::AisPartOutcome::Discarded: break;
    }
}

// The own vessel's message: its header line in the AIS log, marked, and handed to the own ship.
void AisDecoder::AisDecodeOwnMessage(short Index, const QString& sChannel)
{
    core::AisDecoded Values;
    core::AisDecodeFields(m_AisBuffer[Index], Values);
    AisData(core::AisHeaderLine(m_hooks.lineTime(Index), sChannel, Values.type, AisGetMmsi(Values))
            + QStringLiteral(" (own ship)"));
    m_hooks.ownMessageDecoded(Index, sChannel, Values);
}

// A completed message: counted, logged with its fields and entered in the target table,
// whose redrawing stays off until the message's row is complete and sorted.
void AisDecoder::AisDecodeMessage(short Index, const QString& sChannel)
{
    grdTargetData.SetRedraw(false);
    // Decoded once: the log, the target table and the station store read these fields.
    core::AisDecoded Values;
    core::AisDecodeFields(m_AisBuffer[Index], Values);
    const qint32 lMessageId = Values.type;
    MessageCount(lMessageId);
    const qint32 lMmsi = AisGetMmsi(Values);
    const QDateTime& dTime = m_hooks.lineTime(Index);
    AisData(
        platform::LazyLine{[](const platform::LazyLine& l) { return core::AisHeaderLine(l.tTime, l.sA, l.lA, l.lB); },
                           nullptr, sChannel, nullptr, QString(), dTime.time(), lMessageId, lMmsi});
    m_targets.TargetUpdate(dTime, lMmsi, sChannel, MessageName(lMessageId));
    m_hooks.messageDecoded(Index, sChannel, Values);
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
    m_targets.TargetSort();
    grdTargetData.SetRedraw(true);
    m_sLastAisChannel = sChannel;
    m_dtLastAisTime = dTime;
}

// The position line and, when both the own and the target position are known, the range line.
void AisDecoder::AisDecodePosition(const core::AisDecoded& Values)
{
    double dLatitude = core::kNoPosition;
    double dLongitude = core::kNoPosition;
    QString sLatitude;
    QString sLongitude;
    AisGetLatitude(Values, dLatitude, sLatitude);
    AisGetLongitude(Values, dLongitude, sLongitude);
    AisData(FieldsLine("   Lat=", sLatitude, ", Lon=", sLongitude));
    m_targets.TargetSetLatLon(sLatitude, sLongitude);
    const double dOwnLatitude = m_position.GpsLatitude();
    const double dOwnLongitude = m_position.GpsLongitude();
    if (dOwnLatitude == core::kNoPosition || dOwnLongitude == core::kNoPosition || dLatitude == core::kNoPosition
        || dLongitude == core::kNoPosition)
        return;
    QString sRange;
    QString sBearing;
    RangeBearingToString(dOwnLatitude, dOwnLongitude, dLatitude, dLongitude, sRange, sBearing);
    AisData(FieldsLine("   Rng=", sRange, ", Brg=", sBearing));
    m_targets.TargetSetRangeBearing(sRange, sBearing);
}

// Class A: rate of turn and speed.
void AisDecoder::AisDecodeRotSog(const core::AisDecoded& Values, qint32 lMessageId)
{
    const QString sRot = AisGetRot(Values);
    const QString sSog = AisGetSog(Values);
    AisData(FieldsLine("   Rot=", sRot, ", Sog=", sSog));
    m_targets.TargetSetRotSog(sRot, sSog);
    m_targets.TargetSetInterval(lMessageId, sSog);
}

// Class B: speed only; the row gets no rate of turn.
void AisDecoder::AisDecodeSog(const core::AisDecoded& Values, qint32 lMessageId)
{
    const QString sSog = AisGetSog(Values);
    AisData(FieldsLine("   Sog=", sSog, nullptr, QString()));
    m_targets.TargetSetRotSog(QString(), sSog);
    m_targets.TargetSetInterval(lMessageId, sSog);
}

// The course line goes to the log alone: its texts are made when the log is read.
void AisDecoder::AisDecodeCourse(const core::AisDecoded& Values)
{
    AisData(platform::LazyLine{
        [](const platform::LazyLine& l) { return core::AisCourseLine(l.lA, static_cast<std::uint32_t>(l.lB)); },
        nullptr, QString(), nullptr, QString(), QTime(), Values.type, static_cast<qint32>(core::AisCourseRaw(Values))});
}

// ---- field texts

inline qint32 AisDecoder::AisGetMmsi(const core::AisDecoded& Values) const { return qint32(Values.mmsi); }

inline QString AisDecoder::AisGetRot(const core::AisDecoded& Values) const { return core::AisGetRot(Values); }

inline QString AisDecoder::AisGetSog(const core::AisDecoded& Values) const { return core::AisGetSog(Values); }

inline QString AisDecoder::AisGetCog(const core::AisDecoded& Values) const { return core::AisGetCog(Values); }

inline QString AisDecoder::AisGetHeading(const core::AisDecoded& Values) const { return core::AisGetHeading(Values); }

inline void AisDecoder::AisGetLatitude(const core::AisDecoded& Values, double& dLatitude, QString& sLatitude) const
{
    core::AisCoordinate c = core::AisGetLatitude(Values);
    dLatitude = c.dDegrees;
    sLatitude = std::move(c.sText);
}

inline void AisDecoder::AisGetLongitude(const core::AisDecoded& Values, double& dLongitude, QString& sLongitude) const
{
    core::AisCoordinate c = core::AisGetLongitude(Values);
    dLongitude = c.dDegrees;
    sLongitude = std::move(c.sText);
}

inline void AisDecoder::RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                                             double dTargetLongitude, QString& sRange, QString& sBearing) const
{
    core::RangeBearingText t =
        core::RangeBearingToString(dOwnLatitude, dOwnLongitude, dTargetLatitude, dTargetLongitude);
    sRange = std::move(t.sRange);
    sBearing = std::move(t.sBearing);
}

} // namespace ais
