#pragma once
// An item delegate for cells of plain text, painted as the style paints a plain item (its
// panel, the text within the focus margins, cut with an ellipsis, the focus frame) but with
// each text laid out once and kept (QStaticText). Laying every text out again at each
// repaint was most of what a repaint of a table cost; the texts of a table repeat (numbers,
// names) and a change repaints a few cells.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <vector>

namespace platform {

class TextCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Texts {
        QFont font;
        QHash<QString, QStaticText> laidOut; // by text, and cut texts by text, NUL and width
    };
    // The text laid out in font, cut with an ellipsis to iWidth pixels.
    const QStaticText& LaidOut(const QString& sText, const QFont& font, const QFontMetrics& metrics, int iWidth) const;
    static const QStaticText& Kept(Texts& texts, const QString& sText);

    // Bounds: a table shows a few thousand distinct texts at most, in one or two fonts.
    static constexpr int kTextsKept = 8192;
    static constexpr std::size_t kFontsKept = 4;
    mutable std::vector<Texts> m_fonts;
};

} // namespace platform
