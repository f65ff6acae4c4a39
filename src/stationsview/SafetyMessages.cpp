/*
 * Shows the store's safety messages as a table and hands the sender of a chosen row to a callback.
 * The model keeps its own reversed copy of the message list, so its rows stand still between
 * refreshes, while names are looked up in the store by MMSI each time a cell is read. The pane's
 * refresh asks the model's, which compares two store revisions to choose between a reset, a
 * repaint of the names and nothing. The store is held by reference and must outlive the model.
 */
#include "stationsview/SafetyMessages.h"
#include "stationsview/RowTable.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace stations {

namespace {
// Station times are the line's local wall-clock time counted as milliseconds since the
// epoch, as if it were UTC: shown as such, without a time-zone conversion.
QString TimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString NameOf(const StationStore& store, std::uint32_t mmsi)
{
    // A negative index means the station is not in the store; the name is then empty, just as for
    // a station that has sent none.
    const int i = store.indexOf(mmsi);
    return i >= 0 ? store.at(i).name : QString();
}
} // namespace

SafetyMessageModel::SafetyMessageModel(const StationStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store)
{}

int SafetyMessageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int SafetyMessageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

const SafetyMessage& SafetyMessageModel::message(int row) const
{
    // One shared blank message answers a row out of range, so the returned reference is valid in
    // either case. A reference to a real row lasts only until the next reset reassigns the vector.
    static const SafetyMessage kNone;
    return row >= 0 && row < m_rows ? m_messages[std::size_t(row)] : kNone;
}

QVariant SafetyMessageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= kColumns)
        return QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    const SafetyMessage& m = message(index.row());
    switch (Column(index.column())) {
    case Time: return TimeText(m.timeMs);
    case Mmsi: return QString::number(m.mmsi);
    case Name: return NameOf(m_store, m.mmsi);
    case To: {
        if (!m.destination)
            return QString();
        const QString sName = NameOf(m_store, *m.destination);
        // A destination 123456789 named ALPHA reads "123456789 ALPHA"; without a known name the
        // number stands alone, with no trailing space.
        return sName.isEmpty() ? QString::number(*m.destination)
                               : QString::number(*m.destination) + QStringLiteral(" ") + sName;
    }
    case Text: return m.text;
    case kColumns: break;
    }
    return QVariant();
}

QVariant SafetyMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const kHeaders[kColumns] = {"Time", "MMSI", "Name", "To", "Text"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kHeaders[section]);
}

bool SafetyMessageModel::refresh()
{
    // The kept revision starts at the largest 64-bit value, so the first refresh takes the reset
    // path even when the store's count is still 0.
    if (m_store.safetyRevision() != m_safetyRevision) {
        beginResetModel();
        const auto& list = m_store.safetyMessages();
        // The store appends at the end, so a list a, b, c becomes rows c, b, a. Copy and row count
        // change together between the begin and end of the reset, so no view reads one without the
        // other.
        m_messages.assign(list.rbegin(), list.rend());
        m_rows = int(m_messages.size());
        m_safetyRevision = m_store.safetyRevision();
        // Taken here too, or the next refresh would report the same state as a change of the
        // stations.
        m_revision = m_store.revision();
        endResetModel();
        return true;
    }
    if (m_store.revision() == m_revision)
        return false;
    m_revision = m_store.revision();
    // Only the columns Name to To read the store; the others come from the copied message and
    // cannot change without a reset. With no rows there is no valid index range to tell of.
    if (m_rows > 0)
        emit dataChanged(index(0, Name), index(m_rows - 1, To));
    return true;
}

SafetyMessagesPane::SafetyMessagesPane(const StationStore& store, std::function<void(std::uint32_t)> select,
                                       QWidget* parent)
    : QWidget(parent), m_select(std::move(select))
{
    m_model = new SafetyMessageModel(store, this);
    m_title = new QLabel(QStringLiteral("Safety messages"), this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    ShapeAsRowTable(m_table);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics(m_table->font());
    m_table->setColumnWidth(SafetyMessageModel::Time,
                            metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12);
    m_table->setColumnWidth(SafetyMessageModel::Mmsi, metrics.horizontalAdvance(QStringLiteral("000000000")) + 12);
    m_table->setColumnWidth(SafetyMessageModel::Name, metrics.horizontalAdvance(QStringLiteral("M")) * 14);
    m_table->setColumnWidth(SafetyMessageModel::To, metrics.horizontalAdvance(QStringLiteral("M")) * 18);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    // A click picks a row again after another view selected another station; the keys move
    // the current row.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) { rowChosen(index); });
    // The selection model is made by setModel, so this must come after it; another setModel would
    // replace the selection model and drop this connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
}

// A click on a new row arrives twice, once as the current row changing and once as the click, so
// the callback must bear being called again with the same MMSI.
void SafetyMessagesPane::rowChosen(const QModelIndex& index)
{
    if (!index.isValid() || !m_select)
        return;
    const std::uint32_t mmsi = m_model->message(index.row()).mmsi;
    // An MMSI of 0 counts as no sender and selects nothing.
    if (mmsi != 0)
        m_select(mmsi);
}

void SafetyMessagesPane::refresh()
{
    if (!m_model->refresh())
        return;
    const int n = m_model->rowCount();
    const QString sTitle = n == 0   ? QStringLiteral("Safety messages")
                           : n == 1 ? QStringLiteral("Safety messages: 1")
                                    : QStringLiteral("Safety messages: %1").arg(n);
    // A change of names alone also gets this far, with the count unchanged; the comparison spares
    // the label a needless update.
    if (m_title->text() != sTitle)
        m_title->setText(sTitle);
}

} // namespace stations
