// The station store's settings in the profile, section "Station Data": minutes without a
// message before a station is stale and before it is removed, and the CPA (nm) and TCPA
// (minutes) below which a station is dangerous. A value that does not read as a number in
// its range is not applied.
#include "shell/frmMain.h"

#include "core/ProfileFile.h"

#include <algorithm>

namespace {

const QString kStations = QStringLiteral("Station Data");
const QString kStale = QStringLiteral("Stale Minutes");
const QString kRemove = QStringLiteral("Remove Minutes");
const QString kCpa = QStringLiteral("CPA Alarm");
const QString kTcpa = QStringLiteral("TCPA Alarm");

bool ReadNumber(const core::ProfileFile& profile, const QString& sKey, double dMin, double dMax, double& dValue)
{
    QString sValue;
    if (profile.ReadString(kStations, sKey, sValue) <= 0)
        return false;
    bool bOk = false;
    const double d = sValue.trimmed().toDouble(&bOk);
    if (!bOk || !(d >= dMin && d <= dMax))
        return false;
    dValue = d;
    return true;
}

QString Number(double d) { return QString::number(d, 'g', 10); }

} // namespace

void frmMain::stationsProfileLoad(const core::ProfileFile& profile)
{
    stations::StationLimits limits = m_stationStore.limits();
    double dStale = limits.staleSeconds / 60.0;
    double dRemove = limits.removeSeconds / 60.0;
    // At most a week: the store keeps no station longer.
    ReadNumber(profile, kRemove, 1, 7 * 24 * 60, dRemove);
    ReadNumber(profile, kStale, 0.5, 7 * 24 * 60, dStale);
    limits.removeSeconds = int(dRemove * 60);
    limits.staleSeconds = int(std::min(dStale, dRemove) * 60);
    ReadNumber(profile, kCpa, 0, 100, limits.cpaAlarmNm);
    ReadNumber(profile, kTcpa, 0, 24 * 60, limits.tcpaAlarmMin);
    m_stationStore.setLimits(limits);
}

void frmMain::stationsProfileWrite(core::ProfileFile& profile) const
{
    const stations::StationLimits& limits = m_stationStore.limits();
    profile.WriteString(kStations, kStale, Number(limits.staleSeconds / 60.0));
    profile.WriteString(kStations, kRemove, Number(limits.removeSeconds / 60.0));
    profile.WriteString(kStations, kCpa, Number(limits.cpaAlarmNm));
    profile.WriteString(kStations, kTcpa, Number(limits.tcpaAlarmMin));
}
