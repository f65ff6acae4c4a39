#include "shell/frmMain.h"

void frmMain::TargetUpdate(const QDateTime&, qint32, const QString&, const QString&) {}
void frmMain::TargetSetLatLon(const QString&, const QString&) {}
void frmMain::TargetSetRangeBearing(const QString&, const QString&) {}
void frmMain::TargetSetRotSog(const QString&, const QString&) {}
void frmMain::TargetSetInterval(qint32, const QString&) {}
void frmMain::TargetSetSignal(const QString&, const QString&) {}
