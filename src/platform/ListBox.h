#pragma once
// List box: a plain store of lines behind a list model and a QListView.
//
// The store is the truth; the view is told of changes when ViewPacer says (at most four
// times a second, not while out of sight), so a burst of appends costs store operations
// only.
// A selected line is data, not view state: it shows with the selection colours,
// and the user's clicks do not change it (the logs are read-only).

#include "platform/Control.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class QListView;

namespace platform {

class ListBoxModel;
class ViewPacer;

class ListBox : public QObject, public Control {
    Q_OBJECT
public:
    ListBox(QWidget* parent, bool bMultiSelect);
    ~ListBox() override;

    int ListCount() const { return static_cast<int>(m_items.size()); }
    QString List(int i) const;
    void AddItem(const QString& sItem);
    void RemoveItem(int i);
    void Clear();
    bool Selected(int i) const;
    void SetSelected(int i, bool bSelected);
    // The current line, scrolled into view; -1 = none.
    int ListIndex() const { return m_iListIndex; }
    void SetListIndex(int i);
    bool MultiSelect() const { return m_bMultiSelect; }

    void SetMonospace(bool bMonospace);
    QListView* View() const { return m_view; }
    // Sends pending changes to the view now (otherwise when ViewPacer says).
    void Flush();

private:
    struct Item {
        QString sText;
        bool bSelected = false;
    };
    void Touch();

    QListView* m_view;
    ListBoxModel* m_model;
    std::deque<Item> m_items;
    int m_iListIndex = -1;
    bool m_bMultiSelect;
    std::unique_ptr<ViewPacer> m_pacer;
    friend class ListBoxModel;
};

} // namespace platform
