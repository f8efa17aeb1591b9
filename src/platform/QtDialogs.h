/*
 * Puts an implementation behind the Dialogs interface, so callers holding a Dialogs reference need
 * not name this class; it adds no fields, and each call gets its owner window or dialog as an
 * argument.
 */
#pragma once

#include "platform/Dialogs.h"

namespace dedid::platform {

// The real dialogs: Qt's standard ones, in Japanese.
class QtDialogs : public Dialogs {
public:
    SaveAnswer askSaveChanges(QWidget* owner, const QString& caption, const QString& text) override;
    bool askYesNo(QWidget* owner, const QString& text) override;
    RecoveryAnswer askRecovery(QWidget* owner, const QString& text) override;
    void message(QWidget* owner, const QString& text) override;
    void error(QWidget* owner, const QString& text) override;
    std::optional<OpenResult> openFile(QWidget* owner, const OpenRequest& request) override;
    std::optional<SaveResult> saveFile(QWidget* owner, const SaveRequest& request) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& current) override;
    std::optional<FontChoice> chooseFont(QWidget* owner, const FontChoice& current) override;
    // Taken by reference: the dialog stays the caller's object, which must outlive the call.
    void showModal(QDialog& dialog) override;
    void showHelp(QWidget* owner) override;
    PrintAnswer print(QWidget* owner, QPrinter& printer) override;
    // The callback receives its printer as an argument, so it should draw on that one rather than
    // on a captured printer.
    void printPreview(QWidget* owner, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override;
    std::optional<QString> savePdfFile(QWidget* owner, const QString& directory,
                                       const QString& fileName) override;
};

} // namespace dedid::platform
