#include "platform/TextCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace platform {

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        const int iMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = opt.rect.adjusted(iMargin, 0, -iMargin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        painter->setFont(opt.font);
        painter->setClipRect(area, Qt::IntersectClip);
        const QStaticText& text = LaidOut(opt.text, opt.font, opt.fontMetrics, area.width());
        const QSizeF size = text.size();
        const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        const double x = (align & Qt::AlignRight)     ? area.right() + 1 - size.width()
                         : (align & Qt::AlignHCenter) ? area.left() + (area.width() - size.width()) / 2
                                                      : area.left();
        const double y = (align & Qt::AlignTop)      ? area.top()
                         : (align & Qt::AlignBottom) ? area.bottom() + 1 - size.height()
                                                     : area.top() + (area.height() - size.height()) / 2;
        painter->drawStaticText(QPointF(x, y), text);
        painter->restore();
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            opt.palette.color((opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
                              (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

const QStaticText& TextCellDelegate::LaidOut(const QString& sText, const QFont& font, const QFontMetrics& metrics,
                                             int iWidth) const
{
    auto texts = m_fonts.begin();
    while (texts != m_fonts.end() && texts->font != font)
        ++texts;
    if (texts == m_fonts.end()) {
        if (m_fonts.size() >= kFontsKept)
            m_fonts.clear();
        m_fonts.push_back(Texts{font, {}});
        texts = m_fonts.end() - 1;
    }
    const QStaticText& whole = Kept(*texts, sText);
    if (std::ceil(whole.size().width()) <= iWidth)
        return whole;
    const QString sKey = sText + QChar(0) + QString::number(iWidth);
    if (const auto it = texts->laidOut.constFind(sKey); it != texts->laidOut.constEnd())
        return *it;
    const QStaticText cut = Kept(*texts, metrics.elidedText(sText, Qt::ElideRight, iWidth));
    return *texts->laidOut.insert(sKey, cut);
}

const QStaticText& TextCellDelegate::Kept(Texts& texts, const QString& sText)
{
    if (const auto it = texts.laidOut.constFind(sText); it != texts.laidOut.constEnd())
        return *it;
    if (texts.laidOut.size() >= kTextsKept)
        texts.laidOut.clear();
    QStaticText text(sText);
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare(QTransform(), texts.font);
    return *texts.laidOut.insert(sText, text);
}

} // namespace platform
