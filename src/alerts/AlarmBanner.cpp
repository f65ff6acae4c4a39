/*
 * Turns the alarm list's most urgent active alarm into a window title and a strip over the parent
 * widget. Neither follows the list by itself: the caller runs update and alarmTitle again after a
 * change. The button only emits acknowledgeAll and leaves the list untouched.
 */
#include "alerts/AlarmBanner.h"

#include "alerts/AlarmList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace alerts {

QString alarmTitle(const QString& sDesigned, const AlarmList& list)
{
    // Urgency decides, not age: an older distress is named before a newer safety message, while n
    // counts both.
    const Alarm* newest = list.mostUrgentActive();
    if (!newest)
        return sDesigned;
    const int n = list.activeCount();
    QString s = QStringLiteral("ALARM: ") + alarmLabel(*newest) + QStringLiteral(" active");
    if (n > 1)
        s += QStringLiteral(" (%1 active)").arg(n);
    return s + QStringLiteral(" - ") + sDesigned;
}

AlarmBanner::AlarmBanner(QWidget* parent, std::function<QRect()> area)
    : QWidget(parent), m_area(std::move(area)), m_label(new QLabel(this)),
      m_acknowledge(new QPushButton(QStringLiteral("Acknowledge"), this))
{
    setObjectName(QStringLiteral("alarmBanner"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#alarmBanner { background: #c00000; } #alarmBanner QLabel { color: white; "
                                 "font-weight: bold; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 2, 1);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_acknowledge);
    m_label->setTextFormat(Qt::PlainText);
    connect(m_acknowledge, &QPushButton::clicked, this, &AlarmBanner::acknowledgeAll);
    hide();
    if (parent)
        parent->installEventFilter(this);
}

bool AlarmBanner::eventFilter(QObject* watched, QEvent* event)
{
    // While hidden the position may go stale; update sets it again before showing.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden() && m_area)
        setGeometry(m_area());
    return QWidget::eventFilter(watched, event);
}

void AlarmBanner::update(const AlarmList& list)
{
    const Alarm* newest = list.mostUrgentActive();
    if (!newest) {
        hide();
        return;
    }
    // The count first, so that a narrow window cuts the text, not how many there are.
    const int n = list.activeCount();
    QString s = alarmLabel(*newest) + QStringLiteral(": ") + newest->text;
    // The text is appended after arg has run, so a %1 inside a message stays as it is.
    if (n > 1)
        s = QStringLiteral("%1 active \u00b7 ").arg(n) + s;
    m_label->setText(s);
    m_label->setToolTip(s);
    if (m_area)
        setGeometry(m_area());
    show();
    raise();
}

QString AlarmBanner::text() const { return m_label->text(); }

} // namespace alerts
