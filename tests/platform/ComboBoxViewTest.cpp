// The combo box's view shows its items in the store's order after each pass, whether it
// was told of a few added rows one by one or had to reload.
#include "platform/ComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using platform::ComboBox;

void ExpectViewShowsStore(const ComboBox& combo)
{
    QCoreApplication::processEvents();
    const QComboBox& view = *combo.View();
    ASSERT_EQ(view.count(), combo.ListCount());
    for (int i = 0; i < combo.ListCount(); ++i)
        ASSERT_EQ(view.itemText(i), combo.List(i)) << "item " << i;
    EXPECT_EQ(view.currentText(), combo.Text());
}

TEST(ComboBoxView, FollowsInsertsAndRemovals)
{
    struct Case {
        const char* name;
        int iAdded;  // items added in one pass, each at a place in the middle
    };
    const Case cases[] = {{"one", 1}, {"a few, told one by one", 5}, {"many, reloaded", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        ComboBox combo(&page, ComboBox::DropDownCombo);
        combo.AddItem(QStringLiteral("100"));
        combo.AddItem(QStringLiteral("900"));
        combo.SetText(QStringLiteral("900"));
        ExpectViewShowsStore(combo);
        for (int i = 0; i < c.iAdded; ++i)
            combo.AddItem(QString::number(101 + i), 1 + i / 2);
        ExpectViewShowsStore(combo);
        combo.RemoveItem(1);
        combo.AddItem(QStringLiteral("950"));
        ExpectViewShowsStore(combo);
        combo.Clear();
        ExpectViewShowsStore(combo);
    }
}

} // namespace
