#pragma once
// The Alarms tab: the alarm list newest first (Raised, Kind, Station, Text, State with the
// acknowledgement's and the clearing's times), "Acknowledge" for the selected alarm and
// "Acknowledge all"; with "History" on, the alarms kept in marvolt.db follow the current
// ones. Selecting a row with a station selects it in the window's views.

#include "storage/AlarmMemory.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace alerts {

class AlarmList;

// A time of the list as the tab shows it: "yyyy-MM-dd hh:mm:ss" of the store's ms.
QString alarmTimeText(qint64 ms);

class AlarmListView : public QWidget {
    Q_OBJECT
public:
    // `history`: the kept alarms, newest first (empty when none are kept); `select`: selects a
    // station in the window's views.
    AlarmListView(QWidget* parent, AlarmList& list, std::function<std::vector<storage::KeptAlarm>()> history,
                  std::function<void(std::uint32_t)> select);
    // Shows the list when it changed since it was last shown; nothing while the tab is hidden
    // (showing it catches up).
    void refresh();
    QTableWidget* table() const { return m_table; }
    QCheckBox* historyBox() const { return m_history; }
    QPushButton* acknowledgeButton() const { return m_acknowledge; }
    QPushButton* acknowledgeAllButton() const { return m_acknowledgeAll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void selectionChanged();

    AlarmList& m_list;
    std::function<std::vector<storage::KeptAlarm>()> m_historyRows;
    std::function<void(std::uint32_t)> m_select;
    QTableWidget* m_table;
    QCheckBox* m_history;
    QPushButton* m_acknowledge;
    QPushButton* m_acknowledgeAll;
    quint64 m_shownRevision = ~quint64(0);
    bool m_bFilling = false;
};

} // namespace alerts
