#include "platform/DialogForm.h"

#include "platform/Colors.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <cmath>

namespace dedid::platform {

DialogForm::DialogForm(QWidget* parent) : QDialog(parent) {}

void DialogForm::setUpForm(int fontPixels, QAbstractButton* okButton,
                           QAbstractButton* cancelButton) {
    QFont f = font();
    f.setPixelSize(fontPixels);
    setFont(f);
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    escapeButton_ = okButton;
    connect(okButton, &QAbstractButton::clicked, this, [this] {
        guarded([this] { OkButtonClick(); });
        accept();
    });
    if (cancelButton)
        connect(cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
}

void DialogForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window system restoring the dialog, not a new activation.
    if (event->spontaneous())
        return;
    // Qt shows the form before the window system has put it on screen; the activation waits
    // until it is there, so that a message it shows never stands alone.
    activationDue_ = true;
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

bool DialogForm::eventFilter(QObject* watched, QEvent* event) {
    if (activationDue_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        activationDue_ = false;
        guarded([this] { FormActivate(); });
        focusFirstControl();
    }
    return QDialog::eventFilter(watched, event);
}

void DialogForm::focusFirstControl() {
    // The first control of the tab order that takes the focus, not the default button, on which
    // a Space would confirm the dialog at once.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogForm::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject, which is also what the close box does; Esc presses a button instead.
    if (escapeButton_ && event->matches(QKeySequence::Cancel)) {
        escapeButton_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QColor fontColor(const QWidget& control) {
    return control.palette().color(control.foregroundRole());
}

void setFontColor(QWidget& control, const QColor& color) {
    QPalette p = control.palette();
    p.setColor(control.foregroundRole(), color);
    // A button whose caption shows a colour (white, on a light face) would show nothing: its
    // face turns dark or light, whichever the colour stands out on.
    if (qobject_cast<QAbstractButton*>(&control) != nullptr) {
        const QColor face = QApplication::palette().color(control.backgroundRole());
        const bool light = color.lightnessF() > 0.5;
        if (std::abs(color.lightnessF() - face.lightnessF()) < 0.35)
            p.setColor(control.backgroundRole(),
                       light ? QColor(64, 64, 64) : QColor(224, 224, 224));
        else
            p.setColor(control.backgroundRole(), face);
    }
    control.setPalette(p);
}

void setPanelColor(QWidget& panel, const QColor& color) {
    QPalette p = panel.palette();
    p.setColor(panel.backgroundRole(), color);
    panel.setPalette(p);
    panel.setAutoFillBackground(true);
}

void ColorButton::show(const QColor& color) const {
    setFontColor(button, color);
    if (part == Sample::Text)
        setFontColor(sample, color);
    else
        setPanelColor(sample, color);
}

std::int32_t ColorButton::choose(ColorDialog& dialog, Dialogs& dialogs, QWidget* owner) const {
    if (const auto chosen = dialog.execute(dialogs, owner))
        show(*chosen);
    return valueFromColor(fontColor(button));
}

} // namespace dedid::platform
