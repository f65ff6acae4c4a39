#pragma once
// The record file's writer: one thread of its own, so that a slow disk (a sync of tens of
// milliseconds on an SD card or a USB stick) never holds up the user-interface thread.
//
// Contract:
// - Append is called on one thread (the user interface's) and never waits for the disk:
//   it queues the line, or refuses it when the queue holds Capacity lines already or the
//   writer has stopped. A refused line and every later one are never written; every line
//   accepted before is.
// - Lines reach the sink in the order given, each whole or not at all (the sink keeps the
//   file ending on a whole line).
// - The written lines are synced at most once a second, and once more at the end.
// - A failed write or sync stops the writer: the lines still queued are dropped, Fault()
//   tells why, and onStopped runs once, on the writer's thread.
// - Finish (or the destructor) writes what is queued, syncs, closes the sink and joins
//   the thread; Close asks for the same without waiting.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace recording {

// Where the writer's bytes go; used on the writer's thread only.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // Appends one line (its line end included). Empty when it was written whole; otherwise
    // why not, with the file as it was before the line.
    virtual QString Write(const QByteArray& line) = 0;
    // Hands what was written to the device. Empty when done (or when the file cannot be
    // synced: a pipe, a terminal); otherwise why it failed.
    virtual QString Sync() = 0;
    // The lines from now on belong to this UTC day (called before the first line of each
    // day, for the lines queued with one). Empty when done; otherwise why not.
    virtual QString BeginDay(const QDate& utcDay)
    {
        Q_UNUSED(utcDay);
        return {};
    }
};

// A record file on disk, emptied when it exists. Empty, with the reason in sError, when it
// cannot be opened. Opening one makes the process ignore SIGXFSZ, so that a file size limit
// (ulimit -f) is a failed write, reported like a full disk, instead of the end of the process.
std::unique_ptr<RecordSink> OpenRecordFile(const QString& sPath, QString& sError);

// A daily recording: a folder (made when missing) of one record file per UTC day,
// marvolt-YYYY-MM-DD.txt, each appended to when it exists (a run started again the same
// day goes on in its file). A line goes into the file of the day it was queued with; the
// file changes between two lines, so each file ends on a whole line. Empty, with the reason
// in sError, when the folder cannot be made.
std::unique_ptr<RecordSink> OpenDailyRecordFolder(const QString& sFolder, QString& sError);
// The name of a day's file in a daily recording.
QString DailyRecordFileName(const QDate& utcDay);

class RecordWriter {
public:
    // Lines queued at most: four minutes of two full 38,400-baud feeds, about 1.5 MB.
    static constexpr qsizetype kCapacity = 16384;

    RecordWriter(std::unique_ptr<RecordSink> sink, qsizetype iCapacity, std::function<void()> onStopped);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Queues one line (with its line end), of the UTC day utcDay for a daily sink (a null
    // date: of no day). False when it is refused (see above).
    bool Append(QByteArray line, QDate utcDay = QDate());
    // Lines accepted so far.
    qint64 Accepted() const { return m_iAccepted; }
    // The queue was full when a line came.
    bool Overflowed() const;
    // Why a write or sync failed; empty while none has.
    QString Fault() const;
    // No more lines: the thread writes the queue, syncs, closes the sink and ends.
    void Close();
    // Close, and wait until the thread has ended.
    void Finish();

private:
    void Run();

    const qsizetype m_iCapacity;
    const std::function<void()> m_onStopped;
    std::unique_ptr<RecordSink> m_sink;
    qint64 m_iAccepted = 0; // the appending thread's own count

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Queued {
        QByteArray line;
        QDate day;
    };
    std::deque<Queued> m_queue;
    bool m_bClosing = false;
    bool m_bOverflowed = false;
    QString m_sFault;
    std::thread m_thread; // last: started once the members above exist
};

} // namespace recording
