/*
 * Puts the station table's rows in order and hides those that miss the filter text, as a proxy
 * between the model and the view. Comparisons go first by the held ranks, when the order is held,
 * then by the sort values the model kept, then by MMSI. A new filter text or sort lifts the hold,
 * lets the proxy sort by values and takes the ranks again from the result.
 */
#include "stationsview/StationFilter.h"

#include "stationsview/StationModel.h"

namespace stations {

namespace {
// Any type not listed, an invalid value included, is compared as text.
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
    // The proxy then re-sorts by itself, but only on the model's dataChanged for the sort column;
    // a value that moves without that signal leaves its row where it was.
    setDynamicSortFilter(true);
}

void StationFilter::setFilterText(const QString& sText)
{
    const QString sTrimmed = sText.trimmed();
    if (sTrimmed == m_sFilter)
        return;
    const bool bHeld = m_bHeld;
    // Lifted first, or stations let in by the new text would have no rank and land below the held
    // ones. When nothing was held, both calls return at once.
    holdOrder(false);
    m_sFilter = sTrimmed;
    invalidateFilter();
    holdOrder(bHeld);
}

void StationFilter::holdOrder(bool bHold)
{
    if (bHold == m_bHeld)
        return;
    m_heldRank.clear();
    if (bHold) {
        const int rows = rowCount();
        m_heldRank.reserve(std::size_t(rows));
        for (int r = 0; r < rows; ++r)
            m_heldRank.emplace(m_model.station(mapToSource(index(r, 0)).row()).mmsi, r);
        // Raised only when all ranks are in, so lessThan never works with a half-filled map. The
        // rows already stand in this order and need no new sort.
        m_bHeld = true;
    } else {
        m_bHeld = false;
        invalidate(); // the order the values call for now
    }
}

void StationFilter::sort(int column, Qt::SortOrder order)
{
    // Repeating the present column and order keeps the hold and its ranks.
    const bool bNew = column != sortColumn() || order != sortOrder();
    const bool bHeld = m_bHeld && bNew;
    if (bHeld) {
        m_bHeld = false;
        m_heldRank.clear();
    }
    QSortFilterProxyModel::sort(column, order);
    if (bHeld)
        holdOrder(true);
}

bool StationFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (m_sFilter.isEmpty())
        return true;
    const Station& s = m_model.station(sourceRow);
    // The MMSI is matched as digits anywhere in the number: "232" finds 232001234 and also
    // 992320001.
    return s.name.contains(m_sFilter, Qt::CaseInsensitive) || s.callSign.contains(m_sFilter, Qt::CaseInsensitive)
           || QString::number(s.mmsi).contains(m_sFilter);
}

bool StationFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // A descending sort asks lessThan(b, a): "first" is then the "greater" one.
    const bool bAscending = sortOrder() == Qt::AscendingOrder;
    if (m_bHeld) {
        const auto a = m_heldRank.find(m_model.station(left.row()).mmsi);
        const auto b = m_heldRank.find(m_model.station(right.row()).mmsi);
        const bool bHeldA = a != m_heldRank.end();
        const bool bHeldB = b != m_heldRank.end();
        // Ranks 0 and 3 in a descending sort: the proxy asks lessThan(rank 3, rank 0), and 3 > 0
        // answers yes, so rank 0 stays on top.
        if (bHeldA && bHeldB)
            return bAscending ? a->second < b->second : a->second > b->second;
        if (bHeldA != bHeldB)
            return bAscending ? bHeldA : bHeldB;
    }
    // The values the model kept at its refresh, which it tells of when they move; read
    // anew for a column it did not keep.
    const QVariant* keptA = m_model.sortValue(left.row(), left.column());
    const QVariant* keptB = m_model.sortValue(right.row(), right.column());
    const QVariant a = keptA ? *keptA : left.data(StationModel::SortRole);
    const QVariant b = keptB ? *keptB : right.data(StationModel::SortRole);
    const bool bEmptyA = !a.isValid();
    const bool bEmptyB = !b.isValid();
    if (bEmptyA != bEmptyB) // empty cells last either way
        return bAscending ? bEmptyB : bEmptyA;
    if (!bEmptyA) {
        // Not turned round for a descending sort, since the proxy already swaps the arguments.
        if (const int c = Compare(a, b); c != 0)
            return c < 0;
    }
    // Equal values and pairs of empty cells end here, which gives them a fixed order; descending
    // puts the higher MMSI first.
    return m_model.station(left.row()).mmsi < m_model.station(right.row()).mmsi;
}

} // namespace stations
