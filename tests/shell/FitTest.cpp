// The designed window at its designed size in the font in use: every tab in one row, every
// caption whole, and the keys that move between tabs.
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/TextBox.h"
#include "shell/frmMain.h"
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

class Fit : public frmMainTest {
public:
    void ShowAtDesignSize()
    {
        w->show();
        w->resize(w->minimumSize()); // the designed client area
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
};

struct TabsCase {
    const char* name;
    int iAdded; // pages added after the designed ones
};
class FitTabs : public Fit, public ::testing::WithParamInterface<TabsCase> {};

TEST_P(FitTabs, TheElevenDesignedTabsShowInOneRow)
{
    const int iAdded = GetParam().iAdded;
    for (int i = 0; i < iAdded; ++i)
        SSTab()->AddPage(QStringLiteral("Added page %1").arg(i));
    ShowAtDesignSize();
    QTabBar* bar = SSTab()->Bar();
    // The tabs show left of any visible scroll button.
    int iRight = bar->width();
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->isVisible())
            iRight = std::min(iRight, button->x());
    for (int i = 0; i < 11; ++i) {
        const QRect r = bar->tabRect(i);
        EXPECT_GE(r.left(), 0) << SSTab()->TabCaption(i).toStdString();
        EXPECT_LE(r.right(), iRight) << SSTab()->TabCaption(i).toStdString();
        EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(SSTab()->TabCaption(i)));
    }
}
INSTANTIATE_TEST_SUITE_P(Fit, FitTabs, ::testing::Values(TabsCase{"designed", 0}, TabsCase{"three_added", 3}),
                         testsupport::NamedCase());

TEST_F(Fit, EveryDesignedCaptionShowsWhole)
{
    ShowAtDesignSize();
    for (int t = 0; t < 11; ++t) {
        SSTab()->SetTab(t);
        QCoreApplication::processEvents();
        for (QWidget* c : SSTab()->Page(t)->findChildren<QWidget*>()) {
            QString sText;
            if (auto* label = qobject_cast<QLabel*>(c); label && !label->wordWrap())
                sText = label->text();
            else if (auto* box = qobject_cast<QCheckBox*>(c))
                sText = box->text();
            if (sText.isEmpty() || !c->isVisible())
                continue;
            SCOPED_TRACE(sText.toStdString());
            EXPECT_GE(c->width(), c->sizeHint().width());
            // Nothing of it cut off by the frame or page around it.
            EXPECT_EQ(c->visibleRegion().boundingRect().width(), c->width());
        }
    }
}

TEST_F(Fit, APortBoxShowsTheStartOfItsText)
{
    txtCommPort()[0]->SetText("/dev/pts/0");
    txtOutputPort()->SetText("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    SSTab()->SetTab(0);
    ShowAtDesignSize();
    EXPECT_EQ(txtCommPort()[0]->View()->cursorPosition(), 0);
    EXPECT_EQ(txtOutputPort()->View()->cursorPosition(), 0);

    // Typed by the user, then left.
    QLineEdit* edit = txtCommPort()[1]->View();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    EXPECT_GT(edit->cursorPosition(), 0);
    txtCommSettings()[1]->View()->setFocus();
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// The port rows of the Input and Output tabs: each port box shows its whole text where the
// tab has room (and as much as there is otherwise), nothing overlaps, nothing leaves the
// tab, and the tip names the whole text.
TEST_F(Fit, PortBoxesShowTheirWholeTextWhereTheTabHasRoom)
{
    const QString sLong = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    struct Case {
        const char* name;
        bool bWide; // the window as wide as the desktop, else the designed size
        QString port0, port1, output;
        bool bWhole; // every port text shows whole
    };
    const Case cases[] = {
        {"designed texts", false, "6", "5", "6", true},
        {"network ports", false, "/dev/pts/12", "udp://127.0.0.1:10110", "tcp-listen://0.0.0.0:10111", true},
        {"long device paths at the designed size", false, sLong, sLong, sLong, false},
        {"a long device path in a wide window", true, sLong, "5", sLong, true},
    };
    auto right = [](const QWidget* c) { return c->x() + c->width(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        txtCommPort()[0]->SetText(c.port0);
        txtCommPort()[1]->SetText(c.port1);
        txtOutputPort()->SetText(c.output);
        ShowAtDesignSize();
        if (c.bWide)
            w->resize(QGuiApplication::primaryScreen()->availableGeometry().width() - w->frameGeometry().width()
                          + w->width(),
                      w->height());
        for (int iTab : {0, 10}) {
            SSTab()->SetTab(iTab);
            QCoreApplication::processEvents();
            const int iTabRight = SSTab()->Page(iTab)->width();
            auto boxes = iTab == 0 ? std::vector<platform::TextBox*>{txtCommPort()[0].get(), txtCommSettings()[0].get(),
                                                                     txtCommPort()[1].get(), txtCommSettings()[1].get()}
                                   : std::vector<platform::TextBox*>{txtOutputPort().get(), txtOutputSettings().get()};
            std::vector<QWidget*> row;
            for (platform::TextBox* box : boxes)
                row.push_back(box->View());
            if (iTab == 10)
                row.push_back(chkOutputRMC()->View());
            for (size_t i = 1; i < row.size(); ++i)
                EXPECT_LT(right(row[i - 1]), row[i]->x()) << iTab << " " << i;
            EXPECT_LE(right(row.back()), iTabRight) << iTab;
            if (iTab == 0) {
                EXPECT_LT(right(chkCommEnabled()[0]->View()), txtCommPort()[0]->View()->x());
            }
            for (platform::TextBox* box : {boxes[0], iTab == 0 ? boxes[2] : boxes[0]}) {
                SCOPED_TRACE(box->Text().toStdString());
                EXPECT_GE(box->View()->width(), platform::TwipsToPixels(615) - 1);
                if (c.bWhole) {
                    EXPECT_GE(box->View()->width(), box->WidthToShow(box->Text()));
                }
                EXPECT_EQ(box->TipShown(), box->ToolTipText() + "\n" + box->Text());
            }
        }
    }
    // The designed texts keep the designed places.
    txtCommPort()[0]->SetText("6");
    txtCommPort()[1]->SetText("5");
    txtOutputPort()->SetText("6");
    ShowAtDesignSize();
    SSTab()->SetTab(0);
    EXPECT_EQ(txtCommPort()[1]->Left(), 4320.0);
    EXPECT_EQ(txtCommSettings()[1]->Left(), 5040.0);
    SSTab()->SetTab(10);
    EXPECT_EQ(txtOutputSettings()->Left(), 1200.0);
    EXPECT_EQ(chkOutputRMC()->Left(), 2760.0);
}

// Hovering a port box shows the tip with the whole port text.
TEST_F(Fit, APortBoxTipShowsItsText)
{
    txtCommPort()[0]->SetText("udp://0.0.0.0:10110");
    SSTab()->SetTab(0);
    ShowAtDesignSize();
    QLineEdit* edit = txtCommPort()[0]->View();
    const QPoint at = edit->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, edit->mapToGlobal(at));
    QCoreApplication::sendEvent(edit, &help);
    EXPECT_EQ(QToolTip::text(), "#1, Comm Port\nudp://0.0.0.0:10110");
    EXPECT_EQ(txtCommPort()[0]->ToolTipText(), "#1, Comm Port");
    QToolTip::hideText();
}

TEST_F(Fit, CtrlTabAndCtrlPageKeysChangeTabs)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from, to; // kLast: the last tab, after the designed ones
    };
    constexpr int kLast = -1;
    const Case cases[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 6, 7},
        {"Ctrl+Tab at the last tab", Qt::Key_Tab, Qt::ControlModifier, kLast, 0},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 6, 5},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 3, 4},
        {"Ctrl+PgUp at the first tab", Qt::Key_PageUp, Qt::ControlModifier, 0, kLast},
    };
    ShowAtDesignSize();
    const int last = SSTab()->Tabs() - 1;
    for (const Case& c : cases) {
        SSTab()->SetTab(c.from == kLast ? last : c.from);
        // From whatever holds the focus on the page, a list or a text box.
        QWidget* focus = c.from == 3 ? static_cast<QWidget*>(txtGpsLat()->View()) : SSTab()->Bar();
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_EQ(SSTab()->Tab(), c.to == kLast ? last : c.to) << c.name;
    }
}

} // namespace
