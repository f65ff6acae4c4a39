#pragma once
// When a view that follows a store is told of changes: at the next pass of the event loop,
// but at most four times a second, and not at all while the view is out of sight (then when
// it is shown). A live feed changes the logs and the target table dozens of times a second;
// repainting each time would cost far more than the changes themselves (a repaint of a
// shown table takes milliseconds, a message microseconds), and no reader follows more than
// a few updates a second.
//
// The owner calls Request() after a change and Sent() whenever it has brought its view up to
// date (also when it does so unasked, through an explicit flush).

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace platform {

class ViewPacer : public QObject {
public:
    // Least time between two updates, in milliseconds.
    static constexpr int kIntervalMs = 250;

    // flush brings the view up to date; view is watched for being shown. The owner of the
    // flush owns the pacer.
    ViewPacer(QWidget* view, std::function<void()> flush);

    // An update is owed: flush is called when one is due and the view is in sight.
    void Request();
    bool Pending() const { return m_bPending; }
    // The view is up to date.
    void Sent();

    // No view of this process is shown, ever (the headless service): views are not told of
    // changes at all, and their stores stay the only truth.
    static void SetUnseen(bool bUnseen);
    static bool Unseen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Due();

    QPointer<QWidget> m_view;
    std::function<void()> m_flush;
    QTimer m_timer;
    QElapsedTimer m_sinceSent;
    bool m_bPending = false;
};

} // namespace platform
