#include "stationsview/StationModel.h"

#include "stations/StationColours.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace stations {

namespace {
qint64 Seconds(qint64 ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }
QBrush Brush(const StationColour& c) { return QBrush(QColor(c.iRed, c.iGreen, c.iBlue)); }
// The own ship's row: bold on a pale blue, apart from the stations heard.
constexpr StationColour kOwnShipBackground{221, 235, 255};
// The ground of a distress row, invalid for any other: an alert, a test, an idle device.
QVariant DistressBackground(const Station& s)
{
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
    if (m_store.layoutRevision() == m_layoutRevision && row >= 0 && row < m_store.size())
        return m_store.at(row);
    static const Station kGone;
    const int i = row >= 0 && row < m_rows ? m_store.indexOf(m_mmsi[std::size_t(row)]) : -1;
    return i >= 0 ? m_store.at(i) : kGone;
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
        if (const QVariant distress = DistressBackground(s); distress.isValid())
            return distress;
        return s.ownShip ? QVariant(Brush(kOwnShipBackground)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const Station& s = station(index.row());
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

bool StationModel::refresh(qint64 nowMs)
{
    if (!m_bFresh || m_store.layoutRevision() != m_layoutRevision || m_store.size() != m_rows) {
        beginResetModel();
        m_rows = m_store.size();
        m_mmsi.resize(std::size_t(m_rows));
        for (int i = 0; i < m_rows; ++i)
            m_mmsi[std::size_t(i)] = m_store.at(i).mmsi;
        m_layoutRevision = m_store.layoutRevision();
        m_revision = m_store.revision();
        m_nowMs = nowMs;
        m_bFresh = true;
        endResetModel();
        return true;
    }
    const bool bChanged = m_store.revision() != m_revision || Seconds(nowMs) != Seconds(m_nowMs);
    m_revision = m_store.revision();
    m_nowMs = nowMs;
    if (bChanged && m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, kColumnCount - 1));
    return bChanged;
}

} // namespace stations
