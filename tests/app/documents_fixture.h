#pragma once
// The main window with the user's document commands at hand: each goes through its menu item,
// as a click would, so an error ends up in the scripted error box.

#include "AppFixture.h"

#include "platform/RichEdit.h"

class DocumentsFixture : public AppFixture {
protected:
    // An RTF file and a plain-text file to open.
    static constexpr const char* kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 rich\\par}";
    static constexpr const char* kText = "plain line\n";

    void type(const QString& text) { ui().Memo1->insertPlainText(text); }
    QString text() { return ui().Memo1->toPlainText(); }

    void open(const QString& name, bool readOnly = false, int type = 1) {
        dialogs.openResults.push_back(dedid::platform::OpenResult{path(name), readOnly, type});
        ui().Open1->trigger();
    }
    void saveAs(const QString& name, int type) {
        dialogs.saveResults.push_back(dedid::platform::SaveResult{path(name), type});
        ui().SaveAs1->trigger();
        saved();
    }
    bool isRtf(const QString& name) const { return readFile(name).startsWith("{\\rtf"); }
};
