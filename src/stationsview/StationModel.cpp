/*
 * Presents the store's stations as table rows that keep their places between layouts, though the
 * store may reorder or drop stations meanwhile. A refresh copies the MMSI of each row when a
 * layout is due and allowed; otherwise it leaves the rows alone and signals only what the proxy
 * needs, moved values in the sort column and changed stations for the filter. Changes in other
 * cells are told by the return value alone. Cells are worked out from the store when read, at the
 * time of the last refresh.
 */
#include "stationsview/StationModel.h"

#include "stations/StationColours.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace stations {

namespace {
// Rounds down on both sides of zero: 1999 gives 1, -1 gives -1 and -1001 gives -2. Plain division
// would put everything from -999 to 999 into second 0.
qint64 Seconds(qint64 ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }
QBrush Brush(const StationColour& c) { return QBrush(QColor(c.iRed, c.iGreen, c.iBlue)); }
// The own ship's row: bold on a pale blue, apart from the stations heard.
constexpr StationColour kOwnShipBackground{221, 235, 255};
// The ground of a distress row, invalid for any other: an alert, a test, an idle device.
QVariant DistressBackground(const Station& s)
{
    // The reported state goes before the kind of device, so a device in alert or test does not get
    // the idle colour.
    if (s.distress == Distress::Active)
        return Brush(kDistressColour);
    if (s.distress == Distress::Test)
        return Brush(kDistressTestColour);
    if (distressClassOf(s.mmsi))
        return Brush(kDistressDeviceColour);
    return QVariant();
}

// The cells worked from the position, in italics while it is dead-reckoned.
bool FromPosition(Column c)
{
    return c == Column::Range || c == Column::Bearing || c == Column::Cpa || c == Column::Tcpa;
}
} // namespace

StationModel::StationModel(const StationStore& store, QObject* parent) : QAbstractTableModel(parent), m_store(store) {}

const Station& StationModel::station(int row) const
{
    // While the layout revision is the one copied, row and store index are the same and no lookup
    // is needed. Otherwise the row's own MMSI finds the station wherever it has moved.
    if (m_store.layoutRevision() == m_layoutRevision && row >= 0 && row < m_store.size())
        return m_store.at(row);
    // The blank for a row whose station has left the store. The refresh tells it by its MMSI of 0.
    static const Station kGone;
    const int i = row >= 0 && row < m_rows ? m_store.indexOf(m_mmsi[std::size_t(row)]) : -1;
    return i >= 0 ? m_store.at(i) : kGone;
}

int StationModel::rowOf(std::uint32_t mmsi) const
{
    // With a layout owed, the store's index may no longer be the row, so the kept list is searched
    // from the start; -1 when the station has no row yet.
    if (!layoutOwed())
        return m_store.indexOf(mmsi);
    const auto it = std::find(m_mmsi.begin(), m_mmsi.end(), mmsi);
    return it == m_mmsi.end() ? -1 : int(it - m_mmsi.begin());
}

int StationModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int StationModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant StationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= kColumnCount)
        return QVariant();
    const Column column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        return columnText(station(index.row()), column, m_nowMs);
    }
    case SortRole: {
        return columnValue(station(index.row()), column, m_nowMs);
    }
    case Qt::FontRole: {
        const Station& s = station(index.row());
        // Italics need both a dead-reckoned station and a column worked from the position; its
        // name or speed stays upright.
        const bool bReckoned = s.deadReckoned() && FromPosition(column);
        const bool bBold = s.ownShip || s.distress == Distress::Active;
        if (!bBold && !bReckoned)
            return QVariant();
        QFont font;
        font.setBold(bBold);
        font.setItalic(bReckoned);
        return font;
    }
    case Qt::ToolTipRole: {
        const Station& s = station(index.row());
        if (!s.deadReckoned() || !FromPosition(column))
            return QVariant();
        return QStringLiteral("Dead-reckoned %1 s from the last report").arg(s.reckonedSeconds());
    }
    case Qt::BackgroundRole: {
        const Station& s = station(index.row());
        // Distress goes before the own ship's colour, so an own ship in distress shows the
        // distress ground.
        if (const QVariant distress = DistressBackground(s); distress.isValid())
            return distress;
        return s.ownShip ? QVariant(Brush(kOwnShipBackground)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const Station& s = station(index.row());
        // The order decides the colour: a row on a distress ground never takes the dangerous or
        // stale colour, and a station both dangerous and stale takes the dangerous one.
        if (s.distress == Distress::Active)
            return Brush(kDistressText);
        if (DistressBackground(s).isValid())
            return QBrush(Qt::black);
        if (m_store.isDangerous(s))
            return Brush(kDangerousColour);
        if (m_store.isStale(s, m_nowMs))
            return Brush(kStaleColour);
        return QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (columnIsNumber(column) ? Qt::AlignRight : Qt::AlignLeft));
    default: return QVariant();
    }
}

QVariant StationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return columnHeader(Column(section));
}

bool StationModel::layoutOwed() const
{
    // The size is compared as well as the revision, because rows and store must agree in number
    // for a row to serve as an index.
    return !m_bFresh || m_store.layoutRevision() != m_layoutRevision || m_store.size() != m_rows;
}

bool StationModel::refresh(qint64 nowMs, int sortColumn, bool bFiltered, bool bLayout)
{
    // A column past the end becomes -1, which below means no sort values are kept or signalled.
    if (sortColumn >= kColumnCount)
        sortColumn = -1;
    // The first call fills the table even when bLayout is false. Later an owed layout waits until
    // a call allows it, and the rows keep their old places meanwhile.
    if (!m_bFresh || (bLayout && layoutOwed())) {
        beginResetModel();
        m_rows = m_store.size();
        m_mmsi.resize(std::size_t(m_rows));
        for (int i = 0; i < m_rows; ++i)
            m_mmsi[std::size_t(i)] = m_store.at(i).mmsi;
        m_layoutRevision = m_store.layoutRevision();
        m_revision = m_store.revision();
        m_nowMs = nowMs;
        m_bFresh = true;
        // Comes after the rows, revision and time it reads, and before the reset ends, because the
        // proxy may sort on that signal and ask for these values.
        keepSortValues(sortColumn);
        endResetModel();
        return true;
    }
    // Time counts as a change only when the whole second moves: 1000 to 1900 ms does not, 1999 to
    // 2000 ms does.
    const bool bChanged = m_store.revision() != m_revision || Seconds(nowMs) != Seconds(m_nowMs);
    // Saved before it is overwritten; the filter pass below needs it to find the stations changed
    // since the last refresh.
    const quint64 since = m_revision;
    m_revision = m_store.revision();
    m_nowMs = nowMs;
    if (!bChanged || m_rows == 0)
        return bChanged;
    if (sortColumn != m_sortColumn) {
        // The proxy sorted by the values of its click: all are told once.
        keepSortValues(sortColumn);
        if (sortColumn >= 0)
            emit dataChanged(index(0, sortColumn), index(m_rows - 1, sortColumn));
    } else if (sortColumn >= 0) {
        // Runs of rows whose value moved, one signal each.
        const Column column = Column(sortColumn);
        int iRunFirst = -1;
        // Goes one step past the last row, where nothing has moved, to close a run that reaches
        // the end: with 5 rows and rows 2 to 4 moved, the signal for 2 to 4 goes out at row 5.
        for (int row = 0; row <= m_rows; ++row) {
            bool bMoved = false;
            // A row whose station left keeps its place until the next layout.
            if (row < m_rows && station(row).mmsi != 0) {
                QVariant value = columnValue(station(row), column, m_nowMs);
                QVariant& kept = m_sortValues[std::size_t(row)];
                // The kept value is replaced before its run is signalled, as the proxy compares by
                // it during the signal. Rows further down still hold the old values, which match
                // the places the proxy has them in.
                bMoved = value != kept;
                if (bMoved)
                    kept = std::move(value);
            }
            if (bMoved && iRunFirst < 0)
                iRunFirst = row;
            if (!bMoved && iRunFirst >= 0) {
                emit dataChanged(index(iRunFirst, sortColumn), index(row - 1, sortColumn));
                iRunFirst = -1;
            }
        }
    }
    if (bFiltered) {
        // The proxy filters a row again whatever column is signalled, but sorts again only for the
        // sort column. So a column other than that is named: Name as a rule, MMSI when the table
        // is sorted by Name.
        const int filterColumn = sortColumn == int(Column::Name) ? int(Column::Mmsi) : int(Column::Name);
        for (int row = 0; row < m_rows; ++row)
            if (station(row).revision > since)
                emit dataChanged(index(row, filterColumn), index(row, filterColumn));
    }
    return true;
}

void StationModel::keepSortValues(int sortColumn)
{
    // Column and values are set together; with -1 the list stays empty and the proxy has to read
    // the cells instead.
    m_sortColumn = sortColumn;
    m_sortValues.clear();
    if (sortColumn < 0)
        return;
    m_sortValues.reserve(std::size_t(m_rows));
    for (int row = 0; row < m_rows; ++row)
        m_sortValues.push_back(columnValue(station(row), Column(sortColumn), m_nowMs));
}

} // namespace stations
