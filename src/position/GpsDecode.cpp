// GLL and RMC sentences of any talker set the own position. The decoders only log and
// set the two boxes' texts; the change handling of the boxes makes the numeric position,
// so a position from a sentence has the same hundredth-of-a-minute resolution as one
// typed by hand.
#include "shell/frmMain.h"

#include "core/Gps.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"

void frmMain::GpsDecodeGll(short Index)
{
    const core::GpsGllFix fix = core::GpsDecodeGll(m_sCommBuffer[Index], m_dCommTime[Index]);
    // Rebuilt by every GLL: the fields that passed their checks, the others empty.
    m_sGllLatitude = fix.sGllLatitude;
    m_sGllLongitude = fix.sGllLongitude;
    m_sGllTime = fix.sGllTime;
    GpsData(fix.sLogLine);
    if (fix.bOk) {
        m_reception->Fix();
        txtGpsLat->SetText(fix.sLatitude);
        txtGpsLon->SetText(fix.sLongitude);
    }
}

void frmMain::GpsDecodeRmc(short Index)
{
    const core::GpsFix fix = core::GpsDecodeRmc(m_sCommBuffer[Index], m_dCommTime[Index]);
    GpsData(fix.sLogLine);
    if (fix.bOk) {
        stationsRmc(Index);
        m_reception->Fix();
        txtGpsLat->SetText(fix.sLatitude);
        txtGpsLon->SetText(fix.sLongitude);
    }
}
