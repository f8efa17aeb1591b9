// The formatting toolbar and the font commands.

#include "app/PlenkMain.h"

#include "core/settings/fields.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/NumberBox.h"
#include "platform/RichEdit.h"
#include "ui_PlenkMain.h"

using dedid::platform::boxValue;
using dedid::platform::cutFaceName;
using dedid::platform::keepInRange;
using dedid::platform::RichEdit;

void TDedidErezar::FillFontNames() {
    dedid::platform::fillFaceList(*ui->FontName);
}

// Carries the format the editor reports for the selection over to the toolbar; FontNameChange,
// FontSizeChange and toggleStyle carry it the other way. ChangeFontClick and New1Click call this
// directly.
void TDedidErezar::Memo1SelectionChange() {
    // While this is set, the toolbar handlers return at once. Without it, a change signal raised
    // by filling in the widgets below could write the values straight back into the selection as
    // new formatting.
    toolbarUpdating_ = true;
    RichEdit& memo = *ui->Memo1;
    ui->BoldButton->setChecked(memo.selStyle() & dedid::platform::fsBold);
    ui->ItalicButton->setChecked(memo.selStyle() & dedid::platform::fsItalic);
    ui->UnderlineButton->setChecked(memo.selStyle() & dedid::platform::fsUnderline);
    ui->FontSize->setText(QString::number(memo.selSize()));
    ui->FontName->setEditText(memo.selFaceName());
    toolbarUpdating_ = false;
}

void TDedidErezar::FontNameChange() {
    if (toolbarUpdating_)
        return;
    // itemText gives the empty text when there is no current item.
    const QString face = ui->FontName->itemText(ui->FontName->currentIndex());
    ui->Memo1->setSelFaceName(cutFaceName(face));
}

void TDedidErezar::FontSizeChange() {
    // A box value of 0 applies nothing, so the selection keeps its size.
    if (toolbarUpdating_ || boxValue(*ui->FontSize) == 0)
        return;
    // The box is read again after this call, so the size applied is the one it holds once the
    // range check is done.
    keepInRange(*ui->FontSize, 1, dialogs_, this);
    ui->Memo1->setSelSize(boxValue(*ui->FontSize));
}

void TDedidErezar::toggleStyle(bool down, std::uint8_t member) {
    if (toolbarUpdating_)
        return;
    // The whole set goes back, so the other members become, over the whole selection, what the
    // editor reports for it.
    std::uint8_t style = ui->Memo1->selStyle();
    // With bold set, pressing Italic gives bold and italic; releasing Bold then clears that one
    // bit and leaves italic. The casts are needed because the bit operators work in int.
    style = down ? static_cast<std::uint8_t>(style | member)
                 : static_cast<std::uint8_t>(style & ~member);
    ui->Memo1->setSelStyle(style);
}

void TDedidErezar::BoldButtonClick() {
    toggleStyle(ui->BoldButton->isChecked(), dedid::platform::fsBold);
}
void TDedidErezar::ItalicButtonClick() {
    toggleStyle(ui->ItalicButton->isChecked(), dedid::platform::fsItalic);
}
void TDedidErezar::UnderlineButtonClick() {
    toggleStyle(ui->UnderlineButton->isChecked(), dedid::platform::fsUnderline);
}

void TDedidErezar::MColorButtonClick() {
    if (toolbarUpdating_)
        return;
    // Without a chosen colour the selection stays as it is.
    if (const auto chosen = ColorDialog1.execute(dialogs_, this))
        ui->Memo1->setSelColor(*chosen);
}

void TDedidErezar::ChangeFontClick() {
    RichEdit& memo = *ui->Memo1;
    // The dialog is handed the selection's present format as its starting choice.
    dedid::platform::FontChoice current;
    current.color = memo.selColor();
    current.face = memo.selFaceName();
    current.style = memo.selStyle();
    current.size = memo.selSize();
    current.pitch = memo.selPitch();
    if (const auto chosen = dialogs_.chooseFont(this, current)) {
        memo.setSelFont(chosen->color, cutFaceName(chosen->face), chosen->style, chosen->size,
                        chosen->pitch);
        // A format changed without moving the selection is no selection change to the editor.
        Memo1SelectionChange();
    }
    // Runs after a cancelled dialog too, so typing can go on in the editor either way.
    memo.setFocus();
}
