#pragma once
// Keys as the user presses them, delivered to a widget without a window system: what the widget
// does not take goes on to its parents, as a key press does.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void pressKey(QWidget& target, Qt::Key key, const QString& text = {},
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

// Types `text` one character at a time; a character outside ASCII comes as its text alone.
inline void typeKeys(QWidget& target, const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        pressKey(target, u < 0x80 ? static_cast<Qt::Key>(u) : Qt::Key_unknown, QString(c));
    }
}

// Selects the whole text with Ctrl+A, so that what is typed next replaces it.
inline void selectAllKeys(QWidget& target) {
    pressKey(target, Qt::Key_A, {}, Qt::ControlModifier);
}
