#pragma once
// The Plot tab: the plot of the stations around the own ship and, under it, a line about
// the selected station. A click selects a station (the selection the Stations tab shares),
// a tip names the station under the mouse, the wheel and the + and - keys change the
// scale. Repaints through the window's pacing: at most four times a second, never while
// hidden.

#include "pictures/PlotPainter.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace platform {
class ViewPacer;
}

namespace pictures {

// What the plot shows; the window's is the station store.
class PlotSource {
public:
    virtual ~PlotSource() = default;
    // Everything but the scale.
    virtual PlotScene Scene() const = 0;
    // The time the ages and stale marks are measured at (the store's time).
    virtual qint64 NowMs() const = 0;
    virtual void Select(std::uint32_t mmsi) = 0;
    // Changes whenever the picture may have changed.
    virtual quint64 Revision() const = 0;
};

class PlotView : public QWidget {
public:
    explicit PlotView(PlotSource& source, QWidget* parent = nullptr);

    // The scale in use: fitted to the stations until the user changes it.
    double ScaleNm() const;
    bool ScaleFitted() const { return m_fitted; }
    void StepScale(int steps);
    // The scale the user chose (nm to the outer ring); 0 while it is fitted.
    double ChosenScaleNm() const;
    // Holds the plot at a scale of the list (kPlotScalesNm); any other value, 0 among them,
    // fits it to the stations.
    void ChooseScale(double nm);

    QSize sizeHint() const override { return QSize(360, 240); }
    // Called after a click changed the selection.
    std::function<void()> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    PlotScene SceneToPaint() const;

    PlotSource& m_source;
    bool m_fitted = true;
    int m_scaleIndex = 0;   // when not fitted
    int m_wheelEighths = 0; // wheel turns not yet a whole step
};

class PlotTab : public QWidget {
public:
    explicit PlotTab(PlotSource& source, QWidget* parent = nullptr);
    ~PlotTab() override;

    PlotView& view() { return *m_view; }
    QLabel& line() { return *m_line; }
    // Brings the plot and the line up to date now.
    void Refresh();
    // Least time between two repaints that follow the store, in milliseconds: a repaint
    // draws every station, and a symbol moves a pixel in seconds at the plot's scales. A
    // selection repaints at once.
    static constexpr int kFollowMs = 1000;

private:
    void Poll();

    PlotSource& m_source;
    PlotView* m_view;
    QLabel* m_line;
    QTimer* m_poll;
    std::unique_ptr<platform::ViewPacer> m_pacer;
    quint64 m_shownRevision = ~quint64(0);
    QElapsedTimer m_sinceShown; // since the last Refresh
};

} // namespace pictures
