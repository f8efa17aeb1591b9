// The startup configuration, the per-document settings file and the exchange file.

#include "app/PlenkMain.h"

#include "core/paths/paths.h"
#include "core/settings/document_file.h"
#include "core/settings/startup_config.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/NumberBox.h"
#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <algorithm>

using dedid::platform::colorFromValue;
using dedid::settings::DocumentFile;
using dedid::settings::FieldValue;
using dedid::settings::SettingsFileUse;

namespace {

// Both DocumentSettings writers: the record takes the window's state and the startup text
// colour, and goes to `path` in the layout of `file`.
SettingsFileUse writeDocumentRecord(TDedidErezar& window, const std::string& path,
                                    DocumentFile file) {
    dedid::settings::DocumentSettings& doc = window.Document();
    doc.Width.setNumber(window.OuterWidth());
    doc.Height.setNumber(window.OuterHeight());
    doc.Left.setNumber(window.OuterLeft());
    doc.Top.setNumber(window.OuterTop());
    doc.BackColor.setNumber(dedid::platform::valueFromColor(window.BackgroundColor()));
    doc.MenuVisible = window.ToolbarVisible() ? "1" : "0";
    doc.BorderStyle.setNumber(window.BorderStyle());
    dedid::settings::EnsureDocumentLineEnds(doc, window.Startup());
    return dedid::settings::writeDocumentSettingsFile(path, doc, file);
}

// A document named like its settings file ("notes.mpe") is never also read or written as one.
bool isTheDocument(const QString& settingsPath, const QString& documentPath) {
    if (settingsPath == documentPath)
        return true;
    const QString canonical = QFileInfo(settingsPath).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(documentPath).canonicalFilePath();
}

std::string exchangePath(const TDedidErezar& window) {
    return dedid::settings::exchangeFilePath(window.SettingsDirectory().toStdString());
}

} // namespace

void TDedidErezar::ReadStartupConfig() {
    const std::string dir = SettingsDirectory().toStdString();
    // Lines the file lacks keep their defaults: a short file never makes a window of no size
    // with black text on black.
    dedid::settings::setStartupDefaults(startup_);
    const bool found = dedid::settings::readStartupConfigFile(dir, startup_);
    SetOuterWidth(FieldValue(startup_.Width));
    SetOuterHeight(FieldValue(startup_.Height));
    ui->Memo1->setBackgroundColor(colorFromValue(FieldValue(startup_.BackColor)));
    startupFontSize_ = FieldValue(startup_.FontSize);
    ui->FontSize->setText(QString::number(startupFontSize_));
    // The size box answers a size out of range with its message and the nearer limit; new
    // typing gets that limit too.
    if (startupFontSize_ != 0)
        startupFontSize_ = std::clamp(startupFontSize_, 1, dedid::platform::kMaxSize);
    startupTextColor_ = FieldValue(startup_.TextColor);
    const dedid::platform::StartupFace face = dedid::platform::startupFace(
        *ui->FontName, SettingsDirectory(), FieldValue(startup_.FontIndex));
    startupFace_ = dedid::platform::cutFaceName(face.name);
    {
        // Choosing the startup face by its index is no user's choice: the face reaches the
        // editor below only when the file was found.
        const QSignalBlocker blocker(ui->FontName);
        ui->FontName->setCurrentIndex(face.index);
    }
    if (found) {
        ui->Memo1->setSelFaceName(startupFace_);
        SetMenusVisible(true);
        SetBorderStyle(2);
    } else {
        WriteStartupConfig();
    }
}

void TDedidErezar::WriteStartupConfig() {
    startup_.Width.setNumber(OuterWidth());
    startup_.Height.setNumber(OuterHeight());
    dedid::settings::writeStartupConfigFile(SettingsDirectory().toStdString(), startup_);
}

std::string TDedidErezar::documentSettingsPath() const {
    return dedid::paths::settingsFilePath(DocumentPath().toStdString());
}

void TDedidErezar::tellSettingsFileLeftAlone(const std::string& path) {
    const QString shown = dedid::platform::toQString(path);
    if (shown == settingsFileLeftAlone_)
        return;
    settingsFileLeftAlone_ = shown;
    dialogs_.message(
        this, QStringLiteral("%1 はこの文書の設定ファイルとしては使えないため、読み書きしません。"
                             "ウィンドウの大きさや位置などの設定は、この文書には保存されません。")
                  .arg(shown));
}

void TDedidErezar::WriteDocumentSettingsFile() {
    const std::string path = documentSettingsPath();
    if (isTheDocument(dedid::platform::toQString(path), DocumentPath()) ||
        writeDocumentRecord(*this, path, DocumentFile::PerDocument) == SettingsFileUse::Foreign)
        tellSettingsFileLeftAlone(path);
}

void TDedidErezar::ReadDocumentSettingsFile() {
    const std::string path = documentSettingsPath();
    SettingsFileUse use = SettingsFileUse::Foreign;
    if (!isTheDocument(dedid::platform::toQString(path), DocumentPath()))
        use = dedid::settings::readDocumentSettingsFile(path, document_, DocumentFile::PerDocument);
    if (use == SettingsFileUse::Foreign)
        tellSettingsFileLeftAlone(path);
    if (use == SettingsFileUse::Done) {
        SetOuterWidth(FieldValue(document_.Width));
        SetOuterHeight(FieldValue(document_.Height));
        SetOuterLeft(FieldValue(document_.Left));
        SetOuterTop(FieldValue(document_.Top));
        fitOnScreen();
    } else {
        // The window keeps its size and position.
        dedid::settings::setMissingDocumentDefaults(document_);
    }
    ui->Memo1->setBackgroundColor(colorFromValue(FieldValue(document_.BackColor)));
    SetMenusVisible(FieldValue(document_.MenuVisible) != 0);
    SetBorderStyle(FieldValue(document_.BorderStyle));
    SetSaverDelay(dedid::settings::saverDelaySeconds(document_));
}

void TDedidErezar::WriteExchangeFile() {
    writeDocumentRecord(*this, exchangePath(*this), DocumentFile::Exchange);
}

void TDedidErezar::ReadExchangeFile() {
    // Only the saver delay and the background colour are applied; the rest read back stays in
    // the record until the next write takes it from the window again.
    dedid::settings::readDocumentSettingsFile(exchangePath(*this), document_,
                                              DocumentFile::Exchange);
    SetSaverDelay(dedid::settings::saverDelaySeconds(document_));
    ui->Memo1->setBackgroundColor(colorFromValue(FieldValue(document_.BackColor)));
}
