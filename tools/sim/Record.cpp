/*
 * Turns simulated lines into bytes, either bare for the wire or with a local time stamp for a
 * record file.
 */
#include "sim/Record.h"

#include "core/Format.h"

namespace sim {

QByteArray WireBytes(const Line& line)
{
    if (!line.Sent())
        return QByteArray();
    QByteArray bytes = line.text;
    bytes.append(line.Ending());
    return bytes;
}

RecordWriter::RecordWriter(QIODevice& device, const QDateTime& dtStart) : m_device(device), m_dtStart(dtStart.toUTC())
{}

// The text is rebuilt only when the second changes; the reference returned shows the new text
// after that.
const QByteArray& RecordWriter::Stamp(std::int64_t iMs)
{
    // Rounds down below zero too, where plain division would round up: -1001 gives -2, -1000 gives
    // -1.
    const std::int64_t iSecond = iMs >= 0 ? iMs / 1000 : (iMs - 999) / 1000;
    if (iSecond != m_iStampSecond) {
        const QDateTime local = m_dtStart.addSecs(iSecond).toLocalTime();
        m_stamp = (core::FormatDate(local) + QChar(u' ') + core::FormatTime(local) + QChar(u' ')).toLatin1();
        m_iStampSecond = iSecond;
    }
    return m_stamp;
}

bool RecordWriter::Write(const Line& line)
{
    if (!line.Sent())
        return true;
    m_buffer = Stamp(line.iMs);
    m_buffer.append(line.text);
    m_buffer.append(line.Ending());
    return m_device.write(m_buffer) == m_buffer.size();
}

} // namespace sim
