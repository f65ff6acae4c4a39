/*
 * Shows the alarm list as a table, with kept alarms from the history callback below when the box
 * is ticked. fill rewrites the rows and notes the list's revision; refresh calls it again only if
 * the widget is visible and the revision has moved, and showEvent catches up on what happened
 * while hidden. The acknowledge buttons change only the list, so their effect appears at the next
 * refresh. Selecting a row passes its station to the select callback, except while fill itself
 * moves the selection.
 */
#include "alerts/AlarmListView.h"

#include "alerts/AlarmList.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace alerts {

namespace {
// The order must match the header labels and the cells built in fill; kColumns, last, is their
// count.
enum Column { Raised, Kind, Station, Text, State, kColumns };
// Per row: the alarm's id (0 for a kept row of history) and its station.
constexpr int kIdRole = Qt::UserRole;
constexpr int kMmsiRole = Qt::UserRole + 1;

QString StateText(qint64 acknowledgedMs, qint64 clearedMs)
{
    // Both stamps can be present, as for a safety message, which clears as it is acknowledged;
    // they are joined by a comma.
    QStringList parts;
    if (acknowledgedMs)
        parts << QStringLiteral("Acknowledged ") + alarmTimeText(acknowledgedMs);
    if (clearedMs)
        parts << QStringLiteral("Cleared ") + alarmTimeText(clearedMs);
    return parts.isEmpty() ? QStringLiteral("Active") : parts.join(QStringLiteral(", "));
}
} // namespace

// The time is written in UTC, with no zone in the text.
QString alarmTimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

AlarmListView::AlarmListView(QWidget* parent, AlarmList& list, std::function<std::vector<storage::KeptAlarm>()> history,
                             std::function<void(std::uint32_t)> select)
    : QWidget(parent), m_list(list), m_historyRows(std::move(history)), m_select(std::move(select)),
      m_table(new QTableWidget(0, kColumns, this)), m_history(new QCheckBox(QStringLiteral("History"), this)),
      m_acknowledge(new QPushButton(QStringLiteral("Acknowledge"), this)),
      m_acknowledgeAll(new QPushButton(QStringLiteral("Acknowledge all"), this))
{
    m_table->setHorizontalHeaderLabels({QStringLiteral("Raised"), QStringLiteral("Kind"), QStringLiteral("Station"),
                                        QStringLiteral("Text"), QStringLiteral("State")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // One line a row: the text takes the room, the other columns their contents'.
    m_table->setWordWrap(false);
    for (int c = 0; c < kColumns; ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, c == Text ? QHeaderView::Stretch
                                                                       : QHeaderView::ResizeToContents);
    m_history->setToolTip(QStringLiteral("The alarms kept in marvolt.db below the current ones"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_acknowledge);
    buttons->addWidget(m_acknowledgeAll);
    buttons->addStretch(1);
    buttons->addWidget(m_history);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);

    connect(m_acknowledge, &QPushButton::clicked, this, [this] {
        const QList<QTableWidgetItem*> items = m_table->selectedItems();
        // A history row carries id 0, which no listed alarm has since ids start at 1, so the
        // button does nothing there.
        if (!items.isEmpty())
            m_list.acknowledge(items.first()->data(kIdRole).toULongLong());
    });
    connect(m_acknowledgeAll, &QPushButton::clicked, this, [this] { m_list.acknowledgeAll(); });
    connect(m_history, &QCheckBox::toggled, this, [this] { fill(); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    fill();
}

void AlarmListView::refresh()
{
    if (isVisible() && m_list.revision() != m_shownRevision)
        fill();
}

void AlarmListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void AlarmListView::fill()
{
    m_shownRevision = m_list.revision();
    // Removing rows and moving the selection can emit itemSelectionChanged; the flag keeps that
    // from reaching m_select as if the user had clicked.
    m_bFilling = true;
    // The selection is remembered by id because rows shift: with alarm 7 selected on row 0, a new
    // alarm 8 pushes it to row 1.
    const quint64 selectedId = [&] {
        const QList<QTableWidgetItem*> items = m_table->selectedItems();
        return items.isEmpty() ? quint64(0) : items.first()->data(kIdRole).toULongLong();
    }();
    struct Row {
        quint64 id;
        std::uint32_t mmsi;
        QString cells[kColumns];
    };
    std::vector<Row> rows;
    for (const Alarm& a : m_list.alarms()) {
        // The kind says what happened; the station column which device or vessel it was.
        QString sStation = a.mmsi ? QString::number(a.mmsi) : QString();
        if (!a.stationClass.isEmpty() && a.mmsi)
            sStation = a.stationClass + QLatin1Char(' ') + sStation;
        if (!a.name.isEmpty())
            sStation += QLatin1Char(' ') + a.name;
        rows.push_back({a.id,
                        a.mmsi,
                        {alarmTimeText(a.raisedMs), alarmKindText(a.kind), sStation, a.text,
                         StateText(a.acknowledgedMs, a.clearedMs)}});
    }
    if (m_history->isChecked() && m_historyRows) {
        for (const storage::KeptAlarm& k : m_historyRows())
            rows.push_back({0,
                            k.mmsi,
                            {alarmTimeText(k.raisedMs), k.kind, k.mmsi ? QString::number(k.mmsi) : QString(), k.text,
                             StateText(k.acknowledgedMs.value_or(0), k.clearedMs.value_or(0))}});
    }
    m_table->setRowCount(int(rows.size()));
    int selectRow = -1;
    for (int r = 0; r < int(rows.size()); ++r) {
        const Row& row = rows[size_t(r)];
        for (int c = 0; c < kColumns; ++c) {
            // Cells left from the last fill are reused; only rows that are new to the table need
            // items.
            QTableWidgetItem* item = m_table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(r, c, item);
            }
            item->setText(row.cells[c]);
            // Id and station go on all cells of a row, so the first selected item serves whichever
            // column it is in.
            item->setData(kIdRole, row.id);
            item->setData(kMmsiRole, row.mmsi);
        }
        // An id of 0 is not searched for, or it would match a history row.
        if (selectedId && row.id == selectedId)
            selectRow = r;
    }
    // If the alarm has left the list, the selection is dropped rather than passing to whatever now
    // fills its row.
    if (selectRow >= 0)
        m_table->selectRow(selectRow);
    else
        m_table->clearSelection();
    m_bFilling = false;
}

void AlarmListView::selectionChanged()
{
    if (m_bFilling)
        return;
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty() || !m_select)
        return;
    // 0 marks a row without a station, such as a reception alarm, and selects nothing.
    const std::uint32_t mmsi = items.first()->data(kMmsiRole).toUInt();
    if (mmsi)
        m_select(mmsi);
}

} // namespace alerts
