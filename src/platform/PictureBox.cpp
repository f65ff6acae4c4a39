/*
 * Draws lines and boxes, given in twips, into a backing image and shows that image with the line
 * controls on top. Line and Box first make the image large enough, paint into it and then ask the
 * surface widget for a repaint; the surface's paint event comes back through Paint, which copies
 * the image and draws the line controls afresh. Line controls therefore never mark the image, and
 * a change to one needs only a repaint. The surface is held through a QPointer, since its parent
 * widget may delete it before the picture box goes.
 */
#include "platform/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

class PictureSurface : public QWidget {
public:
    // Only the pointer is stored: the box passes itself in while its Control base is being built,
    // before its own members exist.
    PictureSurface(QWidget* parent, PictureBox* picture) : QWidget(parent), m_picture(picture)
    {
        // Paint fills the whole rectangle, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_picture->Paint(this); }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_picture->EnsureImage(size());
    }

private:
    PictureBox* m_picture;
};

QPoint ToPixels(double dX, double dY) { return {TwipsToPixels(dX), TwipsToPixels(dY)}; }

Qt::PenStyle PenStyle(int iBorderStyle)
{
    switch (iBorderStyle) {
    case LineShape::BorderDash: return Qt::DashLine;
    case LineShape::BorderDot: return Qt::DotLine;
    case LineShape::BorderDashDot: return Qt::DashDotLine;
    case LineShape::BorderDashDotDot: return Qt::DashDotDotLine;
    // Solid and any unknown number end here; BorderTransparent would too, but Paint skips such
    // lines before asking.
    default: return Qt::SolidLine;
    }
}

} // namespace

// ---- LineShape -----------------------------------------------------------------

LineShape::LineShape(PictureBox* picture, double dX1, double dY1, double dX2, double dY2, const QString& sTag)
    : m_picture(picture), m_dX1(dX1), m_dY1(dY1), m_dX2(dX2), m_dY2(dY2), m_sTag(sTag)
{}

void LineShape::SetX1(double dX1)
{
    m_dX1 = dX1;
    Changed();
}
void LineShape::SetY1(double dY1)
{
    m_dY1 = dY1;
    Changed();
}
void LineShape::SetX2(double dX2)
{
    m_dX2 = dX2;
    Changed();
}
void LineShape::SetY2(double dY2)
{
    m_dY2 = dY2;
    Changed();
}

void LineShape::SetBorderColor(const QColor& color)
{
    m_borderColor = color;
    Changed();
}

void LineShape::SetBorderWidth(int iPixels)
{
    m_iBorderWidth = std::max(1, iPixels);
    Changed();
}

void LineShape::SetBorderStyle(int iStyle)
{
    m_iBorderStyle = iStyle;
    Changed();
}

void LineShape::SetVisible(bool bVisible)
{
    m_bVisible = bVisible;
    Changed();
}

void LineShape::Changed()
{
    if (m_picture)
        m_picture->LinesChanged();
}

// ---- PictureBox ----------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : QObject(parent), Control(new PictureSurface(parent, this))
{
    m_surface = Widget();
    // Needed before EnsureImage, which fills the new image with it.
    m_backColor = m_surface->palette().color(QPalette::Window);
    EnsureImage(m_surface->size());
}

PictureBox::~PictureBox()
{
    // Null when the parent widget has already deleted the surface; deleting it again would be a
    // double free.
    if (m_surface)
        delete m_surface.data();
}

void PictureBox::ApplyGeometry()
{
    // A hidden picture gets its resize event only when shown; the image grows now,
    // so drawing into it at its new size works at once.
    Control::ApplyGeometry();
    if (m_surface)
        EnsureImage(m_surface->size());
}

// Grows the image to cover the given size and never shrinks it. An empty size is ignored, so the
// image can stay null until the picture has one.
void PictureBox::EnsureImage(QSize logicalSize)
{
    if (logicalSize.isEmpty())
        return;
    // The ratio is fixed when the image is made; a later change of screen scales it.
    const qreal dRatio =
        m_image.isNull() ? (m_surface ? m_surface->devicePixelRatioF() : 1.0) : m_image.devicePixelRatio();
    // Rounded up so that a fractional ratio leaves no uncovered edge: 101 wide at 1.25 is 126.25,
    // so 127 pixels.
    const QSize need(static_cast<int>(std::ceil(logicalSize.width() * dRatio)),
                     static_cast<int>(std::ceil(logicalSize.height() * dRatio)));
    if (!m_image.isNull() && m_image.width() >= need.width() && m_image.height() >= need.height())
        return;
    // Each side keeps the larger of old and new: a 200 x 100 image that must cover 150 x 300
    // becomes 200 x 300, and nothing already drawn is cut off.
    QImage grown(need.expandedTo(m_image.size()), QImage::Format_RGB32);
    grown.setDevicePixelRatio(dRatio);
    grown.fill(m_backColor);
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), m_image);
    }
    m_image = std::move(grown);
}

void PictureBox::SetBackColor(const QColor& color)
{
    m_backColor = color;
    Cls();
}

void PictureBox::Cls()
{
    if (!m_image.isNull())
        m_image.fill(m_backColor);
    DrawingChanged();
}

void PictureBox::Line(double dX1, double dY1, double dX2, double dY2, const QColor& color)
{
    if (m_surface)
        EnsureImage(m_surface->size());
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setPen(QPen(color, m_iDrawWidth));
    painter.drawLine(ToPixels(dX1, dY1), ToPixels(dX2, dY2));
    painter.end();
    DrawingChanged();
}

void PictureBox::Box(double dX1, double dY1, double dX2, double dY2, const QColor& outline)
{
    if (m_surface)
        EnsureImage(m_surface->size());
    if (m_image.isNull())
        return;
    const QPoint p1 = ToPixels(dX1, dY1), p2 = ToPixels(dX2, dY2);
    const int iLeft = std::min(p1.x(), p2.x()), iRight = std::max(p1.x(), p2.x());
    const int iTop = std::min(p1.y(), p2.y()), iBottom = std::max(p1.y(), p2.y());
    QPainter painter(&m_image);
    // A QRect made from two points includes both: x from 10 to 20 fills 11 pixels, the same span
    // the outline below covers with a width of 10.
    painter.fillRect(QRect(QPoint(iLeft, iTop), QPoint(iRight, iBottom)), m_fillColor);
    painter.setPen(QPen(outline, m_iDrawWidth));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel outline of QRect(x, y, w, h) covers x..x+w, so both corners are drawn.
    painter.drawRect(QRect(iLeft, iTop, iRight - iLeft, iBottom - iTop));
    painter.end();
    DrawingChanged();
}

LineShape* PictureBox::AddLine(double dX1, double dY1, double dX2, double dY2, const QString& sTag)
{
    // Each line is allocated on its own, so the pointer handed out stays valid when the vector
    // grows.
    m_lines.push_back(std::make_unique<LineShape>(this, dX1, dY1, dX2, dY2, sTag));
    LinesChanged();
    return m_lines.back().get();
}

void PictureBox::Paint(QWidget* surface)
{
    QPainter painter(surface);
    painter.fillRect(surface->rect(), m_backColor);
    if (!m_image.isNull())
        painter.drawImage(QPoint(0, 0), m_image);
    for (const auto& line : m_lines) {
        if (!line->Visible() || line->BorderStyle() == LineShape::BorderTransparent)
            continue;
        painter.setPen(QPen(line->BorderColor(), line->BorderWidth(), PenStyle(line->BorderStyle())));
        painter.drawLine(ToPixels(line->X1(), line->Y1()), ToPixels(line->X2(), line->Y2()));
    }
}

void PictureBox::LinesChanged() { DrawingChanged(); }

void PictureBox::DrawingChanged()
{
    if (m_surface)
        m_surface->update();
}

} // namespace platform
