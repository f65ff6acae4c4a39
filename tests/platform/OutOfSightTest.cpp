// Views on a page that is not shown (a tab behind another) follow their store only once
// the page is shown: a live feed then costs no view work for the tabs nobody looks at.
#include "platform/ComboBox.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/ViewPacer.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using platform::FlexGrid;

class OutOfSightTest : public ::testing::Test {
protected:
    OutOfSightTest()
    {
        window.resize(400, 300);
        page->resize(400, 300);
        window.show();
        page->hide();
    }
    QWidget window;
    QWidget* page = new QWidget(&window);
    platform::ListBox list{page, false};
    platform::FlexGrid grid{page};
};

TEST_F(OutOfSightTest, ListFollowsWhenItsPageIsShown)
{
    for (int i = 0; i < 5; ++i)
        list.AddItem(QString::number(i));
    list.RemoveItem(0);
    list.SetListIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(list.View()->model()->rowCount(), 0);

    page->show();
    ASSERT_EQ(list.View()->model()->rowCount(), 4);
    EXPECT_EQ(list.View()->model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(list.View()->currentIndex().row(), 3);

    // In sight: a quarter of a second after the last update at the latest.
    list.AddItem(QStringLiteral("5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.View()->model()->rowCount() == 5; }, 5000));
}

TEST_F(OutOfSightTest, GridFollowsWhenItsPageIsShown)
{
    QAbstractItemModel* model = grid.View()->model();
    grid.SetRedraw(false);
    grid.SetRows(4);
    grid.SetTextMatrix(3, 1, QStringLiteral("last"));
    grid.SetRedraw(true);
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 1);

    // Further changes with redraw on wait as well: the view is not told cell by cell
    // about a shape it has not seen yet.
    grid.SetTextMatrix(1, 1, QStringLiteral("first"));
    grid.RemoveItem(2);
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 1);

    page->show();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 1).data().toString(), "first");
    EXPECT_EQ(model->index(1, 1).data().toString(), "last");
}

TEST_F(OutOfSightTest, GridTellsOfTheChangedRowsInView)
{
    page->show();
    grid.Move(0, 0, 4000, 2000); // twips: a few rows in view
    grid.SetRows(200);
    grid.Flush();
    QAbstractItemModel* model = grid.View()->model();
    const int iBottom = grid.View()->rowAt(grid.View()->viewport()->height() - 1);
    ASSERT_GT(iBottom, 0);
    ASSERT_LT(iBottom, 100);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    grid.SetRedraw(false);
    grid.SetTextMatrix(150, 1, QStringLiteral("far below"));
    grid.SetRedraw(true);
    grid.Flush();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model->index(149, 1).data().toString(), "far below"); // read when scrolled to

    grid.SetRedraw(false);
    grid.SetTextMatrix(2, 1, QStringLiteral("in view"));
    grid.SetTextMatrix(150, 1, QStringLiteral("below again"));
    grid.SetRedraw(true);
    grid.Flush();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), iBottom);

    grid.SetRedraw(false);
    grid.RemoveItem(1); // every row from there on moves up
    grid.SetRows(grid.Rows() + 1);
    grid.SetRedraw(true);
    grid.Flush();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(model->index(0, 1).data().toString(), "in view");
}

TEST_F(OutOfSightTest, GridMergesTheRowsInViewAndMoreAsItScrolls)
{
    page->show();
    grid.Move(0, 0, 4000, 2000);
    grid.SetRows(200);
    grid.SetMergeCells(FlexGrid::MergeFree);
    grid.SetMergeCol(1, true);
    grid.SetRedraw(false);
    for (long r : {1L, 2L, 150L, 151L})
        grid.SetTextMatrix(r, 1, QStringLiteral("366000001"));
    grid.SetRedraw(true);
    grid.Flush();
    QTableView* view = grid.View();
    EXPECT_EQ(view->rowSpan(0, 1), 2);
    EXPECT_EQ(view->rowSpan(149, 1), 1); // out of view: not yet

    QApplication::processEvents(); // the view's own layout, as before any user action
    view->verticalScrollBar()->setValue(view->verticalHeader()->sectionPosition(148)); // as the user scrolls
    ASSERT_EQ(view->rowAt(0), 148);
    EXPECT_EQ(view->rowSpan(149, 1), 2);

    // Out of sight (the page hidden), every span is kept.
    page->hide();
    grid.SetRedraw(false);
    grid.SetTextMatrix(3, 1, QStringLiteral("366000001"));
    grid.SetRedraw(true);
    grid.Flush();
    EXPECT_EQ(view->rowSpan(0, 1), 3);
    EXPECT_EQ(view->rowSpan(149, 1), 2);
}

TEST_F(OutOfSightTest, FlushReachesTheViewWhateverIsShown)
{
    list.AddItem(QStringLiteral("line"));
    list.Flush();
    EXPECT_EQ(list.View()->model()->rowCount(), 1);
    grid.SetRedraw(false);
    grid.SetRows(3);
    grid.SetRedraw(true);
    grid.Flush();
    EXPECT_EQ(grid.View()->model()->rowCount(), 2);
}

// A process whose window is never shown (the headless service) tells no view of changes,
// though a window never shown otherwise follows its stores; an explicit flush still does.
TEST(Unseen, NoViewIsToldOfChanges)
{
    struct Seen {
        ~Seen() { platform::ViewPacer::SetUnseen(false); }
    } seen;
    platform::ViewPacer::SetUnseen(true);
    QWidget window;
    platform::ListBox list{&window, false};
    platform::FlexGrid grid{&window};
    platform::ComboBox combo{&window, platform::ComboBox::DropDownList};
    const int iGridRows = grid.View()->model()->rowCount();
    grid.SetRedraw(false);
    grid.SetRows(4);
    grid.SetRedraw(true);
    for (int i = 0; i < 3; ++i) {
        list.AddItem(QString::number(i));
        combo.AddItem(QString::number(i));
    }
    QTest::qWait(2 * platform::ViewPacer::kIntervalMs);
    EXPECT_EQ(list.View()->model()->rowCount(), 0);
    EXPECT_EQ(grid.View()->model()->rowCount(), iGridRows);
    EXPECT_EQ(combo.View()->count(), 0);
    EXPECT_EQ(list.ListCount(), 3);
    list.Flush();
    EXPECT_EQ(list.View()->model()->rowCount(), 3);
}

} // namespace
