#include "shell/frmMain.h"

void frmMain::RxNasaDecode(short /*Index*/) {}
