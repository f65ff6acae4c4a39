#include "shell/frmMain.h"

void frmMain::TargetGridInit(bool /*bClear*/) {}
void frmMain::TargetSortRows() {}
void frmMain::SortCompare(platform::FlexGrid&, qint32, qint32, short& iCmp) { iCmp = 0; }
void frmMain::TargetSort() {}
void frmMain::cmbTargetDetail_Click() {}
void frmMain::cmbTargetSort_Click() {}
void frmMain::grdTargetData_Compare(qint32, qint32, short& Cmp) { Cmp = 0; }
void frmMain::GridSetCell(platform::FlexGrid&, qint32, qint32, const QString&, short, bool) {}
