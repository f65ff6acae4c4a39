#pragma once
// The items of a combo box in list order, each a text and a 32-bit item datum: the store a
// ComboBox reads and changes them through. A ComboBox keeps its own (texts as given) unless
// it is handed another one (ComboBox::SetItems), such as a list that holds numbers and makes
// their texts when asked.

#include <QString>
#include <QtGlobal>

namespace platform {

class ComboBoxItems {
public:
    virtual ~ComboBoxItems() = default;
    virtual int Count() const = 0;
    virtual QString Text(int i) const = 0; // 0 <= i < Count() for these four
    virtual qint32 Data(int i) const = 0;
    virtual void SetData(int i, qint32 lData) = 0;
    virtual void Remove(int i) = 0;
    // Takes an item before i (i == Count() appends); false, changing nothing, for a text
    // this store cannot hold.
    virtual bool Insert(int i, const QString& sText, qint32 lData) = 0;
    virtual void Clear() = 0;
};

} // namespace platform
