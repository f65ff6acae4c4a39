#pragma once
// The view side of the grid control: shows a GridStore through a table model in a
// QTableView, and keeps the view up to date.
//
// Redraw: while Redraw() is false no change reaches the view and the model emits no
// signal at all; SetRedraw(true) then sends one update when ViewPacer says (the next pass
// of the event loop, at most four times a second, not while out of sight) or at Flush():
// a model reset when the number of rows or columns changed, otherwise one dataChanged
// over the changed rows (those in view when the view is shown), and re-applies sizes and
// merged spans. While the view is live (Redraw() true and no update owed) the store tells
// the adapter of each change and it is passed on at once (a cell write emits dataChanged
// for that cell); otherwise the store only records what changed.

#include "platform/GridStore.h"

#include <QFont>
#include <QPointer>
#include <QTableView>

#include <memory>
#include <vector>

namespace platform {

class GridModel;
class ViewPacer;

// QTableView with its geometry update reachable, so a new header height applies at once.
class FlexGridView : public QTableView {
public:
    using QTableView::QTableView;
    using QTableView::updateGeometries;
};

// Pixels of a column width or row height in twips; 0 for a hidden one.
int SectionPixels(double dTwips);

class GridViewAdapter : private GridListener {
public:
    // Sets view up to show store: headers, palette, delegate, model. Both outlive the
    // adapter, or the view is deleted first.
    GridViewAdapter(GridStore& store, FlexGridView* view);
    ~GridViewAdapter();
    GridViewAdapter(const GridViewAdapter&) = delete;
    GridViewAdapter& operator=(const GridViewAdapter&) = delete;

    bool Redraw() const { return m_bRedraw; }
    void SetRedraw(bool bRedraw);
    // Sends a pending update to the view now.
    void Flush();
    // The rows in view changed (scrolling, resizing): the merged spans follow them.
    void RowsInViewChanged();

private:
    friend class GridModel;

    void CellChanged(long lRow, long lCol, bool bSpans) override;
    void ColumnChanged(long lCol) override;
    void RowsChanged(long lFirst, long lLast) override;
    void RowCountChanged(long lOldRows, long lOldHeaderRows) override;
    void RowRemoved(long lRow) override;
    void ShapeChanged() override;
    void ColWidthChanged(long lCol) override;
    void RowHeightChanged(long lRow) override;
    void SpansChanged() override;
    void Cleared() override;

    bool Live() const;
    // Sets the store's listener to this while Live(): call after Redraw or the pacer changed.
    void FollowLive();
    bool ShapeStale() const;
    bool Stale() const { return m_store.Changes().Any() || m_bStaleLayout || ShapeStale(); }
    // Model rows iTop..iBottom are in view (none when iTop < 0); false when the view is
    // not shown, so every row counts.
    bool RowsInView(int& iTop, int& iBottom) const;
    void EmitStaleRows();
    void ResetView();
    void SyncView();
    void ApplyCol(long lCol);
    void ApplyRow(long lRow);
    void SyncColumns();
    void SyncRows();
    void SyncHeader();
    void SyncSpans();

    GridStore& m_store;
    FlexGridView* m_view;
    QPointer<QObject> m_viewAlive;
    std::unique_ptr<GridModel> m_model;
    bool m_bRedraw = true;
    // Says when a stale view is brought up to date; Pending() while an update is owed.
    std::unique_ptr<ViewPacer> m_pacer;
    // Layout owed to the view for its own reasons (scrolling, resizing) while not live.
    bool m_bStaleLayout = false;
    // What the view was last told: the model answers these while Redraw is off.
    int m_iViewRows = 0, m_iViewCols = 0, m_iViewHeaderRows = 0;
    std::vector<GridSpan> m_viewSpans;
    bool m_bViewSpansKnown = true; // false once the view may have moved spans itself
    QFont m_boldFont;
};

} // namespace platform
