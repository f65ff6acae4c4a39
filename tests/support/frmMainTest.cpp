#include "support/frmMainTest.h"

#include "core/Nmea.h"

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
    stations::StationsTab::s_sStationMemoryFile = StationMemoryFile();
    w = std::make_unique<frmMain>();
}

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

platform::FakeCommBackend& frmMainTest::FakePort(int i)
{
    platform::SerialComm& port = i < 2 ? *w->MSComm[static_cast<size_t>(i)] : *w->MSCommOutput;
    return *static_cast<platform::FakeCommBackend*>(port.Backend());
}
