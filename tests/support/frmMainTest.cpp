/*
 * Gives each test a new window on top of settings that belong to the whole process: port backend,
 * message and file dialogs, clock, focus and profile file. SetUp puts these in place before it
 * makes the window, and TearDown resets them after the window is gone. The helpers in between
 * drive the window's parts or read its lists.
 */
#include "support/frmMainTest.h"

#include "core/Nmea.h"
#include "input/Intake.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FakeCommBackend.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/SerialComm.h"
#include "platform/TextBox.h"
#include "shell/WindowProfile.h"
#include "shell/frmMain.h"
#include "targets/TargetTable.h"

#include <QFile>

frmMainTest::frmMainTest() = default;
frmMainTest::~frmMainTest() = default;

void frmMainTest::SetUp()
{
    platform::MessageBoxLog::Record(true);
    platform::FileDialog::ClearAnswers();
    if (RealPorts())
        platform::SerialComm::SetBackendFactory({});
    else
        platform::SerialComm::SetBackendFactory([] { return std::make_unique<platform::FakeCommBackend>(); });
    // Every window starts from the design values: no profile left by an earlier test.
    QFile::remove(shell::WindowProfile::ProfilePath());
    shell::WindowAccess::SetStationMemoryFile(StationMemoryFile());
    w = std::make_unique<frmMain>();
}

// The window goes first, so that it never sees the settings change and a profile written up to
// then is removed too.
void frmMainTest::TearDown()
{
    w.reset();
    QFile::remove(shell::WindowProfile::ProfilePath());
    platform::SerialComm::SetBackendFactory({});
    platform::Focus::ClearOverride();
    platform::Clock::UseSystem();
    platform::MessageBoxLog::Record(false);
    platform::FileDialog::ClearAnswers();
}

void frmMainTest::CloseWindow() { w->close(); }

// Goes straight to the intake, past the port and its backend.
void frmMainTest::Feed(short Index, const QString& sChars) { Access().intake().CommAssemble(Index, sChars); }

QString frmMainTest::ProfilePath() { return shell::WindowProfile::ProfilePath(); }

QStringList frmMainTest::Lines(const platform::ListBox& list)
{
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(i);
    return out;
}

std::vector<int> frmMainTest::Highlighted(const platform::ListBox& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.Selected(i))
            out.push_back(i);
    return out;
}

QString frmMainTest::WithChecksum(const QString& sBody) { return sBody + QChar('*') + core::NmeaChecksum(sBody); }

// The observer keeps a reference to `sent`, which must live as long as the observer is in place.
// It replaces an observer set before.
void frmMainTest::WatchOutputSent(QStringList& sent)
{
    platform::ListBox* output = lstOutputData().get();
    Access().logs().m_logObserver = [output, &sent](const platform::ListBox& list, const QString& sLine,
                                                    bool bChecked) {
        if (&list == output && bChecked)
            sent << sLine;
    };
}

void frmMainTest::GridGetRowCol(platform::FlexGrid& Grid, float X, float Y, qint32& iRow, qint32& iCol)
{
    targets::TargetTable::GridGetRowCol(Grid, X, Y, iRow, iCol);
}

// The cast holds only for ports made while RealPorts() is false. Every i from 2 up means the
// output port.
platform::FakeCommBackend& frmMainTest::FakePort(int i)
{
    shell::WindowControls& controls = Access().controls();
    platform::SerialComm& port = i < 2 ? *controls.MSComm[static_cast<size_t>(i)] : *controls.MSCommOutput;
    return *static_cast<platform::FakeCommBackend*>(port.Backend());
}
