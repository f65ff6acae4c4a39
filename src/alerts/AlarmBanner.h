#pragma once
// The banner of the active alarms, over the free right part of the toolbar (above the tab
// strip, so the tabs and their controls keep their places): the newest active alarm's kind,
// station and text, how many are active, and "Acknowledge", which acknowledges them all.
// Hidden while none is active. alarmTitle gives the window's title to match.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace alerts {

class AlarmList;

// "ALARM: <label> active - <designed>", with "(n active)" after "active" when more than one
// is; the designed title itself, exactly, when none is active.
QString alarmTitle(const QString& sDesigned, const AlarmList& list);

class AlarmBanner : public QWidget {
    Q_OBJECT
public:
    // `area`: where it goes in the parent's pixels, asked as it shows and as the parent resizes.
    AlarmBanner(QWidget* parent, std::function<QRect()> area);
    // Shows the list as it stands (hidden when no alarm is active).
    void update(const AlarmList& list);
    QString text() const;
    QPushButton* acknowledgeButton() const { return m_acknowledge; }

signals:
    void acknowledgeAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<QRect()> m_area;
    QLabel* m_label;
    QPushButton* m_acknowledge;
};

} // namespace alerts
