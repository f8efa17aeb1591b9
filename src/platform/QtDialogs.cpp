#include "platform/QtDialogs.h"

#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/HelpWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <functional>

namespace dedid::platform {

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
        // "*.*" is every file on the platform the filters come from; here it would leave out
        // the names without a dot.
        for (QString& p : patterns) {
            if (p == QStringLiteral("*.*"))
                p = QStringLiteral("*");
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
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

bool QtDialogs::askYesNo(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Question, kApplicationTitle, text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

RecoveryAnswer QtDialogs::askRecovery(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Question, kApplicationTitle, text, QMessageBox::NoButton, owner);
    QPushButton* restore = box.addButton(QStringLiteral("復元(&R)"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("破棄(&D)"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("後で(&L)"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryAnswer::Restore;
    if (box.clickedButton() == discard)
        return RecoveryAnswer::Discard;
    return RecoveryAnswer::Later;
}

void QtDialogs::message(QWidget* owner, const QString& text) {
    QMessageBox::information(owner, kApplicationTitle, text, QMessageBox::Ok);
}

void QtDialogs::error(QWidget* owner, const QString& text) {
    QMessageBox::critical(owner, kApplicationTitle, text, QMessageBox::Ok);
}

namespace {

// The dialogs show each type by its description alone, exactly as the filter text gives it,
// and name the selected type by that description.
class FileTypes {
public:
    explicit FileTypes(const QString& filter) : filters_(nameFilters(filter)) {
        const QStringList parts = filter.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            descriptions_ << parts[i];
    }
    void applyTo(QFileDialog& dialog, int index) const {
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters_);
        if (index >= 1 && index <= filters_.size())
            dialog.selectNameFilter(filters_[index - 1]);
    }
    // 1-based, as the filter text counts; 0 for none.
    int indexOf(const QString& description) const {
        return static_cast<int>(descriptions_.indexOf(description)) + 1;
    }

private:
    QStringList filters_;
    QStringList descriptions_;
};

// Both file dialogs are Qt's own, since the native ones cannot carry the open dialog's read-only
// box, and let any typed name through: opening a missing file reports it, and saving under a
// new name asks first.
void setUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QString& directory) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(directory);
}

// The dialog lists installed families only: a face the text asks for by another name (a
// Windows face, through the substitutions) opens on the family that shows it.
QFont dialogFont(const FontChoice& current) {
    QFont font(plainFamily(QFontInfo(QFont(current.face)).family()));
    font.setPointSize(current.size > 0 ? current.size : 9);
    font.setBold(current.style & fsBold);
    font.setItalic(current.style & fsItalic);
    font.setUnderline(current.style & fsUnderline);
    font.setStrikeOut(current.style & fsStrikeOut);
    return font;
}

// A button among the dialog's effects that shows `color` and lets the user choose another.
void addColorButton(QFontDialog& dialog, QColor& color) {
    auto* colorButton = new QPushButton(QStringLiteral("色(&C)..."), &dialog);
    colorButton->setObjectName(QStringLiteral("colorButton"));
    auto showColor = [colorButton, &color] {
        QPixmap swatch(16, 16);
        swatch.fill(color);
        colorButton->setIcon(QIcon(swatch));
    };
    showColor();
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&dialog, &color, showColor] {
        const QColor chosen = QColorDialog::getColor(color, &dialog);
        if (chosen.isValid()) {
            color = chosen;
            showColor();
        }
    });
    QLayout* effects = nullptr;
    for (auto* box : dialog.findChildren<QGroupBox*>()) {
        if (box->findChild<QCheckBox*>() && box->layout())
            effects = box->layout();
    }
    if (effects)
        effects->addWidget(colorButton);
    else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(colorButton, grid->rowCount(), 0);
}

// Each attribute the user left as the dialog showed it stays as the text had it: the face by
// the name the text asks for, the bold and italic the family could not show.
FontChoice changedChoice(const FontChoice& current, const QFont& shown, const QFont& chosen) {
    FontChoice out = current;
    const QString family = plainFamily(chosen.family());
    if (family != plainFamily(shown.family())) {
        out.face = family;
        out.pitch = QFontInfo(chosen).fixedPitch() ? Pitch::Fixed : Pitch::Variable;
    }
    if (chosen.pointSize() != shown.pointSize())
        out.size = chosen.pointSize();
    auto set = [&out](std::uint8_t member, bool on) {
        out.style = static_cast<std::uint8_t>(on ? out.style | member : out.style & ~member);
    };
    if (family != plainFamily(shown.family()) || chosen.bold() != shown.bold() ||
        chosen.italic() != shown.italic()) {
        set(fsBold, chosen.bold());
        set(fsItalic, chosen.italic());
    }
    set(fsUnderline, chosen.underline());
    set(fsStrikeOut, chosen.strikeOut());
    return out;
}

// Calls `shown` whenever the widget it watches is shown; it goes with the widget.
class OnShow : public QObject {
public:
    OnShow(QWidget* watched, std::function<void()> shown)
        : QObject(watched), shown_(std::move(shown)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            shown_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> shown_;
};

} // namespace

std::optional<OpenResult> QtDialogs::openFile(QWidget* owner, const OpenRequest& request) {
    QFileDialog dialog(owner);
    setUpFileDialog(dialog, QFileDialog::AcceptOpen, request.directory);
    const FileTypes types(request.filter);
    types.applyTo(dialog, request.filterIndex);
    dialog.setDefaultSuffix(request.defaultExtension);
    auto* readOnly = new QCheckBox(QStringLiteral("読み取り専用ファイルとして開く(&R)"), &dialog);
    readOnly->setObjectName(QStringLiteral("readOnlyBox"));
    readOnly->setChecked(request.readOnly);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return OpenResult{dialog.selectedFiles().front(), readOnly->isChecked(),
                      types.indexOf(dialog.selectedNameFilter())};
}

std::optional<SaveResult> QtDialogs::saveFile(QWidget* owner, const SaveRequest& request) {
    QFileDialog dialog(owner);
    setUpFileDialog(dialog, QFileDialog::AcceptSave, request.directory);
    const FileTypes types(request.filter);
    const QStringList suffixes{QStringLiteral("rtf"), QStringLiteral("txt")};
    auto followType = [&](const QString& selected) {
        const qsizetype i = types.indexOf(selected) - 1;
        dialog.setDefaultSuffix(i >= 0 && i < suffixes.size() ? suffixes[i] : QString());
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    types.applyTo(dialog, request.filterIndex);
    followType(dialog.selectedNameFilter());
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Qt's dialog puts the new type's extension in place of the one in the name box; the type
    // only gives an extension to a name typed without one, so the name stays as typed.
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* typeBox = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    std::optional<QString> nameBeforeTypeChange;
    if (nameBox && typeBox) {
        // The index changes, and the list opens, before Qt's own handler of the choice runs,
        // and this one after it. The type already chosen, chosen again in the list, changes no
        // index, but Qt's handler still puts its extension in the name.
        const auto takeName = [&] { nameBeforeTypeChange = nameBox->text(); };
        QObject::connect(typeBox, &QComboBox::currentIndexChanged, &dialog, takeName);
        new OnShow(typeBox->view(), takeName);
        QObject::connect(typeBox, &QComboBox::activated, &dialog, [&] {
            if (nameBeforeTypeChange && nameBox->text() != *nameBeforeTypeChange)
                nameBox->setText(*nameBeforeTypeChange);
            nameBeforeTypeChange.reset();
        });
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().front();
        // The overwrite question is Qt's own; a new file is asked about here.
        if (!QFileInfo::exists(path) &&
            QMessageBox::question(&dialog, dialog.windowTitle(),
                                  path + QStringLiteral("\nこのファイルは存在しません。\n"
                                                        "ファイルを作成しますか?")) !=
                QMessageBox::Yes)
            continue;
        return SaveResult{path, types.indexOf(dialog.selectedNameFilter())};
    }
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* owner, const QColor& current) {
    QColor chosen = QColorDialog::getColor(current, owner);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget* owner, const FontChoice& current) {
    QFontDialog dialog(dialogFont(current), owner);
    // What the dialog shows as it opens: a family of fewer styles than the text uses (a
    // Japanese face of one style, drawn bold or slanted by the platform) cannot show them all.
    const QFont shown = dialog.currentFont();
    // Qt's own dialog has no colour; the widget-based one takes a colour button among its
    // effects, where the font dialog of the original platform has it.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    QColor color = current.color.isValid() ? current.color : QColor(Qt::black);
    addColorButton(dialog, color);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    FontChoice out = changedChoice(current, shown, dialog.selectedFont());
    out.color = color;
    return out;
}

void QtDialogs::showModal(QDialog& dialog) {
    dialog.exec();
}

void QtDialogs::showHelp(QWidget* owner) {
    HelpWindow::showIndex(owner);
}

PrintAnswer QtDialogs::print(QWidget* owner, QPrinter& printer) {
    // Without a print system (no CUPS) or with no printer set up, the dialog would offer only a
    // printer that prints nowhere.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return PrintAnswer::NoPrinter;
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted ? PrintAnswer::Print : PrintAnswer::Cancel;
}

void QtDialogs::printPreview(QWidget* owner, QPrinter& printer,
                             const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* pages) { paint(*pages); });
    dialog.exec();
}

std::optional<QString> QtDialogs::savePdfFile(QWidget* owner, const QString& directory,
                                              const QString& fileName) {
    QFileDialog dialog(owner, QStringLiteral("PDF に書き出す"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF ファイル (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(directory);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace dedid::platform
