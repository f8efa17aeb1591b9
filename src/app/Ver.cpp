#include "app/Ver.h"

#include "app/PlenkMain.h"

TForm1::TForm1(TDedidErezar& main, QWidget* parent) : QDialog(parent), main_(main) {
    FormCreate();
}

void TForm1::FormCreate() {
    settingsDirectory_ = main_.SettingsDirectory();
}
