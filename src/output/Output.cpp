#include "shell/frmMain.h"

void frmMain::OutputRmc() {}
