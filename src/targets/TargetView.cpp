#include "shell/frmMain.h"

void frmMain::TargetGridInit(bool /*bClear*/) {}
