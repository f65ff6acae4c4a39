// The layout pass: the tab control follows the window, the shown tab's contents follow
// the tab control (twips throughout).
#include "shell/WindowGeometry.h"

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "shell/WindowControls.h"

#include <QFontMetricsF>
#include <QMainWindow>
#include <algorithm>

namespace {
// The port rows of the Input and Output tabs (twips): the port box's designed width, the
// gaps after it and before port #2, and the widths of the controls after it.
constexpr double kPortWidth = 615;
constexpr double kPortGap = 105; // port box to settings box
constexpr double kSettingsWidth = 1335;
constexpr double kPort2Left = 3960; // port #2's check box, as designed
constexpr double kPortsApart = 360; // at least between port #1's settings and port #2
constexpr double kRmcGap = 225;     // output settings box to "RMC from GLL"
} // namespace

namespace shell {

// Each port box takes the width its text needs, at least the designed one, as far as the
// tab's width allows: two input ports share what is left, the narrower need first. The
// settings box and its caption follow their port box, port #2 follows port #1's settings
// when they reach its designed place, and on the Output tab "RMC from GLL" follows.
void WindowGeometry::PortBoxesLayout()
{
    WindowControls& ctl = m_controls;
    platform::TabControl& SSTab = *ctl.SSTab;
    const double dRight = SSTab.Width() - 120; // the tab's right margin, as its left
    auto wanted = [](const platform::TextBox& box) {
        return std::max(kPortWidth, platform::PixelsToTwips(box.WidthToShow(box.Text())));
    };
    // A port box, its settings box and caption at the port's check box left dLeft.
    auto place = [](platform::TextBox& port, platform::Label& caption, platform::TextBox& settings, double dLeft,
                    double dPortWidth) {
        port.Move(dLeft + 360, port.Top(), dPortWidth, port.Height());
        const double dSettings = dLeft + 360 + dPortWidth + kPortGap;
        settings.SetLeft(dSettings);
        caption.SetLeft(dSettings);
        return dSettings + kSettingsWidth;
    };

    // Input: everything of both rows but the port boxes takes this much.
    const double dFixed = 2 * (360 + kPortGap + kSettingsWidth) + kPortsApart;
    const double dRoom = std::max(2 * kPortWidth, dRight - 120 - dFixed);
    std::array<double, 2> dWidth = {wanted(*ctl.txtCommPort[0]), wanted(*ctl.txtCommPort[1])};
    if (dWidth[0] + dWidth[1] > dRoom) {
        const int iNarrow = dWidth[0] <= dWidth[1] ? 0 : 1;
        dWidth[iNarrow] = std::min(dWidth[iNarrow], dRoom / 2);
        dWidth[1 - iNarrow] = dRoom - dWidth[iNarrow];
    }
    const double dEnd0 = place(*ctl.txtCommPort[0], *ctl.m_lblCommSettings[0], *ctl.txtCommSettings[0], 120, dWidth[0]);
    double dLeft1 = std::max(kPort2Left, dEnd0 + kPortsApart);
    dLeft1 = std::max(dEnd0 + kPortsApart, std::min(dLeft1, dRight - (360 + dWidth[1] + kPortGap + kSettingsWidth)));
    ctl.chkCommEnabled[1]->SetLeft(dLeft1);
    ctl.m_lblCommPort[1]->SetLeft(dLeft1 + 360);
    place(*ctl.txtCommPort[1], *ctl.m_lblCommSettings[1], *ctl.txtCommSettings[1], dLeft1, dWidth[1]);

    // Output.
    const double dOutputRoom = dRight - (480 + kPortGap + kSettingsWidth + kRmcGap + ctl.chkOutputRMC->Width());
    const double dOutput = std::max(kPortWidth, std::min(wanted(*ctl.txtOutputPort), dOutputRoom));
    const double dEnd = place(*ctl.txtOutputPort, *ctl.m_lblOutputSettings, *ctl.txtOutputSettings, 120, dOutput);
    ctl.chkOutputRMC->SetLeft(dEnd + kRmcGap);
}

void WindowGeometry::LayoutPass()
{
    if (m_window.isMinimized())
        return;
    WindowControls& ctl = m_controls;
    platform::TabControl& SSTab = *ctl.SSTab;
    const double dTabH = ctl.StatusBar->Top() - SSTab.Top() - 90;
    const double dTabW = platform::PixelsToTwips(ctl.m_client->width()) - 2 * SSTab.Left();
    SSTab.Move(SSTab.Left(), SSTab.Top(), std::max(0.0, dTabW), std::max(0.0, dTabH));
    const double W = SSTab.Width();
    const double H = SSTab.Height();
    auto fitList = [&](platform::Control& c, double dMargin) {
        c.Move(c.Left(), c.Top(), std::max(0.0, W - 2 * c.Left()), std::max(0.0, H - c.Top() - dMargin));
    };
    switch (SSTab.Tab()) {
    case 0: {
        PortBoxesLayout();
        const bool b0 = ctl.chkCommEnabled[0]->Value() == 1;
        const bool b1 = ctl.chkCommEnabled[1]->Value() == 1;
        auto& l0 = *ctl.lstCommData[0];
        auto& l1 = *ctl.lstCommData[1];
        if (b0 && !b1) {
            l0.SetVisible(true);
            fitList(l0, 60);
            l1.SetVisible(false);
        } else if (!b0 && b1) {
            l0.SetVisible(false);
            l1.SetVisible(true);
            fitList(l1, 60);
        } else if (b0 && b1) {
            l0.SetVisible(true);
            l0.Move(l0.Left(), l0.Top(), std::max(0.0, W - 2 * l0.Left()), std::max(0.0, (H - l0.Top() - 60) / 2));
            l1.SetVisible(true);
            l1.Move(l1.Left(), l0.Top() + l0.Height(), l0.Width(), l0.Height());
        } else {
            l0.SetVisible(false);
            l1.SetVisible(false);
        }
        for (int i = 0; i < 2; ++i)
            ctl.StatusBar->SetPanelVisible(i + 3, ctl.chkCommEnabled[i]->Value() == 1);
        break;
    }
    case 1:
        ctl.frmRxNasa->SetLeft(W - ctl.frmRxNasa->Width() - ctl.lstRxData->Left());
        ctl.frmRxLabel->SetTop(H - ctl.frmRxLabel->Height() - 15);
        ctl.lstRxData->Move(ctl.lstRxData->Left(), ctl.lstRxData->Top(),
                            std::max(0.0, ctl.frmRxNasa->Left() - ctl.lstRxData->Left() - 150),
                            std::max(0.0, ctl.frmRxLabel->Top() - ctl.lstRxData->Top() - 60));
        break;
    case 2: fitList(*ctl.lstAisData, 60); break;
    case 3: fitList(*ctl.lstGpsData, 60); break;
    case 4: fitList(*ctl.grdTargetData, 90); break;
    case 5: fitList(*ctl.grdMessageData, 90); break;
    case 6: m_hooks.diagramShown(); break;
    case 8: fitList(*ctl.grdSpecData, 90); break;
    case 9: m_hooks.timingShown(W); break;
    case 10:
        PortBoxesLayout();
        fitList(*ctl.lstOutputData, 60);
        break;
    default: break;
    }
}

float WindowGeometry::TextWidth(const QString& sText) const
{
    return static_cast<float>(QFontMetricsF(m_window.font()).horizontalAdvance(sText) * platform::PixelsToTwips(1));
}

} // namespace shell
