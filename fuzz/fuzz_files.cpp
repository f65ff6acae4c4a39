// libFuzzer target: arbitrary bytes as the two files the monitor reads, the settings
// profile and a playback file, in one main window kept for the whole run.
//
// Each input is written to a file and
//   1. read as a profile: every key the window keeps, through core::ProfileFile, then by
//      the window's own load (ProfileLoad, the file given as the profile to read);
//      then the window's settings are written into it, saved, read again, and each must
//      read back as written (an abort otherwise);
//   2. played in one burst through the window with the settings the profile gave it, as
//      plain NMEA lines when it starts with '#', '$' or '!' (marvolt-replay --nmea), as a
//      record file otherwise;
//   3. the design settings are loaded again and the display is cleared, so that an
//      input does what it does whatever came before it.

#include "FuzzWindow.h"

#include "shell/WindowControls.h"

#include "core/ProfileFile.h"
#include "input/Intake.h"
#include "platform/Bars.h"
#include "platform/ListBox.h"
#include "recording/Player.h"
#include "shell/WindowProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The sections and keys the window reads and writes.
const std::pair<const char*, const char*> kKeys[] = {
    {"Nmea Data", "Enabled #0"},     {"Nmea Data", "Comm Port #0"}, {"Nmea Data", "Settings #0"},
    {"Nmea Data", "Enabled #1"},     {"Nmea Data", "Comm Port #1"}, {"Nmea Data", "Settings #1"},
    {"Receiver Data", "Nasa Power"}, {"Gps Data", "Latitude"},      {"Gps Data", "Longitude"},
    {"Target Data", "Detail"},       {"Target Data", "Target"},     {"Output Data", "Enabled"},
    {"Output Data", "Comm Port"},    {"Output Data", "Settings"},   {"Window Data", "Top"},
    {"Window Data", "Left"},         {"Window Data", "Height"},     {"Window Data", "Width"},
};

struct Files {
    QTemporaryDir dir;
    QString sInput = dir.filePath(QStringLiteral("input.txt"));
    QString sProfile = dir.filePath(QStringLiteral("profile.Ini"));
    QString sDesign = dir.filePath(QStringLiteral("design.Ini"));
};

Files& TheFiles()
{
    static Files* files = new Files; // lives as long as the process
    return *files;
}

bool WriteFile(const QString& sPath, const QByteArray& bytes)
{
    QFile f(sPath);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

[[noreturn]] void Fail(const char* sWhat, const QString& sDetail)
{
    std::fprintf(stderr, "fuzz_files: %s: %s\n", sWhat, qPrintable(sDetail));
    std::abort();
}

} // namespace

static void ReadFiles(const std::uint8_t* data, std::size_t size)
{
    const shell::WindowAccess w = fuzz::Window(false);
    Files& files = TheFiles();
    static bool bDesign = false;
    if (!bDesign) {
        // The design settings, as the window writes them, to go back to after each input.
        core::ProfileFile design;
        design.Load(files.sDesign);
        w.profile().ProfileWriteAll(design);
        if (!design.Save())
            Fail("cannot write", files.sDesign);
        bDesign = true;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!WriteFile(files.sInput, bytes) || !WriteFile(files.sProfile, bytes))
        Fail("cannot write", files.dir.path());

    // 1. The profile.
    core::ProfileFile profile;
    if (!profile.Load(files.sInput))
        Fail("cannot read", files.sInput);
    QString sValue;
    for (const auto& [sSection, sKey] : kKeys) {
        const int n = profile.ReadString(QString::fromLatin1(sSection), QString::fromLatin1(sKey), sValue);
        if (n != sValue.size() || n >= core::kProfileBufferSize)
            Fail("value length", QStringLiteral("%1 %2: %3").arg(sSection, sKey).arg(n));
    }
    shell::WindowAccess::SetProfileOverride(files.sInput);
    w.profile().m_sProfileFile = shell::WindowProfile::ProfilePath();
    w.profile().ProfileLoad();

    core::ProfileFile expected; // the window's settings in a profile of their own
    expected.Load(files.dir.filePath(QStringLiteral("none.Ini")));
    w.profile().ProfileWriteAll(expected);
    core::ProfileFile written;
    written.Load(files.sProfile);
    w.profile().ProfileWriteAll(written);
    if (!written.Save())
        Fail("cannot write", files.sProfile);
    core::ProfileFile reread;
    reread.Load(files.sProfile);
    QString sWant;
    for (const auto& [sSection, sKey] : kKeys) {
        const QString section = QString::fromLatin1(sSection), key = QString::fromLatin1(sKey);
        expected.ReadString(section, key, sWant);
        reread.ReadString(section, key, sValue);
        if (sValue != sWant)
            Fail("written value reads back otherwise",
                 QStringLiteral("[%1] %2: wrote \"%3\", read \"%4\"").arg(section, key, sWant, sValue));
    }

    // 2. The playback.
    const bool bNmea = size > 0 && (data[0] == '#' || data[0] == '$' || data[0] == '!');
    QString sError;
    if (!w.player().PlaybackBegin(files.sInput, QStringLiteral("input.txt"), true, bNmea, &sError))
        Fail("cannot play", sError);
    w.player().PlaybackBurst(0);
    if (w.player().playback().IsOpen())
        Fail("playback left the file open", w.controls().StatusBar->PanelText(2));

    // 3. Back to the design settings and an empty display: what the input made is freed
    // with it, which also spares libFuzzer a leak scan after every input.
    shell::WindowAccess::SetProfileOverride(files.sDesign);
    w.profile().m_sProfileFile = shell::WindowProfile::ProfilePath();
    w.profile().ProfileLoad();
    w.intake().DisplayClear();
    w.controls().lstAisData->Clear();
    w.controls().lstGpsData->Clear();
    fuzz::BetweenInputs(w);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Window(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadFiles(data, size);
    return 0;
}
