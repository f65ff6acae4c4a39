#include "shell/frmMain.h"

void frmMain::GpsDecodeGll(short /*Index*/) {}
void frmMain::GpsDecodeRmc(short /*Index*/) {}
