// The formatting toolbar and the font commands.

#include "app/PlenkMain.h"

#include "platform/Fonts.h"
#include "ui_PlenkMain.h"

void TDedidErezar::FillFontNames() {
    ui->FontName->addItems(dedid::platform::sortedFontFamilies());
}
void TDedidErezar::Memo1SelectionChange() {}
void TDedidErezar::FontNameChange() {}
void TDedidErezar::FontSizeChange() {}
void TDedidErezar::BoldButtonClick() {}
void TDedidErezar::ItalicButtonClick() {}
void TDedidErezar::UnderlineButtonClick() {}
void TDedidErezar::MColorButtonClick() {}
void TDedidErezar::ChangeFontClick() {}
