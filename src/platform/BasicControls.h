#pragma once
// Check box, label, frame and command button.

#include "platform/Control.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QLabel;
class QGroupBox;
class QPushButton;

namespace platform {

// Check box. Value 0 clear, 1 checked, 2 grayed. Setting a different value raises
// Click before the setter returns, as a user's click does.
class CheckBox : public QObject, public Control {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, const QString& sCaption = {});
    int Value() const { return m_iValue; }
    void SetValue(int iValue);
    QString Caption() const;
    void SetCaption(const QString& s);
    QCheckBox* View() const { return m_box; }
signals:
    void Click();

protected:
    // A caption wider than the designed width is shown whole: the box grows to the right.
    // The designed geometry (what the logic reads) is unchanged.
    void ApplyGeometry() override;

private:
    QCheckBox* m_box;
    int m_iValue = 0;
    bool m_bSetting = false;
};

// Label. A carriage return in the caption starts a new line.
class Label : public Control {
public:
    enum Alignment { LeftJustify = 0, RightJustify = 1, Center = 2 };
    Label(QWidget* parent, const QString& sCaption = {});
    QString Caption() const { return m_sCaption; }
    void SetCaption(const QString& s);
    void SetAlignment(Alignment a);
    void SetBorder(bool bSingle);
    void SetWordWrap(bool b);
    QLabel* View() const { return m_label; }

protected:
    // A caption wider than the designed width is shown whole: the widget grows away from
    // its aligned edge. The designed geometry (what the logic reads) is unchanged.
    void ApplyGeometry() override;

private:
    QLabel* m_label;
    QString m_sCaption;
};

// Frame: a captioned group, or a borderless container.
class Frame : public Control {
public:
    Frame(QWidget* parent, const QString& sCaption, bool bBorder = true);
    QWidget* Container() const { return Widget(); }
    QString Caption() const { return m_sCaption; }
    // Widens the frame, when needed, so that every control in it shows whole with the
    // margin of the leftmost one on the right as well. Call once its controls are placed.
    void GrowToContents();

private:
    QString m_sCaption;
};

class CommandButton : public QObject, public Control {
    Q_OBJECT
public:
    CommandButton(QWidget* parent, const QString& sCaption);
    QString Caption() const;
    QPushButton* View() const { return m_button; }
signals:
    void Click();

private:
    QPushButton* m_button;
};

// A plain container widget whose children are placed in twips (a tab page, a form's client area).
QWidget* NewContainer(QWidget* parent);

} // namespace platform
