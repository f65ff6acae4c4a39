// The text cell delegate against the style's own painting of the same cell: the text's ink
// where the style puts it (alignment, margins), cut inside its cell, in each cell's own font,
// from the texts it keeps.
#include "platform/TextCellDelegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

namespace {

constexpr int kHeight = 20;

// The box of the pixels darker than mid-grey.
QRect Ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Painted(const QStyledItemDelegate& delegate, const QModelIndex& index, int iWidth)
{
    QImage image(iWidth + 20, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(10, 0, iWidth, kHeight);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(option.rect);
    delegate.paint(&painter, option, index);
    return image;
}

TEST(TextCellDelegate, PaintsTheTextWhereTheStyleDoes)
{
    struct Case {
        const char* name;
        const char* text;
        Qt::Alignment align;
        int width;
        bool bold;
        int slack; // pixels; a cut text may end a glyph apart from the style's
    };
    const Case cases[] = {
        {"left", "SEA WIND", Qt::AlignLeft | Qt::AlignVCenter, 120, false, 1},
        {"right", "12.3", Qt::AlignRight | Qt::AlignVCenter, 120, false, 1},
        {"centred", "235009000", Qt::AlignHCenter | Qt::AlignVCenter, 120, false, 1},
        {"cut with an ellipsis", "NORTHERN LIGHTS OF THE PACIFIC", Qt::AlignLeft | Qt::AlignVCenter, 60, false, 4},
        {"cut, aligned right", "NORTHERN LIGHTS OF THE PACIFIC", Qt::AlignRight | Qt::AlignVCenter, 60, false, 4},
        {"the same text bold", "SEA WIND", Qt::AlignLeft | Qt::AlignVCenter, 120, true, 1},
        {"again, not bold", "SEA WIND", Qt::AlignLeft | Qt::AlignVCenter, 120, false, 1},
        {"the same cell, another text", "12.4", Qt::AlignRight | Qt::AlignVCenter, 120, false, 1},
    };
    QStandardItemModel model(1, 1);
    platform::TextCellDelegate delegate; // one for all cases: its kept texts must not mix
    QStyledItemDelegate style;
    for (const Case& c : cases) {
        model.setData(model.index(0, 0), QString::fromLatin1(c.text));
        model.setData(model.index(0, 0), QVariant::fromValue(c.align), Qt::TextAlignmentRole);
        QFont font;
        font.setBold(c.bold);
        model.setData(model.index(0, 0), font, Qt::FontRole);
        const QRect mine = Ink(Painted(delegate, model.index(0, 0), c.width));
        const QRect theirs = Ink(Painted(style, model.index(0, 0), c.width));
        ASSERT_FALSE(theirs.isEmpty()) << c.name;
        EXPECT_LE(std::abs(mine.left() - theirs.left()), c.slack) << c.name;
        EXPECT_LE(std::abs(mine.right() - theirs.right()), c.slack) << c.name;
        EXPECT_LE(std::abs(mine.top() - theirs.top()), 1) << c.name;
        EXPECT_LE(std::abs(mine.bottom() - theirs.bottom()), 1) << c.name;
        EXPECT_TRUE(QRect(10, 0, c.width, kHeight).contains(mine)) << c.name;
    }
}

} // namespace
