// The AIS decoder's view of the window: the input ports' current lines, the log append,
// the window's text width and the station store.
#include "shell/frmMain.h"

#include "ais/AisDecoder.h"
#include "input/Intake.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "shell/WindowGeometry.h"
#include "stations/StationFeed.h"

#include <utility>

// Each hook captures this and follows its member pointer only when called, so the intake, logs,
// geometry and station feed need to exist by the first call, not yet here.
void frmMain::ComposeAis()
{
    ais::AisDecoderHooks hooks;
    // The written return type keeps this a reference into the intake's buffer; a deduced one would
    // return a copy.
    hooks.line = [this](short iPort) -> const QString& { return m_intake->m_sCommBuffer[iPort]; };
    hooks.lineTime = [this](short iPort) -> const QDateTime& { return m_intake->m_dCommTime[iPort]; };
    hooks.logAppend = [this](platform::ListBox& list, const QString& sLine, bool bChecked) {
        m_logs->Append(list, sLine, bChecked);
    };
    hooks.logAppendLazy = [this](platform::ListBox& list, platform::LazyLine&& line, bool bChecked) {
        // A named rvalue reference is an lvalue, so the move is needed to pass the line on as an
        // rvalue.
        m_logs->Append(list, std::move(line), bChecked);
    };
    hooks.textWidth = [this](const QString& sText) { return m_geometry->TextWidth(sText); };
    hooks.messageDecoded = [this](short iPort, const QString& sChannel, const core::AisDecoded& message) {
        // Set before the message is added, so the store already holds this port's source.
        m_stationStore.setLineSource(m_intake->m_sCommSource[iPort]);
        m_stationFeed->stationsAddMessage(iPort, m_intake->m_dCommTime[iPort], sChannel, message);
    };
    hooks.ownMessageDecoded = [this](short Index, const QString& sChannel, const core::AisDecoded& message) {
        m_stationFeed->stationsAddOwnMessage(Index, m_intake->m_dCommTime[Index], sChannel, message);
    };
    // The controls, m_targets and m_position are dereferenced at once and must exist by now.
    m_ais = std::make_unique<ais::AisDecoder>(ais::AisDecoderControls{*lstAisData, *grdMessageData, *grdTargetData},
                                              *m_targets, *m_position, std::move(hooks));
}
