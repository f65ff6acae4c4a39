/*
 * Keeps one open flag that gates what the port emits: received bytes, line events and loss reach
 * listeners only while it is set. A refused Open leaves flag, device and open count as they were.
 */
#include "platform/FakeCommBackend.h"

namespace platform {

bool FakeCommBackend::Open(const QString& sDevice, const LineSettings& settings, QString* psError)
{
    if (!m_sFailOpen.isEmpty()) {
        if (psError)
            *psError = m_sFailOpen;
        m_sFailOpen.clear();
        return false;
    }
    m_bOpen = true;
    m_sDevice = sDevice;
    m_settings = settings;
    ++m_nOpens;
    return true;
}

WriteResult FakeCommBackend::Write(const QByteArray& bytes, QString* psError)
{
    if (!m_bOpen || !m_sFailWrites.isEmpty()) {
        if (psError)
            *psError = m_bOpen ? m_sFailWrites : QStringLiteral("Port is not open");
        return WriteResult::Failed;
    }
    m_written.append(bytes);
    return WriteResult::Written;
}

void FakeCommBackend::Feed(const QByteArray& bytes)
{
    if (m_bOpen)
        emit Received(bytes);
}

void FakeCommBackend::RaiseEvent(int iCode)
{
    if (m_bOpen)
        emit LineEvent(iCode);
}

void FakeCommBackend::Lose(const QString& sDescription)
{
    if (!m_bOpen)
        return;
    // Cleared before the signal, so a directly connected slot already sees the port closed and may
    // reopen it.
    m_bOpen = false;
    emit Lost(sDescription);
}

} // namespace platform
