#pragma once
// AIS decoding and the message counts: the "!AIVDM" sentences of each input port
// assembled into messages, each completed message decoded once into the AIS log, the
// target table and the station store, and the count of each message id in grdMessageData.
//
// Owns: per input port the six-bit buffer and the message in progress, the channel and
// reception time of the last decoded message (which the receiver reads), and the counts
// the Messages tab shows with the texts they are shown in.
// Uses: the AIS log (lstAisData), the Messages tab's grid, the Targets tab's grid (its
// redrawing is held off while a message's row is entered), the target table, the own
// position (for range and bearing), and through AisDecoderHooks the input ports' current
// lines and their times, the window's log append, its text width and the station store.

#include "core/AisPayload.h"
#include "core/Vdm.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <utility>

namespace core {
struct AisDecoded;
}
namespace platform {
class FlexGrid;
class ListBox;
struct LazyLine;
} // namespace platform
namespace position {
class OwnPosition;
}
namespace targets {
class TargetTable;
}

namespace ais {

// The controls the decoder writes; the window owns them and outlives the decoder.
struct AisDecoderControls {
    platform::ListBox& lstAisData;
    platform::FlexGrid& grdMessageData;
    platform::FlexGrid& grdTargetData; // redrawing off while a message's row is entered
};

// What the decoder reads and calls in the window. Every hook is set.
struct AisDecoderHooks {
    // The sentence input port iPort has just completed, and the time it was received.
    std::function<const QString&(short iPort)> line;
    std::function<const QDateTime&(short iPort)> lineTime;
    // Appends a line to a log list, highlighted when bChecked (the window's log with its
    // observer); the second takes a line made into text only when the log is read.
    std::function<void(platform::ListBox& list, const QString& sLine, bool bChecked)> logAppend;
    std::function<void(platform::ListBox& list, platform::LazyLine&& line, bool bChecked)> logAppendLazy;
    // Width of a text in the window's font, twips.
    std::function<float(const QString& sText)> textWidth;
    // A message completed on port iPort, received on channel sChannel, as decoded once:
    // for the station store.
    std::function<void(short iPort, const QString& sChannel, const core::AisDecoded& message)> messageDecoded;
    // A "VDO" message, the own vessel's, completed on port iPort, as decoded once.
    std::function<void(short Index, const QString& sChannel, const core::AisDecoded& message)> ownMessageDecoded;
};

class AisDecoder {
public:
    AisDecoder(const AisDecoderControls& controls, targets::TargetTable& targets, const position::OwnPosition& position,
               AisDecoderHooks hooks);
    ~AisDecoder();
    AisDecoder(const AisDecoder&) = delete;
    AisDecoder& operator=(const AisDecoder&) = delete;

    // ---- decoding (src/ais/AisDecoder.cpp)
    // Port Index has just completed an "!AIVDM" sentence: a rejected one gives its error
    // line, a message it completes is counted, logged and entered in the target table.
    void AisDecode(short Index);
    // The same for a port under the network-feed rules: any talker's "VDM" or "VDO", an empty
    // channel accepted, the parts joined per channel and sequential id (or by the tag-block
    // group lGroup, -1 for none), so that messages may interleave; a part that continues no
    // message is logged once. A VDO message goes to the own ship: it is neither counted nor
    // entered in the target table, and the AIS log shows its header line.
    void AisDecodeFeed(short Index, std::int32_t lGroup);
    // Port Index's messages in progress under the network-feed rules are dropped.
    void AisFeedRestart(short Index) { m_feedAssembly[Index].Clear(); }
    // Appends a line to the AIS log, never highlighted. Defined here, so that the decoding
    // of a message hands each of its lines straight to the hook.
    void AisData(const QString& sLine) { m_hooks.logAppend(lstAisData, sLine, false); }
    // The line is made into text when the log is read.
    void AisData(platform::LazyLine&& line) { m_hooks.logAppendLazy(lstAisData, std::move(line), false); }

    // Reception time and channel of the last decoded message; 30 Dec 1899 and empty before.
    const QDateTime& lastAisTime() const { return m_dtLastAisTime; }
    const QString& lastAisChannel() const { return m_sLastAisChannel; }
    // Per input port: the payload of the last message decoded and the parts of the one in
    // progress.
    const std::array<core::AisBuffer, 2>& aisBuffers() const { return m_AisBuffer; }
    const std::array<core::AisAssembly, 2>& aisInProgress() const { return m_AisInProgress; }

    // ---- message counts (src/ais/MessageGrid.cpp)
    // A new display: every count zero, the rows of the ids not yet seen hidden.
    void MessageGridInit();
    QString MessageName(qint32 lMessageId) const;

private:
    void AisDecodeMessage(short Index, const QString& sChannel);
    void AisDecodeOwnMessage(short Index, const QString& sChannel);
    void AisDecodePosition(const core::AisDecoded& Values);
    void AisDecodeRotSog(const core::AisDecoded& Values, qint32 lMessageId);
    void AisDecodeSog(const core::AisDecoded& Values, qint32 lMessageId);
    void AisDecodeCourse(const core::AisDecoded& Values);

    // The fields of a message as the AIS log and the target table show them ("n/a" and
    // "Err" from the decoded values), and range and bearing from the own position. Thin
    // forwarders to core, inline: defined in AisDecoder.cpp, the one file that calls them,
    // so that decoding a message makes no call for them of its own.
    inline qint32 AisGetMmsi(const core::AisDecoded& Values) const;
    inline QString AisGetRot(const core::AisDecoded& Values) const;
    inline QString AisGetSog(const core::AisDecoded& Values) const;
    inline QString AisGetCog(const core::AisDecoded& Values) const;
    inline QString AisGetHeading(const core::AisDecoded& Values) const;
    inline void AisGetLatitude(const core::AisDecoded& Values, double& dLatitude, QString& sLatitude) const;
    inline void AisGetLongitude(const core::AisDecoded& Values, double& dLongitude, QString& sLongitude) const;
    inline void RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                                     double dTargetLongitude, QString& sRange, QString& sBearing) const;

    void MessageCount(qint32 lMessageId);
    void MessageGridSetRow(qint32 lRow, const QString& sText0, short iAlignment0, const QString& sText1,
                           short iAlignment1);

    platform::ListBox& lstAisData;
    platform::FlexGrid& grdMessageData;
    platform::FlexGrid& grdTargetData;
    targets::TargetTable& m_targets;
    const position::OwnPosition& m_position;
    AisDecoderHooks m_hooks;

    // Per input port the six-bit buffer and the message in progress
    // (its sentence count, its sequential id, -1 when empty, and the number of the last
    // sentence appended, 0 when no message is in progress); channel and reception time of
    // the last decoded message.
    std::array<core::AisBuffer, 2> m_AisBuffer{};
    std::array<core::AisAssembly, 2> m_AisInProgress{};
    // Per input port under the network-feed rules, the messages in progress; a completed one is
    // written to the port's six-bit buffer.
    std::array<core::AisMultiAssembler, 2> m_feedAssembly;
    QString m_sLastAisChannel;
    QDateTime m_dtLastAisTime{QDate(1899, 12, 30), QTime(0, 0)};
    // The counts grdMessageData shows in column 1, by row, and two texts per row taken in
    // turn: the grid holds one, the other is moved on for the next count.
    std::array<qint64, 35> m_lMessageCounts{};
    std::array<std::array<QString, 2>, 35> m_sMessageCountTexts;
};

} // namespace ais
