#pragma once
// The find bar under the editor: find, find again either way, replace and replace all, in the
// whole document or in the selection it was given, with matching that by default takes
// full-width and half-width forms alike (core/text/search).

#include "core/text/search.h"

#include <QString>
#include <QTextCursor>
#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dedid::platform {

class RichEdit;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(RichEdit& editor, QWidget* parent = nullptr);

    // Shows the bar with the find field focused; a short selection of one line becomes the
    // text to find. `replace` also shows the replace field.
    void open(bool replace);
    // Hides the bar and gives the focus back to the editor, whose selection stays.
    void close();

    // Select the next (previous) match after (before) the selection, going round the end of
    // the document or of the scope; false when there is none. With no text to find, the bar
    // opens instead.
    bool findNext();
    bool findPrevious();
    // Replaces the selection when it is a match, keeping its character format, then selects
    // the next match.
    void replace();
    // Replaces every match in the scope as one step of undo; returns how many.
    int replaceAll();

    QLineEdit& findField() { return *find_; }
    QLineEdit& replaceField() { return *replace_; }
    QCheckBox& matchCaseBox() { return *matchCase_; }
    QCheckBox& matchWidthBox() { return *matchWidth_; }
    QCheckBox& anyKanaBox() { return *anyKana_; }
    QCheckBox& inSelectionBox() { return *inSelection_; }
    // What the last command found or did, as the bar says it.
    QString status() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Buttons;
    Buttons makeButtons();
    void layOut(const Buttons& buttons);
    void connectCommands(const Buttons& buttons);
    // Takes the selection as the scope when "in selection" is ticked; without one the box
    // unticks itself and says why.
    void takeScope(bool inSelection);

    text::SearchOptions options() const;
    // The document's text, folded for the options, made again only after a change.
    const text::SearchText& searchText();
    // The part of the document searched: the selection taken when "in selection" was ticked.
    std::pair<std::size_t, std::size_t> scope() const;
    bool find(bool backward);
    void select(const text::Match& m);
    // Replaces each match in turn, from the last, in the format of its first character; many of
    // them in slices, as replaceByLine does.
    void replaceEach(const std::vector<text::Match>& matches, const QString& replacement);
    // The same where all of the text has one format: each line's matches in one edit, which
    // takes a fraction of the time for the thousands of matches of a large text file, and the
    // edits in slices that the window paints between (RichEdit::editInSlices).
    void replaceByLine(const std::vector<text::Match>& matches, const QString& replacement);
    void showReplace(bool on);
    void say(const QString& text);

    RichEdit& editor_;
    QLineEdit* find_;
    QLineEdit* replace_;
    QWidget* replaceRow_;
    QCheckBox* matchCase_;
    QCheckBox* matchWidth_;
    QCheckBox* anyKana_;
    QCheckBox* inSelection_;
    QLabel* status_;
    QTextCursor scope_; // its selection is the scope while "in selection" is ticked
    std::optional<text::SearchText> searchText_;
};

} // namespace dedid::platform
