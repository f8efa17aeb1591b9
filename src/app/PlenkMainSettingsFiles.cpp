// The startup configuration, the per-document settings file and the exchange file.

#include "app/PlenkMain.h"

#include "ui_PlenkMain.h"

void TDedidErezar::ReadStartupConfig() {}
void TDedidErezar::WriteStartupConfig() {}
void TDedidErezar::WriteDocumentSettingsFile() {}
void TDedidErezar::ReadDocumentSettingsFile() {}
void TDedidErezar::WriteExchangeFile() {}
void TDedidErezar::ReadExchangeFile() {}
