#include "app/PlenkBaseCust.h"

#include "app/PlenkMain.h"

TForm3::TForm3(TDedidErezar& main, QWidget* parent) : QDialog(parent), main_(main) {
    FormCreate();
}

void TForm3::FormCreate() {
    settingsDirectory_ = main_.SettingsDirectory();
}
