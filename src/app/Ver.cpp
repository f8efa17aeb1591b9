/*
 * Builds the dialog from its generated form.
 */
#include "app/Ver.h"

#include "ui_Ver.h"

TForm1::TForm1(QWidget* parent) : DialogForm(parent), ui(new Ui::TForm1) {
    ui->setupUi(this);
    setUpForm(12, ui->OkButton);
}

// Defined here, where Ui::TForm1 is complete, as unique_ptr's deleter requires.
TForm1::~TForm1() = default;
