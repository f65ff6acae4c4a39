#include "shell/frmMain.h"

void frmMain::AisDecode(short /*Index*/) {}
void frmMain::MessageGridInit() {}
void frmMain::SpecGridInit() {}
