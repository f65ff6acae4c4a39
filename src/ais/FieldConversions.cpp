// The fields of a completed message as the AIS log and the target table show them, and
// range and bearing from the own position. The field table and the arithmetic are in
// core; these read the message type from the buffer itself.
#include "shell/frmMain.h"

#include "core/AisFields.h"
#include "core/RangeBearing.h"

qint32 frmMain::AisGetMmsi(const core::AisBuffer& Values) const { return core::AisGetMmsi(Values); }

QString frmMain::AisGetRot(const core::AisBuffer& Values) const
{
    return core::AisGetRot(Values, core::AisMessageId(Values));
}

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

void frmMain::AisGetLatitude(const core::AisBuffer& Values, double& dLatitude, QString& sLatitude) const
{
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

void frmMain::RangeBearingToString(double dOwnLatitude, double dOwnLongitude, double dTargetLatitude,
                                   double dTargetLongitude, QString& sRange, QString& sBearing) const
{
    core::RangeBearingText t =
        core::RangeBearingToString(dOwnLatitude, dOwnLongitude, dTargetLatitude, dTargetLongitude);
    sRange = std::move(t.sRange);
    sBearing = std::move(t.sBearing);
}
