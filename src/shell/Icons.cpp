/*
 * Draws the program's icons in code, so no image files are needed. Callers ask for a toolbar image
 * by key or for the application icon; both hand a drawing function to Render, which runs it once
 * per pixel size and collects the results in one QIcon. The drawing functions work in units of a
 * 16 by 16 grid and know nothing of the final size. Nothing is cached: each call paints again.
 */
#include "shell/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace shell {

namespace {
// Each image is drawn on a 16-unit grid and rendered at 16, 24 and 32 pixels.
template <typename Draw>
QIcon Render(Draw draw)
{
    QIcon icon;
    for (int iSize : {16, 24, 32, 48}) {
        QPixmap pm(iSize, iSize);
        // A new pixmap starts with undefined content, so it is cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Pen widths scale too: at 48 pixels the factor is 3 and an outline of 0.8 becomes 2.4
        // pixels.
        p.scale(iSize / 16.0, iSize / 16.0);
        draw(p);
        icon.addPixmap(pm);
    }
    return icon;
}

// Points right; (x, y) is the top left corner of its box. Triangle(4, 2.5, 10, 11) has its tip at
// (14, 8).
QPainterPath Triangle(double x, double y, double w, double h)
{
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w, y + h / 2);
    path.lineTo(x, y + h);
    path.closeSubpath();
    return path;
}

const QColor kGreen(0x2e, 0x9e, 0x3f);
const QColor kRed(0xd0, 0x30, 0x30);
const QColor kBlue(0x2f, 0x6f, 0xc0);
const QColor kOutline(0x30, 0x30, 0x30);
} // namespace

// The key must match exactly, case included; any other key gives a null icon.
QIcon ToolbarIcon(const QString& sKey)
{
    if (sKey == QLatin1String("Start"))
        return Render([](QPainter& p) {
            p.setPen(QPen(kOutline, 0.8));
            p.setBrush(kGreen);
            p.drawPath(Triangle(4, 2.5, 10, 11));
        });
    if (sKey == QLatin1String("Stop"))
        return Render([](QPainter& p) {
            p.setPen(QPen(kOutline, 0.8));
            p.setBrush(QColor(0x50, 0x50, 0x50));
            p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.2, 1.2);
        });
    if (sKey == QLatin1String("Record"))
        return Render([](QPainter& p) {
            p.setPen(QPen(kOutline, 0.8));
            p.setBrush(kRed);
            p.drawEllipse(QRectF(3, 3, 10, 10));
        });
    if (sKey == QLatin1String("Playback"))
        return Render([](QPainter& p) {
            // A page with a play mark: a file played back in real time.
            p.setPen(QPen(kOutline, 0.8));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 1.5, 9, 13));
            p.setBrush(kBlue);
            p.drawPath(Triangle(7.5, 6, 7, 8));
        });
    if (sKey == QLatin1String("Playback Burst"))
        return Render([](QPainter& p) {
            // A page with a double play mark: a file played back as fast as possible.
            p.setPen(QPen(kOutline, 0.8));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 1.5, 8, 13));
            p.setBrush(QColor(0xe0, 0x8a, 0x10));
            p.drawPath(Triangle(5, 6, 5.5, 8));
            // Starts one unit before the first mark ends at 10.5, so it overlaps that tip.
            p.drawPath(Triangle(9.5, 6, 5.5, 8));
        });
    return {};
}

QIcon AppIcon()
{
    return Render([](QPainter& p) {
        // A mast with radio waves over a hull.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4e, 0x8c));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 4), QPointF(8, 11));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock:
        // this one runs from 30 to 150 degrees, centred on the top.
        p.drawArc(QRectF(5, 2, 6, 6), 30 * 16, 120 * 16);
        p.drawArc(QRectF(3, 0.5, 10, 10), 35 * 16, 110 * 16);
        QPainterPath hull;
        hull.moveTo(3.5, 11);
        hull.lineTo(12.5, 11);
        hull.lineTo(11, 13.5);
        hull.lineTo(5, 13.5);
        hull.closeSubpath();
        // Without this the white pen would widen the hull by its stroke.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(hull);
    });
}

} // namespace shell
