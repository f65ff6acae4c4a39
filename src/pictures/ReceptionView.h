#pragma once
// The Reception tab: an alarm banner, the coverage polar chart (own painting), traffic and
// signal charts (Qt Charts), the per-port counts and a "Reset statistics" button.
// Repaints through the window's pacing: at most four times a second, never while hidden.

#include "reception/ReceptionStats.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QTabWidget;
class QTableWidget;
class QTimer;
class QValueAxis;

namespace platform {
class ViewPacer;
}

namespace reception {
class Reception;
}

namespace pictures {

// Greatest range per 10-degree sector, north up: the all-time ranges light, the last hour's
// dark over them; every ring labelled with its range.
class CoverageChart : public QWidget {
public:
    explicit CoverageChart(QWidget* parent = nullptr);
    void SetRanges(const reception::Coverage::Sectors& lastHour, const reception::Coverage::Sectors& allTime);
    // What the chart says while no range was heard.
    void SetEmptyText(const QString& text);
    // The text shown over the chart: empty while it has ranges.
    QString ShownEmptyText() const;
    // Where the last paint put the rings' labels, innermost first.
    const std::vector<QRectF>& RingLabels() const { return m_ringLabels; }
    static constexpr int kRings = 4;

    static QColor AllTimeColour();
    static QColor LastHourColour();
    // The outer ring's range for the ranges shown.
    double ScaleNm() const { return m_scaleNm; }

    QSize sizeHint() const override { return QSize(240, 240); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    reception::Coverage::Sectors m_lastHour{};
    reception::Coverage::Sectors m_allTime{};
    double m_scaleNm = 1;
    QString m_emptyText;
    std::vector<QRectF> m_ringLabels;
};

// What the coverage chart says while it has no range: without an own position no range
// can be measured; after a reset, that nothing came since.
QString CoverageEmptyText(bool ownPosition, const QDateTime& resetAt);

class ReceptionTab : public QWidget {
public:
    explicit ReceptionTab(reception::Reception& reception, QWidget* parent = nullptr);
    ~ReceptionTab() override;

    // Brings every part up to date now.
    void Refresh();
    // Brings the page in view up to date (all of them when bAll); a page left behind is
    // brought up to date when it is shown. Parts whose values did not change are left as
    // they are: a chart laid out again costs far more than comparing its points.
    void RefreshPages(bool bAll);
    // The banner's text; "No alarms" when all is well.
    void ShowAlarms(const QStringList& alarms);

    QLabel& banner() { return *m_banner; }
    QPushButton& resetButton() { return *m_reset; }
    CoverageChart& coverage() { return *m_coverage; }
    QTableWidget& portTable() { return *m_ports; }
    // Beside the port counts: lines per tag-block source, one row per source by name.
    QTableWidget& sourceTable() { return *m_sources; }
    QChartView& trafficView() { return *m_trafficView; }
    QChartView& signalView() { return *m_signalView; }
    QScatterSeries& signalSeries() { return *m_signal; }
    QTabWidget& pages() { return *m_pages; }
    QLineSeries& channelASeries() { return *m_channelA; }
    QLineSeries& stationsSeries() { return *m_stations; }

private:
    // "Reset statistics": asks first when it would forget the all-time coverage.
    void AskAndReset();
    void Poll();
    void RefreshTraffic(qint64 nowMs);
    void RefreshSignal(qint64 nowMs);
    void RefreshPorts();

    reception::Reception& m_reception;
    QLabel* m_banner;
    QPushButton* m_reset;
    QTabWidget* m_pages;
    CoverageChart* m_coverage;
    QChartView* m_trafficView;
    QLineSeries* m_channelA;
    QLineSeries* m_channelB;
    QLineSeries* m_stations;
    QValueAxis* m_trafficY;
    QChartView* m_signalView;
    QScatterSeries* m_signal;
    QValueAxis* m_signalX;
    QValueAxis* m_signalY;
    QTableWidget* m_ports;
    QTableWidget* m_sources;
    QTimer* m_poll;
    std::unique_ptr<platform::ViewPacer> m_pacer;
    std::set<const QWidget*> m_stalePages; // pages not brought up to date while out of view
    QList<QPointF> m_trafficPoints[3];     // channel A, B, stations, as last set
    QList<QPointF> m_signalPoints;         // as last set
    bool m_bTrafficSet = false;            // points and axes set at least once
    bool m_bSignalSet = false;
    quint64 m_shownRevision = ~quint64(0);
    qint64 m_shownSecond = -1;
};

} // namespace pictures
