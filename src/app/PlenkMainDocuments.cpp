// Document commands, the save-changes prompt, edit commands and help.

#include "app/PlenkMain.h"

#include "core/paths/paths.h"
#include "core/text/plaintext.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/ErrorGuard.h"
#include "platform/RichEdit.h"
#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kOpenFilter =
    QStringLiteral("ﾘｯﾁﾃｷｽﾄ形式(*.rtf) & ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.rtf;*.txt|ﾘｯﾁﾃｷｽﾄ形式(*.rtf)|*.rtf|"
                   "ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|すべてのファイル ( *.* )|*.*");
const QString kSaveFilter = QStringLiteral("ﾘｯﾁﾃｷｽﾄ形式(*.rtf)|*.rtf|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt");
constexpr int kRichTextType = 1;
constexpr int kPlainTextType = 2;

} // namespace

bool TDedidErezar::ConfirmSaveChanges() {
    // Whether the document is still changed is known once a save under way has ended; one that
    // failed says so first, and the question then follows.
    dedid::platform::guarded([this] { FinishSaving(); });
    if (!ui->Memo1->isModified())
        return true;
    const QString text =
        QStringLiteral("%1  は更新されています。保存しますか？").arg(DocumentFileName());
    switch (dialogs_.askSaveChanges(this, QStringLiteral("もんぱすDedidErezar"), text)) {
    case dedid::platform::SaveAnswer::No:
        return true;
    case dedid::platform::SaveAnswer::Cancel:
        return false;
    case dedid::platform::SaveAnswer::Yes:
        break;
    }
    // The command is abandoned whether or not the save succeeds. A failed save is reported
    // here, so that no caller (the close query among them) mistakes it for permission to go on.
    dedid::platform::guarded([this] { Save1Click(); });
    return false;
}

void TDedidErezar::New1Click() {
    // Before anything of the document it ends a save with is changed.
    FinishSaving();
    SetSaverDelay(0);
    ResetDocumentSettings();
    IdleTimerPause pause(*this);
    ui->Memo1->setBackgroundColor(
        dedid::platform::colorFromValue(dedid::settings::FieldValue(startup_.BackColor)));
    // The mode changes with the document, not before: a text file saved at the prompt, or kept
    // when the command is abandoned, would otherwise be written over with RTF.
    if (!ConfirmSaveChanges())
        return;
    documentState().plainTextMode = false;
    SetDocumentPath(kUntitled);
    ui->Memo1->clearText();
    documentState().file.reset();
    ui->Memo1->setModified(false);
    ReadStartupConfig();
    ui->Memo1->setDefaultTextColor(dedid::platform::colorFromValue(startupTextColor_));
    ui->Memo1->setDefaultSize(startupFontSize_);
    // The caret stays at the start, so the editor tells of no new selection: the toolbar would
    // go on showing the format of the document before.
    Memo1SelectionChange();
}

void TDedidErezar::Open1Click() {
    openDocument(std::nullopt);
}

void TDedidErezar::OpenDroppedFile(const QString& path) {
    openDocument(path);
}

void TDedidErezar::openDocument(const std::optional<QString>& dropped) {
    IdleTimerPause pause(*this);
    FinishSaving();
    // The document read sets the plain-text mode (see New1Click).
    const dedid::platform::OpenRequest request{
        dialogDirectory(), kOpenFilter, QStringLiteral("rtf"), openFilterIndex_, openReadOnly_};
    if (!ConfirmSaveChanges())
        return;
    ui->FontSize->setText(QString::number(startupFontSize_));
    ui->Memo1->setDefaultTextColor(ui->Memo1->selColor());
    const auto chosen =
        dropped ? std::optional(dedid::platform::OpenResult{*dropped, false, openFilterIndex_})
                : dialogs_.openFile(this, request);
    if (chosen) {
        openReadOnly_ = chosen->readOnly;
        openFilterIndex_ = chosen->filterIndex;
        loadDocument(chosen->path);
        SetDocumentPath(chosen->path);
        ui->Memo1->setFocus();
        ui->Memo1->setModified(false);
        ui->Memo1->setReadOnly(chosen->readOnly);
        documentState().LastFileName = chosen->path;
        AddRecentFile(LastFileName());
    }
    ReadDocumentSettingsFile();
}

const QString& TDedidErezar::LastFileName() const {
    return ui->Memo1->documentState().LastFileName;
}

dedid::platform::DocumentState& TDedidErezar::documentState() {
    return ui->Memo1->documentState();
}

void TDedidErezar::Save1Click() {
    IdleTimerPause pause(*this);
    FinishSaving();
    const auto saved = [this] {
        documentState().LastFileName = saveDialogFileName_;
        WriteDocumentSettingsFile();
    };
    if (DocumentPath() == kUntitled) {
        saveAs(saved);
        return;
    }
    std::ignore = saveDocument(DocumentPath(), [this, saved](bool unchanged) {
        if (unchanged)
            ui->Memo1->setModified(false);
        saved();
    });
}

void TDedidErezar::SaveAs1Click() {
    saveAs([] {});
}

void TDedidErezar::saveAs(const std::function<void()>& ended) {
    IdleTimerPause pause(*this);
    FinishSaving();
    saveDialogFileName_ = LastFileName();
    const auto chosen =
        dialogs_.saveFile(this, dedid::platform::SaveRequest{dialogDirectory(), LastFileName(),
                                                             kSaveFilter, saveFilterIndex_});
    if (!chosen) {
        ended();
        return;
    }
    saveFilterIndex_ = chosen->filterIndex;
    saveDialogFileName_ = chosen->path;
    if (chosen->filterIndex == kPlainTextType)
        documentState().plainTextMode = true;
    if (chosen->filterIndex == kRichTextType)
        documentState().plainTextMode = chosen->path.toUtf8().right(3).toLower() != "rtf";
    // The kind changes now, whenever the file is written.
    showStatus();
    documentState().LastFileName = chosen->path;
    const bool saving =
        saveDocument(chosen->path, [this, path = chosen->path, ended](bool unchanged) {
            AddRecentFile(LastFileName());
            SetDocumentPath(path);
            WriteDocumentSettingsFile();
            if (unchanged)
                ui->Memo1->setModified(false);
            ended();
        });
    if (!saving)
        ended();
}

void TDedidErezar::FinishSaving() {
    saving_.finish();
}

QString TDedidErezar::dialogDirectory() const {
    // Never the program's own folder, which a user cannot write to once it is installed.
    const QString program = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    for (const QString& folder :
         {DocumentPath() != kUntitled ? QFileInfo(DocumentPath()).absolutePath() : QString(),
          startFolder_, QDir::homePath()}) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir() && info.canonicalFilePath() != program)
            return info.absoluteFilePath() + QLatin1Char('/');
    }
    return QDir::homePath() + QLatin1Char('/');
}

void TDedidErezar::loadDocument(const QString& path) {
    // Taken before the read: a change made while the file is read then shows at the next save,
    // where one taken after it could hide that change.
    const auto stamp = dedid::files::fileStamp(path.toStdString());
    const auto loaded = ui->Memo1->loadFromFile(path);
    // Saving writes what was read: a text file stays a text file.
    documentState().plainTextMode = loaded.plainText;
    // The editor told of its new text before the kind and encoding above were known.
    showStatus();
    const QString lossyEncoding =
        loaded.lossy ? dedid::platform::toQString(dedid::text::encodingName(loaded.textFormat))
                     : QString();
    noteFileState(path, stamp, lossyEncoding);
    if (loaded.lossy)
        dialogs_.message(this, QStringLiteral("%1\nこのファイルには %2 として読めないバイトがある"
                                              "ため、その部分を「\uFFFD」で表示しています。")
                                   .arg(path, lossyEncoding));
}

void TDedidErezar::noteFileState(const QString& path,
                                 const std::optional<dedid::files::FileStamp>& stamp,
                                 const QString& lossyEncoding) {
    documentState().file.reset();
    if (stamp)
        documentState().file =
            dedid::platform::DocumentState::FileState{path, *stamp, lossyEncoding};
}

bool TDedidErezar::saveDocument(const QString& path, const std::function<void(bool)>& saved) {
    if (const auto& file = documentState().file; file && file->path == path) {
        const auto now = dedid::files::fileStamp(path.toStdString());
        if (now != file->stamp) {
            const QString text =
                now ? QStringLiteral("%1\nこのファイルは、開いた後か前回の保存の後に、"
                                     "ほかのプログラムによって変更されています。上書きしますか？")
                    : QStringLiteral("%1\nこのファイルは、開いた後か前回の保存の後に、"
                                     "削除されたか移動されています。保存しますか？");
            if (!dialogs_.askYesNo(this, text.arg(path)))
                return false;
        } else if (!file->lossyEncoding.isEmpty()) {
            // The bytes that did not decode are still in the file, and only there.
            const QString text = QStringLiteral(
                "%1\nこのファイルには %2 として読めないバイトがありました。保存すると、"
                "そのバイトは「\uFFFD」に置き換わり、元に戻せなくなります。保存しますか？");
            if (!dialogs_.askYesNo(this, text.arg(path, file->lossyEncoding)))
                return false;
        }
    }
    // The content is taken now; making its bytes and writing them, which for a document of
    // megabytes takes long, go on in the background while the window goes on working.
    auto write = ui->Memo1->saveLater(path);
    auto written = std::make_shared<dedid::platform::RichEdit::Written>();
    saving_.start([write = std::move(write), written] { *written = write(); },
                  [this, path, written, saved, changes = changes_] {
                      const auto result = ui->Memo1->takeWritten(*written);
                      // The encoding is the one the file now has, which may be another.
                      showStatus();
                      noteFileState(path, written->stamp);
                      if (result == dedid::platform::RichEdit::SaveOutcome::SavedAsUtf8)
                          dialogs_.message(
                              this, QStringLiteral("%1\nこのファイルの文字コードでは表せない文字が"
                                                   "あるため、UTF-8 で保存しました。")
                                        .arg(path));
                      // What was typed meanwhile is not in the file.
                      saved(changes == changes_);
                  });
    return true;
}

void TDedidErezar::OpenCarriedPath() {
    const QString carried = Carrier();
    if (carried.isEmpty() || carried == QStringLiteral("(null)"))
        return;
    IdleTimerPause pause(*this);
    // The carrier encloses the path in one character on each side: quotes or blanks. A relative
    // path is taken from the folder the editor was started in and stored whole, so that the
    // recent-files list opens the same file from anywhere.
    QString path = carried.sliced(1, std::max<qsizetype>(carried.size() - 2, 0));
    if (!path.isEmpty())
        path = QDir::cleanPath(QDir(startFolder_).absoluteFilePath(path));
    loadDocument(path);
    SetDocumentPath(path);
    ui->Memo1->setFocus();
    ui->Memo1->setModified(false);
    documentState().LastFileName = path;
    AddRecentFile(path);
    ReadDocumentSettingsFile();
}

void TDedidErezar::Undo1Click() {
    ui->Memo1->undo();
}
void TDedidErezar::Cut1Click() {
    ui->Memo1->cut();
}
void TDedidErezar::Copy1Click() {
    ui->Memo1->copy();
}
void TDedidErezar::Paste1Click() {
    ui->Memo1->paste();
}
void TDedidErezar::helpClick() {
    dialogs_.showHelp(this);
}
