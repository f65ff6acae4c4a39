// The layout pass: the tab control follows the window, the shown tab's contents follow
// the tab control (twips throughout).
#include "shell/frmMain.h"

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"

// The client area is placed first because LayoutPass measures it.
void frmMain::Form_Resize()
{
    PlaceClientArea();
    LayoutPass();
}

// Only the shown tab is laid out, so a tab coming to the front may still have the sizes of an
// earlier window.
void frmMain::SSTab_Click(int /*PreviousTab*/) { LayoutPass(); }

void frmMain::LayoutPass()
{
    if (isMinimized())
        return;
    // Keeps 90 twips above the status bar: with the bar at 9000 and the tab control at 600 the
    // height is 8310. The width leaves the left margin free on the right as well. Negative sizes
    // in a very small window become 0.
    const double dTabH = StatusBar->Top() - SSTab->Top() - 90;
    const double dTabW = platform::PixelsToTwips(m_client->width()) - 2 * SSTab->Left();
    SSTab->Move(SSTab->Left(), SSTab->Top(), std::max(0.0, dTabW), std::max(0.0, dTabH));
    const double W = SSTab->Width();
    const double H = SSTab->Height();
    // Keeps the top left corner and mirrors the left margin on the right: W 9000 and Left 120 give
    // a width of 8760.
    auto fitList = [&](platform::Control& c, double dMargin) {
        c.Move(c.Left(), c.Top(), std::max(0.0, W - 2 * c.Left()), std::max(0.0, H - c.Top() - dMargin));
    };
    switch (SSTab->Tab()) {
    case 0: {
        const bool b0 = chkCommEnabled[0]->Value() == 1;
        const bool b1 = chkCommEnabled[1]->Value() == 1;
        auto& l0 = *lstCommData[0];
        auto& l1 = *lstCommData[1];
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
            // Two enabled ports share the height. With H 6000 and the top at 600 each list gets
            // 2670; the second starts at 3270 and ends at 5940, again 60 above the edge.
            l0.Move(l0.Left(), l0.Top(), std::max(0.0, W - 2 * l0.Left()), std::max(0.0, (H - l0.Top() - 60) / 2));
            l1.SetVisible(true);
            l1.Move(l1.Left(), l0.Top() + l0.Height(), l0.Width(), l0.Height());
        } else {
            l0.SetVisible(false);
            l1.SetVisible(false);
        }
        for (int i = 0; i < 2; ++i)
            StatusBar->SetPanelVisible(i + 3, chkCommEnabled[i]->Value() == 1);
        break;
    }
    case 1:
        // The two frames move first, since the list is sized from their new left and top edges.
        frmRxNasa->SetLeft(W - frmRxNasa->Width() - lstRxData->Left());
        frmRxLabel->SetTop(H - frmRxLabel->Height() - 15);
        lstRxData->Move(lstRxData->Left(), lstRxData->Top(), std::max(0.0, frmRxNasa->Left() - lstRxData->Left() - 150),
                        std::max(0.0, frmRxLabel->Top() - lstRxData->Top() - 60));
        break;
    case 2: fitList(*lstAisData, 60); break;
    case 3: fitList(*lstGpsData, 60); break;
    case 4: fitList(*grdTargetData, 90); break;
    case 5: fitList(*grdMessageData, 90); break;
    case 6:
        for (const platform::LineShape* line : LnArrow)
            if (line)
                DiagramLayout(*pctDiagram, *line);
        break;
    case 8: fitList(*grdSpecData, 90); break;
    case 9: {
        pctTiming->SetWidth(std::max(0.0, W - 2 * pctTiming->Left()));
        // All three percentage labels share one left edge, found from the first one's width.
        const double dLeft = pctTiming->Width() - lblTimingChA[2]->Width() - 90;
        lblTimingChA[2]->SetLeft(dLeft);
        lblTimingChB[2]->SetLeft(dLeft);
        lblTimingChAlternate[2]->SetLeft(dLeft);
        // The explanation is as wide as the gap between channel A's name and percentage labels.
        lblTimingChAlternate[3]->SetWidth(
            std::max(0.0, lblTimingChA[2]->Left() - lblTimingChA[1]->Left() - lblTimingChA[1]->Width()));
        TimingRedraw(); // the rows follow the labels
        break;
    }
    case 10: fitList(*lstOutputData, 60); break;
    default: break;
    }
}
