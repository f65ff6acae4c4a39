#pragma once
// A pseudo-terminal pair for end-to-end tests. The program under test opens SlavePath() as
// its serial device; the test plays the device through the master: Write() is what the
// device sends, Read() what it receives.
//
// The helper keeps a descriptor of the slave open for its whole life (in raw mode), so the
// terminal exists before and after the program opens it; CloseMaster() hangs it up, as an
// unplugged adapter would.
//
// Deadlines only stop a broken test from hanging; nothing here measures time.

#include <QByteArray>
#include <QString>
#include <functional>

namespace testsupport {

// Runs the Qt event loop until done() is true or iDeadlineMs passed; returns done().
bool RunEventsUntil(const std::function<bool()>& done, int iDeadlineMs = 10000);

// Runs the Qt event loop for about iMs (to see that nothing more happens).
void RunEventsFor(int iMs);

class Pty {
public:
    Pty();  // opens the pair; IsOpen() tells whether that worked, Error() why not
    ~Pty(); // closes both ends
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    QString Error() const { return m_sError; }
    QString SlavePath() const { return m_sSlavePath; }
    int MasterFd() const { return m_master; }

    // Writes all bytes to the master, running the event loop while the terminal is full.
    // False when the master is closed, on an error or when the deadline passed.
    bool Write(const QByteArray& bytes, int iDeadlineMs = 10000);

    // Runs the event loop until at least iCount bytes arrived from the slave side or the
    // deadline passed; returns them (all that arrived, so possibly more or fewer).
    QByteArray Read(int iCount, int iDeadlineMs = 10000);

    void CloseMaster();

private:
    // Moves what the master can read now into m_pending; false when reading fails.
    bool Drain();

    int m_master = -1;
    int m_slave = -1;
    QString m_sSlavePath;
    QString m_sError;
    QByteArray m_pending;
};

} // namespace testsupport
