#pragma once
// Tests and benchmarks drive the main window through its form's own widgets, as the user does.

#include "app/PlenkMain.h"
#include "ui_PlenkMain.h"

struct FormAccess {
    static Ui::DedidErezar& of(TDedidErezar& window) { return *window.ui; }
};
