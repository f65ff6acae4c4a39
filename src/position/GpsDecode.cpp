// GLL and RMC sentences of any talker set the own position. The decoders only log and
// set the two boxes' texts; the change handling of the boxes makes the numeric position,
// so a position from a sentence has the same hundredth-of-a-minute resolution as one
// typed by hand.
#include "position/OwnPosition.h"

#include "core/Gps.h"
#include "platform/TextBox.h"

#include <QDateTime>

namespace position {

void OwnPosition::GpsDecodeGll(short Index)
{
    const core::GpsGllFix fix = core::GpsDecodeGll(m_hooks.line(Index), m_hooks.lineTime(Index));
    // Rebuilt by every GLL: the fields that passed their checks, the others empty.
    m_sGllLatitude = fix.sGllLatitude;
    m_sGllLongitude = fix.sGllLongitude;
    m_sGllTime = fix.sGllTime;
    GpsData(fix.sLogLine);
    if (fix.bOk) {
        m_hooks.fix();
        txtGpsLat.SetText(fix.sLatitude);
        txtGpsLon.SetText(fix.sLongitude);
    }
}

void OwnPosition::GpsDecodeRmc(short Index)
{
    const core::GpsFix fix = core::GpsDecodeRmc(m_hooks.line(Index), m_hooks.lineTime(Index));
    GpsData(fix.sLogLine);
    if (fix.bOk) {
        m_hooks.rmc(Index);
        m_hooks.fix();
        txtGpsLat.SetText(fix.sLatitude);
        txtGpsLon.SetText(fix.sLongitude);
    }
}

void OwnPosition::GpsData(const QString& sLine) { m_hooks.logAppend(lstGpsData, sLine, false); }

} // namespace position
