/*
 * Shows how well the receiver hears: a polar chart of the ranges by bearing, charts of traffic and
 * signal, and tables of the port counts, under a banner of alarms. A poll timer compares the
 * reception's revision and the current second with those last shown and asks the pacer for a
 * refresh when either differs. A paced refresh rebuilds the page in view and marks the others
 * stale; a stale page is rebuilt when its tab is opened. The charts keep the points they last drew
 * and leave the series alone when nothing changed. Resetting asks first if there is all-time
 * coverage to lose.
 */
#include "pictures/ReceptionView.h"

#include "pictures/PlotPainter.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ViewPacer.h"
#include "reception/Reception.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {
constexpr double kMargin = 18; // pixels around the outer ring for the bearing labels

// A round outer range for the longest range shown: 1, 2, 5 times a power of ten.
double RoundUp(double nm)
{
    // Nothing heard still gives 1, because paintEvent divides by the scale this returns.
    if (!(nm > 0))
        return 1;
    // For 37 nm the power is 10, and the steps 10 and 20 are too small, so the result is 50; 0.3
    // nm has the power 0.1 and gives 0.5. The 1e-9 slack keeps a value that rounding left just
    // above a step from jumping to the next one.
    const double power = std::pow(10.0, std::floor(std::log10(nm)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (nm <= step * power * (1 + 1e-9))
            return step * power;
    return 10 * power;
}

QChart* NewChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// The axis goes to the chart here, which then owns it. A series can be attached to it only after
// that, and only once the series itself is in the same chart.
QValueAxis* NewAxis(QChart* chart, const QString& title, Qt::Alignment where, double low, double high)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    axis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(axis, where);
    return axis;
}

// Time since lastMs, with "-" for a time that was never set. A clock put back gives 0 s rather
// than a negative age. There is no unit above minutes: 75 s reads "1 min 15 s" and two hours read
// "120 min 0 s".
QString Age(qint64 lastMs, qint64 nowMs)
{
    if (lastMs <= 0)
        return QStringLiteral("-");
    const qint64 s = std::max<qint64>(0, (nowMs - lastMs) / 1000);
    return s < 60 ? QStringLiteral("%1 s").arg(s) : QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

// The order is shared with RefreshPorts, which fills the rows by position: ten counts, then the
// two ages. A row added or moved here must be added or moved there too.
const char* const kPortRows[] = {"Lines received", "Accepted",       "Checksum errors", "Size errors",
                                 "Parity errors",  "Framing errors", "Overruns",        "Breaks",
                                 "Lines too long", "Device losses",  "Since last line", "Since last status report"};
} // namespace

// With this attribute Qt does not clear the widget, so paintEvent fills the whole rectangle before
// it draws anything else.
CoverageChart::CoverageChart(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QColor CoverageChart::AllTimeColour() { return QColor(170, 200, 235); }
QColor CoverageChart::LastHourColour() { return QColor(20, 80, 160); }

void CoverageChart::SetRanges(const reception::Coverage::Sectors& lastHour, const reception::Coverage::Sectors& allTime)
{
    // Called at each refresh of the page, so equal ranges return early and cost no repaint.
    if (lastHour == m_lastHour && allTime == m_allTime)
        return;
    m_lastHour = lastHour;
    m_allTime = allTime;
    double longest = 0;
    // Both sets share one scale, so the dark and light slices of a sector can be compared
    // directly.
    for (size_t s = 0; s < m_allTime.size(); ++s)
        longest = std::max({longest, m_allTime[s], m_lastHour[s]});
    m_scaleNm = RoundUp(longest);
    update();
}

void CoverageChart::SetEmptyText(const QString& text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    update();
}

// The text appears only while neither set has a range; one sector above 0 in either is enough to
// hide it.
QString CoverageChart::ShownEmptyText() const
{
    const auto none = [](const reception::Coverage::Sectors& r) {
        return std::all_of(r.begin(), r.end(), [](double nm) { return nm <= 0; });
    };
    return none(m_allTime) && none(m_lastHour) ? m_emptyText : QString();
}

// A missing own position is named before a reset, since without it no range can be heard whether
// or not there was a reset.
QString CoverageEmptyText(bool ownPosition, const QDateTime& resetAt)
{
    if (!ownPosition)
        return QStringLiteral("No ranges heard (they need the own position)");
    if (resetAt.isValid())
        return QStringLiteral("No ranges heard since the reset at ") + resetAt.toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("No ranges heard yet");
}

void CoverageChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), PlotColours::Background());
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = QRectF(rect()).center();
    // The floor of 10 pixels keeps the radius positive when the widget is smaller than its two
    // margins.
    const double radius = std::max(10.0, std::min(width(), height()) / 2.0 - kMargin);
    // A sector of bearings [10 s, 10 s + 10) as a pie slice: Qt's angles run
    // counter-clockwise from east, in sixteenths of a degree.
    auto sectors = [&](const reception::Coverage::Sectors& ranges, const QColor& colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int s = 0; s < reception::Coverage::kSectors; ++s) {
            // The radius is proportional to the range: with a 50 nm scale and a 200 pixel radius,
            // 25 nm reaches 100 pixels. The cap keeps a slice inside the outer ring.
            const double r = radius * std::min(1.0, ranges[static_cast<size_t>(s)] / m_scaleNm);
            if (r <= 0)
                continue;
            const QRectF slice(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            // The slice starts at its later bearing because Qt sweeps counter-clockwise: sector 0
            // starts at 80 degrees and sweeps 10 to end at 90, which is north, and so covers
            // bearings 0 to 10.
            p.drawPie(slice, static_cast<int>((90 - (10 * s + 10)) * 16), 10 * 16);
        }
    };
    // All time goes first so that the last hour lies on top of it; the light colour then shows
    // where the all-time range reaches farther. The rings and labels come after both, or the
    // slices would cover them.
    sectors(m_allTime, AllTimeColour());
    sectors(m_lastHour, LastHourColour());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(190, 190, 190), 1));
    for (int i = 1; i <= kRings; ++i)
        p.drawEllipse(centre, radius * i / kRings, radius * i / kRings);
    const QFontMetricsF metrics(font());
    p.setPen(QColor(90, 90, 90));
    for (int b = 0; b < 360; b += 30) {
        const double a = b * 3.14159265358979323846 / 180;
        // Bearings run clockwise from north and y grows downwards, hence sine for x and minus
        // cosine for y: 0 lands at the top, 90 at the right. The label's centre is halfway into
        // the margin.
        const QPointF at = centre + QPointF(std::sin(a), -std::cos(a)) * (radius + kMargin / 2);
        const QString text = QStringLiteral("%1").arg(b, 3, 10, QChar('0'));
        const double w = metrics.horizontalAdvance(text);
        p.drawText(QRectF(at.x() - w / 2, at.y() - metrics.height() / 2, w, metrics.height()), Qt::AlignCenter, text);
    }
    // Each ring's range just inside it, right of north, on a light ground so that the
    // sectors under it do not hide it; outermost first, and none over another.
    m_ringLabels.assign(kRings, QRectF());
    for (int i = kRings; i >= 1; --i) {
        const QString text = RangeText(m_scaleNm * i / kRings);
        const QRectF box(centre.x() + 3, centre.y() - radius * i / kRings + 1, metrics.horizontalAdvance(text) + 2,
                         metrics.height());
        // A label that is left out keeps its null rectangle, which intersects nothing and so
        // cannot block the rings further in.
        if (std::any_of(m_ringLabels.begin(), m_ringLabels.end(), [&](const QRectF& r) { return r.intersects(box); }))
            continue;
        m_ringLabels[static_cast<size_t>(i - 1)] = box;
        p.fillRect(box, QColor(255, 255, 255, 200));
        p.setPen(QColor(60, 60, 60));
        p.drawText(box, Qt::AlignCenter, text);
    }
    const QString empty = ShownEmptyText();
    if (!empty.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(rect()), Qt::AlignCenter, empty);
    }
    // The legend in the two bottom corners, which the disc leaves free.
    p.setPen(Qt::black);
    p.drawText(QRectF(rect()).adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("dark: last hour"));
    p.drawText(QRectF(rect()).adjusted(4, 2, -4, -2), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("light: all time"));
}

// Builds the pages and starts the polling. The series, charts and pages are made without a parent:
// each series passes to its chart, each chart to its view, and each page to the tab widget. The
// order matters at the end, where the pacer must exist before the first Refresh, which reports to
// it.
ReceptionTab::ReceptionTab(reception::Reception& reception, QWidget* parent)
    : QWidget(parent), m_reception(reception), m_banner(new QLabel(this)),
      m_reset(new QPushButton(QStringLiteral("Reset statistics"), this)), m_pages(new QTabWidget(this)),
      m_coverage(new CoverageChart), m_channelA(new QLineSeries), m_channelB(new QLineSeries),
      m_stations(new QLineSeries), m_signal(new QScatterSeries), m_ports(new QTableWidget), m_sources(new QTableWidget),
      m_poll(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(m_banner, 1);
    top->addWidget(m_reset);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    m_banner->setAutoFillBackground(true);
    m_banner->setMargin(2);

    m_pages->addTab(m_coverage, QStringLiteral("Coverage"));

    QChart* traffic = NewChart(QString());
    m_channelA->setName(QStringLiteral("Channel A"));
    m_channelB->setName(QStringLiteral("Channel B"));
    m_stations->setName(QStringLiteral("Stations"));
    for (QLineSeries* series : {m_channelA, m_channelB, m_stations})
        traffic->addSeries(series);
    QValueAxis* minutes = NewAxis(traffic, QStringLiteral("whole minutes before the minute of the latest message"),
                                  Qt::AlignBottom, -60, 0);
    // Seven ticks over 60 minutes put a label at every tenth minute.
    minutes->setTickCount(7);
    m_trafficY = NewAxis(traffic, QStringLiteral("per minute"), Qt::AlignLeft, 0, 10);
    for (QLineSeries* series : {m_channelA, m_channelB, m_stations}) {
        series->attachAxis(minutes);
        series->attachAxis(m_trafficY);
    }
    m_trafficView = new QChartView(traffic);
    m_pages->addTab(m_trafficView, QStringLiteral("Traffic"));

    QChart* signal = NewChart(QString());
    signal->legend()->hide();
    m_signal->setName(QStringLiteral("Messages"));
    m_signal->setMarkerSize(5);
    m_signal->setBorderColor(Qt::transparent);
    m_signal->setColor(QColor(20, 80, 160));
    signal->addSeries(m_signal);
    m_signalX = NewAxis(signal, QStringLiteral("range (nm)"), Qt::AlignBottom, 0, 10);
    m_signalY = NewAxis(signal, QStringLiteral("signal (dBm)"), Qt::AlignLeft, -120, -40);
    m_signal->attachAxis(m_signalX);
    m_signal->attachAxis(m_signalY);
    m_signalView = new QChartView(signal);
    m_pages->addTab(m_signalView, QStringLiteral("Signal"));

    m_ports->setColumnCount(2);
    m_ports->setRowCount(static_cast<int>(std::size(kPortRows)));
    m_ports->setHorizontalHeaderLabels({QStringLiteral("#1"), QStringLiteral("#2")});
    // Every cell gets its item here, because RefreshPorts writes to the items without testing for
    // null.
    for (int r = 0; r < m_ports->rowCount(); ++r) {
        m_ports->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromLatin1(kPortRows[r])));
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(Qt::ItemIsEnabled);
            m_ports->setItem(r, c, item);
        }
    }
    m_ports->verticalHeader()->setDefaultSectionSize(m_ports->fontMetrics().height() + 4);
    m_ports->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sources->setColumnCount(1);
    m_sources->setHorizontalHeaderLabels({QStringLiteral("Lines")});
    m_sources->verticalHeader()->setDefaultSectionSize(m_ports->fontMetrics().height() + 4);
    m_sources->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_sources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* ports = new QWidget;
    auto* portsRow = new QHBoxLayout(ports);
    portsRow->setContentsMargins(0, 0, 0, 0);
    portsRow->addWidget(m_ports, 2);
    portsRow->addWidget(m_sources, 1);
    // This page must stay the last one: RefreshPages finds it by its position, not through a
    // member.
    m_pages->addTab(ports, QStringLiteral("Ports"));

    connect(m_reset, &QPushButton::clicked, this, [this] { AskAndReset(); });
    m_pacer = std::make_unique<platform::ViewPacer>(this, [this] { RefreshPages(false); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // A page that was refreshed while in view and has not been marked since is left as it is.
        if (m_stalePages.count(m_pages->currentWidget()))
            RefreshPages(false);
    });
    m_poll->setInterval(platform::ViewPacer::kIntervalMs);
    connect(m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll->start();
    // Refresh does not touch the banner, so its first text is set here.
    ShowAlarms(m_reception.alarmTexts());
    Refresh();
}

ReceptionTab::~ReceptionTab() = default;

void ReceptionTab::ShowAlarms(const QStringList& alarms)
{
    QPalette palette = m_banner->palette();
    if (alarms.isEmpty()) {
        m_banner->setText(QStringLiteral("No alarms"));
        palette.setColor(QPalette::Window, QColor(215, 240, 215));
    } else {
        m_banner->setText(alarms.join(QStringLiteral("; ")));
        palette.setColor(QPalette::Window, QColor(255, 200, 200));
    }
    m_banner->setPalette(palette);
}

void ReceptionTab::AskAndReset()
{
    bool keepAllTime = false;
    const reception::Coverage::Sectors& allTime = m_reception.stats().coverage().AllTime();
    // With no all-time range there is nothing to lose, so the reset goes ahead without a question
    // and keepAllTime stays false.
    if (std::any_of(allTime.begin(), allTime.end(), [](double nm) { return nm > 0; })) {
        const QString kept = m_reception.memoryPath();
        const QString text =
            QStringLiteral("Reset statistics clears the counts and charts of this run, and also forgets the all-time "
                           "coverage (the greatest range heard in each direction")
            + (kept.isEmpty() ? QStringLiteral(" since the program started).")
                              : QStringLiteral(", kept in ") + kept + QStringLiteral(")."));
        const int answer = platform::AskBox(
            this, text,
            {QStringLiteral("Reset all"), QStringLiteral("Keep all-time coverage"), QStringLiteral("Cancel")});
        // The answers follow the order of the buttons: 0 resets all and 1 keeps the coverage. Any
        // other value, such as 2 for Cancel, changes nothing.
        if (answer != 0 && answer != 1)
            return;
        keepAllTime = answer == 1;
    }
    m_reception.ResetStatistics(keepAllTime);
    Refresh();
}

void ReceptionTab::Poll()
{
    // The times since the last line change every second without any count changing.
    const qint64 second = platform::Clock::Now().toMSecsSinceEpoch() / 1000;
    if (m_reception.revision() != m_shownRevision || second != m_shownSecond)
        m_pacer->Request();
}

void ReceptionTab::Refresh() { RefreshPages(true); }

// Rebuilds the page in view, or every page with bAll. The revision and second are noted first, as
// Poll compares against them.
void ReceptionTab::RefreshPages(bool bAll)
{
    m_shownRevision = m_reception.revision();
    m_shownSecond = platform::Clock::Now().toMSecsSinceEpoch() / 1000;
    const QWidget* shown = m_pages->currentWidget();
    // Besides answering, this keeps m_stalePages: a page about to be rebuilt leaves the set, a
    // page passed over enters it. It must therefore be asked once for each page in each refresh.
    const auto due = [&](const QWidget* page) {
        if (bAll || page == shown) {
            m_stalePages.erase(page);
            return true;
        }
        m_stalePages.insert(page);
        return false;
    };
    const reception::ReceptionStats& stats = m_reception.stats();
    // The coverage, traffic and signal pages count back from this time, while RefreshPorts takes
    // the clock.
    const qint64 now = stats.latestMs();
    if (due(m_coverage)) {
        m_coverage->SetRanges(stats.coverage().LastHour(now), stats.coverage().AllTime());
        // ownPosition is a callback that may be unset; the position then counts as known, so the
        // text does not blame it.
        m_coverage->SetEmptyText(
            CoverageEmptyText(m_reception.ownPosition ? m_reception.ownPosition() : true, m_reception.resetAt()));
    }
    if (due(m_trafficView))
        RefreshTraffic(now);
    if (due(m_signalView))
        RefreshSignal(now);
    if (due(m_pages->widget(m_pages->count() - 1)))
        RefreshPorts();
    m_pacer->Sent();
}

void ReceptionTab::RefreshTraffic(qint64 nowMs)
{
    // Minutes before the latest message's: the last whole one, which ends the list, at -1.
    QList<QPointF> a, b, s;
    int highest = 0;
    const std::vector<reception::Traffic::Minute> minutes = m_reception.stats().traffic().WholeMinutes(nowMs);
    for (const reception::Traffic::Minute& m : minutes) {
        // If the last whole minute is 500, it is drawn at -1 and minute 441 at -60, the left end
        // of the axis.
        const double x = static_cast<double>(m.minute - minutes.back().minute - 1);
        a.append(QPointF(x, m.channelA));
        b.append(QPointF(x, m.channelB));
        s.append(QPointF(x, m.stations));
        highest = std::max({highest, m.channelA, m.channelB, m.stations});
    }
    const QString title = minutes.empty() ? QStringLiteral("Each minute is drawn once it has ended") : QString();
    // Done before the early return below, which would otherwise skip the title when the lists are
    // empty and unchanged.
    if (title != m_trafficView->chart()->title())
        m_trafficView->chart()->setTitle(title);
    // Whole minutes change once a minute.
    if (m_bTrafficSet && a == m_trafficPoints[0] && b == m_trafficPoints[1] && s == m_trafficPoints[2])
        return;
    m_bTrafficSet = true;
    m_channelA->replace(a);
    m_channelB->replace(b);
    m_stations->replace(s);
    // At least 1, so that quiet minutes still leave the axis some height; applyNiceNumbers may
    // then adjust the range and ticks.
    m_trafficY->setRange(0, RoundUp(std::max(highest, 1)));
    m_trafficY->applyNiceNumbers();
    m_trafficPoints[0] = std::move(a);
    m_trafficPoints[1] = std::move(b);
    m_trafficPoints[2] = std::move(s);
}

void ReceptionTab::RefreshSignal(qint64 nowMs)
{
    QList<QPointF> points;
    double farthest = 0;
    // The axis spans at least -120 to -40 dBm, so it does not jump about with a few messages;
    // stronger or weaker ones widen it.
    double low = -120;
    double high = -40;
    for (const reception::SignalScatter::Point& p : m_reception.stats().signal().LastHour(nowMs)) {
        points.append(QPointF(p.rangeNm, p.dbm));
        farthest = std::max(farthest, p.rangeNm);
        low = std::min(low, p.dbm);
        high = std::max(high, p.dbm);
    }
    if (m_bSignalSet && points == m_signalPoints)
        return;
    m_bSignalSet = true;
    m_signal->replace(points);
    m_signalX->setRange(0, RoundUp(farthest));
    // Widened outwards to whole tens: a low of -123 gives -130 and a high of -37 gives -30.
    m_signalY->setRange(std::floor(low / 10) * 10, std::ceil(high / 10) * 10);
    m_signalPoints = std::move(points);
}

void ReceptionTab::RefreshPorts()
{
    const qint64 now = platform::Clock::Now().toMSecsSinceEpoch();
    for (int c = 0; c < 2; ++c) {
        const reception::PortCounts& n = m_reception.ports().at(c);
        const quint64 counts[] = {n.received,      n.accepted, n.checksumErrors, n.sizeErrors, n.parityErrors,
                                  n.framingErrors, n.overruns, n.breaks,         n.tooLong,    n.deviceLosses};
        int r = 0;
        for (quint64 v : counts)
            m_ports->item(r++, c)->setText(QString::number(v));
        m_ports->item(r++, c)->setText(Age(n.lastLineMs, now));
        m_ports->item(r++, c)->setText(Age(n.lastStatusMs, now));
    }
    const QMap<QString, quint64>& sources = m_reception.sourceLines();
    // Shrinking the table deletes the items of the rows cut off; added rows start without items,
    // which the loop then makes.
    m_sources->setRowCount(static_cast<int>(sources.size()));
    int r = 0;
    // The map runs in key order, so a new source can move those after it down a row. Name and
    // count are therefore both rewritten in each row, and the items already there are reused.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it, ++r) {
        QTableWidgetItem* name = m_sources->verticalHeaderItem(r);
        if (!name)
            m_sources->setVerticalHeaderItem(r, name = new QTableWidgetItem);
        name->setText(it.key());
        QTableWidgetItem* count = m_sources->item(r, 0);
        if (!count) {
            count = new QTableWidgetItem;
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            count->setFlags(Qt::ItemIsEnabled);
            m_sources->setItem(r, 0, count);
        }
        count->setText(QString::number(it.value()));
    }
}

} // namespace pictures
