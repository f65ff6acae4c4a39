/*
 * Puts the rows of a StationModel in order and picks those that match a search text. Sorting
 * compares the raw values under SortRole, not the displayed texts. lessThan() and
 * filterAcceptsRow() both get rows of the source model, which m_model.station() takes without
 * mapping. The model is held by reference and must outlive this object.
 */
#include "stations/view/StationFilter.h"

#include "stations/view/StationModel.h"

namespace stations {

namespace {
bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// -1, 0, 1 as a is below, equal to or above b; numbers before texts.
int Compare(const QVariant& a, const QVariant& b)
{
    const bool bNumberA = IsNumber(a);
    const bool bNumberB = IsNumber(b);
    if (bNumberA && bNumberB) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (bNumberA != bNumberB)
        return bNumberA ? -1 : 1;
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}
} // namespace

StationFilter::StationFilter(StationModel& model, QObject* parent) : QSortFilterProxyModel(parent), m_model(model)
{
    setSourceModel(&model);
    setSortRole(StationModel::SortRole);
    setDynamicSortFilter(true);
}

void StationFilter::setFilterText(const QString& sText)
{
    const QString sTrimmed = sText.trimmed();
    if (sTrimmed == m_sFilter)
        return;
    // Set before invalidateFilter(), which runs filterAcceptsRow() with the new text.
    m_sFilter = sTrimmed;
    invalidateFilter();
}

bool StationFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (m_sFilter.isEmpty())
        return true;
    const Station& s = m_model.station(sourceRow);
    return s.name.contains(m_sFilter, Qt::CaseInsensitive) || s.callSign.contains(m_sFilter, Qt::CaseInsensitive)
           || QString::number(s.mmsi).contains(m_sFilter);
}

bool StationFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(StationModel::SortRole);
    const QVariant b = right.data(StationModel::SortRole);
    const bool bEmptyA = !a.isValid();
    const bool bEmptyB = !b.isValid();
    // Ascending, 5 against an empty cell gives true, so 5 comes first. Descending asks with the
    // empty cell on the left and 5 on the right, gets true again, and 5 still comes first.
    if (bEmptyA != bEmptyB) {
        // A descending sort asks lessThan(b, a): an empty cell is then the "smaller" one.
        return sortOrder() == Qt::AscendingOrder ? bEmptyB : bEmptyA;
    }
    if (!bEmptyA) {
        if (const int c = Compare(a, b); c != 0)
            return c < 0;
    }
    // Equal values, or two empty cells: the MMSI gives a fixed order, so such rows do not trade
    // places between updates. A descending sort reverses this order too.
    return m_model.station(left.row()).mmsi < m_model.station(right.row()).mmsi;
}

} // namespace stations
