#pragma once
// Sorting and filtering of the station table. A click on a header sorts by that column:
// numbers as numbers, texts without regard to case, empty cells last in either order,
// stations of equal value by MMSI. The sort is kept as the rows change. The filter keeps
// the stations whose name, MMSI or call sign holds the filter text (any case).

#include <QSortFilterProxyModel>

namespace stations {

class StationModel;

class StationFilter : public QSortFilterProxyModel {
public:
    explicit StationFilter(StationModel& model, QObject* parent = nullptr);

    void setFilterText(const QString& sText);
    QString filterText() const { return m_sFilter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    StationModel& m_model;
    QString m_sFilter;
};

} // namespace stations
