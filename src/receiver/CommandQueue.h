#pragma once
// Commands to a receiver, sent one character at a time with a pause after each. The pause
// may run the event loop, so a command can be asked for while another is on the wire: it
// waits behind it, and two commands never interleave.

#include <QChar>
#include <QString>

#include <deque>
#include <functional>
#include <utility>

namespace receiver {

class CommandQueue {
public:
    // Writes one character to input port iPort; false: the write failed.
    using Write = std::function<bool(short iPort, QChar c)>;
    using Pause = std::function<void()>;

    // Queues sLine (a whole command) for port iPort. When no send is in progress, sends it
    // and every command queued meanwhile, in order, before returning: each character
    // through write, then pause. False when a write failed: the send ends there and the
    // commands waiting are dropped. A command queued during a send returns true at once.
    bool Send(short iPort, const QString& sLine, const Write& write, const Pause& pause);

    bool Sending() const { return m_bSending; }
    // Commands waiting behind the one being sent.
    std::size_t Waiting() const { return m_waiting.size(); }

private:
    std::deque<std::pair<short, QString>> m_waiting;
    bool m_bSending = false;
};

} // namespace receiver
