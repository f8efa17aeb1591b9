#include "app/Ver.h"

#include "ui_Ver.h"

// The dialog shows fixed content and takes nothing from the main window.
TForm1::TForm1(TDedidErezar&, QWidget* parent) : DialogForm(parent), ui(new Ui::TForm1) {
    ui->setupUi(this);
    setUpForm(12, ui->OkButton);
}

TForm1::~TForm1() = default;
