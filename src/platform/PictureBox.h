#pragma once
// Picture box: a surface with a persistent drawing and line controls on top.
//
// Line and Box draw into a backing image that keeps its content until it is drawn
// over or cleared by Cls: while the picture or its tab is hidden, and across
// resizes (a larger picture grows the image, keeping what is drawn and filling the
// new area with BackColor; a smaller one keeps the image, so nothing is lost when
// it grows again). Painting shows the backing image, then the visible line
// controls in the order they were added; labels placed in Container() lie above.
//
// Coordinates are twips (1/1440 inch) from the picture's top left, converted with
// TwipsToPixels; line widths are device-independent pixels, so on a high-DPI screen
// the image has the screen's pixel ratio and lines stay crisp.

#include "platform/Control.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

class PictureBox;

// A line control: a straight line between two points of its picture (twips).
class LineShape {
public:
    enum BorderStyles {
        BorderTransparent = 0,
        BorderSolid = 1,
        BorderDash = 2,
        BorderDot = 3,
        BorderDashDot = 4,
        BorderDashDotDot = 5
    };

    LineShape(PictureBox* picture, double dX1, double dY1, double dX2, double dY2, const QString& sTag);
    LineShape(const LineShape&) = delete;
    LineShape& operator=(const LineShape&) = delete;

    double X1() const { return m_dX1; }
    double Y1() const { return m_dY1; }
    double X2() const { return m_dX2; }
    double Y2() const { return m_dY2; }
    void SetX1(double dX1);
    void SetY1(double dY1);
    void SetX2(double dX2);
    void SetY2(double dY2);

    // Free text that the logic gives the line ("Right", "Bottom", …).
    QString Tag() const { return m_sTag; }
    void SetTag(const QString& sTag) { m_sTag = sTag; }

    QColor BorderColor() const { return m_borderColor; } // black at first
    void SetBorderColor(const QColor& color);
    int BorderWidth() const { return m_iBorderWidth; } // pixels, 1 at first
    void SetBorderWidth(int iPixels);
    int BorderStyle() const { return m_iBorderStyle; } // BorderStyles, solid at first
    void SetBorderStyle(int iStyle);
    bool Visible() const { return m_bVisible; }
    void SetVisible(bool bVisible);

private:
    void Changed();

    PictureBox* m_picture;
    double m_dX1, m_dY1, m_dX2, m_dY2;
    QString m_sTag;
    QColor m_borderColor = Qt::black;
    int m_iBorderWidth = 1;
    int m_iBorderStyle = BorderSolid;
    bool m_bVisible = true;
};

class PictureBox : public QObject, public Control {
    Q_OBJECT
public:
    // Creates the surface as a child of parent. Owned by parent unless deleted
    // first; the surface (and the labels placed in it) go with this object.
    explicit PictureBox(QWidget* parent);
    ~PictureBox() override;

    // Parent widget for controls placed inside the picture (their twips are
    // relative to the picture's top left).
    QWidget* Container() const { return Widget(); }

    // BackColor: the window background at first. Setting it clears the drawing to
    // the new colour, as a picture box does.
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    // Fill of Box; black at first.
    QColor FillColor() const { return m_fillColor; }
    void SetFillColor(const QColor& color) { m_fillColor = color; }
    // Colour of Line and Box without an explicit colour; black at first.
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& color) { m_foreColor = color; }
    // Pen width of Line and Box in pixels, at least 1; 1 at first.
    int DrawWidth() const { return m_iDrawWidth; }
    void SetDrawWidth(int iPixels) { m_iDrawWidth = std::max(1, iPixels); }

    // Clears the drawing to BackColor.
    void Cls();
    // A line from (dX1, dY1) to (dX2, dY2), both end points included.
    void Line(double dX1, double dY1, double dX2, double dY2, const QColor& color);
    void Line(double dX1, double dY1, double dX2, double dY2) { Line(dX1, dY1, dX2, dY2, m_foreColor); }
    // A rectangle between two opposite corners (in any order), filled solid with
    // FillColor and outlined in the given colour; both corners included.
    void Box(double dX1, double dY1, double dX2, double dY2, const QColor& outline);
    void Box(double dX1, double dY1, double dX2, double dY2) { Box(dX1, dY1, dX2, dY2, m_foreColor); }

    // The persistent drawing (without the line controls), at least the picture's
    // size in pixels times the pixel ratio; empty before the picture has a size.
    QImage Image() const { return m_image; }

    // Adds a line control drawn on top of the drawing; the picture owns it.
    LineShape* AddLine(double dX1, double dY1, double dX2, double dY2, const QString& sTag = {});
    const std::vector<std::unique_ptr<LineShape>>& Lines() const { return m_lines; }

    // Called by the surface: paint and resize.
    void Paint(QWidget* surface);
    void EnsureImage(QSize logicalSize);
    void LinesChanged();

protected:
    void ApplyGeometry() override;

private:
    void DrawingChanged();

    QImage m_image;
    QColor m_backColor, m_fillColor = Qt::black, m_foreColor = Qt::black;
    int m_iDrawWidth = 1;
    std::vector<std::unique_ptr<LineShape>> m_lines;
    QPointer<QWidget> m_surface;
};

} // namespace platform
