// The own position's view of the window: the input ports' current lines, the log append,
// the reception statistics and the station store's own ship.
#include "shell/frmMain.h"

#include "pictures/PictureTabs.h"
#include "position/OwnPosition.h"
#include "reception/Reception.h"

void frmMain::ComposePosition()
{
    position::OwnPositionHooks hooks;
    hooks.line = [this](short iPort) -> const QString& { return m_sCommBuffer[iPort]; };
    hooks.lineTime = [this](short iPort) -> const QDateTime& { return m_dCommTime[iPort]; };
    hooks.logAppend = [this](platform::ListBox& list, const QString& sLine, bool bChecked) {
        LogAppend(list, sLine, bChecked);
    };
    // The reception statistics are made after the GPS tab: looked up at each fix.
    hooks.fix = [this] { m_pictures->reception().Fix(); };
    hooks.rmc = [this](short iPort) { stationsRmc(iPort); };
    hooks.ownShipChanged = [this] { stationsOwnShip(); };
    m_position = std::make_unique<position::OwnPosition>(
        position::OwnPositionControls{*txtGpsLat, *txtGpsLon, *m_lblGpsLon, *lstGpsData, *this}, std::move(hooks));
}
