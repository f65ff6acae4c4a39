#include "shell/frmMain.h"

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Marvolt"));
}

frmMain::~frmMain() = default;
