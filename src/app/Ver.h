#pragma once
// The version information dialog. It shows fixed content and takes nothing from the main window.

#include "platform/DialogForm.h"

#include <memory>

namespace Ui {
class TForm1;
}

class TForm1 : public dedid::platform::DialogForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

private:
    std::unique_ptr<Ui::TForm1> ui;
};
