// Opening the program's three dialogs.

#include "app/PlenkMain.h"

#include "ui_PlenkMain.h"

void TDedidErezar::CustClick() {}
void TDedidErezar::K17Click() {}
void TDedidErezar::About1Click() {}
