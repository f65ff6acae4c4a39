#pragma once
// One line of a record file, without its line end (the file is 8-bit Latin-1, CR LF):
//
//   12/17/2006 22:54:44 $GPGLL,4916.45,N,12311.12,W,225444,A*31
//   ^ 1-10 mm/dd/yyyy  ^ 12-19 hh:nn:ss, 24-hour   ^ 21.. the sentence as received
//
// Blanks at 11 and 20; always "/" and ":" and month first, whatever the locale.

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace recording {

// The line for a sentence received at dtReceived (local time, to the second).
QString RecordLine(const QDateTime& dtReceived, QStringView sSentence);

// Reads the date and time in positions 1-19 as local time. False, dt unchanged, when the
// line is shorter or they are not exactly "mm/dd/yyyy hh:nn:ss" of a real calendar date
// and a time of day (hours 0-23, minutes and seconds 0-59). A wall-clock time that does
// not exist locally (skipped by a daylight-saving change) reads as the instant that many
// seconds after the day's noon minus twelve hours, so it stays in file order.
bool ParseRecordStamp(QStringView sLine, QDateTime& dt);

// The sentence: position 21 to the end, empty for a line of fewer than 21 characters.
// Read from the file's bytes, which are Latin-1.
inline QByteArrayView RecordSentence(QByteArrayView line)
{
    return line.size() > 20 ? line.sliced(20) : QByteArrayView();
}

} // namespace recording
