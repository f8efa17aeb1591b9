#pragma once
// The program's dialogs driven as the user drives them: while the scripted Dialogs seam shows a
// dialog, a test types into its real boxes and presses its real buttons, then reads the settings
// file the dialog left behind.

#include "AppFixture.h"
#include <QTest>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <stdexcept>
#include <vector>

class DialogFixture : public AppFixture {
protected:
    // A settings file: each text a line, each line ended by CR LF.
    static QByteArray fileLines(const std::vector<const char*>& texts) {
        QByteArray out;
        for (const char* t : texts)
            out += QByteArray(t) + "\r\n";
        return out;
    }

    // The dialog's control of that name, as its form lays it out.
    template <typename W> static W& control(const QDialog& dialog, const char* name) {
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        if (!w)
            throw std::logic_error(std::string("no control ") + name);
        return *w;
    }

    // Replaces the text of a box by clicking into it and typing `text`. Qt Test names keys by ASCII
    // only, so any other character comes as its text alone, as an input method delivers it.
    static void retype(QLineEdit& box, const QString& text) {
        box.setFocus(); // as the user clicks into it
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(&box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    static void click(const QDialog& dialog, const char* button) {
        control<QPushButton>(dialog, button).click();
    }

    // The ways of closing a dialog without confirming it.
    struct UnconfirmedClose {
        const char* way;
        void (*close)(QDialog&);
    };
    static constexpr UnconfirmedClose kUnconfirmedCloses[] = {
        {"取り消し", [](QDialog& d) { click(d, "Button1"); }},
        {"close box", [](QDialog& d) { d.close(); }},
    };

    // Shows `dialog` as its command would, with `user` acting while it is shown. Whatever the
    // user leaves open is closed by the close box.
    void showModal(QDialog& dialog, std::function<void(QDialog&)> user) {
        dialogs.modalActions.push_back(std::move(user));
        dialogs.showModal(dialog);
    }
    // Queues `user` for the next dialog a command shows.
    void whenShown(std::function<void(QDialog&)> user) {
        dialogs.modalActions.push_back(std::move(user));
    }
};
