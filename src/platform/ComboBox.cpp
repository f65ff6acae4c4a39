#include "platform/ComboBox.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QLineEdit>

namespace platform {

class ComboBoxModel : public QAbstractListModel {
public:
    explicit ComboBoxModel(QObject* parent) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        if (r < 0 || r >= static_cast<int>(m_rows.size()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_rows[static_cast<size_t>(r)];
        return {};
    }
    void Load(const std::vector<ComboBox::Item>& items)
    {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(items.size());
        for (const auto& it : items)
            m_rows.push_back(it.sText);
        endResetModel();
    }

private:
    std::vector<QString> m_rows;
};

ComboBox::ComboBox(QWidget* parent, Style style) : Control(new QComboBox(parent)), m_style(style)
{
    m_view = static_cast<QComboBox*>(Widget());
    m_view->setEditable(style == DropDownCombo);
    m_view->setInsertPolicy(QComboBox::NoInsert);
    m_model = new ComboBoxModel(this);
    m_view->setModel(m_model);
    m_view->setCurrentIndex(-1);

    QObject::connect(m_view, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_bUpdatingView)
            return;
        if (i < 0 || i >= ListCount())
            return;
        m_iListIndex = i;
        const bool bTextChanged = m_sEditText != m_items[static_cast<size_t>(i)].sText;
        m_sEditText = m_items[static_cast<size_t>(i)].sText;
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
    return m_iListIndex >= 0 ? m_items[static_cast<size_t>(m_iListIndex)].sText : QString();
}

bool ComboBox::SetText(const QString& sText)
{
    if (m_style == DropDownCombo) {
        m_sEditText = sText;
        ShowSelection();
        emit Change();
        return true;
    }
    for (int i = 0; i < ListCount(); ++i) {
        if (m_items[static_cast<size_t>(i)].sText == sText) {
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
    return m_items[static_cast<size_t>(i)].sText;
}

void ComboBox::SetListIndex(int i)
{
    m_iListIndex = (i >= 0 && i < ListCount()) ? i : -1;
    if (m_iListIndex >= 0 && m_style == DropDownCombo)
        m_sEditText = m_items[static_cast<size_t>(m_iListIndex)].sText;
    ShowSelection();
    emit Click();
}

qint32 ComboBox::ItemData(int i) const
{
    if (i < 0 || i >= ListCount())
        return 0;
    return m_items[static_cast<size_t>(i)].lData;
}

void ComboBox::SetItemData(int i, qint32 lData)
{
    if (i >= 0 && i < ListCount())
        m_items[static_cast<size_t>(i)].lData = lData;
}

void ComboBox::AddItem(const QString& sItem, int iIndex)
{
    if (iIndex >= 0 && iIndex < ListCount()) {
        m_items.insert(m_items.begin() + iIndex, Item{sItem, 0});
        if (m_iListIndex >= iIndex)
            ++m_iListIndex;
    } else {
        m_items.push_back(Item{sItem, 0});
    }
    Touch();
}

void ComboBox::RemoveItem(int i)
{
    if (i < 0 || i >= ListCount())
        return;
    m_items.erase(m_items.begin() + i);
    if (m_iListIndex == i)
        m_iListIndex = -1;
    else if (m_iListIndex > i)
        --m_iListIndex;
    Touch();
}

void ComboBox::Clear()
{
    m_items.clear();
    m_iListIndex = -1;
    if (m_style == DropDownCombo)
        m_sEditText.clear();
    Touch();
}

void ComboBox::Touch()
{
    if (m_bFlushPending)
        return;
    m_bFlushPending = true;
    QMetaObject::invokeMethod(this, &ComboBox::Flush, Qt::QueuedConnection);
}

void ComboBox::Flush()
{
    m_bFlushPending = false;
    m_bUpdatingView = true;
    m_model->Load(m_items);
    m_bUpdatingView = false;
    ShowSelection();
}

void ComboBox::ShowSelection()
{
    if (m_bFlushPending)
        return; // the pending flush shows it
    m_bUpdatingView = true;
    m_view->setCurrentIndex(m_iListIndex);
    if (m_style == DropDownCombo)
        m_view->setEditText(m_sEditText);
    m_bUpdatingView = false;
}

} // namespace platform
