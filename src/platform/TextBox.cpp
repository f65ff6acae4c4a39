#include "platform/TextBox.h"

#include "platform/KeyCodes.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>

namespace platform {

TextBox::TextBox(QWidget* parent) : Control(new QLineEdit(parent))
{
    m_edit = static_cast<QLineEdit*>(Widget());
    m_edit->installEventFilter(this);
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& s) {
        // SetText raises Change itself, so its edits are skipped here.
        if (m_bSetting || s == m_sText)
            return;
        // Stored before the signal, so that a handler calling Text() reads the new text.
        m_sText = s;
        emit Change();
    });
}

TextBox::~TextBox() = default;

void TextBox::ShowStartWhenLeft()
{
    QObject::connect(m_edit, &QLineEdit::editingFinished, this, [this] { m_edit->setCursorPosition(0); });
}

void TextBox::ShowTextInTip() { m_bTextInTip = true; }

QString TextBox::TipShown() const
{
    const QString sTip = m_edit->toolTip();
    if (!m_bTextInTip || m_sText.isEmpty())
        return sTip;
    return sTip.isEmpty() ? m_sText : sTip + QChar('\n') + m_sText;
}

int TextBox::WidthToShow(const QString& sText) const
{
    // A line edit shows its text inside its frame, 2 pixels of margin each side, the text
    // margins and a pixel for the cursor after the last character; glyphs that reach
    // beyond their advance need room too.
    constexpr int kLineEditMargin = 2;
    const QFontMetrics fm(m_edit->font());
    const QMargins text = m_edit->textMargins();
    const int iText = fm.horizontalAdvance(sText) + 1 + std::max(0, -fm.minLeftBearing())
                      + std::max(0, -fm.minRightBearing()) + 2 * kLineEditMargin + text.left() + text.right();
    QStyleOptionFrame opt;
    opt.initFrom(m_edit);
    opt.lineWidth = m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, m_edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return m_edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(iText, fm.height()), m_edit).width();
}

void TextBox::SetText(const QString& sText)
{
    if (sText == m_sText)
        return;
    // Read before setText, which moves the cursor to the end.
    const int iPos = SelStart();
    m_sText = sText;
    m_bSetting = true;
    m_edit->setText(sText);
    // A cursor at 8 lands at 5 when the new text has 5 characters.
    m_edit->setCursorPosition(std::min(iPos, static_cast<int>(sText.size())));
    m_bSetting = false;
    m_bRaisingSet = true;
    emit Change();
    m_bRaisingSet = false;
}

int TextBox::SelStart() const
{
    // With a selection the cursor may stand at either end of it, so the start is asked for
    // instead.
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

void TextBox::SetSelStart(int i) { m_edit->setCursorPosition(std::clamp(i, 0, static_cast<int>(m_sText.size()))); }

int TextBox::SelLength() const
{
    return m_edit->hasSelectedText() ? static_cast<int>(m_edit->selectedText().size()) : 0;
}

void TextBox::SetSelLength(int n)
{
    const int iStart = SelStart();
    // At most the characters behind the start: from 3 in a text of 5, no more than 2.
    const int iLen = std::clamp(n, 0, static_cast<int>(m_sText.size()) - iStart);
    if (iLen <= 0)
        m_edit->setCursorPosition(iStart);
    else
        m_edit->setSelection(iStart, iLen);
}

QString TextBox::SelText() const { return m_edit->selectedText(); }

bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress)
            return HandleKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonRelease)
            emit Click();
        if (event->type() == QEvent::ToolTip && m_bTextInTip) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TipShown(), m_edit);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TextBox::HandleKey(QKeyEvent* e)
{
    int iCode = VbKeyCode(e->key(), e->text());
    if (onKeyDown && iCode != 0) {
        onKeyDown(iCode, VbShift(e->modifiers()));
        if (iCode == 0)
            return true;
    }
    // Character keys: printable text, backspace, enter, escape.
    int iAscii = 0;
    const QString t = e->text();
    if (e->key() == Qt::Key_Backspace)
        iAscii = kKeyBack;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        iAscii = kKeyReturn;
    else if (e->key() == Qt::Key_Escape)
        iAscii = kKeyEscape;
    else if (e->key() != Qt::Key_Delete && t.size() == 1 && t.at(0).isPrint())
        iAscii = t.at(0).unicode();
    if (iAscii == 0)
        return false;
    const int iTyped = iAscii;
    if (onKeyPress) {
        onKeyPress(iAscii);
        if (iAscii == 0)
            return true;
    }
    if (iAscii >= 32 && iAscii != 127) {
        if (m_iMaxLength > 0 && m_sText.size() - SelLength() >= m_iMaxLength)
            return true;
        if (iAscii != iTyped || m_iMaxLength > 0) {
            InsertTyped(QChar(iAscii));
            return true;
        }
    }
    return false;
}

void TextBox::InsertTyped(QChar c)
{
    m_edit->insert(QString(c)); // raises textChanged -> Change
}

} // namespace platform
