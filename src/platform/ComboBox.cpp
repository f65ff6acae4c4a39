#include "platform/ComboBox.h"

#include "core/ChunkedVector.h"
#include "platform/ViewPacer.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QEvent>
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
// Added or removed items the view is told of one by one before the next pass; past that it
// reloads.
constexpr size_t kMostChanges = 32;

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
// the view of added and removed rows one by one, or has it reload when many changed: neither
// copies the list. A reload resets the view's edit text and lays it out again, which a full
// station list, one station in and the oldest out, would otherwise do at every pass.
class ComboBoxModel : public QAbstractListModel {
public:
    ComboBoxModel(QObject* parent, const ComboBox& combo) : QAbstractListModel(parent), m_combo(combo) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_iRows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        if (r < 0 || r >= m_iRows || r >= m_combo.ListCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_combo.m_items->Text(r);
        return {};
    }
    // changes: i for an item added at i, -1 - i for one removed from i, in order.
    void Update(const std::vector<int>& changes, bool bReload)
    {
        if (bReload) {
            beginResetModel();
            m_iRows = m_combo.ListCount();
            endResetModel();
            return;
        }
        for (const int i : changes) {
            if (i >= 0) {
                beginInsertRows(QModelIndex(), i, i);
                ++m_iRows;
                endInsertRows();
            } else {
                beginRemoveRows(QModelIndex(), -1 - i, -1 - i);
                --m_iRows;
                endRemoveRows();
            }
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
    m_view->setEditable(style == DropDownCombo);
    m_view->setInsertPolicy(QComboBox::NoInsert);
    m_model = new ComboBoxModel(this, *this);
    m_view->setModel(m_model);
    m_view->setCurrentIndex(-1);
    m_view->installEventFilter(this);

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
    if (m_iListIndex >= i && i < ListCount() - 1)
        ++m_iListIndex;
    ViewChange(i);
}

void ComboBox::ViewChange(int iChange)
{
    if (m_viewChanges.size() >= kMostChanges)
        Reload();
    else if (!m_bViewReload)
        m_viewChanges.push_back(iChange);
    Touch();
}

void ComboBox::RemoveItem(int i)
{
    if (i < 0 || i >= ListCount())
        return;
    m_items->Remove(i);
    if (m_iListIndex == i)
        m_iListIndex = -1;
    else if (m_iListIndex > i)
        --m_iListIndex;
    ViewChange(-1 - i);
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
    m_viewChanges.clear();
    Touch();
}

void ComboBox::Touch()
{
    if (m_bFlushPending)
        return;
    m_bFlushPending = true;
    QMetaObject::invokeMethod(this, &ComboBox::FlushDue, Qt::QueuedConnection);
}

void ComboBox::FlushDue()
{
    // Out of sight (the window shown, the box not, as on a hidden tab): a list that grows
    // by a station at a time would have the view insert or reset at every pass for nobody.
    // The Show event brings it up to date.
    if (m_bFlushPending && ((!m_view->isVisible() && m_view->window()->isVisible()) || ViewPacer::Unseen()))
        return;
    if (m_bFlushPending)
        Flush();
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Show && m_bFlushPending)
        Flush();
    return false;
}

void ComboBox::Flush()
{
    m_bFlushPending = false;
    m_bUpdatingView = true;
    m_model->Update(m_viewChanges, m_bViewReload);
    m_viewChanges.clear();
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
