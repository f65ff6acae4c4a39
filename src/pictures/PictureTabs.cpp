// The Plot and Reception tabs: their composition after the designed tabs and the settings
// they read.
#include "pictures/PictureTabs.h"

#include "core/ProfileFile.h"
#include "pictures/PlotView.h"
#include "pictures/ReceptionView.h"
#include "pictures/StorePlotSource.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/Dialogs.h"
#include "position/OwnPosition.h"
#include "reception/Reception.h"
#include "stations/StationFeed.h"
#include "stations/StationStore.h"

#include <QTabBar>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace pictures {

namespace {
// The page of a tab after the designed ones, filled by one widget.
template <typename W, typename... A>
W* FillPage(QWidget* page, A&&... a)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* widget = new W(std::forward<A>(a)..., page);
    layout->addWidget(widget);
    return widget;
}

} // namespace

PictureTabs::PictureTabs(platform::TabControl& SSTab, stations::StationStore& store,
                         const position::OwnPosition& position, const stations::StationFeed& feed,
                         PictureTabsHooks hooks)
    : SSTab(SSTab), m_stationStore(store), m_position(position), m_stationFeed(feed), m_hooks(std::move(hooks))
{
    ComposePictureTabs();
}

PictureTabs::~PictureTabs() = default;

void PictureTabs::ComposePictureTabs()
{
    m_reception = std::make_unique<reception::Reception>();
    m_plotSource = std::make_unique<StorePlotSource>(&m_stationStore);
    m_plotSource->ownShip = [this](PlotScene& scene) {
        scene.ownPosition = m_position.OwnPositionKnown() || m_stationFeed.ownFromReport();
        scene.ownCog = m_stationFeed.ownCog();
        scene.ownSog = m_stationFeed.ownSog();
        scene.ownHeading = m_stationFeed.ownHeading();
    };
    m_plotSource->now = m_hooks.now;
    m_plotTab = FillPage<PlotTab>(SSTab.AddPage(QStringLiteral("Plot")), *m_plotSource);

    // The coverage's own position is the plot's.
    m_reception->ownPosition = [this] {
        PlotScene scene;
        m_plotSource->ownShip(scene);
        return scene.ownPosition;
    };
    // The alarms watch each input port enabled for a live run, whether or not its device is
    // open: a device lost during the run stays watched until Stop.
    m_reception->openPorts = [this] {
        std::array<bool, 2> open{};
        const bool bLive = m_hooks.liveRun();
        for (size_t i = 0; i < open.size(); ++i)
            open[i] = bLive && m_hooks.portEnabled(static_cast<int>(i));
        return open;
    };
    m_receptionTab = FillPage<ReceptionTab>(SSTab.AddPage(QStringLiteral("Reception")), *m_reception);
    m_iReceptionTab = SSTab.Tabs() - 1;
    reception::Reception* reception = m_reception.get();
    m_stationStore.addListener(reception);
    reception->onDestroy = [this, reception] { m_stationStore.removeListener(reception); };
    m_reception->onAlarms = [this](const QStringList& alarms) {
        m_receptionTab->ShowAlarms(alarms);
        SSTab.Bar()->setTabToolTip(m_iReceptionTab, alarms.join(QChar('\n')));
    };
}

void PictureTabs::PicturesLoad(const QString& sProfileRead)
{
    // [Reception] No Line Alarm / No AIS Alarm / No Fix Alarm: seconds, each at least 1.
    reception::AlarmThresholds thresholds;
    core::ProfileFile profile;
    if (!sProfileRead.isEmpty() && profile.Load(sProfileRead)) {
        const std::pair<const char*, int*> keys[] = {{"No Line Alarm", &thresholds.noLineSeconds},
                                                     {"No AIS Alarm", &thresholds.noAisSeconds},
                                                     {"No Fix Alarm", &thresholds.noFixSeconds}};
        for (const auto& [sKey, piValue] : keys) {
            QString sValue;
            bool bOk = false;
            if (profile.ReadString(u"Reception", QString::fromLatin1(sKey), sValue) > 0) {
                const int iValue = sValue.trimmed().toInt(&bOk);
                if (bOk && iValue >= 1 && iValue <= 24 * 3600)
                    *piValue = iValue;
            }
        }
    }
    m_reception->alarms().SetThresholds(thresholds);
    // [Plot] Scale: nm to the outer ring, one of the plot's scales; 0 (or anything else)
    // fits the scale to the stations.
    QString sScale;
    if (!sProfileRead.isEmpty() && profile.ReadString(u"Plot", u"Scale", sScale) > 0)
        m_plotTab->view().ChooseScale(sScale.trimmed().toDouble());
}

void PictureTabs::PicturesWrite(core::ProfileFile& profile) const
{
    profile.WriteString(u"Plot", u"Scale", QString::number(m_plotTab->view().ChosenScaleNm(), 'g', 10));
}

// The kept statistics share the station memory's database, and its lock: they are kept only
// when this copy holds the station memory, so a second copy never writes into the first's file.
void PictureTabs::receptionMemoryOpen()
{
    const QString sPath = m_hooks.heldMemoryPath();
    if (sPath.isEmpty())
        return;
    const QString sError = m_reception->OpenMemory(sPath);
    if (!sError.isEmpty())
        platform::ErrorLine(QStringLiteral("reception statistics not kept: ") + sError);
}

} // namespace pictures
