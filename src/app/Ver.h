#pragma once
// The version information dialog.

#include "platform/DialogForm.h"

#include <memory>

class TDedidErezar;
namespace Ui {
class TForm1;
}

class TForm1 : public dedid::platform::DialogForm {
    Q_OBJECT
public:
    explicit TForm1(TDedidErezar& main, QWidget* parent = nullptr);
    ~TForm1() override;

private:
    std::unique_ptr<Ui::TForm1> ui;
};
