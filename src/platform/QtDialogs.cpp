#include "platform/QtDialogs.h"

#include "platform/Application.h"
#include "platform/HelpWindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>

namespace dedid::platform {

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

SaveAnswer QtDialogs::askSaveChanges(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveAnswer::Yes;
    case QMessageBox::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}

void QtDialogs::message(QWidget* owner, const QString& text) {
    QMessageBox::information(owner, kApplicationTitle, text, QMessageBox::Ok);
}

void QtDialogs::error(QWidget* owner, const QString& text) {
    QMessageBox::critical(owner, kApplicationTitle, text, QMessageBox::Ok);
}

std::optional<OpenResult> QtDialogs::openFile(QWidget* owner, const OpenRequest& request) {
    QFileDialog dialog(owner);
    // Qt's native dialogs cannot carry the read-only box.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(request.directory);
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    dialog.setDefaultSuffix(request.defaultExtension);
    auto* readOnly = new QCheckBox(QStringLiteral("読み取り専用で開く(&R)"), &dialog);
    readOnly->setChecked(request.readOnly);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return OpenResult{dialog.selectedFiles().front(), readOnly->isChecked(),
                      static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<SaveResult> QtDialogs::saveFile(QWidget* owner, const SaveRequest& request) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(request.directory);
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    const QStringList suffixes{QStringLiteral("rtf"), QStringLiteral("txt")};
    auto followType = [&](const QString& selected) {
        qsizetype i = filters.indexOf(selected);
        dialog.setDefaultSuffix(i >= 0 && i < suffixes.size() ? suffixes[i] : QString());
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    followType(dialog.selectedNameFilter());
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().front();
        // The overwrite question is Qt's own; a new file is asked about here.
        if (!QFileInfo::exists(path) &&
            QMessageBox::question(&dialog, dialog.windowTitle(),
                                  path + QStringLiteral("\nこのファイルは存在しません。\n"
                                                        "作成しますか?")) != QMessageBox::Yes)
            continue;
        return SaveResult{path, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
    }
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* owner, const QColor& current) {
    QColor chosen = QColorDialog::getColor(current, owner);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget* owner, const FontChoice& current) {
    QFont font(current.face);
    font.setPointSize(current.size > 0 ? current.size : 9);
    font.setBold(current.style & 1);
    font.setItalic(current.style & 2);
    font.setUnderline(current.style & 4);
    font.setStrikeOut(current.style & 8);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, font, owner);
    if (!ok)
        return std::nullopt;
    FontChoice out = current;
    out.face = chosen.family();
    out.size = chosen.pointSize();
    out.style =
        static_cast<std::uint8_t>((chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) |
                                  (chosen.underline() ? 4 : 0) | (chosen.strikeOut() ? 8 : 0));
    out.pitch = chosen.fixedPitch() ? 2 : 1;
    return out;
}

void QtDialogs::showModal(QDialog& dialog) {
    dialog.exec();
}

void QtDialogs::showHelp(QWidget* owner) {
    HelpWindow::showIndex(owner);
}

} // namespace dedid::platform
