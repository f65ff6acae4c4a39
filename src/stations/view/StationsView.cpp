/*
 * Builds the station table with its filter box, count and details pane, and keeps them in step
 * with the store. Store events and a one-second timer only call Request() on the pacer, whose
 * callback is refresh(): the model first, then column widths, selection, details and count. The
 * selection runs both ways: currentChanged() writes the user's row to the store, showSelected()
 * brings the store's station into the table, and m_bSyncing keeps the second from setting off the
 * first. Rows of the table are rows of m_filter and go through mapToSource() before the model is
 * asked.
 */
#include "stations/view/StationsView.h"

#include "core/Csv.h"
#include "platform/Dialogs.h"
#include "stations/StationColumns.h"
#include "stations/view/StationDetails.h"
#include "stations/view/StationFilter.h"
#include "stations/view/StationModel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace stations {

// Asks for an update; never reads the store.
struct StationsView::Listener : StationListener {
    // The pacer is held as a plain pointer, so it must exist before the listener is made and for
    // as long as the listener is registered.
    explicit Listener(platform::ViewPacer* pacer) : m_pacer(pacer) {}
    void messageAdded(const Station&, int, int, QChar, qint64) override { m_pacer->Request(); }
    void signalAdded(const Station&, double, int) override { m_pacer->Request(); }
    void stationsCleared() override { m_pacer->Request(); }
    void stationRemoved(const Station&) override { m_pacer->Request(); }
    platform::ViewPacer* m_pacer;
};

StationsView::StationsView(StationStore& store, std::function<qint64()> nowMs, QWidget* parent)
    : QWidget(parent), m_store(store), m_nowMs(std::move(nowMs))
{
    m_model = new StationModel(store, this);
    m_filter = new StationFilter(*m_model, this);

    m_filterBox = new QLineEdit(this);
    m_filterBox->setPlaceholderText(QStringLiteral("Name, MMSI or call sign"));
    m_filterBox->setClearButtonEnabled(true);
    m_filterBox->setToolTip(QStringLiteral("Show the stations whose name, MMSI or call sign holds this text"));
    m_countLabel = new QLabel(this);
    m_exportButton = new QPushButton(QStringLiteral("Export..."), this);
    m_exportButton->setToolTip(QStringLiteral("Write the table as sorted and filtered to a CSV file"));

    m_table = new QTableView(this);
    // Set before the selection model is connected below: setModel() gives the table a new
    // selection model, and a connection to the earlier one would hear nothing.
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(int(Column::Mmsi), Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // One fixed height for all rows, taken from the font, spares the table from measuring rows by
    // their contents.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setHighlightSections(false);

    m_details = new QPlainTextEdit(this);
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_details->setPlaceholderText(QStringLiteral("Select a station to see everything heard of it."));

    auto* top = new QHBoxLayout;
    top->addWidget(m_filterBox, 1);
    top->addWidget(m_countLabel, 2);
    top->addWidget(m_exportButton);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_details);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    m_pacer = new platform::ViewPacer(m_table, [this] { refresh(); });
    m_pacer->setParent(this);
    m_listener = std::make_unique<Listener>(m_pacer);
    // The store keeps a pointer to the listener, which the destructor takes back. The store must
    // therefore outlive this view.
    m_store.addListener(m_listener.get());
    // Ages and staleness move on without messages.
    m_ageTimer.setInterval(1000);
    connect(&m_ageTimer, &QTimer::timeout, m_pacer, [this] { m_pacer->Request(); });
    m_ageTimer.start();

    connect(m_filterBox, &QLineEdit::textChanged, this, [this](const QString& sText) {
        // Filters the rows already in the model at once; typing does not wait for the next paced
        // update.
        m_filter->setFilterText(sText);
        showSelected();
        updateCount();
    });
    connect(m_exportButton, &QPushButton::clicked, this, &StationsView::exportClicked);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StationsView::currentChanged);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // m_pick is empty until setPickHandler() is called, and calling an empty std::function
        // throws.
        if (!index.isValid() || !m_pick)
            return;
        m_pick(m_model->station(m_filter->mapToSource(index).row()).mmsi);
    });
    // Fills the table with stations the store already holds, without waiting for the first event
    // or timer tick.
    m_pacer->Request();
}

// Unregistered in the body, while m_listener still exists; the members are destroyed only
// afterwards.
StationsView::~StationsView() { m_store.removeListener(m_listener.get()); }

void StationsView::refresh()
{
    // Updating the model can remove or replace the table's current row. The flag keeps
    // currentChanged() from passing that on to the store as a choice of the user.
    m_bSyncing = true;
    m_model->refresh(m_nowMs());
    m_bSyncing = false;
    // The steps from here on need the refreshed model: showSelected() uses the store's row number
    // as the model's, and the details and the count read the model's time and rows.
    fitColumns();
    showSelected();
    updateDetails();
    updateCount();
    m_pacer->Sent();
}

// Columns widen to what the rows in view show and never narrow by themselves, so they do
// not jump as values change or when the user widens one. The texts are measured with the
// table's font: the delegate's own size hint lays every cell out and costs far more.
void StationsView::fitColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    // Heading widths are measured on the first call and then kept as the least width of each
    // column.
    if (m_headerWidths.empty()) {
        for (int c = 0; c < kColumnCount; ++c)
            m_headerWidths.push_back(header->sectionSizeHint(c));
    }
    const int iRows = m_filter->rowCount();
    // rowAt() gives -1 where there is no row. With 12 rows and free space below them, iFirst is 0
    // and iLast becomes 11. An empty table gives iLast -1, so the row loop is skipped and just the
    // headings count.
    const int iFirst = std::max(0, m_table->rowAt(0));
    int iLast = m_table->rowAt(std::max(0, m_table->viewport()->height() - 1));
    if (iLast < 0)
        iLast = iRows - 1;
    // Bounds the measuring to 201 rows per column, however many rows seem to be in view.
    iLast = std::min(iLast, iFirst + 200);
    const QFontMetrics metrics(m_table->font());
    const int iMargin = 2 * m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 8;
    for (int c = 0; c < kColumnCount; ++c) {
        int iWanted = m_headerWidths[std::size_t(c)];
        for (int r = iFirst; r <= iLast; ++r)
            iWanted = std::max(iWanted, metrics.horizontalAdvance(m_filter->index(r, c).data().toString()) + iMargin);
        // Only growth is applied, so a width the user has made larger stays.
        if (iWanted > header->sectionSize(c))
            header->resizeSection(c, iWanted);
    }
}

void StationsView::currentChanged()
{
    // The row was moved by refresh() or showSelected(), not by the user, and the store already has
    // its selection.
    if (m_bSyncing)
        return;
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // MMSI 0 stands for no selection, which is also how showSelected() and updateDetails() read
    // it.
    const std::uint32_t mmsi = current.isValid() ? m_model->station(m_filter->mapToSource(current).row()).mmsi : 0;
    m_store.setSelected(mmsi);
    updateDetails();
}

// The store's selection, which another view may have changed, shown in the table.
void StationsView::showSelected()
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    const int row = m_store.selected() ? m_store.indexOf(m_store.selected()) : -1;
    // The index is invalid when nothing is selected, the station has left the store or the filter
    // hides it.
    const QModelIndex wanted = row >= 0 ? m_filter->mapFromSource(m_model->index(row, 0)) : QModelIndex();
    if (current.isValid() == wanted.isValid() && (!wanted.isValid() || current.row() == wanted.row())) {
        // Qt keeps the current row and the selected rows apart, so the right row can be current
        // without being highlighted. Adding the highlight leaves the current row alone, so
        // currentChanged() is not called and m_bSyncing is not needed.
        if (wanted.isValid() && !m_table->selectionModel()->isRowSelected(wanted.row(), QModelIndex()))
            m_table->selectionModel()->select(wanted, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    m_bSyncing = true;
    if (wanted.isValid()) {
        m_table->selectionModel()->setCurrentIndex(wanted,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolls only when the current row has to change; other updates leave the user's scroll
        // position as it is.
        m_table->scrollTo(wanted);
    } else {
        // Done with m_bSyncing set, so clearing the table does not clear the selection in the
        // store.
        m_table->selectionModel()->clear();
    }
    m_bSyncing = false;
}

void StationsView::updateDetails()
{
    const Station* s = m_store.selected() ? m_store.find(m_store.selected()) : nullptr;
    // Uses the model's time, so ages in the pane match those in the table.
    const QString sText = s ? stationDetails(m_store, *s, m_model->nowMs()) : QString();
    // Setting the text again would lose the reader's scroll position and marked text, so an
    // unchanged text is left in place.
    if (m_details->toPlainText() != sText)
        m_details->setPlainText(sText);
}

void StationsView::updateCount()
{
    int iDangerous = 0;
    // Counts over all rows of the model, so a dangerous station hidden by the filter is still
    // announced, as in "3 shown of 12 heard, 1 dangerous".
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_store.isDangerous(m_model->station(i)))
            ++iDangerous;
    QString sText = QStringLiteral("%1 shown of %2 heard").arg(m_filter->rowCount()).arg(m_model->rowCount());
    if (iDangerous > 0)
        sText += QStringLiteral(", %1 dangerous").arg(iDangerous);
    // The colour depends only on the dangerous count, which is part of the text, so comparing the
    // text covers both.
    if (sText != m_countLabel->text()) {
        m_countLabel->setText(sText);
        m_countLabel->setStyleSheet(iDangerous > 0 ? QStringLiteral("QLabel { color: #c80000; font-weight: bold; }")
                                                   : QString());
    }
}

bool StationsView::exportCsv(const QString& sPath, QString* psError)
{
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(m_filter->rowCount()) + 1);
    QStringList header;
    for (int c = 0; c < kColumnCount; ++c)
        header << columnHeader(Column(c));
    rows.push_back(header);
    const qint64 nowMs = m_model->nowMs();
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        // Row r is a position in the sorted and filtered table; mapping it to the model is what
        // gives the file the order on screen.
        const Station& s = m_model->station(m_filter->mapToSource(m_filter->index(r, 0)).row());
        QStringList row;
        for (int c = 0; c < kColumnCount; ++c)
            row << columnText(s, Column(c), nowMs);
        rows.push_back(row);
    }
    QSaveFile file(sPath);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed export
    // leaves an existing file as it was. psError is written without a check and must not be null.
    if (!file.open(QIODevice::WriteOnly) || file.write(core::CsvText(rows)) < 0 || !file.commit()) {
        *psError = file.errorString();
        return false;
    }
    return true;
}

void StationsView::exportClicked()
{
    platform::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Export Stations");
    dialog.FileName = QStringLiteral("stations.csv");
    dialog.DefaultExt = QStringLiteral(".csv");
    dialog.Filter = QStringLiteral("CSV (*.csv)|*.csv|All Files (*.*)|*.*");
    dialog.Flags = platform::FileDialog::cdlOFNOverwritePrompt;
    if (!dialog.ShowSave(this))
        return;
    refresh(); // the rows as they are now
    QString sError;
    if (!exportCsv(dialog.FileName, &sError))
        platform::MsgBox(this, QStringLiteral("Export failed - ") + dialog.FileName + QStringLiteral(": ") + sError,
                         true);
}

} // namespace stations
