#pragma once
// The station store as a table: one row per station in the store's order, the columns of
// stations/StationColumns.h. The model reads the store only in refresh(), which the view
// calls at its paced update; a message costs the model nothing. The own ship's row is
// marked by its class text and its look.

#include "stations/StationColumns.h"
#include "stations/StationStore.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

namespace stations {

class StationModel : public QAbstractTableModel {
public:
    // The raw value (columnValue): numbers as numbers, invalid when unknown.
    static constexpr int SortRole = Qt::UserRole;

    explicit StationModel(const StationStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the rows up to the store, with ages and staleness at nowMs (the store's
    // clock). Stations that came or went reset the model. Otherwise the model tells only
    // what a sorting and filtering proxy needs: the rows whose value in sortColumn moved
    // since the last refresh (that column only), and, when bFiltered, the rows whose station
    // changed (column filterColumn, never sortColumn, so that they are not sorted again).
    // A view repaints the cells it shows that changed itself (StationsView): telling every
    // changed cell would sort and repaint the whole table at every update. Without bLayout
    // stations that came or went wait for a later refresh (the rows keep their stations by
    // MMSI meanwhile): a reset lays out and repaints the whole table. False when nothing
    // changed.
    bool refresh(qint64 nowMs, int sortColumn = -1, bool bFiltered = false, bool bLayout = true);
    // The store's stations came or went since the rows were laid out.
    bool layoutOwed() const;

    const StationStore& store() const { return m_store; }
    // The station of a row as of the last refresh; between refreshes a station that left
    // the store reads as an empty one, and the others keep their rows.
    const Station& station(int row) const;
    qint64 nowMs() const { return m_nowMs; }
    // The row of a station as of the last refresh, -1 for none.
    int rowOf(std::uint32_t mmsi) const;
    // The value of a row in column as the last refresh read it (SortRole then), or null
    // when the refresh kept another column: the proxy compares these while sorting.
    const QVariant* sortValue(int row, int column) const
    {
        return column == m_sortColumn && row >= 0 && std::size_t(row) < m_sortValues.size()
                   ? &m_sortValues[std::size_t(row)]
                   : nullptr;
    }

private:
    void keepSortValues(int sortColumn);

    const StationStore& m_store;
    int m_rows = 0;
    std::vector<std::uint32_t> m_mmsi;  // per row
    std::vector<QVariant> m_sortValues; // per row, of m_sortColumn at the last refresh
    int m_sortColumn = -1;
    quint64 m_revision = 0;
    quint64 m_layoutRevision = 0;
    qint64 m_nowMs = 0;
    bool m_bFresh = false; // refreshed at least once
};

} // namespace stations
