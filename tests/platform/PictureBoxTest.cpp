/*
 * Draws on a picture in twips and reads single pixels back in two ways: DrawnAt looks at the
 * stored drawing, ShownAt grabs the widget with its line controls on top. A point where the two
 * differ is covered by a line control. The fixture gives its tests a fresh grey picture of 3000 by
 * 1500 twips, in a host window that stays hidden until a test shows it.
 */
#include "platform/PictureBox.h"

#include "PrintQt.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using platform::LineShape;
using platform::PictureBox;
using platform::TwipsToPixels;

namespace {

// These differ from each other and from the black and white used below, so an exact match tells
// which paint a pixel came from.
const QColor kRed(255, 0, 0), kGreen(128, 255, 128), kBack(200, 200, 200);

// Colour of the drawing at a point given in twips.
QColor DrawnAt(const PictureBox& picture, double dX, double dY)
{
    const QImage image = picture.Image();
    // pixelColor counts the image's own pixels, not logical ones: with a ratio of 2, logical pixel
    // 100 is read at 200.
    const double dRatio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(TwipsToPixels(dX) * dRatio), static_cast<int>(TwipsToPixels(dY) * dRatio));
}

// Colour on screen (drawing plus line controls) at a point given in twips.
QColor ShownAt(const PictureBox& picture, double dX, double dY)
{
    const QImage shown = picture.Widget()->grab().toImage();
    const double dRatio = shown.devicePixelRatio();
    return shown.pixelColor(static_cast<int>(TwipsToPixels(dX) * dRatio), static_cast<int>(TwipsToPixels(dY) * dRatio));
}

class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(600, 400);
        picture.Move(0, 0, 3000, 1500);
        picture.SetBackColor(kBack);
    }
    // Declared before the picture so that it is destroyed after it. The other way round, the host
    // would delete its child, which is a member and not on the heap.
    QWidget host;
    PictureBox picture{&host};
};

TEST(PictureBoxOwnership, ParentOwnsThePictureAndThePictureItsSurface)
{
    auto* parent = new QWidget;
    // A QPointer turns null when its object is destroyed, so it can be asked after the delete.
    QPointer<PictureBox> owned = new PictureBox(parent);
    QPointer<QWidget> surface = owned->Container();
    delete parent;
    EXPECT_TRUE(owned.isNull());
    EXPECT_TRUE(surface.isNull());

    QWidget host;
    auto* picture = new PictureBox(&host);
    surface = picture->Container();
    delete picture;
    EXPECT_TRUE(surface.isNull());
}

TEST_F(PictureBoxTest, DrawingSurvivesHidingAndResizing)
{
    picture.Line(300, 600, 2700, 600, kRed);
    // The steps build on one another: each starts from the state the last one left. At a width of
    // 900 the point at 1500 lies outside the widget but is still read from the image, so narrowing
    // must not cut the drawing off.
    struct Case {
        const char* name;
        std::function<void(PictureBox&)> step;
    } cases[] = {
        {"drawn", [](PictureBox&) {}},
        {"picture hidden", [](PictureBox& p) { p.SetVisible(false); }},
        {"shown again", [](PictureBox& p) { p.SetVisible(true); }},
        {"window shown", [this](PictureBox&) { host.show(); }},
        {"wider", [](PictureBox& p) { p.SetWidth(6000); }},
        {"narrower than the line", [](PictureBox& p) { p.SetWidth(900); }},
        {"wide again", [](PictureBox& p) { p.SetWidth(4500); }},
        {"tab hidden", [this](PictureBox&) { host.hide(); }},
        {"resized while hidden", [](PictureBox& p) { p.Move(0, 0, 7000, 3000); }},
        {"tab shown", [this](PictureBox&) { host.show(); }},
    };
    for (const auto& c : cases) {
        c.step(picture);
        EXPECT_EQ(DrawnAt(picture, 1500, 600), kRed) << c.name;
        EXPECT_EQ(DrawnAt(picture, 1500, 900), kBack) << c.name;
        EXPECT_GE(picture.Image().width(), picture.Widget()->width()) << c.name;
        EXPECT_GE(picture.Image().height(), picture.Widget()->height()) << c.name;
    }
    // The grown area is background, ready to be drawn on.
    EXPECT_EQ(DrawnAt(picture, 6500, 2500), kBack);
    picture.Line(6500, 2500, 6800, 2500, kRed);
    EXPECT_EQ(DrawnAt(picture, 6600, 2500), kRed);
    EXPECT_EQ(ShownAt(picture, 1500, 600), kRed);
}

TEST_F(PictureBoxTest, BoxIsFilledAndOutlined)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
    } cases[] = {
        {"corners in order", 600, 300, 2400, 1200},
        {"corners reversed", 2400, 1200, 600, 300},
    };
    // Both orders of the corners must give the same box, with the outline on both corner points.
    // Cls comes first so that the second round cannot pass on what the first one left.
    for (const auto& c : cases) {
        picture.Cls();
        picture.SetFillColor(kGreen);
        picture.Box(c.x1, c.y1, c.x2, c.y2, Qt::black);
        EXPECT_EQ(DrawnAt(picture, 1500, 750), kGreen) << c.name;
        EXPECT_EQ(DrawnAt(picture, 600, 300), QColor(Qt::black)) << c.name;
        EXPECT_EQ(DrawnAt(picture, 2400, 1200), QColor(Qt::black)) << c.name;
        EXPECT_EQ(DrawnAt(picture, 1500, 300), QColor(Qt::black)) << c.name;
        EXPECT_EQ(DrawnAt(picture, 2400, 750), QColor(Qt::black)) << c.name;
        EXPECT_EQ(DrawnAt(picture, 300, 750), kBack) << c.name;
        EXPECT_EQ(DrawnAt(picture, 2700, 750), kBack) << c.name;
    }
    // Later drawing paints over earlier drawing.
    picture.SetFillColor(kRed);
    // The smaller box covers 1200 to 1800 across, so the point at 1500 changes while the one at
    // 900 keeps the first box's fill.
    picture.Box(1200, 600, 1800, 900, Qt::black);
    EXPECT_EQ(DrawnAt(picture, 1500, 750), kRed);
    EXPECT_EQ(DrawnAt(picture, 900, 750), kGreen);
}

TEST_F(PictureBoxTest, ClsAndBackColorClearTheDrawing)
{
    picture.Line(300, 600, 2700, 600, kRed);
    picture.Cls();
    EXPECT_EQ(DrawnAt(picture, 1500, 600), kBack);
    // Drawn again so that there is something for SetBackColor to clear.
    picture.Line(300, 600, 2700, 600, kRed);
    picture.SetBackColor(Qt::white);
    EXPECT_EQ(DrawnAt(picture, 1500, 600), QColor(Qt::white));
}

TEST_F(PictureBoxTest, LineControlsAreDrawnOnTop)
{
    LineShape* arrow = picture.AddLine(300, 300, 2700, 300, "Right");
    LineShape* plain = picture.AddLine(300, 900, 2700, 900);
    ASSERT_EQ(picture.Lines().size(), 2u);
    EXPECT_EQ(picture.Lines()[0].get(), arrow);
    EXPECT_EQ(arrow->Tag(), "Right");
    EXPECT_TRUE(plain->Tag().isEmpty());
    EXPECT_EQ(arrow->X1(), 300);
    EXPECT_EQ(arrow->Y2(), 300);
    EXPECT_EQ(arrow->BorderColor(), QColor(Qt::black));
    EXPECT_EQ(arrow->BorderWidth(), 1);
    EXPECT_EQ(arrow->BorderStyle(), LineShape::BorderSolid);
    EXPECT_TRUE(arrow->Visible());

    // Shown over the drawing, but not part of it.
    picture.SetFillColor(kGreen);
    // The box covers the whole picture, so another colour on screen can come only from a line
    // control.
    picture.Box(0, 0, 3000, 1500, kGreen);
    arrow->SetBorderColor(kRed);
    EXPECT_EQ(ShownAt(picture, 1500, 300), kRed);
    EXPECT_EQ(DrawnAt(picture, 1500, 300), kGreen);
    EXPECT_EQ(ShownAt(picture, 1500, 900), QColor(Qt::black));

    plain->SetVisible(false);
    EXPECT_EQ(ShownAt(picture, 1500, 900), kGreen);
    // The ends move one at a time, so the line slants in between and is looked at only when level
    // again. Its old place must show the drawing once more.
    arrow->SetY1(600);
    arrow->SetY2(600);
    EXPECT_EQ(ShownAt(picture, 1500, 600), kRed);
    EXPECT_EQ(ShownAt(picture, 1500, 300), kGreen);
}

TEST_F(PictureBoxTest, DrawingWhileHiddenShowsLater)
{
    picture.SetVisible(false);
    picture.SetFillColor(kGreen);
    picture.Box(600, 300, 2400, 1200, Qt::black);
    picture.SetVisible(true);
    host.show();
    EXPECT_EQ(ShownAt(picture, 1500, 750), kGreen);
    EXPECT_EQ(ShownAt(picture, 600, 750), QColor(Qt::black));
}

} // namespace
