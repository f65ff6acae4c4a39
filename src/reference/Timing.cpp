#include "shell/frmMain.h"

void frmMain::TimingCalc() {}
