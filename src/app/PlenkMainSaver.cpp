// The idle timer, activity, and what the saver panel shows.

#include "app/PlenkMain.h"

#include "ui_PlenkMain.h"

void TDedidErezar::Timer1Timer() {}
void TDedidErezar::Memo1KeyDown() {}
void TDedidErezar::Memo1MouseMove() {}
void TDedidErezar::ShadowMemoMouseMove() {}
void TDedidErezar::SuspendIdleTimer() {}
void TDedidErezar::ResumeIdleTimer() {}
void TDedidErezar::ResetDocumentSettings() {}
void TDedidErezar::ScrollClock() {}
void TDedidErezar::ScrollDate() {}
void TDedidErezar::ScrollMotto() {}
void TDedidErezar::ShowDefaultSaver() {}
