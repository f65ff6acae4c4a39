#pragma once
// The Stations tab: a filter box, the count of stations shown, heard and dangerous, the
// station table (sortable by any column) and a details pane for the selected station, and
// "Export..." to write the table as it is sorted and filtered to a CSV file.
//
// The view follows the store at most four times a second and not while it is out of
// sight (platform::ViewPacer): the store's listener only asks for an update, and the
// model reads the store at the update. The selection is the store's (shared with the other
// station views).

#include "platform/ViewPacer.h"
#include "stations/StationStore.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace stations {

class StationFilter;
class StationModel;

class StationsView : public QWidget {
public:
    // nowMs: the store's clock (the time of the latest line of a playback, or the clock).
    StationsView(StationStore& store, std::function<qint64()> nowMs, QWidget* parent = nullptr);
    ~StationsView() override;

    // Called with the MMSI of a station double-clicked in the table.
    void setPickHandler(std::function<void(std::uint32_t)> pick) { m_pick = std::move(pick); }

    // Brings the view up to the store now (the paced update calls it).
    void refresh();
    // Writes the rows as shown, header first, to sPath; false with *psError on failure.
    bool exportCsv(const QString& sPath, QString* psError);

    QTableView* table() const { return m_table; }
    QLineEdit* filterBox() const { return m_filterBox; }
    QLabel* countLabel() const { return m_countLabel; }
    QPlainTextEdit* details() const { return m_details; }
    QPushButton* exportButton() const { return m_exportButton; }
    StationModel& model() const { return *m_model; }
    StationFilter& filter() const { return *m_filter; }

private:
    struct Listener;
    void exportClicked();
    void currentChanged();
    void showSelected();
    void fitColumns();
    void updateDetails();
    void updateCount();

    StationStore& m_store;
    std::function<qint64()> m_nowMs;
    std::function<void(std::uint32_t)> m_pick;
    StationModel* m_model;
    StationFilter* m_filter;
    QLineEdit* m_filterBox;
    QLabel* m_countLabel;
    QPushButton* m_exportButton;
    QTableView* m_table;
    QPlainTextEdit* m_details;
    std::unique_ptr<Listener> m_listener;
    platform::ViewPacer* m_pacer;
    QTimer m_ageTimer;
    bool m_bSyncing = false;         // selection set from the store, not by the user
    std::vector<int> m_headerWidths; // per column, measured once
};

} // namespace stations
