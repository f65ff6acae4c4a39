#pragma once
// Combo box: a store of items (text and a 32-bit item datum) with a selection and an
// edit text, shown through a QComboBox over a list model.
//
// Events as the window logic expects them: Click is raised when the selection is set,
// by the user or by the logic, before the setter returns; Change when the user edits
// the text of an editable combo.

#include "platform/ComboBoxItems.h"
#include "platform/Control.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QComboBox;

namespace platform {

class ComboBoxModel;

class ComboBox : public QObject, public Control {
    Q_OBJECT
public:
    enum Style { DropDownCombo = 0, DropDownList = 2 };
    ComboBox(QWidget* parent, Style style);
    ~ComboBox() override;

    Style ComboStyle() const { return m_style; }
    // Editable: the edit text. Pick-only: the selected item's text; setting it selects the
    // first item of that text (returns false and changes nothing when there is none).
    QString Text() const;
    bool SetText(const QString& sText);

    int ListCount() const { return m_items->Count(); }
    QString List(int i) const;
    int ListIndex() const { return m_iListIndex; }
    void SetListIndex(int i);
    qint32 ItemData(int i) const;
    void SetItemData(int i, qint32 lData);
    // Appends, or inserts before iIndex when it is a valid index; the item datum is lData.
    // A text the store cannot hold is not added.
    void AddItem(const QString& sItem, int iIndex = -1, qint32 lData = 0);
    void RemoveItem(int i);
    void Clear();

    // Hands the combo another store of its items, which it owns from then on; the list
    // is what the store holds, and no item is selected.
    void SetItems(std::unique_ptr<ComboBoxItems> items);
    // The store took item i by other means than AddItem: the selection and the view follow
    // as for AddItem(text, i).
    void ItemInserted(int i);

    QComboBox* View() const { return m_view; }
    // Brings the view up to date now, in sight or not.
    void Flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void Click();
    void Change();

private:
    void Touch();
    void FlushDue();
    void ViewChange(int iChange);
    void Reload();
    void ShowSelection();

    QComboBox* m_view;
    ComboBoxModel* m_model;
    Style m_style;
    std::unique_ptr<ComboBoxItems> m_items;
    // What the view has not been told yet: the items added (i) and removed (-1 - i) since,
    // in order, or that it must reload.
    std::vector<int> m_viewChanges;
    bool m_bViewReload = false;
    int m_iListIndex = -1;
    QString m_sEditText;
    // A flush is owed: queued, or waiting for the view to be shown.
    bool m_bFlushPending = false;
    bool m_bUpdatingView = false;
    friend class ComboBoxModel;
};

} // namespace platform
