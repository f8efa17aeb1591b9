#pragma once
// The startup settings dialog: the defaults a new document starts with (face, size, text colour,
// background colour), with a live sample. It works on the startup configuration file, not on the
// main window, which takes the new values at its next read of the file.

#include "app/DialogContext.h"
#include "core/settings/fields.h"
#include "platform/DialogForm.h"
#include "platform/Dialogs.h"

#include <cstdint>
#include <memory>

namespace Ui {
class TForm3;
}

class TForm3 : public dedid::platform::DialogForm {
    Q_OBJECT
public:
    explicit TForm3(const DialogContext& context, QWidget* parent = nullptr);
    ~TForm3() override;

private:
    void FormCreate();
    void FormActivate() override;
    void FontNameChange();
    void FontSizeChange();
    void MojiColorClick();
    void BackColorClick();
    void RichEdit1SelectionChange();
    void OkButtonClick() override;

    // The text of the face list's current item (empty without one), cut to a face name.
    QString currentFace() const;
    dedid::platform::ColorButton textColor() const;
    dedid::platform::ColorButton backColor() const;
    void setSampleFace(const QString& face);
    void setSampleSize(int points);

    std::unique_ptr<Ui::TForm3> ui;
    DialogContext context_;
    // Both colour buttons share it; it starts afresh with each opening.
    dedid::platform::ColorDialog ColorDialog1;
    std::int32_t capturedSize_ = 0; // line 4 as read at creation, applied at activation
    bool BoxesUpdating = false;

    // Class-wide, kept from one opening to the next.
    static dedid::settings::StartupSettings settingsCopy_;
};
