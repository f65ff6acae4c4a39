// The own position's view of the window: the input ports' current lines, the log append,
// the reception statistics and the station store's own ship.
#include "shell/frmMain.h"

#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/LogWriter.h"
#include "position/OwnPosition.h"
#include "reception/Reception.h"
#include "stations/StationFeed.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

// The own position as the station store takes it: degrees, none while unknown.
std::pair<std::optional<double>, std::optional<double>> OwnShipPosition(const position::OwnPosition& own)
{
    if (!own.OwnPositionKnown())
        return {};
    return {own.GpsLatitude(), own.GpsLongitude()};
}

} // namespace

void frmMain::ComposePosition()
{
    position::OwnPositionHooks hooks;
    hooks.line = [this](short iPort) -> const QString& { return m_intake->m_sCommBuffer[iPort]; };
    // The port of the sentence being decoded, whose line time a fix has: a decoder reads
    // the line time before it reports the fix.
    auto gpsPort = std::make_shared<short>(0);
    hooks.lineTime = [this, gpsPort](short iPort) -> const QDateTime& {
        *gpsPort = iPort;
        return m_intake->m_dCommTime[iPort];
    };
    hooks.logAppend = [this](platform::ListBox& list, const QString& sLine, bool bChecked) {
        m_logs->Append(list, sLine, bChecked);
    };
    // The reception statistics are made after the GPS tab: looked up at each fix.
    hooks.fix = [this, gpsPort] {
        m_pictures->reception().Fix();
        m_stationFeed->stationsFix(m_intake->m_dCommTime[*gpsPort]);
    };
    hooks.rmc = [this](short iPort) {
        const auto [latitude, longitude] = OwnShipPosition(*m_position);
        m_stationFeed->stationsRmc(m_intake->m_sCommBuffer[iPort], latitude, longitude);
    };
    hooks.ownShipChanged = [this] {
        const auto [latitude, longitude] = OwnShipPosition(*m_position);
        m_stationFeed->stationsOwnShip(latitude, longitude);
    };
    m_position = std::make_unique<position::OwnPosition>(
        position::OwnPositionControls{*txtGpsLat, *txtGpsLon, *m_lblGpsLon, *lstGpsData, *this}, std::move(hooks));
}
