#include "platform/TextBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>

namespace platform {

int VbKeyCode(int k, const QString& sText)
{
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k; // same codes, 48-57
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // same codes, 65-90
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    if (!sText.isEmpty())
        return sText.at(0).toUpper().unicode() & 0xFF;
    return 0;
}

int VbShift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

TextBox::TextBox(QWidget* parent) : Control(new QLineEdit(parent))
{
    m_edit = static_cast<QLineEdit*>(Widget());
    m_edit->installEventFilter(this);
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (m_bSetting || s == m_sText)
            return;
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
    const int iPos = SelStart();
    m_sText = sText;
    m_bSetting = true;
    m_edit->setText(sText);
    m_edit->setCursorPosition(std::min(iPos, static_cast<int>(sText.size())));
    m_bSetting = false;
    m_bRaisingSet = true;
    emit Change();
    m_bRaisingSet = false;
}

int TextBox::SelStart() const
{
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
        iAscii = 8;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        iAscii = 13;
    else if (e->key() == Qt::Key_Escape)
        iAscii = 27;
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
