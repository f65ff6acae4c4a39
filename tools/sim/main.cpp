// marvolt-sim: AIS traffic, receiver status reports and a GPS, for the monitor to show.
//
//   marvolt-sim --pty                      a pseudo-terminal to give the monitor as port #1
//   marvolt-sim --device /dev/ttyUSB0      a serial line
//   marvolt-sim --udp 127.0.0.1:10110      datagrams, one line each
//   marvolt-sim --tcp-listen 10110         a TCP server for any number of clients
//   marvolt-sim --record demo.txt --duration 600 --seed 1 --start 2026-01-01T12:00:00
//   marvolt-sim                            standard output

#include "sim/Live.h"
#include "sim/Record.h"
#include "sim/Traffic.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// Returns the exit code 2, so a caller can end with "return Fail(...)"; RunRecord and main both
// hand it on as the process result. The message goes to stderr because stdout may be carrying the
// sentences themselves.
int Fail(const QString& sMessage)
{
    std::fprintf(stderr, "marvolt-sim: %s\n", qPrintable(sMessage));
    return 2;
}

// bWhole: a count, a seed or a line speed, which has no fraction to drop.
bool ReadNumber(const QCommandLineParser& parser, const QString& sName, double dLow, double dHigh, double& dValue,
                QString& sError, bool bWhole = false)
{
    // An option that was not given leaves dValue as the caller set it and counts as success. The
    // default therefore sits in the caller's variable: without --vessels, dVessels stays 20.
    if (!parser.isSet(sName))
        return true;
    bool bOk = false;
    const double d = parser.value(sName).toDouble(&bOk);
    // With bWhole, 2.5 is refused because floor gives 2, while "2e1" passes as 20.
    if (!bOk || !(d >= dLow && d <= dHigh) || (bWhole && d != std::floor(d))) { // NaN is in no range
        // The typed text is filled in last, so a "%1" in it is not taken for a placeholder by a
        // later arg(). Twelve digits keep a limit such as 4000000 from being shown as 4e+06.
        sError = QStringLiteral("--%1 wants a %2 from %3 to %4, not \"%5\"")
                     .arg(sName, bWhole ? QStringLiteral("whole number") : QStringLiteral("number"))
                     .arg(dLow, 0, 'g', 12)
                     .arg(dHigh, 0, 'g', 12)
                     .arg(parser.value(sName));
        return false;
    }
    dValue = d;
    return true;
}

// Steps the traffic without any waiting and writes each sent line until a limit or a stop request
// ends the loop. With both limits negative only a stop request would end it, so main insists on
// one of them first.
int RunRecord(sim::Traffic& traffic, const QString& sPath, const sim::LiveLimits& limits)
{
    QFile file(sPath);
    // An existing file is emptied here, before the first event is run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("%1: %2").arg(sPath, file.errorString()));
    // Lines carry only milliseconds since the start, so the writer is given the instant they count
    // from.
    sim::RecordWriter writer(file, traffic.Settings().dtStart);
    std::vector<sim::Line> lines;
    std::int64_t iWritten = 0;
    bool bMore = true;
    // A stop request is seen between events, and leaves by the normal way out: the file is closed,
    // the summary printed and 0 returned.
    while (bMore && !sim::StopRequested()) {
        // Tested before the event is run, so the end is exclusive: with --duration 600 an event at
        // 599999 ms is written and one at 600000 ms is not. A duration of 0 writes no lines.
        if (limits.iDurationMs >= 0 && traffic.NextMs() >= limits.iDurationMs)
            break;
        // Step appends to the vector; without this the lines of earlier events would be written
        // again.
        lines.clear();
        traffic.Step(lines);
        for (const sim::Line& line : lines) {
            // Tested for each line, as one event can give several: a message's sentences and the
            // $PNMLS after them. The limit can thus cut a message in the middle, and --sentences 0
            // writes nothing.
            if (limits.iLines >= 0 && iWritten >= limits.iLines) {
                bMore = false;
                break;
            }
            // A lost first part is neither written nor counted towards --sentences.
            if (!line.Sent())
                continue;
            if (!writer.Write(line))
                return Fail(QStringLiteral("%1: %2").arg(sPath, file.errorString()));
            ++iWritten;
        }
    }
    file.close();
    // The time shown is that of the next waiting event, not of the last line, with the fraction
    // dropped: 600400 ms prints as 600 s.
    std::fprintf(stderr, "marvolt-sim: %lld lines, %lld s simulated, in %s\n", static_cast<long long>(iWritten),
                 static_cast<long long>(traffic.NextMs() / 1000), qPrintable(sPath));
    return 0;
}

} // namespace

// Checks every option before anything is opened, builds the Traffic from them, then either records
// it to a file or opens one live output and runs until RunLive returns. A refused option or an
// output that cannot be opened ends the program through Fail with code 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marvolt-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("AIS traffic simulator for Marvolt: class A and B vessels, a base station, aids to\n"
                       "navigation, NASA AIS Engine status reports ($PNMLS) and a GPS (GLL, RMC); with\n"
                       "--distress also distress devices and safety messages.\n"
                       "Output: --pty, --device PATH, --udp HOST:PORT, --tcp-listen PORT, --record FILE, or\n"
                       "standard output. A pseudo-terminal, a device and standard output are paced to --baud\n"
                       "(38400 when it is not given); UDP and TCP carry the traffic as it comes unless --baud\n"
                       "is given."));
    parser.addHelpOption();
    // The default values in this table are not what takes effect: ReadNumber looks at isSet first
    // and never reads them. A changed default must also be changed in the variables below or in
    // sim::Options, and in the help text.
    const QList<QCommandLineOption> options = {
        {QStringLiteral("vessels"), QStringLiteral("Number of vessels, class A and B (default 20)."),
         QStringLiteral("N"), QStringLiteral("20")},
        {QStringLiteral("aids"), QStringLiteral("Number of aids to navigation (default 3)."), QStringLiteral("N"),
         QStringLiteral("3")},
        {QStringLiteral("seed"),
         QStringLiteral("Seed of the traffic; the same seed gives the same output (default 1)."), QStringLiteral("S"),
         QStringLiteral("1")},
        {QStringLiteral("faults"),
         QStringLiteral("Share of spoiled lines, 0 to 1: bad checksums, short lines, lost first parts, "
                        "LF-only line ends (default 0)."),
         QStringLiteral("RATE"), QStringLiteral("0")},
        {QStringLiteral("lat"), QStringLiteral("Own latitude, decimal degrees, north positive (default 49.25)."),
         QStringLiteral("DEG")},
        {QStringLiteral("lon"), QStringLiteral("Own longitude, decimal degrees, east positive (default -123.55)."),
         QStringLiteral("DEG")},
        {QStringLiteral("radius"),
         QStringLiteral("Nautical miles the vessels keep to around the own position (default 12)."),
         QStringLiteral("NM")},
        {QStringLiteral("baud"),
         QStringLiteral("Line speed the live output is paced to, ten bits a character (default 38400 for --pty, "
                        "--device and standard output; --udp and --tcp-listen are not paced unless it is given). "
                        "0: not paced, the traffic in real time as it comes."),
         QStringLiteral("B"), QStringLiteral("38400")},
        {QStringLiteral("pty"), QStringLiteral("Open a pseudo-terminal and stream into it; prints its path.")},
        {QStringLiteral("device"), QStringLiteral("Stream into a serial device."), QStringLiteral("PATH")},
        {QStringLiteral("udp"), QStringLiteral("Send each line as a datagram to HOST:PORT (broadcast allowed)."),
         QStringLiteral("HOST:PORT")},
        {QStringLiteral("tcp-listen"),
         QStringLiteral("Serve the traffic to every client that connects to PORT (0: any free port, printed)."),
         QStringLiteral("PORT")},
        {QStringLiteral("record"), QStringLiteral("Write a record file for playback, as fast as possible."),
         QStringLiteral("FILE")},
        {QStringLiteral("duration"), QStringLiteral("Stop after this much simulated time."), QStringLiteral("SECONDS")},
        {QStringLiteral("sentences"), QStringLiteral("Stop after this many lines."), QStringLiteral("N")},
        {QStringLiteral("distress"),
         QStringLiteral("Add an AIS-SART, a MOB device and an EPIRB within 3 nm of the own position, alerting "
                        "(active: status 14, \"SART ACTIVE\") or testing (test: status 15, \"SART TEST\"), and "
                        "a safety message (type 12 or 14) every 5 minutes."),
         QStringLiteral("active|test")},
        {QStringLiteral("start"),
         QStringLiteral("Simulated start, yyyy-MM-ddTHH:mm:ss in local time (or with Z or an offset); default now."),
         QStringLiteral("TIME")},
    };
    parser.addOptions(options);
    // Prints the help or an error for an unknown option and exits by itself, so the code below
    // sees only known options.
    parser.process(app);

    sim::Options opts;
    QString sError;
    double dVessels = 20, dAids = 3, dFaults = 0, dBaud = 38400, dSeed = 1;
    // -1 is outside the range ReadNumber accepts and so means "not given"; 0 is a real limit.
    double dDuration = -1, dSentences = -1;
    if (!parser.positionalArguments().isEmpty())
        return Fail(QStringLiteral("unexpected argument \"%1\" (options start with --; see --help)")
                        .arg(parser.positionalArguments().first()));
    // The chain stops at the first bad option, whose message is the one in sError. Latitude,
    // longitude and radius go straight into opts and keep its defaults when not given. The seed
    // passes through a double, hence its upper limit of 2^53, up to which a double holds every
    // whole number.
    if (!ReadNumber(parser, QStringLiteral("vessels"), 0, 100000, dVessels, sError, true)
        || !ReadNumber(parser, QStringLiteral("aids"), 0, 1000, dAids, sError, true)
        || !ReadNumber(parser, QStringLiteral("faults"), 0, 1, dFaults, sError)
        || !ReadNumber(parser, QStringLiteral("lat"), -80, 80, opts.dLatitude, sError)
        || !ReadNumber(parser, QStringLiteral("lon"), -180, 180, opts.dLongitude, sError)
        || !ReadNumber(parser, QStringLiteral("radius"), 0.1, 200, opts.dRadius, sError)
        || !ReadNumber(parser, QStringLiteral("baud"), 0, 4000000, dBaud, sError, true)
        || !ReadNumber(parser, QStringLiteral("seed"), 0, 9007199254740992.0, dSeed, sError, true)
        || !ReadNumber(parser, QStringLiteral("duration"), 0, 1e9, dDuration, sError)
        || !ReadNumber(parser, QStringLiteral("sentences"), 0, 1e12, dSentences, sError, true))
        return Fail(sError);
    if (parser.isSet(QStringLiteral("distress"))) {
        const QString sMode = parser.value(QStringLiteral("distress"));
        if (sMode == QLatin1String("active"))
            opts.distress = sim::DistressMode::Active;
        else if (sMode == QLatin1String("test"))
            opts.distress = sim::DistressMode::Test;
        else
            return Fail(QStringLiteral("--distress wants active or test, not \"%1\"").arg(sMode));
    }
    // The casts lose nothing: ReadNumber has already refused fractions and values beyond 100000
    // and 1000.
    opts.iVessels = int(dVessels);
    opts.iAids = int(dAids);
    opts.dFaults = dFaults;
    opts.uSeed = std::uint64_t(dSeed);
    if (parser.isSet(QStringLiteral("start"))) {
        opts.dtStart = QDateTime::fromString(parser.value(QStringLiteral("start")), Qt::ISODate);
        if (!opts.dtStart.isValid())
            return Fail(QStringLiteral("--start wants yyyy-MM-ddTHH:mm:ss, not \"%1\"")
                            .arg(parser.value(QStringLiteral("start"))));
    } else {
        // Without --start the GPS times differ from run to run even with the same seed.
        opts.dtStart = QDateTime::currentDateTime();
    }
    // Drops the milliseconds, so simulated time 0 falls on a whole second: 12:00:00.750 becomes
    // 12:00:00.
    opts.dtStart.setTime(QTime(opts.dtStart.time().hour(), opts.dtStart.time().minute(), opts.dtStart.time().second()));
    // Record stamps have four-digit years, and the monitor reads no other: the whole run,
    // its --duration or else a day, stays within years 1000 to 9999 of local time.
    {
        const QDateTime dtFirst(QDate(1000, 1, 1), QTime(0, 0));
        // The latest start allowed. With --duration 600 it is 9999-12-31T23:49:59, and without a
        // duration 9999-12-30T23:59:59. A fraction of a second is rounded up, so the run still
        // ends in time.
        const QDateTime dtLast = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))
                                     .addSecs(-(dDuration >= 0 ? qint64(std::ceil(dDuration)) : 86400));
        if (opts.dtStart < dtFirst || opts.dtStart > dtLast)
            return Fail(QStringLiteral("--start wants a time from %1 to %2 (the run must end within year 9999), "
                                       "not \"%3\"")
                            .arg(dtFirst.toString(Qt::ISODate), dtLast.toString(Qt::ISODate),
                                 parser.value(QStringLiteral("start"))));
    }

    sim::LiveLimits limits;
    // Seconds to milliseconds: 0.5 becomes 500. The largest duration, 1e9 s, gives 1e12 ms, which
    // needs the 64-bit type.
    if (dDuration >= 0)
        limits.iDurationMs = std::int64_t(dDuration * 1000);
    if (dSentences >= 0)
        limits.iLines = std::int64_t(dSentences);

    // Counts the kinds of output asked for. None is allowed and means standard output; two, such
    // as --pty with --udp, are refused.
    int iOutputs = 0;
    for (const char* sOutput : {"pty", "device", "record", "udp", "tcp-listen"})
        iOutputs += int(parser.isSet(QString::fromLatin1(sOutput)));
    if (iOutputs > 1)
        return Fail(QStringLiteral("give one of --pty, --device, --udp, --tcp-listen and --record"));
    double dListenPort = 0;
    if (!ReadNumber(parser, QStringLiteral("tcp-listen"), 0, 65535, dListenPort, sError, true))
        return Fail(sError);
    // A network link has no line speed of its own.
    const bool bNetwork = parser.isSet(QStringLiteral("udp")) || parser.isSet(QStringLiteral("tcp-listen"));
    // 0 means not paced. Without this the default of 38400 would slow a network output that nobody
    // gave a speed; an explicit --baud is kept.
    if (bNetwork && !parser.isSet(QStringLiteral("baud")))
        dBaud = 0;

    // Comes before both ways of running, since RunRecord polls StopRequested between events.
    sim::InstallStopSignals();
    sim::Traffic traffic(opts);

    if (parser.isSet(QStringLiteral("record"))) {
        // Refused before RunRecord opens the file, so a forgotten limit does not empty an existing
        // recording.
        if (limits.iDurationMs < 0 && limits.iLines < 0)
            return Fail(QStringLiteral("--record needs --duration or --sentences"));
        return RunRecord(traffic, parser.value(QStringLiteral("record")), limits);
    }

    // The open functions fill in the descriptors, and main closes them after RunLive.
    sim::LiveTarget target;
    if (parser.isSet(QStringLiteral("pty"))) {
        QString sPath;
        if (!sim::OpenPty(target, sPath, sError))
            return Fail(sError);
        // The path stands alone on the first line, where a script can read it.
        std::printf("%s\n", qPrintable(sPath));
        // An unpaced run has a speed of 0, which is no use as a port setting, so 38400 is shown
        // instead.
        std::printf("Give %s as port #1 in Marvolt (settings %d,n,8,1); stop with Ctrl+C.\n", qPrintable(sPath),
                    int(dBaud > 0 ? dBaud : 38400));
        // Into a pipe stdout is fully buffered; without the flush the path might not appear until
        // the run is over.
        std::fflush(stdout);
    } else if (parser.isSet(QStringLiteral("udp"))) {
        if (!sim::OpenUdp(parser.value(QStringLiteral("udp")), target, sError))
            return Fail(sError);
    } else if (parser.isSet(QStringLiteral("tcp-listen"))) {
        // Receives the port really in use, which is the one to print, as --tcp-listen 0 leaves the
        // choice open.
        int iBound = 0;
        if (!sim::OpenTcpListen(int(dListenPort), target, iBound, sError))
            return Fail(sError);
        std::printf("Serving on TCP port %d; give tcp://HOST:%d as a port in Marvolt; stop with Ctrl+C.\n", iBound,
                    iBound);
        std::fflush(stdout);
    } else if (parser.isSet(QStringLiteral("device"))) {
        if (!sim::OpenDevice(parser.value(QStringLiteral("device")), int(dBaud), target, sError))
            return Fail(sError);
    } else {
        target.iWriteFd = STDOUT_FILENO;
    }
    const int iCode = sim::RunLive(traffic, target, int(dBaud), limits);
    // Standard output was not opened here, so it is left open; a negative descriptor means there
    // is nothing to close.
    if (target.iWriteFd >= 0 && target.iWriteFd != STDOUT_FILENO)
        ::close(target.iWriteFd);
    if (target.iListenFd >= 0)
        ::close(target.iListenFd);
    if (target.iHeldSlaveFd >= 0)
        ::close(target.iHeldSlaveFd);
    return iCode;
}
