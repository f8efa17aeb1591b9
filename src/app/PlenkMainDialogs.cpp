// Opening the program's three dialogs. Each opening makes a dialog of its own, owned by no
// window, and destroys it when it closes; what the dialog returns is not looked at.

#include "app/PlenkMain.h"

#include "app/PlenkBaseCust.h"
#include "app/PlenkEditCust.h"
#include "app/Ver.h"
#include "platform/Dialogs.h"

void TDedidErezar::CustClick() {
    const IdleTimerPause pause(*this);
    WriteExchangeFile();
    {
        TForm2 dialog(dialogContext());
        dialogs_.showModal(dialog);
    }
    // Read back however the dialog was closed: unconfirmed, the file holds what was written.
    ReadExchangeFile();
}

void TDedidErezar::K17Click() {
    const IdleTimerPause pause(*this);
    WriteStartupConfig();
    TForm3 dialog(dialogContext());
    dialogs_.showModal(dialog);
}

void TDedidErezar::About1Click() {
    TForm1 dialog;
    dialogs_.showModal(dialog);
}
