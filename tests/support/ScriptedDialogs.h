#pragma once
// Dialogs whose answers a test queues up beforehand; every call is recorded.

#include "platform/Dialogs.h"

#include <QDialog>
#include <QPrinter>
#include <QTest>
#include <QWindow>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

class ScriptedDialogs : public dedid::platform::Dialogs {
public:
    struct Prompt {
        QString caption, text;
    };

    std::deque<dedid::platform::SaveAnswer> saveAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<dedid::platform::RecoveryAnswer> recoveryAnswers;
    std::deque<std::optional<dedid::platform::OpenResult>> openResults;
    std::deque<std::optional<dedid::platform::SaveResult>> saveResults;
    std::deque<std::optional<QColor>> colorResults;
    std::deque<std::optional<dedid::platform::FontChoice>> fontResults;
    // Runs while a program dialog is shown modally, in place of the user.
    std::deque<std::function<void(QDialog&)>> modalActions;
    std::deque<dedid::platform::PrintAnswer> printAnswers;
    // Where the print dialog and the preview send the pages, as the user's choice of printing
    // to a PDF file would; unset, the printer is left as the program set it up.
    QString printFile;
    std::deque<std::optional<QString>> pdfResults;

    std::vector<Prompt> prompts;
    std::vector<QString> questions;
    std::vector<QString> recoveryOffers;
    std::vector<QString> messages;
    // For each message, whether the window it belongs to was on screen when it showed.
    std::vector<bool> messageOwnersOnScreen;
    std::vector<QString> errors;
    std::vector<dedid::platform::OpenRequest> openRequests;
    std::vector<dedid::platform::SaveRequest> saveRequests;
    std::vector<QColor> colorRequests;
    std::vector<dedid::platform::FontChoice> fontRequests;
    int modalCount = 0;
    int helpCount = 0;
    int previewCount = 0;
    std::vector<QString> pdfRequests; // the folder and name each PDF dialog starts with

    dedid::platform::SaveAnswer askSaveChanges(QWidget*, const QString& caption,
                                               const QString& text) override {
        prompts.push_back({caption, text});
        return take(saveAnswers, "save-changes prompt");
    }
    bool askYesNo(QWidget*, const QString& text) override {
        questions.push_back(text);
        return take(yesNoAnswers, "yes/no question");
    }
    dedid::platform::RecoveryAnswer askRecovery(QWidget*, const QString& text) override {
        recoveryOffers.push_back(text);
        return take(recoveryAnswers, "recovery offer");
    }
    void message(QWidget* owner, const QString& text) override {
        messages.push_back(text);
        const QWindow* shown = owner ? owner->window()->windowHandle() : nullptr;
        messageOwnersOnScreen.push_back(shown && shown->isExposed());
    }
    void error(QWidget*, const QString& text) override { errors.push_back(text); }
    std::optional<dedid::platform::OpenResult>
    openFile(QWidget*, const dedid::platform::OpenRequest& request) override {
        openRequests.push_back(request);
        return take(openResults, "open dialog");
    }
    std::optional<dedid::platform::SaveResult>
    saveFile(QWidget*, const dedid::platform::SaveRequest& request) override {
        saveRequests.push_back(request);
        return take(saveResults, "save dialog");
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor& current) override {
        colorRequests.push_back(current);
        return take(colorResults, "colour dialog");
    }
    std::optional<dedid::platform::FontChoice>
    chooseFont(QWidget*, const dedid::platform::FontChoice& current) override {
        fontRequests.push_back(current);
        return take(fontResults, "font dialog");
    }
    void showModal(QDialog& dialog) override {
        ++modalCount;
        dialog.show();
        // As for the user, the dialog acts once it is on screen.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&dialog);
        if (!modalActions.empty()) {
            auto action = std::move(modalActions.front());
            modalActions.pop_front();
            action(dialog);
        }
        dialog.close();
    }
    void showHelp(QWidget*) override { ++helpCount; }
    dedid::platform::PrintAnswer print(QWidget*, QPrinter& printer) override {
        printToFile(printer);
        return take(printAnswers, "print dialog");
    }
    // Paints the pages once, as the preview does when it opens.
    void printPreview(QWidget*, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override {
        ++previewCount;
        printToFile(printer);
        paint(printer);
    }
    std::optional<QString> savePdfFile(QWidget*, const QString& directory,
                                       const QString& fileName) override {
        pdfRequests.push_back(directory + QLatin1Char('/') + fileName);
        return take(pdfResults, "PDF dialog");
    }

private:
    void printToFile(QPrinter& printer) const {
        if (printFile.isEmpty())
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
    }
    template <typename T> static T take(std::deque<T>& queue, const char* what) {
        if (queue.empty())
            throw std::logic_error(std::string("unexpected ") + what);
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
