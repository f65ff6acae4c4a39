#pragma once
// The safety messages pane of the Stations tab: the store's latest safety messages (types
// 12 and 14), newest first, as Time, MMSI, Name, To (the destination's MMSI and name, empty
// for a broadcast) and Text. Names are the store's as of the last refresh; a sender or
// destination no longer in the store shows none. Selecting a row selects its sender.

#include "stations/StationStore.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QTableView;

namespace stations {

class SafetyMessageModel : public QAbstractTableModel {
public:
    enum Column { Time, Mmsi, Name, To, Text, kColumns };

    explicit SafetyMessageModel(const StationStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the rows up to the store: new messages reset the model, a change of the
    // stations alone refreshes the names. False when nothing changed.
    bool refresh();
    // The message of a row (row 0 the newest) as of the last refresh.
    const SafetyMessage& message(int row) const;

private:
    const StationStore& m_store;
    int m_rows = 0;
    std::vector<SafetyMessage> m_messages; // newest first, as of the last refresh
    quint64 m_safetyRevision = ~quint64(0);
    quint64 m_revision = 0;
};

class SafetyMessagesPane : public QWidget {
public:
    // select: called with the sender's MMSI of a row the user selects.
    SafetyMessagesPane(const StationStore& store, std::function<void(std::uint32_t)> select, QWidget* parent = nullptr);

    // Brings the list up to the store (the tab's paced update calls it).
    void refresh();

    QTableView* table() const { return m_table; }
    QLabel* title() const { return m_title; }
    SafetyMessageModel& model() const { return *m_model; }

private:
    void rowChosen(const QModelIndex& index);

    std::function<void(std::uint32_t)> m_select;
    SafetyMessageModel* m_model;
    QLabel* m_title;
    QTableView* m_table;
};

} // namespace stations
