// The fields of a completed message as the AIS log and the target table show them, and
// range and bearing from the own position. The field table and the arithmetic are in
// core; these read the message type from the buffer itself.
#include "shell/frmMain.h"

#include "core/AisFields.h"
#include "core/RangeBearing.h"

// The MMSI is read the same way for every message type, so unlike the getters below it passes no
// message id.
qint32 frmMain::AisGetMmsi(const core::AisBuffer& Values) const { return core::AisGetMmsi(Values); }

// Gives text, not a number: AisDecodeRotSog puts the same string in the log line and the target's
// row.
QString frmMain::AisGetRot(const core::AisBuffer& Values) const
{
    return core::AisGetRot(Values, core::AisMessageId(Values));
}

// The returned text also goes to TargetSetInterval together with the message id, so a change of
// its format reaches further than the display.
QString frmMain::AisGetSog(const core::AisBuffer& Values) const
{
    return core::AisGetSog(Values, core::AisMessageId(Values));
}

QString frmMain::AisGetCog(const core::AisBuffer& Values) const
{
    return core::AisGetCog(Values, core::AisMessageId(Values));
}

QString frmMain::AisGetHeading(const core::AisBuffer& Values) const
{
    return core::AisGetHeading(Values, core::AisMessageId(Values));
}

// Both outputs are overwritten. AisDecodePosition compares the degrees with core::kNoPosition
// before it works out a range, so number and text must come from the same call.
void frmMain::AisGetLatitude(const core::AisBuffer& Values, double& dLatitude, QString& sLatitude) const
{
    // Not const, so that the text can be moved out below instead of copied.
    core::AisCoordinate c = core::AisGetLatitude(Values, core::AisMessageId(Values));
    dLatitude = c.dDegrees;
    sLatitude = std::move(c.sText);
}

void frmMain::AisGetLongitude(const core::AisBuffer& Values, double& dLongitude, QString& sLongitude) const
{
    core::AisCoordinate c = core::AisGetLongitude(Values, core::AisMessageId(Values));
    dLongitude = c.dDegrees;
    sLongitude = std::move(c.sText);
}

void frmMain::RangeBearingCalc(double dLatitude1, double dLongitude1, double dLatitude2, double dLongitude2,
                               double& dRange, double& dBearing) const
{
    const core::RangeBearing rb = core::RangeBearingCalc(dLatitude1, dLongitude1, dLatitude2, dLongitude2);
    dRange = rb.dRange;
    dBearing = rb.dBearing;
}

// The own position comes first and the target second. AisDecodePosition calls this once all four
// coordinates are known.
void frmMain::RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                                   double dTargetLongitude, QString& sRange, QString& sBearing) const
{
    core::RangeBearingText t =
        core::RangeBearingToString(dOwnLatitude, dOwnLongitude, dTargetLatitude, dTargetLongitude);
    sRange = std::move(t.sRange);
    sBearing = std::move(t.sBearing);
}

double frmMain::ArcSin(double x) { return core::ArcSin(x); }
double frmMain::ArcCos(double x) { return core::ArcCos(x); }
// Arguments go on in the order x, y, whereas std::atan2 takes y first.
double frmMain::Atan2(double x, double y) { return core::Atan2(x, y); }
