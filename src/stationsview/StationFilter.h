#pragma once
// Sorting and filtering of the station table. A click on a header sorts by that column:
// numbers as numbers, texts without regard to case, empty cells last in either order,
// stations of equal value by MMSI. The sort is kept as the rows change. The filter keeps
// the stations whose name, MMSI or call sign holds the filter text (any case).
//
// While the order is held (the pointer over the table), the rows keep the places they had
// when the hold began whatever their values do; stations that come meanwhile go below
// them, in the sort's order. A new sort column or order, or a new filter text, sorts
// afresh and holds that order.

#include <QSortFilterProxyModel>

#include <cstdint>
#include <unordered_map>

namespace stations {

class StationModel;

class StationFilter : public QSortFilterProxyModel {
public:
    explicit StationFilter(StationModel& model, QObject* parent = nullptr);

    void setFilterText(const QString& sText);
    QString filterText() const { return m_sFilter; }

    void holdOrder(bool bHold);
    bool isHeld() const { return m_bHeld; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    StationModel& m_model;
    QString m_sFilter;
    bool m_bHeld = false;
    std::unordered_map<std::uint32_t, int> m_heldRank; // MMSI -> row when the hold began
};

} // namespace stations
