/*
 * Shows the plot in a widget and keeps it in step with a PlotSource. Painting, clicks and tips
 * each take a fresh scene with the scale already set, so a hit test uses the same geometry as the
 * drawing. The scale is either fitted to the ranges in that scene or held at an index that the
 * wheel, the keys or ChooseScale set. Around it, the tab polls the source's revision and asks its
 * pacer for a refresh, while a click refreshes at once.
 */
#include "pictures/PlotView.h"

#include "pictures/PlotScale.h"
#include "platform/ViewPacer.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pictures {

PlotView::PlotView(PlotSource& source, QWidget* parent) : QWidget(parent), m_source(source)
{
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(false);
    // Qt no longer clears the background before a paint, so each paint has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PlotScene PlotView::SceneToPaint() const
{
    PlotScene scene = m_source.Scene();
    if (m_fitted) {
        std::vector<double> ranges;
        ranges.reserve(scene.stations.size());
        // A station without both range and bearing has no mark on the plot, so it has no say in
        // the fit.
        for (const stations::Station* s : scene.stations)
            if (s->rangeNm && s->bearingDeg)
                ranges.push_back(*s->rangeNm);
        scene.scaleNm = pictures::ScaleNm(FitScaleIndex(std::move(ranges)));
    } else {
        scene.scaleNm = pictures::ScaleNm(m_scaleIndex);
    }
    return scene;
}

double PlotView::ScaleNm() const { return SceneToPaint().scaleNm; }

void PlotView::StepScale(int steps)
{
    if (m_fitted) {
        // Leaving the fit starts from the scale on screen: fitted at 10 nm, the loop stops at
        // index 4, and a step of -1 then gives 5 nm. ScaleNm() must be read while m_fitted is
        // still true, or it would return the old held scale.
        m_scaleIndex = ScaleIndexFor(0);
        const double now = ScaleNm();
        while (pictures::ScaleNm(m_scaleIndex) < now)
            ++m_scaleIndex;
        m_fitted = false;
    }
    m_scaleIndex = pictures::StepScale(m_scaleIndex, steps);
    update();
}

double PlotView::ChosenScaleNm() const { return m_fitted ? 0.0 : pictures::ScaleNm(m_scaleIndex); }

void PlotView::ChooseScale(double nm)
{
    // Fitted unless the loop finds a match, which is how 0 or a value no longer in the list ends
    // up fitted.
    m_fitted = true;
    for (size_t i = 0; i < kPlotScalesNm.size(); ++i)
        if (std::fabs(kPlotScalesNm[i] - nm) < 1e-9) {
            m_fitted = false;
            m_scaleIndex = static_cast<int>(i);
        }
    update();
}

void PlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PlotPainter::Paint(painter, QRectF(rect()), SceneToPaint());
}

void PlotView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    m_source.Select(PlotPainter::StationAt(QRectF(rect()), SceneToPaint(), event->position()));
    update();
    if (onSelect)
        onSelect();
}

void PlotView::wheelEvent(QWheelEvent* event)
{
    // One step per notch (120 eighths of a degree); turning away from you zooms in.
    m_wheelEighths += event->angleDelta().y();
    // Division truncates towards zero, so the remainder keeps its sign: -150 is one notch back
    // with -30 left for the next event.
    const int notches = m_wheelEighths / 120;
    if (notches != 0) {
        m_wheelEighths -= notches * 120;
        StepScale(-notches);
    }
    event->accept();
}

void PlotView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: StepScale(-1); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: StepScale(1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

bool PlotView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const PlotScene scene = SceneToPaint();
        const std::uint32_t mmsi = PlotPainter::StationAt(QRectF(rect()), scene, help->pos());
        const auto it = std::find_if(scene.stations.begin(), scene.stations.end(),
                                     [mmsi](const stations::Station* s) { return s->mmsi == mmsi; });
        // StationAt gives 0 for no station, so 0 must not be looked up as an MMSI.
        if (mmsi != 0 && it != scene.stations.end())
            QToolTip::showText(help->globalPos(), StationSummary(**it, m_source.NowMs()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

PlotTab::PlotTab(PlotSource& source, QWidget* parent)
    : QWidget(parent), m_source(source), m_view(new PlotView(source, this)), m_line(new QLabel(this)),
      m_poll(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_line);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Must exist before the Refresh() below, which calls m_pacer->Sent().
    m_pacer = std::make_unique<platform::ViewPacer>(m_view, [this] { Refresh(); });
    m_view->onSelect = [this] { Refresh(); };
    // The store is polled, not heard: its revision says when a repaint is owed.
    m_poll->setInterval(platform::ViewPacer::kIntervalMs);
    connect(m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll->start();
    Refresh();
}

// Defined here because the header only declares ViewPacer, and the unique_ptr needs the whole type
// to delete it.
PlotTab::~PlotTab() = default;

void PlotTab::Poll()
{
    // A change seen too early is not lost: m_shownRevision stays behind until Refresh, so a later
    // poll finds it again.
    if (m_source.Revision() != m_shownRevision && (!m_sinceShown.isValid() || m_sinceShown.elapsed() >= kFollowMs))
        m_pacer->Request();
}

void PlotTab::Refresh()
{
    m_shownRevision = m_source.Revision();
    m_sinceShown.start();
    const PlotScene scene = m_source.Scene();
    QString text = QStringLiteral("No station selected");
    for (const stations::Station* s : scene.stations)
        if (s->mmsi == scene.selected && scene.selected != 0) {
            text = StationSummary(*s, m_source.NowMs());
            break;
        }
    m_line->setText(text);
    m_view->update();
    m_pacer->Sent();
}

} // namespace pictures
