#pragma once
// The main window as the fuzz targets drive it: one QApplication on the offscreen
// platform and one frmMain, made once and kept for the whole run, on scripted ports
// (nothing ever opens a device) and with the design settings (no profile is read at
// start and none is written, since the window is never closed). Message boxes are
// recorded, never shown, so no input can wait for a click.
//
// frmMainTest is the window's one friend class; here it holds the operations of the
// targets, which reach the window's private parts.

#include "shell/frmMain.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class frmMainTest {
public:
    // Makes the application and the window (once); bRunning: Start as a user would,
    // with both inputs and the output (RMC from GLL included) on scripted ports.
    static frmMain& Window(bool bRunning);

    // ---- fuzz_ports
    // Plays one input into the ports of a running window (format in fuzz_ports.cpp).
    static void FeedPorts(const std::uint8_t* data, std::size_t size);
    static void CheckPorts(frmMain& w);

    // ---- fuzz_files
    // The input as a profile and as a playback file (see fuzz_files.cpp).
    static void ReadFiles(const std::uint8_t* data, std::size_t size);

    // Runs pending events (deferred view updates, paint), and drops what
    // grows only because a fuzzer never stops: recorded message boxes, the bytes the
    // scripted output port has taken.
    static void BetweenInputs(frmMain& w);
};
