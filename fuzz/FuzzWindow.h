#pragma once
// The main window as the fuzz targets drive it: one QApplication on the offscreen
// platform and one frmMain, made once and kept for the whole run, on scripted ports
// (nothing ever opens a device) and with the design settings (no profile is read at
// start and none is written, since the window is never closed). Message boxes are
// recorded, never shown, so no input can wait for a click. The targets reach the
// window's parts through shell::WindowAccess.

#include "shell/WindowAccess.h"

namespace fuzz {

// Makes the application and the window (once); bRunning: Start as a user would,
// with both inputs and the output (RMC from GLL included) on scripted ports.
shell::WindowAccess Window(bool bRunning);

// Runs pending events (deferred view updates, paint), and drops what
// grows only because a fuzzer never stops: recorded message boxes, the bytes the
// scripted output port has taken.
void BetweenInputs(const shell::WindowAccess& w);

} // namespace fuzz
