// Start-up and shutdown.
#include "shell/frmMain.h"

#include "platform/Bars.h"

void frmMain::Form_Load() { FormInit(); }

void frmMain::FormInit()
{
    CommStop();
}

void frmMain::Form_Unload()
{
    CommStop();
}
