#include "app/PlenkEditCust.h"

#include "app/PlenkMain.h"

TForm2::TForm2(TDedidErezar& main, QWidget* parent) : QDialog(parent), main_(main) {
    FormCreate();
}

void TForm2::FormCreate() {
    settingsDirectory_ = main_.SettingsDirectory();
}
