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
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <deque>
#include <memory>
#include <utility>

class QListView;

namespace platform {

class ListBoxModel;
class ViewPacer;

// A line whose text is made when it is first read: a log that keeps its last hundred
// lines is handed thousands in a burst, and most of them are never read. Make builds the
// text from the other members, which hold what it needs (texts are shared, not copied).
struct LazyLine {
    QString (*Make)(const LazyLine& line) = nullptr;
    const char* sLatin1A = nullptr; // literals: Latin-1, never freed
    QString sA;
    const char* sLatin1B = nullptr;
    QString sB;
    QTime tTime; // a time of day: a plain number, copied without a call
    qint32 lA = 0;
    qint32 lB = 0;

    // sLatin1A, sA, sLatin1B and sB, in that order; the literals may be null.
    static QString Joined(const LazyLine& line);
};

class ListBox : public QObject, public Control {
    Q_OBJECT
public:
    ListBox(QWidget* parent, bool bMultiSelect);
    ~ListBox() override;

    int ListCount() const { return static_cast<int>(m_items.size()); }
    QString List(int i) const;
    void AddItem(const QString& sItem);
    void AddItem(LazyLine&& line);
    // A log's append in one step: the oldest line goes while the list holds more than
    // iMost, then the line goes in as the last, selected when bSelected, and becomes the
    // current line: as RemoveItem(0), AddItem, SetSelected and SetListIndex would do.
    void AppendLine(const QString& sLine, bool bSelected, int iMost);
    void AppendLine(LazyLine&& line, bool bSelected, int iMost);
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
        // Made in place in the list: a line appended moves its parts once.
        explicit Item(const QString& sLine) : sText(sLine) {}
        explicit Item(LazyLine&& line) : lazy(std::move(line)) {}
        mutable QString sText;
        mutable LazyLine lazy; // made into sText when first read
        bool bSelected = false;
        const QString& Text() const;
    };
    template <typename Line>
    void Append(Line&& line, bool bSelected, int iMost);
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
