#pragma once
// List box: a plain store of lines behind a list model and a QListView.
//
// The store is the truth; the view is told of changes once per pass of the event
// loop, so a burst of appends inside one event costs store operations only, and not at
// all while the list is out of sight (on a tab not shown): then once when it is shown.
// A selected line is data, not view state: it shows with the selection colours,
// and the user's clicks do not change it (the logs are read-only).

#include "platform/Control.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <deque>

class QListView;

namespace platform {

class ListBoxModel;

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
    // Sends pending changes to the view now (otherwise done when the event loop runs).
    void Flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    bool m_bFlushPending = false;  // also while an update waits for the view to be shown
    friend class ListBoxModel;
};

} // namespace platform
