#pragma once
// The reader of a playback file: record lines (see RecordLine.h) or plain NMEA lines, one
// at a time, in blocks of the file split in memory. It knows nothing of the window: what a
// line does is the caller's.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace recording {

class PlaybackReader {
public:
    // Longest sentence taken, as at a serial input (src/input/Intake.cpp): one of 1,024
    // characters or more is rejected with "<<Line Too Long>>".
    static constexpr qsizetype kLongestSentence = 1023;
    // A record line's sentence starts at position 21: date, blank, time, blank.
    static constexpr qsizetype kRecordStampLength = 20;
    // Bytes asked of the file at a time, a buffered QFile's chunk: a read from a pipe waits
    // for that much or the pipe's end.
    static constexpr qsizetype kBlock = 16384;

    enum class Read {
        Line,     // Sentence() and, for a record line, Stamp()
        TooLong,  // a line longer than the longest sentence (a record line: plus its stamp)
        End,      // the end of the file
        Error,    // the file could not be read (ErrorString())
        BadStamp, // a record line whose positions 1-19 are no date and time (StampText())
    };

    // Opens sPath; bNmea: the file holds plain NMEA lines, which carry no time stamp and
    // whose lines starting with '#' are passed over. False, with the reason in *psError,
    // when the file cannot be opened.
    bool Open(const QString& sPath, bool bNmea, QString* psError);
    // Several files read as one, in the order given (the days of a daily recording): the
    // next is opened when one ends; one that cannot be opened then is a read Error.
    bool Open(const QStringList& paths, bool bNmea, QString* psError);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    bool IsNmea() const { return m_bNmea; }
    // Size of the file (of all the files) in bytes, 0 for a pipe (no share played can be told), and the
    // bytes of it taken by the lines read so far.
    qint64 Size() const { return m_iSize; }
    qint64 Pos() const { return m_iFilePos - (m_pEnd - m_pNext); }
    // Number of the last line read (1 = first), whether it played or not.
    qint64 LineNumber() const { return m_lLine; }
    QString ErrorString() const { return m_file.errorString(); }

    // The next line. A line ends at LF, CR LF, or a CR alone (which ends a line at a serial
    // input too); a last line may have no line end. Memory stays bounded whatever the file
    // holds: NUL bytes, no line end for gigabytes.
    Read Next();

    // After Line: the sentence, Latin-1 bytes, valid until the next call of Next.
    QByteArrayView Sentence() const { return m_sentence; }
    // After Line from a record file: the line's time stamp, local time. Lines of the same
    // stamp text share one conversion. The stamp text is cleared at Open, the value is
    // kept: an empty line before the first stamp (its 0 characters match the empty text)
    // takes the value last read.
    const QDateTime& Stamp() const { return m_dStamp; }
    // After BadStamp: positions 1-19 of the line, or as many as it has. A line that is valid
    // UTF-8 (a comment written in a text editor) gives them as UTF-8, a character cut at
    // position 19 whole; any other line one character a byte, as Latin-1.
    const QString& StampText() const { return m_badStamp; }

private:
    enum class LineRead { Line, TooLong, Error };
    bool AtEnd();
    LineRead ReadLine(qsizetype iMax, QByteArrayView& line);
    // Reads the next block; its size, 0 at the end, -1 on a read error (kept).
    qint64 Fill();

    QFile m_file;
    QStringList m_rest; // the files still to read after m_file
    bool m_bNmea = false;
    bool m_bFailed = false;
    qint64 m_iSize = 0;
    qint64 m_iFilePos = 0; // bytes read from the file
    qint64 m_lLine = 0;
    QByteArray m_block; // the block being split: [m_pNext, m_pEnd) not yet taken
    const char* m_pNext = nullptr;
    const char* m_pEnd = nullptr;
    // A line begun in one block and ended in another, or kept over a look at the next
    // block; its room is kept from line to line.
    QByteArray m_carry;
    QByteArrayView m_sentence;
    char m_stampText[19] = {};
    qsizetype m_iStampText = 0;
    QDateTime m_dStamp;
    QString m_badStamp;
};

} // namespace recording
