/*
 * Turns a command line into playback options, plays the recordings through a real main window and
 * writes what the window received as TAB-separated records. ParseReplayArguments fills a
 * ReplayOptions, of which the driver keeps a copy; Run checks the files, builds the window, starts
 * the playback and then prints the end state. During playback a log observer turns each log line
 * into a record, after first draining the message boxes logged so far, so both kinds keep their
 * order. Records gather in one shared buffer that is written in blocks. The first write failure is
 * remembered and decides the exit code at the end, so the last flush has to follow the last Print
 * call.
 */
#include "ReplayDriver.h"

#include "alerts/Alerts.h"
#include "input/Intake.h"
#include "pictures/PictureTabs.h"
#include "platform/Bars.h"
#include "platform/BasicControls.h"
#include "platform/ComboBox.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/ListBox.h"
#include "platform/LogWriter.h"
#include "platform/TextBox.h"
#include "reception/Reception.h"
#include "recording/Player.h"
#include "shell/WindowAccess.h"
#include "shell/WindowControls.h"
#include "shell/frmMain.h"
#include "stations/StationColumns.h"
#include "stations/StationStore.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>

const char* const kReplayUsage = "usage: marvolt-replay [--profile FILE] [--db FILE] [--nmea] [--quiet] [--stations] "
                                 "[--reception] [--alarms] FILE...";

namespace {
// Records are gathered and written in blocks.
constexpr size_t kFlushBytes = 64 * 1024;

// Control characters: C0, DEL and C1 (U+0080 to U+009F, the bytes 0x80 to 0x9F of a line
// read as Latin-1), which a terminal or a spreadsheet would act on rather than show.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Two lowercase digits, high nibble first: a TAB (9) becomes \x09. Higher bits are masked off,
// which loses nothing here, since the callers pass at most 0x9F.
void AppendHex(std::string& s, unsigned u)
{
    static const char kHex[] = "0123456789abcdef";
    s += "\\x";
    s += kHex[(u >> 4) & 0xF];
    s += kHex[u & 0xF];
}

// sText in UTF-8 with its control characters, and backslashes when bBackslash, as \xHH.
void AppendEscaped(std::string& s, QStringView sText, bool bBackslash)
{
    const QChar* const begin = sText.begin();
    const QChar* const end = sText.end();
    const QChar* run = begin; // the characters since the last one escaped
    // Converting a whole run at a time, not single characters, keeps the two halves of a surrogate
    // pair together; a lone half has no UTF-8 form. Two escaped characters in a row give an empty
    // run, which appends nothing.
    const auto flush = [&](const QChar* p) {
        const QByteArray utf8 = QStringView(run, p).toUtf8();
        s.append(utf8.constData(), static_cast<size_t>(utf8.size()));
    };
    for (const QChar* p = begin; p != end; ++p) {
        if (!IsControl(p->unicode()) && !(bBackslash && *p == u'\\'))
            continue;
        flush(p);
        AppendHex(s, p->unicode());
        // For "a", TAB, "b" the flush at the TAB writes "a", the escape follows, and the run
        // restarts at "b", which the flush after the loop writes.
        run = p + 1;
    }
    flush(end);
}

// A field of a record: control characters (a TAB or a NUL that arrived on a port) shown
// as \xHH, so that every record keeps its fields and its one line.
void Append(std::string& s, const QString& sText) { AppendEscaped(s, sText, false); }

// A grid row is shown unless its height is 0; a grid without row heights shows every row.
template <typename Grid>
auto RowShown(const Grid& grid, long iRow, int) -> decltype(grid.RowHeight(iRow), bool())
{
    return grid.RowHeight(iRow) != 0;
}
// Taken just when the grid has no RowHeight: the decltype above then fails and removes that
// overload. Otherwise both fit, and the 0 passed as last argument matches int better than the
// ellipsis.
template <typename Grid>
bool RowShown(const Grid&, long, ...)
{
    return true;
}
// A message for the error stream: control characters (a NUL read from a damaged file
// would end the text there) and backslashes shown as \xHH.
QByteArray EscapedForTerminal(const QString& sText)
{
    std::string s;
    AppendEscaped(s, sText, true);
    return QByteArray::fromStdString(s);
}
} // namespace

// A false return may leave options partly filled, because a missing file is noticed after the
// other fields are set. Without their option, sProfile and sDb keep what the caller put there,
// while the flags are overwritten either way.
bool ParseReplayArguments(int argc, char** argv, ReplayOptions& options, QString* psError)
{
    // An empty reason together with false means that help was asked for, so no old text may
    // survive in here.
    psError->clear();
    // The parser takes the first element for the program name and skips it; argv comes without
    // one, so it is supplied here.
    QStringList args{QStringLiteral("marvolt-replay")};
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption profile(QStringLiteral("profile"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption nmea(QStringLiteral("nmea"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption reception(QStringLiteral("reception"));
    const QCommandLineOption stations(QStringLiteral("stations"));
    const QCommandLineOption alarms(QStringLiteral("alarms"));
    QCommandLineParser parser;
    // "-quiet" is the option quiet, not the letters q, u, i, e and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, profile, db, nmea, quiet, reception, stations, alarms});
    // parse() reports a failure to the caller, where process() would print its own message and end
    // the program.
    if (!parser.parse(args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            // The one other failure: an option that takes a file came last.
            *psError = QStringLiteral("%1 needs a file").arg(args.last());
            return false;
        }
        // Named as it was written: "-x", "--x" or "--x=y".
        const QString& sName = unknown.first();
        QString sArg = QStringLiteral("--") + sName;
        // The parser gives unknown names without their dashes, so the arguments are searched for
        // the spelling used: for the name x, "--x=y" matches the third form and is reported whole.
        // If nothing matches, "--" and the name stand in.
        for (const QString& a : args.mid(1))
            if (a == QChar('-') + sName || a == QStringLiteral("--") + sName
                || a.startsWith(QStringLiteral("--") + sName + QChar('='))) {
                sArg = a;
                break;
            }
        // A request for help before the unknown option is answered.
        const auto first = [&](const QString& a) {
            // An absent argument counts as lying past the end, so it loses to one that is present.
            const int i = args.indexOf(a);
            return i < 0 ? args.size() : i;
        };
        // With "-h --foo" the positions are 1 and 2, and help wins with an empty reason; with
        // "--foo -h" they are swapped and the unknown option is reported.
        if (std::min(first(QStringLiteral("-h")), first(QStringLiteral("--help"))) < first(sArg))
            return false;
        *psError = QStringLiteral("unknown option %1").arg(sArg);
        return false;
    }
    // Tested before the file check, so that help alone on the line is not answered with "no file
    // to play".
    if (parser.isSet(help))
        return false;
    if (parser.isSet(profile))
        options.sProfile = parser.value(profile);
    if (parser.isSet(db))
        options.sDb = parser.value(db);
    options.bNmea = parser.isSet(nmea);
    options.bQuiet = parser.isSet(quiet);
    options.bReception = parser.isSet(reception);
    options.bStations = parser.isSet(stations);
    options.bAlarms = parser.isSet(alarms);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        *psError = QStringLiteral("no file to play");
        return false;
    }
    options.files = files;
    return true;
}

// The options are copied, but the two streams stay the caller's: they are not closed here and must
// outlive Run.
ReplayDriver::ReplayDriver(const ReplayOptions& options, std::FILE* out, std::FILE* err)
    : m_options(options), m_out(out), m_err(err)
{}

void ReplayDriver::Record(const std::string& sRecord)
{
    m_buffer += sRecord;
    m_buffer += '\n';
    if (m_buffer.size() >= kFlushBytes)
        WriteBuffer();
}

void ReplayDriver::WriteBuffer()
{
    // After the first failure nothing more is written, yet the buffer is still emptied, so a long
    // playback does not pile up records. EIO stands in when errno is 0, because 0 in m_iWriteErrno
    // means no failure.
    if (m_iWriteErrno == 0 && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size())
        m_iWriteErrno = errno != 0 ? errno : EIO;
    m_buffer.clear();
}

void ReplayDriver::FlushMessageBoxes()
{
    for (const QString& sText : platform::MessageBoxLog::Take()) {
        std::string s = "MsgBox\t";
        Append(s, sText);
        Record(s);
    }
}

// Lists are told apart by address, not by content. An unlisted one still gets a name, so its
// record keeps the same number of fields.
const char* ReplayDriver::ListName(const shell::WindowAccess& w, const platform::ListBox& list) const
{
    const std::pair<const platform::ListBox*, const char*> names[] = {
        {w.controls().lstCommData[0].get(), "lstCommData(0)"}, {w.controls().lstCommData[1].get(), "lstCommData(1)"},
        {w.controls().lstAisData.get(), "lstAisData"},         {w.controls().lstGpsData.get(), "lstGpsData"},
        {w.controls().lstRxData.get(), "lstRxData"},           {w.controls().lstOutputData.get(), "lstOutputData"}};
    for (const auto& [p, sName] : names)
        if (p == &list)
            return sName;
    return "lst?";
}

void ReplayDriver::PrintEnd(const shell::WindowAccess& w)
{
    const std::pair<const platform::FlexGrid*, const char*> grids[] = {
        {w.controls().grdTargetData.get(), "grdTargetData"}, {w.controls().grdMessageData.get(), "grdMessageData"}};
    for (const auto& [grid, sName] : grids) {
        for (long r = 0; r < grid->Rows(); ++r) {
            std::string s = sName;
            s += '\t' + std::to_string(r) + '\t' + (RowShown(*grid, r, 0) ? '1' : '0');
            for (long c = 0; c < grid->Cols(); ++c) {
                s += '\t';
                Append(s, grid->TextMatrix(r, c));
            }
            Record(s);
        }
    }
    const platform::ComboBox& targets = *w.controls().cmbTargetTarget;
    // An empty list gives no line here, but the Text record below is written in either case.
    for (int i = 0; i < targets.ListCount(); ++i) {
        std::string s = "cmbTargetTarget\t" + std::to_string(i) + '\t';
        Append(s, targets.List(i));
        s += '\t' + std::to_string(targets.ItemData(i));
        Record(s);
    }
    {
        std::string s = "cmbTargetTarget\tText\t";
        Append(s, targets.Text());
        Record(s);
    }
    for (int i = 1; i <= 5; ++i) {
        std::string s = "StatusBar\t" + std::to_string(i) + '\t';
        Append(s, w.controls().StatusBar->PanelText(i));
        Record(s);
    }
    for (const auto& [box, sName] :
         {std::pair{w.controls().txtGpsLat.get(), "txtGpsLat"}, std::pair{w.controls().txtGpsLon.get(), "txtGpsLon"}}) {
        std::string s = sName;
        s += '\t';
        Append(s, box->Text());
        Record(s);
    }
}

void ReplayDriver::PrintReception(const shell::WindowAccess& w)
{
    const reception::Reception& health = w.pictures().reception();
    for (int i = 0; i < reception::PortCounter::kPorts; ++i) {
        const reception::PortCounts& n = health.ports().at(i);
        std::string s = "Reception\tPort\t#" + std::to_string(i + 1);
        // The order of this list is the column order of the record. The values must also share one
        // type, or the braced list does not compile.
        for (quint64 v : {n.received, n.accepted, n.checksumErrors, n.sizeErrors, n.parityErrors, n.framingErrors,
                          n.overruns, n.breaks, n.tooLong, n.deviceLosses, n.statusReports})
            s += '\t' + std::to_string(v);
        Record(s);
    }
    const QMap<QString, quint64>& sources = health.sourceLines();
    // QMap iterates in ascending key order, which is what sorts the sources by name.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        std::string s = "Reception\tSource\t";
        Append(s, it.key());
        s += '\t' + std::to_string(it.value());
        Record(s);
    }
    const reception::Coverage& coverage = health.stats().coverage();
    // The hour is counted back from the statistics' own latest time, not from a clock read here.
    const reception::Coverage::Sectors hour = coverage.LastHour(health.stats().latestMs());
    for (int i = 0; i < reception::Coverage::kSectors; ++i) {
        // A sector is named by its first bearing, ten degrees apart: index 0 gives 0 and index 35
        // gives 350.
        std::string s = "Reception\tCoverage\t" + std::to_string(i * 10);
        for (double nm : {hour[static_cast<size_t>(i)], coverage.AllTime()[static_cast<size_t>(i)]}) {
            s += '\t';
            Append(s, QString::number(nm, 'f', 2));
        }
        Record(s);
    }
}

// Every station by MMSI, its columns as raw values, at the last line played: Age counts
// and dead reckoning runs to it.
void ReplayDriver::PrintStations(const shell::WindowAccess& w)
{
    stations::StationStore& store = w.stationStore();
    // Must come before nowMs() is read below; that one value then serves all rows, so their ages
    // refer to the same moment.
    store.setNow(stations::stationTimeMs(w.intake().m_dCommTime[0]));
    // Pointers are sorted, so the store's own order stays as it is. They point into the store,
    // which must not gain or lose stations until the records are written.
    std::vector<const stations::Station*> sorted;
    sorted.reserve(std::size_t(store.size()));
    for (int i = 0; i < store.size(); ++i)
        sorted.push_back(&store.at(i));
    std::sort(sorted.begin(), sorted.end(),
              [](const stations::Station* a, const stations::Station* b) { return a->mmsi < b->mmsi; });
    const qint64 nowMs = store.nowMs();
    for (const stations::Station* s : sorted) {
        std::string sRecord = "Stations";
        for (int c = 0; c < stations::kColumnCount; ++c) {
            sRecord += '\t';
            Append(sRecord, stations::columnRawText(*s, stations::Column(c), nowMs));
        }
        Record(sRecord);
    }
}

// Every alarm of the run, oldest first; times in the recording's time and its format, empty
// when not set.
void ReplayDriver::PrintAlarms(const shell::WindowAccess& w)
{
    // 0 means not set and gives an empty field. UTC keeps the text independent of the machine's
    // time zone: 1000 ms gives "01/01/1970 00:00:01".
    const auto time = [](qint64 ms) {
        return ms ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))
                  : QString();
    };
    for (const alerts::Alarm& a : w.alerts().runAlarms()) {
        std::string s = "Alarm\t";
        Append(s, alerts::alarmKindText(a.kind));
        s += '\t' + std::to_string(a.mmsi) + '\t';
        Append(s, a.text);
        for (qint64 ms : {a.raisedMs, a.acknowledgedMs, a.clearedMs}) {
            s += '\t';
            Append(s, time(ms));
        }
        Record(s);
    }
}

int ReplayDriver::Run()
{
    // Needs at least one file, which ParseReplayArguments ensures when it returns true.
    const QFileInfo file(m_options.files.first());
    QString sOpenError;
    if (m_options.sProfile && !QFileInfo(*m_options.sProfile).isFile())
        sOpenError = QStringLiteral("cannot read the profile %1").arg(*m_options.sProfile);
    for (const QString& sFile : std::as_const(m_options.files)) {
        if (!sOpenError.isEmpty())
            break;
        // Folders are refused even for a single file. Readability is tested here just for several
        // files; a single unreadable one is left to PlaybackBegin, which hands back its own
        // reason.
        if (QFileInfo(sFile).isDir())
            sOpenError = QStringLiteral("%1 is a folder, not a file").arg(sFile);
        else if (m_options.files.size() > 1 && !QFileInfo(sFile).isReadable())
            sOpenError = QStringLiteral("cannot open %1: %2")
                             .arg(sFile, QFileInfo::exists(sFile) ? QStringLiteral("Permission denied")
                                                                  : QStringLiteral("No such file or directory"));
    }
    if (!sOpenError.isEmpty()) {
        std::fprintf(m_err, "marvolt-replay: %s\n", sOpenError.toLocal8Bit().constData());
        return 2;
    }

    // The window loads as it always does, with these settings in place of its profile;
    // it is never closed, so nothing is written at exit.
    shell::WindowAccess::SetProfileOverride(m_options.sProfile.value_or(QString()));
    // Both overrides must be set before the window is constructed. Without an option an empty
    // string is passed, not nullopt, so an override is still in force; nullopt, after the load, is
    // what lifts it.
    shell::WindowAccess::SetStationMemoryFile(m_options.sDb.value_or(QString()));
    platform::MessageBoxLog::Record(true);
    frmMain window;
    const shell::WindowAccess w(window);
    shell::WindowAccess::SetProfileOverride(std::nullopt);
    shell::WindowAccess::SetStationMemoryFile(std::nullopt);
    platform::MessageBoxLog::Take(); // boxes of the load, if any, are not the playback's
    // Done after the load, so that it replaces whatever state the load left in the box.
    w.controls().chkOutputEnabled->SetValue(0);
    w.alerts().sound().setOutput(nullptr); // nobody listens

    if (!m_options.bQuiet) {
        w.logs().m_logObserver = [this, &w](const platform::ListBox& list, const QString& sLine, bool bChecked) {
            // Boxes raised since the previous log line happened before this one, so their records
            // go first.
            FlushMessageBoxes();
            std::string s = ListName(w, list);
            s += bChecked ? "\t1\t" : "\t0\t";
            Append(s, sLine);
            Record(s);
        };
    }
    if (!w.player().PlaybackBegin(m_options.files, file.fileName(), true, m_options.bNmea, &sOpenError)) {
        std::fprintf(m_err, "marvolt-replay: cannot open %s: %s\n", m_options.files.first().toLocal8Bit().constData(),
                     sOpenError.toLocal8Bit().constData());
        return 2;
    }
    if (m_options.bNmea)
        w.intake().playNmeaAsFeed(0);
    // Like the feed rules above, this has to be set before the burst, which plays everything
    // within one call.
    w.alerts().list().setPollByMessageTime(m_options.bAlarms);
    w.player().PlaybackBurst(0); // every slice at once: there is no one to answer
    // From here on a log line adds no record, so none can land between those of the end state.
    w.logs().m_logObserver = nullptr;
    // Boxes raised after the last log line have had no observer call to drain them; a quiet run
    // drops all of its boxes here.
    if (m_options.bQuiet)
        platform::MessageBoxLog::Take();
    else
        FlushMessageBoxes();
    PrintEnd(w);
    if (m_options.bReception)
        PrintReception(w);
    if (m_options.bStations)
        PrintStations(w);
    if (m_options.bAlarms)
        PrintAlarms(w);
    // Less than a full block may still be waiting, and it has to reach the stream before the
    // stream is flushed.
    WriteBuffer();
    // Cleared so that a value left by some earlier call is not reported as the reason for a failed
    // flush.
    errno = 0;
    // fwrite can succeed by filling the stream's own buffer, so a full disk may show up only here.
    // An error already kept stays, as it is the first cause.
    if ((std::fflush(m_out) != 0 || std::ferror(m_out)) && m_iWriteErrno == 0)
        m_iWriteErrno = errno != 0 ? errno : EIO;
    platform::MessageBoxLog::Record(false);

    // Checked before the playback's result: incomplete output gives 2 even if the recording played
    // to its end.
    if (m_iWriteErrno != 0) {
        std::fprintf(m_err, "marvolt-replay: cannot write the output: %s\n", std::strerror(m_iWriteErrno));
        return 2;
    }
    // Panel 1 is the one sign of how the playback ended; any text but "Done" gives exit code 1,
    // with panel 2 as the reason.
    if (w.controls().StatusBar->PanelText(1) == QLatin1String("Done"))
        return 0;
    std::fprintf(m_err, "marvolt-replay: %s\n", EscapedForTerminal(w.controls().StatusBar->PanelText(2)).constData());
    return 1;
}
