#pragma once
// A window whose target table has been cleared as a start clears it, fed the way the AIS
// decoder feeds it: redraw off, TargetUpdate, the field setters, TargetSort, redraw on.

#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/Control.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "shell/frmMain.h"
#include "stations/StationStore.h"
#include "support/frmMainTest.h"
#include "targets/TargetTable.h"

#include <QDateTime>
#include <QStringList>

class TargetsTest : public frmMainTest {
public:
    void SetUp() override
    {
        frmMainTest::SetUp();
        TargetGridInit(true);
    }

    // One message: reception time "hh:mm:ss" on day iDay of May 2024, the sender, and the
    // fields the decoder would set (nullptr: not set).
    struct Msg {
        const char* sTime;
        qint32 lMmsi;
        const char* sRange = nullptr; // TargetSetRangeBearing(range, "90")
        const char* sSog = nullptr;   // TargetSetRotSog("", sog) and TargetSetInterval(id, sog)
        qint32 lId = 1;
        int iDay = 1;
    };

    static QDateTime At(const char* sTime, int iDay = 1)
    {
        return QDateTime(QDate(2024, 5, iDay),
                         QTime::fromString(QString::fromLatin1(sTime), QStringLiteral("hh:mm:ss")));
    }

    void Enter(const Msg& m)
    {
        platform::FlexGrid& grid = *grdTargetData();
        grid.SetRedraw(false);
        TargetUpdate(At(m.sTime, m.iDay), m.lMmsi, QStringLiteral("A"), QString::number(m.lId));
        if (m.sRange)
            TargetSetRangeBearing(QString::fromLatin1(m.sRange), QStringLiteral("90"));
        if (m.sSog) {
            TargetSetRotSog(QString(), QString::fromLatin1(m.sSog));
            TargetSetInterval(m.lId, QString::fromLatin1(m.sSog));
        }
        TargetSort();
        grid.SetRedraw(true);
    }

    // Texts of one column over the data rows, top to bottom.
    QStringList Column(long lCol)
    {
        QStringList texts;
        for (long r = 1; r < grdTargetData()->Rows(); ++r)
            texts << grdTargetData()->TextMatrix(r, lCol);
        return texts;
    }

    QString Status() { return StatusBar()->PanelText(2); }

    // Picks an entry as the user does: the list has the focus.
    static void Pick(platform::ComboBox& box, const char* sText)
    {
        platform::Focus::SetOverride(box.Widget());
        box.SetText(QString::fromLatin1(sText));
        platform::Focus::ClearOverride();
    }
};
