/*
 * Sends queued commands in a loop run by the outermost Send, while calls made during a pause only
 * append.
 */
#include "receiver/CommandQueue.h"

namespace receiver {

bool CommandQueue::Send(short iPort, const QString& sLine, const Write& write, const Pause& pause)
{
    m_waiting.emplace_back(iPort, sLine);
    if (m_bSending)
        return true;
    m_bSending = true;
    while (!m_waiting.empty()) {
        // Copied, because pop_front destroys the entry before its characters are written.
        const auto [iCommandPort, sCommand] = m_waiting.front();
        m_waiting.pop_front();
        for (const QChar c : sCommand) {
            if (!write(iCommandPort, c)) {
                m_waiting.clear();
                m_bSending = false;
                return false;
            }
            pause();
        }
    }
    m_bSending = false;
    return true;
}

} // namespace receiver
