/*
 * Wraps Qt widgets as controls with a designed size in twips, some of which widen on screen to fit
 * their content. Check box and button turn Qt signals into their own Click. On each move the base
 * class first puts the widget back at its designed size, then the check box or label override
 * widens it if the caption needs more. Starting from the designed size keeps growth from building
 * up over repeated calls.
 */
#include "platform/BasicControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace platform {

CheckBox::CheckBox(QWidget* parent, const QString& sCaption) : Control(new QCheckBox(sCaption, parent))
{
    m_box = static_cast<QCheckBox*>(Widget());
    // m_bSetting is true while SetValue drives the box, so a change made by code raises one Click,
    // not two. The value is stored before the signal, so a handler reads the new one.
    QObject::connect(m_box, &QCheckBox::stateChanged, this, [this](int state) {
        if (m_bSetting)
            return;
        m_iValue = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
        emit Click();
    });
}

void CheckBox::ApplyGeometry()
{
    Control::ApplyGeometry();
    const int iNeed = m_box->text().isEmpty() ? 0 : m_box->sizeHint().width();
    if (iNeed > m_box->width() && m_box->width() > 0)
        m_box->resize(iNeed, m_box->height());
}

void CheckBox::SetValue(int iValue)
{
    if (iValue == m_iValue)
        return;
    m_iValue = iValue;
    m_bSetting = true;
    // Three-state mode stays on only while the value is 2; after 0 or 1 a user's click just
    // toggles between clear and checked.
    m_box->setTristate(iValue == 2);
    m_box->setCheckState(iValue == 1 ? Qt::Checked : iValue == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    m_bSetting = false;
    emit Click();
}

QString CheckBox::Caption() const { return m_box->text(); }
void CheckBox::SetCaption(const QString& s) { m_box->setText(s); }

namespace {
QString WithNewlines(QString s)
{
    // Pairs go first, so "a\r\nb\rc" becomes "a\nb\nc"; the other order would turn each pair into
    // two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}
} // namespace

Label::Label(QWidget* parent, const QString& sCaption) : Control(new QLabel(parent))
{
    m_label = static_cast<QLabel*>(Widget());
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetCaption(sCaption);
}

void Label::SetCaption(const QString& s)
{
    m_sCaption = s;
    m_label->setText(WithNewlines(s));
    ApplyGeometry();
}

void Label::ApplyGeometry()
{
    Control::ApplyGeometry();
    if (m_label->wordWrap() || m_label->frameShape() != QFrame::NoFrame || !m_label->pixmap().isNull())
        return;
    const int iNeed = m_label->sizeHint().width();
    QRect r = m_label->geometry();
    if (iNeed <= r.width() || r.width() == 0)
        return;
    // With left 10, width 50 and a need of 80, right alignment keeps the right edge at 59 and
    // moves left to -20. Centered with a need of 85, the extra 35 splits into 17 on the left and
    // 18 on the right.
    if (m_label->alignment() & Qt::AlignRight)
        r.setLeft(r.right() - iNeed + 1);
    else if (m_label->alignment() & Qt::AlignHCenter)
        r.adjust(-(iNeed - r.width()) / 2, 0, (iNeed - r.width() + 1) / 2, 0);
    else
        r.setWidth(iNeed);
    m_label->setGeometry(r);
}

void Label::SetAlignment(Alignment a)
{
    const Qt::Alignment h = a == RightJustify ? Qt::AlignRight : a == Center ? Qt::AlignHCenter : Qt::AlignLeft;
    m_label->setAlignment(h | Qt::AlignTop);
    ApplyGeometry();
}

void Label::SetBorder(bool bSingle)
{
    m_label->setFrameShape(bSingle ? QFrame::Box : QFrame::NoFrame);
    if (bSingle)
        m_label->setAlignment((m_label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void Label::SetWordWrap(bool b) { m_label->setWordWrap(b); }

Frame::Frame(QWidget* parent, const QString& sCaption, bool bBorder)
    : Control(bBorder ? static_cast<QWidget*>(new QGroupBox(sCaption, parent)) : new QWidget(parent)),
      m_sCaption(sCaption)
{}

void Frame::GrowToContents()
{
    // -1 means no child seen yet. With a leftmost child at 8 and the furthest right edge at 200,
    // the need is 208 pixels, or 3120 twips at 96 DPI. The frame never shrinks.
    int iLeft = -1;
    int iRight = 0;
    for (QWidget* child : Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = child->geometry();
        iLeft = iLeft < 0 ? r.left() : std::min(iLeft, r.left());
        iRight = std::max(iRight, r.right() + 1);
    }
    const double dNeed = PixelsToTwips(iRight + std::max(iLeft, 0));
    if (dNeed > Width())
        SetWidth(dNeed);
}

CommandButton::CommandButton(QWidget* parent, const QString& sCaption) : Control(new QPushButton(sCaption, parent))
{
    m_button = static_cast<QPushButton*>(Widget());
    // Push buttons in a QDialog are auto-default unless told otherwise, which would let Enter
    // press them.
    m_button->setAutoDefault(false);
    QObject::connect(m_button, &QPushButton::clicked, this, &CommandButton::Click);
}

QString CommandButton::Caption() const { return m_button->text(); }

QWidget* NewContainer(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(false);
    return w;
}

} // namespace platform
