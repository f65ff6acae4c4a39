/*
 * Puts recorded lines on disk from a thread of its own, fed through a bounded queue that one mutex
 * guards along with the closing, overflow and fault state. Append queues a line with its day; Run
 * takes it off, announces a new day to the sink through BeginDay, writes the line, and syncs
 * between lines or when idle. Sinks report errors as text, empty meaning success; the first error
 * ends Run and becomes the fault.
 */
#include "recording/RecordWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace recording {

namespace {

constexpr auto kSyncInterval = std::chrono::seconds(1);

class RecordFile final : public RecordSink {
public:
    explicit RecordFile(const QString& sPath) : m_file(sPath) {}
    // bAppend: the lines go after those the file holds; otherwise it is emptied.
    bool Open(bool bAppend = false)
    {
        return m_file.open(QIODevice::WriteOnly | (bAppend ? QIODevice::Append : QIODevice::Truncate)
                           | QIODevice::Unbuffered);
    }
    QString ErrorString() const { return m_file.errorString(); }

    QString Write(const QByteArray& line) override
    {
        // Unbuffered: each line reaches the operating system at once.
        const qint64 iStart = m_file.pos();
        // Say a line has 80 bytes and this call takes 50: the loop offers the other 30, and a
        // result of 0 or -1 turns iDone into -1, which ends the loop and leads to the error path.
        qint64 iDone = m_file.write(line);
        // A short write (the disk or the file size limit reached) sets no error: writing
        // the rest tells why the file takes no more.
        while (iDone >= 0 && iDone < line.size()) {
            const qint64 n = m_file.write(line.constData() + iDone, line.size() - iDone);
            iDone = n > 0 ? iDone + n : -1;
        }
        if (iDone == line.size())
            return {};
        // Taken before the resize and seek, since a QFile call that succeeds can clear the error
        // text.
        const QString sError = m_file.errorString();
        if (!m_file.isSequential()) { // whole lines only: the file plays back to its end
            m_file.resize(iStart);
            m_file.seek(iStart);
        }
        return sError;
    }

    // A file removed while recording is a failure too: its lines would go nowhere.
    QString Sync() override
    {
#ifdef Q_OS_UNIX
        const int fd = m_file.handle();
        if (fd < 0)
            return {};
        if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            return QString::fromLocal8Bit(std::strerror(errno));
        // An open descriptor goes on taking writes after its file is unlinked, so only the link
        // count, 0 by then, gives the removal away. A renamed file keeps its link and passes.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0)
            return QStringLiteral("the file was removed");
#endif
        return {};
    }

private:
    QFile m_file;
};

class DailyRecordFolder final : public RecordSink {
public:
    explicit DailyRecordFolder(const QString& sFolder) : m_folder(sFolder) {}

    QString BeginDay(const QDate& utcDay) override
    {
        if (m_file && utcDay == m_day)
            return {};
        if (m_file) {
            // Run's next Sync reaches only the new file, so the old day's last lines are synced
            // here. The file is dropped before the result is looked at: after a failure no file is
            // open and Write refuses.
            const QString sError = m_file->Sync();
            m_file.reset();
            if (!sError.isEmpty())
                return sError;
        }
        const QString sName = DailyRecordFileName(utcDay);
        auto file = std::make_unique<RecordFile>(m_folder.filePath(sName));
        if (!file->Open(true))
            return sName + QStringLiteral(": ") + file->ErrorString();
        m_file = std::move(file);
        m_day = utcDay;
        return {};
    }
    QString Write(const QByteArray& line) override
    {
        if (!m_file)
            return QStringLiteral("a line of no day");
        return m_file->Write(line);
    }
    QString Sync() override { return m_file ? m_file->Sync() : QString(); }

private:
    QDir m_folder;
    QDate m_day;
    std::unique_ptr<RecordFile> m_file; // the current day's
};

} // namespace

QString DailyRecordFileName(const QDate& utcDay)
{
    return QStringLiteral("marvolt-%1.txt").arg(utcDay.toString(QStringLiteral("yyyy-MM-dd")));
}

std::unique_ptr<RecordSink> OpenDailyRecordFolder(const QString& sFolder, QString& sError)
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (!QDir().mkpath(sFolder) || !QFileInfo(sFolder).isDir()) {
        sError = QStringLiteral("cannot make the folder");
        return nullptr;
    }
    return std::make_unique<DailyRecordFolder>(sFolder);
}

std::unique_ptr<RecordSink> OpenRecordFile(const QString& sPath, QString& sError)
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    auto file = std::make_unique<RecordFile>(sPath);
    if (!file->Open()) {
        sError = file->ErrorString();
        return nullptr;
    }
    return file;
}

RecordWriter::RecordWriter(std::unique_ptr<RecordSink> sink, qsizetype iCapacity, std::function<void()> onStopped)
    : m_iCapacity(iCapacity), m_onStopped(std::move(onStopped)), m_sink(std::move(sink)), m_thread([this] { Run(); })
{}

RecordWriter::~RecordWriter() { Finish(); }

bool RecordWriter::Append(QByteArray line, QDate utcDay)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosing || m_bOverflowed || !m_sFault.isEmpty())
            return false;
        // With a capacity of 3, a fourth waiting line is refused; the line Run is writing has left
        // the queue and does not count. The flag stays set after the queue drains, so the
        // recording ends early rather than missing lines in its middle.
        if (static_cast<qsizetype>(m_queue.size()) >= m_iCapacity) {
            m_bOverflowed = true;
            return false;
        }
        m_queue.push_back({std::move(line), utcDay});
    }
    ++m_iAccepted;
    m_wake.notify_one();
    return true;
}

bool RecordWriter::Overflowed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOverflowed;
}

QString RecordWriter::Fault() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sFault;
}

void RecordWriter::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, or the writer could test the flag, miss the notify and then wait
        // for good.
        m_bClosing = true;
    }
    m_wake.notify_one();
}

void RecordWriter::Finish()
{
    Close();
    if (m_thread.joinable())
        m_thread.join();
}

void RecordWriter::Run()
{
    using Clock = std::chrono::steady_clock;
    auto lastSync = Clock::now();
    bool bUnsynced = false;
    QDate lastDay;
    QString sFault;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            if (m_bClosing)
                break;
            if (bUnsynced)
                m_wake.wait_until(lock, lastSync + kSyncInterval);
            else
                m_wake.wait(lock);
        }
        if (!m_queue.empty()) {
            Queued item = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            if (item.day.isValid() && item.day != lastDay) {
                sFault = m_sink->BeginDay(item.day);
                lastDay = item.day;
            }
            if (sFault.isEmpty())
                sFault = m_sink->Write(item.line);
            bUnsynced = true;
            lock.lock();
            if (!sFault.isEmpty())
                break;
        }
        // A line after a long pause is synced right away; with a sync done at second 0 and lines
        // at 0.2 and 0.5, the timed wait above brings the next sync at about second 1.
        if (bUnsynced && (Clock::now() - lastSync >= kSyncInterval || (m_queue.empty() && m_bClosing))) {
            lock.unlock();
            sFault = m_sink->Sync();
            lastSync = Clock::now();
            bUnsynced = false;
            lock.lock();
            if (!sFault.isEmpty())
                break;
        }
    }
    if (sFault.isEmpty() && bUnsynced) {
        lock.unlock();
        sFault = m_sink->Sync();
        lock.lock();
    }
    // The queue is cleared and the fault set under one lock, so after a failure no line can slip
    // into a queue that nothing reads.
    m_queue.clear();
    m_sFault = sFault;
    lock.unlock();
    // The sink is gone before onStopped runs. That callback is on this thread, so it must not call
    // Finish, which would join the thread with itself.
    m_sink.reset();
    if (!sFault.isEmpty() && m_onStopped)
        m_onStopped();
}

} // namespace recording
