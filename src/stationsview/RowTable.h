#pragma once
// The look the tab's tables share: whole rows selected one at a time, read-only, one line a
// row of the font's height, no row numbers.

#include <QHeaderView>
#include <QTableView>

namespace stations {

inline void ShapeAsRowTable(QTableView* table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
}

} // namespace stations
