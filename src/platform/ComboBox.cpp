/*
 * Keeps a combo box's items, selection and edit text apart from the Qt view and brings the view up
 * to date later. Changes to the store take effect at once for callers, while the view's share is
 * noted as pending inserts or a full reload. The first such change queues one Flush, which tells
 * the model, then shows the selection and text. Until then the model's row count may differ from
 * the store's. User picks and typing come back through Qt signals, which are ignored while the
 * code itself is updating the view.
 */
#include "platform/ComboBox.h"

#include "core/ChunkedVector.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QLineEdit>

namespace platform {

// One item of a combo box's own store.
struct ComboBoxText {
    QString sText;
    qint32 lData = 0;
};

} // namespace platform

Q_DECLARE_TYPEINFO(platform::ComboBoxText, Q_RELOCATABLE_TYPE);

namespace platform {

namespace {
// Added items the view is told of one by one before the next pass; past that it reloads.
constexpr size_t kMostInserts = 32;

// A combo's own store: the texts as given. A list of many thousand items takes one in the
// middle at a steady cost.
class ComboBoxTexts final : public ComboBoxItems {
public:
    // None of these check the index; ComboBox tests the range before it calls them.
    int Count() const override { return static_cast<int>(m_items.size()); }
    QString Text(int i) const override { return m_items[static_cast<size_t>(i)].sText; }
    qint32 Data(int i) const override { return m_items[static_cast<size_t>(i)].lData; }
    void SetData(int i, qint32 lData) override { m_items[static_cast<size_t>(i)].lData = lData; }
    void Remove(int i) override { m_items.erase(static_cast<size_t>(i)); }
    bool Insert(int i, const QString& sText, qint32 lData) override
    {
        m_items.insert(static_cast<size_t>(i), ComboBoxText{sText, lData});
        return true;
    }
    void Clear() override { m_items.clear(); }

private:
    core::ChunkedVector<ComboBoxText, 512, QList<ComboBoxText>> m_items;
};
} // namespace

// Reads the combo's items in place; its row count is what the view has been told. It tells
// the view of added rows one by one, or has it reload after a removal or when many were
// added: neither copies the list.
class ComboBoxModel : public QAbstractListModel {
public:
    ComboBoxModel(QObject* parent, const ComboBox& combo) : QAbstractListModel(parent), m_combo(combo) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_iRows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Between a removal and the next flush the view still believes in the old row count, so a
        // row must be tested against the store as well.
        const int r = index.row();
        if (r < 0 || r >= m_iRows || r >= m_combo.ListCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_combo.m_items->Text(r);
        return {};
    }
    void Update(const std::vector<int>& inserts, bool bReload)
    {
        if (bReload) {
            beginResetModel();
            m_iRows = m_combo.ListCount();
            endResetModel();
            return;
        }
        // The store already holds all the new items; the count grows one row at a time so that
        // each notice matches what the view knew just before it.
        for (const int i : inserts) {
            beginInsertRows(QModelIndex(), i, i);
            ++m_iRows;
            endInsertRows();
        }
    }

private:
    const ComboBox& m_combo;
    int m_iRows = 0;
};

ComboBox::ComboBox(QWidget* parent, Style style)
    : Control(new QComboBox(parent)), m_style(style), m_items(std::make_unique<ComboBoxTexts>())
{
    m_view = static_cast<QComboBox*>(Widget());
    // Must come before lineEdit() is asked for below, since a QComboBox has a line edit only when
    // editable.
    m_view->setEditable(style == DropDownCombo);
    // Keeps Qt from adding typed text as a row when Enter is pressed; items enter through the
    // store alone.
    m_view->setInsertPolicy(QComboBox::NoInsert);
    m_model = new ComboBoxModel(this, *this);
    m_view->setModel(m_model);
    m_view->setCurrentIndex(-1);

    // Qt emits activated for user picks only, even when the same item is picked again, so such a
    // pick raises Click too. Change follows Click, and only if the text differs.
    QObject::connect(m_view, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_bUpdatingView)
            return;
        if (i < 0 || i >= ListCount())
            return;
        m_iListIndex = i;
        const QString sItem = m_items->Text(i);
        const bool bTextChanged = m_sEditText != sItem;
        m_sEditText = sItem;
        emit Click();
        if (bTextChanged && m_style == DropDownCombo)
            emit Change();
    });
    if (m_view->lineEdit()) {
        // textEdited reports typing but not setEditText, and the selected index stays as it was.
        QObject::connect(m_view->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& s) {
            if (m_bUpdatingView)
                return;
            m_sEditText = s;
            emit Change();
        });
    }
}

ComboBox::~ComboBox() = default;

QString ComboBox::Text() const
{
    if (m_style == DropDownCombo)
        return m_sEditText;
    return m_iListIndex >= 0 ? m_items->Text(m_iListIndex) : QString();
}

// For an editable combo the text need not match an item, and the selected index is kept. A
// pick-only combo searches from the top for an exact match and raises Click even if that item was
// already selected.
bool ComboBox::SetText(const QString& sText)
{
    if (m_style == DropDownCombo) {
        m_sEditText = sText;
        ShowSelection();
        emit Change();
        return true;
    }
    for (int i = 0; i < ListCount(); ++i) {
        if (m_items->Text(i) == sText) {
            SetListIndex(i);
            return true;
        }
    }
    return false;
}

QString ComboBox::List(int i) const
{
    if (i < 0 || i >= ListCount())
        return {};
    return m_items->Text(i);
}

void ComboBox::SetListIndex(int i)
{
    // An index out of range clears the selection but still raises Click; an editable combo then
    // keeps its edit text.
    m_iListIndex = (i >= 0 && i < ListCount()) ? i : -1;
    if (m_iListIndex >= 0 && m_style == DropDownCombo)
        m_sEditText = m_items->Text(m_iListIndex);
    ShowSelection();
    emit Click();
}

qint32 ComboBox::ItemData(int i) const
{
    if (i < 0 || i >= ListCount())
        return 0;
    return m_items->Data(i);
}

void ComboBox::SetItemData(int i, qint32 lData)
{
    if (i >= 0 && i < ListCount())
        m_items->SetData(i, lData);
}

void ComboBox::AddItem(const QString& sItem, int iIndex, qint32 lData)
{
    if (iIndex < 0 || iIndex >= ListCount())
        iIndex = ListCount();
    // When the store refuses the text, neither the selection nor the view is touched.
    if (m_items->Insert(iIndex, sItem, lData))
        ItemInserted(iIndex);
}

void ComboBox::ItemInserted(int i)
{
    // The item is already in the store here. With item 3 selected, an insert at 1 or at 3 moves
    // the selection to 4, so it stays on the same item; an append leaves it alone.
    if (m_iListIndex >= i && i < ListCount() - 1)
        ++m_iListIndex;
    // The 33rd pending insert drops the noted places in favor of one reload. Once a reload is
    // pending, further places need no noting.
    if (m_viewInserts.size() >= kMostInserts)
        Reload();
    else if (!m_bViewReload)
        m_viewInserts.push_back(i);
    Touch();
}

void ComboBox::RemoveItem(int i)
{
    if (i < 0 || i >= ListCount())
        return;
    // Removing the selected item clears the selection without a Click and leaves the edit text;
    // removing an earlier one shifts the index down. Noted insert places would no longer fit,
    // hence the reload.
    m_items->Remove(i);
    if (m_iListIndex == i)
        m_iListIndex = -1;
    else if (m_iListIndex > i)
        --m_iListIndex;
    Reload();
}

void ComboBox::SetItems(std::unique_ptr<ComboBoxItems> items)
{
    m_items = std::move(items);
    m_iListIndex = -1;
    Reload();
}

void ComboBox::Clear()
{
    m_items->Clear();
    m_iListIndex = -1;
    if (m_style == DropDownCombo)
        m_sEditText.clear();
    Reload();
}

void ComboBox::Reload()
{
    m_bViewReload = true;
    m_viewInserts.clear();
    Touch();
}

// Posts at most one Flush to the event loop, so a thousand AddItem calls in a row cost the view a
// single update.
void ComboBox::Touch()
{
    if (m_bFlushPending)
        return;
    m_bFlushPending = true;
    QMetaObject::invokeMethod(this, &ComboBox::Flush, Qt::QueuedConnection);
}

void ComboBox::Flush()
{
    // Cleared before anything else because ShowSelection does nothing while a flush is pending. A
    // direct call is fine too: the queued one then finds no rows to report.
    m_bFlushPending = false;
    m_bUpdatingView = true;
    m_model->Update(m_viewInserts, m_bViewReload);
    m_viewInserts.clear();
    m_bViewReload = false;
    m_bUpdatingView = false;
    ShowSelection();
}

void ComboBox::ShowSelection()
{
    if (m_bFlushPending)
        return; // the pending flush shows it
    m_bUpdatingView = true;
    // The index goes first, since setCurrentIndex overwrites the edit text with the item's; the
    // stored text is then put back.
    m_view->setCurrentIndex(m_iListIndex);
    if (m_style == DropDownCombo)
        m_view->setEditText(m_sEditText);
    m_bUpdatingView = false;
}

} // namespace platform
