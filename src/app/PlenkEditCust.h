#pragma once
// The document settings dialog: the editor's background colour and the built-in saver of the
// current document. It meets the main window only through the exchange file, which the main
// window writes before the dialog opens and reads back after it has closed.

#include "app/DialogContext.h"
#include "core/settings/fields.h"
#include "platform/DialogForm.h"
#include "platform/Dialogs.h"

#include <cstdint>
#include <memory>
#include <string>

class QLineEdit;
namespace Ui {
class TForm2;
}

class TForm2 : public dedid::platform::DialogForm {
    Q_OBJECT
public:
    explicit TForm2(const DialogContext& context, QWidget* parent = nullptr);
    ~TForm2() override;

private:
    void FormCreate();
    void FormActivate() override;
    void SaverOnClick();
    void SaverStartChange();
    void TimeFontChange();
    void DateFontChange();
    void WordFontChange();
    void WordChange();
    void TimeModeClick();
    void DateModeClick();
    void WordModeClick();
    void BackColorClick();
    void OkButtonClick() override;

    std::string exchangeFilePath() const;
    dedid::platform::ColorButton backColor() const;
    void readExchangeFile();
    // While the saver is off, none of its pieces or values can be set.
    void showSaverOff();

    std::unique_ptr<Ui::TForm2> ui;
    DialogContext context_;
    dedid::platform::ColorDialog ColorDialog1; // starts afresh with each opening

    // The decimal values of the lines the dialog shows, as they were read; SaverStart is also
    // renewed whenever its line changes.
    struct LineValues {
        std::int32_t SaverStart = 0, TimeMode = 0, TimeFontSize = 0, DateMode = 0, DateFontSize = 0,
                     MottoMode = 0, MottoFontSize = 0;
    };

    // Class-wide, kept from one opening to the next.
    static dedid::settings::DocumentSettings settingsCopy_;
    static LineValues lineValues_;
    static int SaverSwitch; // 1 on, 2 off
};
