#pragma once
// What the program's dialogs have in common as forms: a fixed dialog border around the client
// area they were laid out with, centred on the screen, a font given in pixels, a button that Esc
// presses, and an activation event each time the dialog is shown; and the colours of the
// controls on such forms.

#include "platform/ErrorGuard.h"

#include <QColor>
#include <QDialog>
#include <cstdint>

class QAbstractButton;

namespace dedid::platform {

class ColorDialog;
class Dialogs;

class DialogForm : public QDialog {
    Q_OBJECT
public:
    explicit DialogForm(QWidget* parent = nullptr);

protected:
    // Called once the form's widgets are set up: fixes the client size the form was laid out
    // with, gives the form's font `fontPixels` pixels and centres the form on the screen.
    // `okButton`, the form's default button, runs OkButtonClick and closes the dialog as
    // confirmed; Esc presses it too. `cancelButton` closes the dialog unconfirmed, as the close
    // box does.
    void setUpForm(int fontPixels, QAbstractButton* okButton,
                   QAbstractButton* cancelButton = nullptr);

    // Runs `handler` on each `signal` of `sender`, inside the error guard as every event handler.
    template <typename Sender, typename Signal, typename Handler>
    void onEvent(Sender* sender, Signal signal, Handler handler) {
        platform::onEvent(this, sender, signal, handler);
    }

    // Runs each time the dialog is shown, once it is on screen, inside the error guard; the
    // first control of the tab order then has the focus.
    virtual void FormActivate() {}
    // Runs when the dialog is confirmed, before it closes, inside the error guard.
    virtual void OkButtonClick() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusFirstControl();

    QAbstractButton* escapeButton_ = nullptr;
    bool activationDue_ = false;
};

// The colour a control draws its caption or text in.
QColor fontColor(const QWidget& control);
void setFontColor(QWidget& control, const QColor& color);
// The colour a panel fills its area with.
void setPanelColor(QWidget& panel, const QColor& color);

// A colour button of a settings dialog and the sample beside it: the button shows its colour in
// its caption, the sample as the colour of its text or of its background.
struct ColorButton {
    enum class Sample { Text, Background };
    QWidget& button;
    QWidget& sample;
    Sample part;

    void show(const QColor& color) const;
    // Asks for a colour and shows the one chosen. Gives the button's colour, chosen or kept, as
    // the platform's colour value.
    std::int32_t choose(ColorDialog& dialog, Dialogs& dialogs, QWidget* owner) const;
};

} // namespace dedid::platform
