#include "platform/ViewPacer.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {
bool g_bUnseen = false;
} // namespace

void ViewPacer::SetUnseen(bool bUnseen) { g_bUnseen = bUnseen; }
bool ViewPacer::Unseen() { return g_bUnseen; }

ViewPacer::ViewPacer(QWidget* view, std::function<void()> flush) : m_view(view), m_flush(std::move(flush))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ViewPacer::Due);
    m_view->installEventFilter(this);
}

void ViewPacer::Request()
{
    if (m_bPending)
        return;
    m_bPending = true;
    if (g_bUnseen)
        return;
    const qint64 msSince = m_sinceSent.isValid() ? m_sinceSent.elapsed() : kIntervalMs;
    m_timer.start(static_cast<int>(std::max<qint64>(0, kIntervalMs - msSince)));
}

void ViewPacer::Sent()
{
    m_bPending = false;
    m_timer.stop();
    m_sinceSent.start();
}

void ViewPacer::Due()
{
    // Out of sight (the window shown, the view not): the Show event sends it.
    if (m_bPending && m_view && (m_view->isVisible() || !m_view->window()->isVisible()))
        m_flush();
}

bool ViewPacer::eventFilter(QObject* watched, QEvent* event)
{
    // Makes up for an update that Due() held back while the view was hidden.
    if (watched == m_view && event->type() == QEvent::Show && m_bPending)
        m_flush();
    return false;
}

} // namespace platform
