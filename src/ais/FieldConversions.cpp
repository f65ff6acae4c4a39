// The fields of a completed message as the AIS log and the target table show them, and
// range and bearing from the own position. The field table and the arithmetic are in
// core; these read the message decoded once.
#include "shell/frmMain.h"

#include "core/AisFields.h"
#include "core/RangeBearing.h"

qint32 frmMain::AisGetMmsi(const core::AisDecoded& Values) const { return qint32(Values.mmsi); }

QString frmMain::AisGetRot(const core::AisDecoded& Values) const { return core::AisGetRot(Values); }

QString frmMain::AisGetSog(const core::AisDecoded& Values) const { return core::AisGetSog(Values); }

QString frmMain::AisGetCog(const core::AisDecoded& Values) const { return core::AisGetCog(Values); }

QString frmMain::AisGetHeading(const core::AisDecoded& Values) const { return core::AisGetHeading(Values); }

void frmMain::AisGetLatitude(const core::AisDecoded& Values, double& dLatitude, QString& sLatitude) const
{
    core::AisCoordinate c = core::AisGetLatitude(Values);
    dLatitude = c.dDegrees;
    sLatitude = std::move(c.sText);
}

void frmMain::AisGetLongitude(const core::AisDecoded& Values, double& dLongitude, QString& sLongitude) const
{
    core::AisCoordinate c = core::AisGetLongitude(Values);
    dLongitude = c.dDegrees;
    sLongitude = std::move(c.sText);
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
