/*
 * Keeps the lines in a deque and shows them through a model that holds its own copy. Methods that
 * change lines or the current index alter the deque or index at once and then call Touch, which
 * asks the pacer for an update. The pacer's callback runs Flush, which reloads the whole model and
 * then puts the current line back. Text of a lazy line is built on first read, by List or by that
 * reload, so a line removed before either is never built.
 */
#include "platform/ListBox.h"

#include "platform/ViewPacer.h"

#include <QFontDatabase>
#include <QListView>
#include <QPalette>
#include <cstring>
#include <vector>

namespace platform {

// Snapshot of the store taken at each flush, so the view never sees a half-changed list.
class ListBoxModel : public QAbstractListModel {
public:
    explicit ListBoxModel(QObject* parent) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent) const override
    {
        // A flat list: only the invisible root has rows, and a valid parent, being a line, has
        // none.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        if (r < 0 || r >= static_cast<int>(m_rows.size()))
            return {};
        const auto& row = m_rows[static_cast<size_t>(r)];
        switch (role) {
        case Qt::DisplayRole: return row.first;
        case Qt::BackgroundRole:
            // Taken from the Active group whatever the window's state, so selected lines keep
            // their colours when the window loses focus.
            if (row.second)
                return m_palette.brush(QPalette::Active, QPalette::Highlight);
            return {};
        case Qt::ForegroundRole:
            if (row.second)
                return m_palette.brush(QPalette::Active, QPalette::HighlightedText);
            return {};
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    void Load(const std::deque<ListBox::Item>& items, const QPalette& palette)
    {
        // The reset makes the view drop its current index, which is why Flush sets it again after
        // loading.
        beginResetModel();
        m_palette = palette;
        m_rows.clear();
        m_rows.reserve(items.size());
        // Text() builds each lazy line still in the store, so the cost here is bounded by the
        // lines kept, not by those appended since the last flush.
        for (const auto& it : items)
            m_rows.emplace_back(it.Text(), it.bSelected);
        endResetModel();
    }

private:
    std::vector<std::pair<QString, bool>> m_rows;
    QPalette m_palette;
};

ListBox::ListBox(QWidget* parent, bool bMultiSelect) : Control(new QListView(parent)), m_bMultiSelect(bMultiSelect)
{
    m_view = static_cast<QListView*>(Widget());
    m_model = new ListBoxModel(this);
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformItemSizes(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pacer = std::make_unique<ViewPacer>(m_view, [this] { Flush(); });
}

ListBox::~ListBox() = default;

QString LazyLine::Joined(const LazyLine& line)
{
    QString s;
    s.reserve(static_cast<qsizetype>((line.sLatin1A ? std::strlen(line.sLatin1A) : 0) + line.sA.size()
                                     + (line.sLatin1B ? std::strlen(line.sLatin1B) : 0) + line.sB.size()));
    if (line.sLatin1A)
        s += QLatin1String(line.sLatin1A);
    s += line.sA;
    if (line.sLatin1B)
        s += QLatin1String(line.sLatin1B);
    s += line.sB;
    return s;
}

const QString& ListBox::Item::Text() const
{
    // Make doubles as the "not built yet" flag. Resetting lazy clears it, so the text is built
    // once, and releases the strings it held; the members are mutable because this happens on a
    // const read.
    if (lazy.Make) {
        sText = lazy.Make(lazy);
        lazy = LazyLine();
    }
    return sText;
}

QString ListBox::List(int i) const
{
    if (i < 0 || i >= ListCount())
        return {};
    return m_items[static_cast<size_t>(i)].Text();
}

void ListBox::AddItem(const QString& sItem)
{
    m_items.emplace_back(sItem);
    Touch();
}

void ListBox::AddItem(LazyLine&& line)
{
    m_items.emplace_back(std::move(line));
    Touch();
}

// Shared by both AppendLine overloads: a QString arrives as a const reference and is copied, a
// LazyLine is moved into the new item.
template <typename Line>
void ListBox::Append(Line&& line, bool bSelected, int iMost)
{
    // At most one line goes per append, so a list already longer than iMost + 1 keeps its length
    // instead of shrinking: with iMost 100, 150 lines stay 150.
    if (ListCount() > iMost)
        m_items.pop_front();
    m_items.emplace_back(std::forward<Line>(line));
    if (bSelected) {
        if (!m_bMultiSelect)
            for (auto& it : m_items)
                it.bSelected = false;
        m_items.back().bSelected = true;
    }
    // Overwriting the index also covers the line dropped at the front, so no shift is needed as in
    // RemoveItem.
    m_iListIndex = ListCount() - 1;
    Touch();
}

void ListBox::AppendLine(const QString& sLine, bool bSelected, int iMost) { Append(sLine, bSelected, iMost); }

void ListBox::AppendLine(LazyLine&& line, bool bSelected, int iMost) { Append(std::move(line), bSelected, iMost); }

void ListBox::RemoveItem(int i)
{
    if (i < 0 || i >= ListCount())
        return;
    if (i == 0)
        m_items.pop_front(); // the log's oldest line, once per line when full
    else
        m_items.erase(m_items.begin() + i);
    if (m_iListIndex >= ListCount())
        m_iListIndex = ListCount() - 1;
    else if (m_iListIndex > i)
        --m_iListIndex;
    Touch();
}

void ListBox::Clear()
{
    m_items.clear();
    m_iListIndex = -1;
    Touch();
}

bool ListBox::Selected(int i) const
{
    if (i < 0 || i >= ListCount())
        return false;
    return m_items[static_cast<size_t>(i)].bSelected;
}

void ListBox::SetSelected(int i, bool bSelected)
{
    if (i < 0 || i >= ListCount())
        return;
    // Only selecting clears the others; deselecting a line in single-select mode leaves the rest
    // alone.
    if (!m_bMultiSelect && bSelected)
        for (auto& it : m_items)
            it.bSelected = false;
    m_items[static_cast<size_t>(i)].bSelected = bSelected;
    Touch();
}

void ListBox::SetListIndex(int i)
{
    m_iListIndex = (i >= 0 && i < ListCount()) ? i : -1;
    Touch();
}

void ListBox::SetMonospace(bool bMonospace)
{
    // A default QFont carries no settings of its own, so the view returns to its inherited font.
    m_view->setFont(bMonospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont());
}

void ListBox::Touch() { m_pacer->Request(); }

void ListBox::Flush()
{
    m_pacer->Sent();
    m_model->Load(m_items, m_view->palette());
    // The index is valid in the model because Load has just copied the same store; at -1 the view
    // is left without a current line and is not scrolled.
    if (m_iListIndex >= 0) {
        const QModelIndex idx = m_model->index(m_iListIndex);
        m_view->setCurrentIndex(idx);
        m_view->scrollTo(idx);
    }
}

} // namespace platform
