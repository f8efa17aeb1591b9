#pragma once
// Every modal interaction of the program goes through this interface, so that tests can script
// the user's answers while the program shows the real dialogs.

#include "platform/FontStyle.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace dedid::platform {

enum class SaveAnswer { Yes, No, Cancel };

// What to do with the unsaved work an editor left when it ended without saving.
enum class RecoveryAnswer {
    Restore,
    Discard,
    Later, // keep it and ask again at the next start
};

// What the open dialog remembers from one opening to the next lives with its owner; the
// request carries it in and the result out.
struct OpenRequest {
    QString directory;
    QString filter;           // pairs of description and pattern separated by '|'
    QString defaultExtension; // without the dot
    int filterIndex = 1;      // 1-based, as the filter text counts
    bool readOnly = false;
};
struct OpenResult {
    QString path;
    bool readOnly = false;
    int filterIndex = 1;
};

struct SaveRequest {
    QString directory;
    QString fileName; // the name the dialog starts with
    QString filter;
    int filterIndex = 1;
};
struct SaveResult {
    QString path;
    int filterIndex = 1; // 1 rich text, 2 plain text
};

enum class PrintAnswer {
    Print,
    Cancel,
    NoPrinter, // none is installed: the dialog was not shown
};

struct FontChoice {
    QString face;
    int size = 9; // points
    std::uint8_t style = 0;
    QColor color;
    Pitch pitch = Pitch::Default;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The save-changes prompt: question icon, Yes/No/Cancel, Yes the default, Esc is Cancel.
    virtual SaveAnswer askSaveChanges(QWidget* owner, const QString& caption,
                                      const QString& text) = 0;
    // A question with Yes and No, captioned with the application title; true for Yes. No is the
    // default and Esc answers it, so that a stray key press never lets a file be overwritten.
    virtual bool askYesNo(QWidget* owner, const QString& text) = 0;
    // Offers unsaved work that an editor left behind: Restore the default, Esc is Later.
    virtual RecoveryAnswer askRecovery(QWidget* owner, const QString& text) = 0;
    // A message with an OK button, captioned with the application title.
    virtual void message(QWidget* owner, const QString& text) = 0;
    // The standard error box, captioned with the application title.
    virtual void error(QWidget* owner, const QString& text) = 0;
    virtual std::optional<OpenResult> openFile(QWidget* owner, const OpenRequest& request) = 0;
    virtual std::optional<SaveResult> saveFile(QWidget* owner, const SaveRequest& request) = 0;
    // The colour dialog opens on `current`; the caller keeps what it returns for next time.
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& current) = 0;
    virtual std::optional<FontChoice> chooseFont(QWidget* owner, const FontChoice& current) = 0;
    // Shows one of the program's own dialogs modally.
    virtual void showModal(QDialog& dialog) = 0;
    virtual void showHelp(QWidget* owner) = 0;
    // The print dialog, which sets up `printer` as the user chooses.
    virtual PrintAnswer print(QWidget* owner, QPrinter& printer) = 0;
    // The print preview, which calls `paint` for the printer's pages whenever they change, and
    // prints from its own print button.
    virtual void printPreview(QWidget* owner, QPrinter& printer,
                              const std::function<void(QPrinter&)>& paint) = 0;
    // The save dialog for a PDF file: Qt's overwrite question, ".pdf" added to a bare name.
    virtual std::optional<QString> savePdfFile(QWidget* owner, const QString& directory,
                                               const QString& fileName) = 0;
};

// Converts a filter text of description|pattern pairs into Qt's name filters.
QStringList nameFilters(const QString& filter);

// A colour dialog component of a form: it opens on the colour last chosen in it, black at first.
class ColorDialog {
public:
    std::optional<QColor> execute(Dialogs& dialogs, QWidget* owner) {
        const auto chosen = dialogs.chooseColor(owner, last_);
        if (chosen)
            last_ = *chosen;
        return chosen;
    }

private:
    QColor last_{Qt::black};
};

} // namespace dedid::platform
