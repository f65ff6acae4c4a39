// The own position on its own, with no window: what it asks of the window goes through its
// hooks, in the order the window relies on, and boxes that outlive it take keys alone.
#include "position/OwnPosition.h"

#include "platform/BasicControls.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "support/QtPrint.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class OwnPositionAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        lat.SetMaxLength(10);
        lat.SetText(QStringLiteral("00 00.00 N"));
        lon.SetMaxLength(11);
        lon.SetText(QStringLiteral("000 00.00 W"));
        position::OwnPositionHooks hooks;
        hooks.line = [this](short iPort) -> const QString& {
            EXPECT_EQ(iPort, 1);
            return sLine;
        };
        hooks.lineTime = [this](short) -> const QDateTime& { return dtLine; };
        hooks.logAppend = [this](platform::ListBox& list, const QString& sText, bool bChecked) {
            EXPECT_EQ(&list, &log);
            EXPECT_FALSE(bChecked);
            calls << "log " + sText;
        };
        hooks.fix = [this] { calls << "fix"; };
        hooks.rmc = [this](short iPort) { calls << QString("rmc %1").arg(iPort); };
        hooks.ownShipChanged = [this] {
            calls << QString("own %1 %2")
                         .arg(own->OwnPositionKnown() ? "known" : "unknown", lat.Text() + " " + lon.Text());
        };
        own = std::make_unique<position::OwnPosition>(position::OwnPositionControls{lat, lon, lonLabel, log, page},
                                                      std::move(hooks));
        own->ConnectPositionEvents();
        calls.clear();
    }

    QWidget page;
    platform::TextBox lat{&page};
    platform::TextBox lon{&page};
    platform::Label lonLabel{&page, QStringLiteral("Lon:")};
    platform::ListBox log{&page, false};
    std::unique_ptr<position::OwnPosition> own;
    QString sLine;
    QDateTime dtLine = QDateTime(QDate(2026, 5, 1), QTime(10, 15, 0), Qt::UTC);
    QStringList calls;
};

// The log line comes first; an RMC's course and speed reach the own ship before the fix is
// counted and the boxes change, so the own ship handed on after each box's change already
// carries them. A sentence that does not give a position only logs.
TEST_F(OwnPositionAlone, SentencesLogThenSetTheOwnShip)
{
    sLine = QStringLiteral("$GPRMC,101500,A,3351.20,S,01824.50,E,0.0,0.0,010526,,*1D");
    own->GpsDecodeRmc(1);
    ASSERT_EQ(calls.size(), 5) << calls.join(" | ").toStdString();
    EXPECT_TRUE(calls[0].startsWith("log ")) << calls[0].toStdString();
    EXPECT_EQ(calls.mid(1), (QStringList{"rmc 1", "fix", QString::fromUtf8("own known 33°51.20'S 000 00.00 W"),
                                         QString::fromUtf8("own known 33°51.20'S 018°24.50'E")}));
    EXPECT_NEAR(own->GpsLatitude(), -(33 + 51.2 / 60), 1e-12);
    EXPECT_NEAR(own->GpsLongitude(), 18 + 24.5 / 60, 1e-12);

    calls.clear();
    sLine = QStringLiteral("$GPGLL,4916.45,N,12311.12,W,225444,V*26");
    own->GpsDecodeGll(1);
    ASSERT_EQ(calls.size(), 1) << calls.join(" | ").toStdString();
    EXPECT_TRUE(calls[0].startsWith("log ")) << calls[0].toStdString();
    EXPECT_NEAR(own->GpsLatitude(), -(33 + 51.2 / 60), 1e-12);
}

// The boxes belong to the window and may outlive the position: keys and a new font then
// reach the boxes alone, and nothing calls into the position gone.
TEST_F(OwnPositionAlone, BoxesOutlivingThePositionTakeKeysAlone)
{
    own.reset();
    for (platform::TextBox* box : {&lat, &lon}) {
        EXPECT_FALSE(box->onKeyDown);
        EXPECT_FALSE(box->onKeyPress);
        for (int iKey : {Qt::Key_Up, Qt::Key_5}) {
            QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier, iKey == Qt::Key_5 ? "5" : "");
            QApplication::sendEvent(box->View(), &press);
        }
        QFont font = box->View()->font();
        font.setPointSizeF(font.pointSizeF() + 2);
        box->View()->setFont(font);
    }
    EXPECT_TRUE(calls.isEmpty()) << calls.join(" | ").toStdString();
}

} // namespace
