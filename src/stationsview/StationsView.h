#pragma once
// The Stations tab: a filter box, the count of stations shown, heard and dangerous, the
// station table (sortable by any column) and a details pane for the selected station, the
// safety messages under both, and "Export..." to write the table as it is sorted and
// filtered to a CSV file.
//
// The view follows the store at most four times a second and not while it is out of
// sight (platform::ViewPacer): the store's listener only asks for an update, and the
// model reads the store at the update. The selection is the store's (shared with the other
// station views).
//
// The watch columns come first (Name, MMSI, Range, Bearing, CPA, TCPA, SOG, COG, Age); the
// user may move, hide (the header's menu) and size columns, and the layout is kept in the
// profile. The model's columns stay in Column order, which the replay tool prints.
//
// Rows do not move under the mouse: while the pointer is over the table the order is held
// (StationFilter::holdOrder) and sorted afresh when it leaves or has rested kHoldMs without
// a click; a click or double-click acts on the station that was under the pointer when the
// button first went down.

#include "platform/ViewPacer.h"
#include "stations/StationStore.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QSplitter;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace stations {

class SafetyMessagesPane;
class StationFilter;
class StationModel;

class StationsView : public QWidget {
public:
    // The pointer at rest over the table this long without a click: the order is sorted
    // afresh (and held again).
    static constexpr int kHoldMs = 5000;
    // The profile section of the tab's layout.
    static constexpr const char* kProfileSection = "Stations Tab";

    // nowMs: the store's clock (the time of the latest line of a playback, or the clock).
    StationsView(StationStore& store, std::function<qint64()> nowMs, QWidget* parent = nullptr);
    ~StationsView() override;

    // Called with the MMSI of a station double-clicked in the table.
    void setPickHandler(std::function<void(std::uint32_t)> pick) { m_pick = std::move(pick); }

    // Brings the view up to the store now.
    void refresh();
    // The paced update: as refresh(), but stations that came or went are laid out at most
    // once every kLayoutMs (each layout repaints the whole table; the cells follow at every
    // update).
    void refreshPaced();
    static constexpr int kLayoutMs = 1000;
    // Writes the rows and columns as shown, header first, to sPath, whole or not at all
    // (core::CsvWriteFile); false with *psError on failure.
    bool exportCsv(const QString& sPath, QString* psError);

    // The layout as profile keys and values: sort column and order, column order, hidden
    // columns, the widths the user gave, the splitter. Columns are numbered from 0 in Column
    // order.
    std::vector<std::pair<QString, QString>> layoutSettings() const;
    // Applies what `read` gives for each key (nullopt: not stored); a value that does not
    // read whole leaves that part as it is.
    void applyLayoutSettings(const std::function<std::optional<QString>(const QString& sKey)>& read);
    // The default layout: watch columns first, every column shown and fitted.
    void resetColumns();

    // The header's menu: a check per column to show or hide it, and "Default Columns".
    // Owned by the caller.
    QMenu* columnMenu(QWidget* parent);

    QTableView* table() const { return m_table; }
    QLineEdit* filterBox() const { return m_filterBox; }
    QLabel* countLabel() const { return m_countLabel; }
    QPlainTextEdit* details() const { return m_details; }
    QPushButton* exportButton() const { return m_exportButton; }
    StationModel& model() const { return *m_model; }
    StationFilter& filter() const { return *m_filter; }
    QSplitter* splitter() const { return m_splitter; }
    // The safety messages pane, under the table and the details pane.
    SafetyMessagesPane* safetyPane() const { return m_safetyPane; }
    QSplitter* safetySplitter() const { return m_safetySplitter; }

protected:
    // The table's viewport: the hold and the presses.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Listener;
    void exportClicked();
    void currentChanged();
    void showSelected();
    void fitColumns();
    void repaintChanged();
    // The first and last rows of the table in view (the last -1 when there is none), at most
    // 201 of them.
    std::pair<int, int> rowsInView() const;
    void refreshWith(bool bLayout);
    void updateDetails();
    void updateCount();
    std::uint32_t mmsiAt(const QPoint& viewportPos) const;
    void selectStation(std::uint32_t mmsi);
    void hold();
    void releaseHold();
    bool pointerOverTable() const;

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
    QSplitter* m_splitter;
    SafetyMessagesPane* m_safetyPane;
    QSplitter* m_safetySplitter; // m_splitter over m_safetyPane
    // The splitters' sizes as the profile gave them, kept until the tab is first shown: a
    // splitter never laid out at its page's size has sizes of no meaning, not to be saved.
    bool m_bShown = false;
    QString m_sKeptPanes;
    QString m_sKeptSafetyPanes;
    std::unique_ptr<Listener> m_listener;
    platform::ViewPacer* m_pacer;
    QTimer m_ageTimer;
    QTimer* m_holdTimer;             // the pointer at rest over the table
    bool m_bSyncing = false;         // selection set from the store, not by the user
    bool m_bSizing = false;          // sections sized by the view, not by the user
    std::vector<int> m_headerWidths; // per column, measured once
    std::set<int> m_userWidths;      // columns the user sized: not fitted any more
    // What the rows in view showed at the last refresh, from table row m_iShownFirst on: a
    // refresh repaints the cells whose text or look differs, and measures those texts only.
    struct ShownRow {
        std::uint32_t mmsi = 0;
        bool bOwnShip = false;
        bool bReckoned = false; // the position cells in italics
        QVariant foreground;
        QVariant background;        // a distress row's
        std::vector<QString> texts; // per column
    };
    std::vector<ShownRow> m_shown;
    int m_iShownFirst = 0;
    bool m_bShownStale = true;   // the table was laid out again: repainted whole, fitted whole
    QElapsedTimer m_sinceLayout; // since the model last laid its rows out
    // The press that began the latest click or double-click.
    std::uint32_t m_pressedMmsi = 0;
    quint64 m_pressedTimestamp = 0;
    QPoint m_pressedPos;
};

} // namespace stations
