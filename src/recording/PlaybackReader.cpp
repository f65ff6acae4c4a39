#include "recording/PlaybackReader.h"

#include "recording/RecordLine.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace recording {

namespace {
constexpr qsizetype kStampChars = 19; // "mm/dd/yyyy hh:nn:ss"

// The first iBytes bytes of a line as text: UTF-8 when the whole line is, with the
// continuation bytes of a character cut at iBytes; Latin-1 otherwise.
QString LineStart(QByteArrayView line, qsizetype iBytes)
{
    if (!line.isValidUtf8())
        return QString::fromLatin1(line.first(iBytes));
    while (iBytes < line.size() && (static_cast<unsigned char>(line[iBytes]) & 0xC0) == 0x80)
        ++iBytes;
    return QString::fromUtf8(line.first(iBytes));
}
} // namespace

bool PlaybackReader::Open(const QString& sPath, bool bNmea, QString* psError)
{
    return Open(QStringList{sPath}, bNmea, psError);
}

bool PlaybackReader::Open(const QStringList& paths, bool bNmea, QString* psError)
{
    Close();
    if (paths.isEmpty()) {
        if (psError)
            *psError = QStringLiteral("no file");
        return false;
    }
    m_rest = paths.mid(1);
    m_file.setFileName(paths.first());
    // Unbuffered: the reader keeps the one buffer, m_block.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (psError)
            *psError = m_file.errorString();
        return false;
    }
    m_bNmea = bNmea;
    m_iSize = m_file.isSequential() ? 0 : m_file.size();
    for (const QString& sPath : std::as_const(m_rest)) {
        const QFileInfo info(sPath);
        if (m_iSize > 0 && info.isFile())
            m_iSize += info.size();
        else
            m_iSize = 0; // a pipe among them: no share played can be told
    }
    m_iFilePos = 0;
    m_lLine = 0;
    m_iStampText = 0;
    m_dStamp = QDateTime(); // a line before the file's first stamp has none
    return true;
}

void PlaybackReader::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_rest.clear();
    m_bFailed = false;
    m_pNext = m_pEnd = nullptr;
}

qint64 PlaybackReader::Fill()
{
    if (m_bFailed)
        return -1;
    if (m_block.size() != kBlock)
        m_block.resize(kBlock);
    qint64 n = m_file.read(m_block.data(), kBlock);
    // Each file of a list ends on a whole line (a recording's do), so the next one simply
    // goes on where it ended.
    while (n == 0 && !m_rest.isEmpty()) {
        m_file.close();
        m_file.setFileName(m_rest.takeFirst());
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            n = -1;
            break;
        }
        n = m_file.read(m_block.data(), kBlock);
    }
    if (n < 0) {
        m_bFailed = true;
        m_pNext = m_pEnd = nullptr;
        return -1;
    }
    m_pNext = m_block.constData();
    m_pEnd = m_pNext + n;
    m_iFilePos += n;
    return n;
}

// A pipe or a terminal (a file given as /dev/stdin or <(...)) has no size to be at the end
// of: its end is a read that gives nothing, so the next block is read (waiting for it).
// A file is at its end when every byte its size counts was taken.
bool PlaybackReader::AtEnd()
{
    if (m_pNext != m_pEnd || m_bFailed)
        return false;
    if (!m_file.isSequential() && (!m_file.atEnd() || m_rest.isEmpty()))
        return m_file.atEnd();
    return Fill() == 0;
}

// At most iMax bytes of the line are kept; a longer line is read on to its end, so that the
// next read starts at the next line, and gives TooLong with its first iMax bytes. Error:
// the file could not be read (line incomplete).
PlaybackReader::LineRead PlaybackReader::ReadLine(qsizetype iMax, QByteArrayView& line)
{
    if (!m_carry.isEmpty())
        m_carry.resize(0); // keeps its room (constData is never null, nor the line it gives)
    bool bCarry = false;
    bool bTooLong = false;
    for (;;) {
        if (m_pNext == m_pEnd) {
            const qint64 n = Fill();
            if (n < 0)
                return LineRead::Error;
            if (n == 0) // the end of the file: a last line without a line end
                break;
        }
        const char* const p = m_pNext;
        const size_t iAvail = static_cast<size_t>(m_pEnd - p);
        // The first CR or LF: memchr for each, the CR only before the LF.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', iAvail));
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>((lf ? lf : m_pEnd) - p)));
        const char* const end = cr ? cr : (lf ? lf : m_pEnd);
        const qsizetype k = end - p;
        const qsizetype room = iMax - m_carry.size();
        bTooLong = bTooLong || k > room;
        if (end == m_pEnd) { // no line end in this block: the line goes on in the next
            m_carry.append(p, std::min(k, room));
            bCarry = true;
            m_pNext = m_pEnd;
            continue;
        }
        m_pNext = end + 1;
        if (bCarry)
            m_carry.append(p, std::min(k, room));
        if (*end == '\r') {
            if (m_pNext == m_pEnd) {
                // The LF of a CR LF may start the next block: the line is kept over the look.
                if (!bCarry)
                    m_carry.append(p, std::min(k, room));
                bCarry = true;
                const qint64 n = Fill();
                if (n < 0)
                    return LineRead::Error;
                if (n > 0 && *m_pNext == '\n')
                    ++m_pNext;
            } else if (*m_pNext == '\n') {
                ++m_pNext;
            }
        }
        line = bCarry ? QByteArrayView(m_carry.constData(), m_carry.size()) : QByteArrayView(p, std::min(k, iMax));
        return bTooLong ? LineRead::TooLong : LineRead::Line;
    }
    line = QByteArrayView(m_carry.constData(), m_carry.size());
    return bTooLong ? LineRead::TooLong : LineRead::Line;
}

PlaybackReader::Read PlaybackReader::Next()
{
    const qsizetype iMax = m_bNmea ? kLongestSentence : kRecordStampLength + kLongestSentence;
    for (;;) {
        if (AtEnd())
            return Read::End;
        QByteArrayView line;
        const LineRead read = ReadLine(iMax, line);
        if (read == LineRead::Error)
            return Read::Error;
        ++m_lLine;
        if (read == LineRead::TooLong) // rejected before anything looks at it
            return Read::TooLong;

        if (m_bNmea) {
            if (line.startsWith('#'))
                continue;
            m_sentence = line;
            return Read::Line;
        }

        // The file is Latin-1, so its bytes compare with the last stamp's as they are.
        const QByteArrayView stamp = line.first(std::min(line.size(), kStampChars));
        // The stamp text is empty (before the first stamp) or of 19 bytes.
        if (stamp.size() != m_iStampText
            || (m_iStampText == kStampChars && std::memcmp(stamp.data(), m_stampText, kStampChars) != 0)) {
            QDateTime dt;
            if (!ParseRecordStamp(QString::fromLatin1(stamp), dt)) {
                m_badStamp = LineStart(line, stamp.size());
                return Read::BadStamp;
            }
            std::memcpy(m_stampText, stamp.data(), size_t(stamp.size())); // 19 bytes, as parsed
            m_iStampText = stamp.size();
            m_dStamp = dt;
        }
        m_sentence = RecordSentence(line);
        return Read::Line;
    }
}

} // namespace recording
