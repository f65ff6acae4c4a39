#pragma once
// Text box over a QLineEdit, with the event model the window logic relies on:
// - setting Text raises Change before the setter returns (only when the text differs);
//   a user edit raises Change too; setting Text keeps the cursor's place (within the new
//   text), so a text the program sets while the user edits does not move the cursor;
// - KeyDown(key code, shift) comes first for every key; setting the key code to 0
//   swallows the key. The key codes and the shift mask are those of platform/KeyCodes.h.
// - KeyPress(character code) for keys that produce a character (and backspace 8,
//   enter 13, escape 27): 0 rejects it, another value replaces it.
// - Click after a mouse click has placed the cursor.
// MaxLength limits typing only; text set by the logic is kept whole.

#include "platform/Control.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QKeyEvent;

namespace platform {

class TextBox : public QObject, public Control {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);
    ~TextBox() override;

    QString Text() const { return m_sText; }
    void SetText(const QString& sText);
    int SelStart() const;
    void SetSelStart(int i);
    int SelLength() const;
    void SetSelLength(int n);
    QString SelText() const;
    int MaxLength() const { return m_iMaxLength; }
    // True while Change is raised by SetText, false for a change the user made.
    bool ChangeBySetText() const { return m_bRaisingSet; }
    void SetMaxLength(int n) { m_iMaxLength = n; }

    QLineEdit* View() const { return m_edit; }
    // When the user leaves the box, its text shows from the start (a device path's
    // beginning says more than its end).
    void ShowStartWhenLeft();
    // The box's tip shows its text under the tip text (ToolTipText keeps the tip alone).
    void ShowTextInTip();
    // The tip as it shows: the tip text, and the box's text beneath when ShowTextInTip.
    QString TipShown() const;
    // Pixels the box needs, frame and margins included, to show sText whole in its font.
    int WidthToShow(const QString& sText) const;

    std::function<void(int& iKeyCode, int iShift)> onKeyDown;
    std::function<void(int& iKeyAscii)> onKeyPress;

signals:
    void Change();
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QKeyEvent* e);
    void InsertTyped(QChar c);

    QLineEdit* m_edit;
    QString m_sText;
    int m_iMaxLength = 0;
    bool m_bSetting = false;
    bool m_bRaisingSet = false;
    bool m_bTextInTip = false;
};

} // namespace platform
