// The combo box's view shows its items in the store's order after each pass, whether it
// was told of a few added rows one by one or had to reload.
#include "platform/ComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
        int iAdded; // items added in one pass, each at a place in the middle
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
        combo.SetListIndex(combo.ListCount() - 2);
        combo.RemoveItem(0); // before the selection, which moves up
        combo.RemoveItem(combo.ListCount() - 1);
        combo.AddItem(QStringLiteral("99"), 0);
        ExpectViewShowsStore(combo);
        EXPECT_EQ(combo.View()->currentIndex(), combo.ListIndex());
        combo.Clear();
        ExpectViewShowsStore(combo);
    }
}

// A store of numbers whose texts are their decimals, made when asked; other texts it refuses.
class Numbers final : public platform::ComboBoxItems {
public:
    int Count() const override { return static_cast<int>(m_numbers.size()); }
    QString Text(int i) const override { return QString::number(m_numbers[static_cast<size_t>(i)].first); }
    qint32 Data(int i) const override { return m_numbers[static_cast<size_t>(i)].second; }
    void SetData(int i, qint32 lData) override { m_numbers[static_cast<size_t>(i)].second = lData; }
    void Remove(int i) override { m_numbers.erase(m_numbers.begin() + i); }
    bool Insert(int i, const QString& sText, qint32 lData) override
    {
        bool bNumber = false;
        const int n = sText.toInt(&bNumber);
        if (bNumber)
            m_numbers.insert(m_numbers.begin() + i, {n, lData});
        return bNumber;
    }
    void Clear() override { m_numbers.clear(); }
    std::vector<std::pair<int, qint32>> m_numbers;
};

// A store of its own: the combo reads it, a refused text adds nothing, and an item the
// store took by itself moves the selection and reaches the view as one added by AddItem.
TEST(ComboBoxView, ReadsAndFollowsAStoreOfItsOwn)
{
    QWidget page;
    ComboBox combo(&page, ComboBox::DropDownList);
    combo.AddItem(QStringLiteral("own"));
    auto store = std::make_unique<Numbers>();
    Numbers& numbers = *store;
    combo.SetItems(std::move(store));
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.AddItem(QStringLiteral("100"), -1, 7);
    combo.AddItem(QStringLiteral("abc"));
    combo.AddItem(QStringLiteral("300"));
    ASSERT_EQ(combo.ListCount(), 2) << "the store refused abc";
    EXPECT_EQ(combo.ItemData(0), 7);
    combo.SetListIndex(1);
    ExpectViewShowsStore(combo);

    numbers.m_numbers.insert(numbers.m_numbers.begin(), {50, 0});
    combo.ItemInserted(0);
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_EQ(combo.Text(), "300");
    numbers.m_numbers.push_back({400, 0});
    combo.ItemInserted(3);
    EXPECT_EQ(combo.ListIndex(), 2) << "an item after the selected one";
    ExpectViewShowsStore(combo);
    EXPECT_EQ(combo.List(0), "50");
    combo.SetItemData(3, 9);
    EXPECT_EQ(numbers.m_numbers[3].second, 9);
}

// On a page out of sight in a shown window the view is left as it was while stations come;
// shown, it is brought up to date at once, selection and edit text included.
TEST(ComboBoxView, OutOfSightCatchesUpWhenShown)
{
    QWidget window;
    auto* page = new QWidget(&window);
    ComboBox combo(page, ComboBox::DropDownCombo);
    combo.AddItem(QStringLiteral("100"));
    combo.SetText(QStringLiteral("100"));
    window.show();
    ExpectViewShowsStore(combo);
    page->hide();
    for (int i = 0; i < 40; ++i)
        combo.AddItem(QString::number(200 + i), i % 2 ? 0 : -1);
    combo.RemoveItem(3);
    combo.SetText(QStringLiteral("205"));
    QCoreApplication::processEvents();
    EXPECT_EQ(combo.View()->count(), 1) << "a hidden view is not told of each change";
    page->show();
    ExpectViewShowsStore(combo);
    EXPECT_EQ(combo.View()->lineEdit()->text(), "205");
}

} // namespace
