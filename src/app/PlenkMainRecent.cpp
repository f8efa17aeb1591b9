// The recent-files list, its menu items and its file.

#include "app/PlenkMain.h"

#include "ui_PlenkMain.h"

void TDedidErezar::AddRecentFile(const QString&) {}
void TDedidErezar::LoadRecentFiles() {}
void TDedidErezar::SaveRecentFiles() {}
void TDedidErezar::OldNameClick(int) {}
