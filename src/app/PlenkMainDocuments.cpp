// Document commands, the save-changes prompt, edit commands and help.

#include "app/PlenkMain.h"

#include "platform/Dialogs.h"
#include "ui_PlenkMain.h"

void TDedidErezar::New1Click() {}
void TDedidErezar::Open1Click() {}
void TDedidErezar::Save1Click() {}
void TDedidErezar::SaveAs1Click() {}
bool TDedidErezar::ConfirmSaveChanges() {
    return true;
}
void TDedidErezar::OpenCarriedPath() {}

void TDedidErezar::Undo1Click() {
    ui->Memo1->undo();
}
void TDedidErezar::Cut1Click() {
    ui->Memo1->cut();
}
void TDedidErezar::Copy1Click() {
    ui->Memo1->copy();
}
void TDedidErezar::Paste1Click() {
    ui->Memo1->paste();
}
void TDedidErezar::helpClick() {
    dialogs_.showHelp(this);
}
