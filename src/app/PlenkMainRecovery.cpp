// The recovery copy of unsaved work, and the offer of what an editor left when it ended
// without saving. Which files, where, and whose they are is the core's; this file decides when.

#include "app/PlenkMain.h"

#include "core/rtf/reader.h"
#include "platform/Dialogs.h"
#include "platform/ErrorGuard.h"
#include "platform/FileErrors.h"
#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextDocument>

using dedid::platform::guarded;
using dedid::recovery::Copy;
using dedid::recovery::Kind;

namespace {

// A pause in typing this long writes the copy; typing on without one writes it after the
// longest wait, so that an hour of steady typing is not all at risk.
constexpr int kQuietMs = 3000;
constexpr qint64 kLongestWaitMs = 30000;

} // namespace

void TDedidErezar::setUpRecovery() {
    self_ = dedid::recovery::Process::current();
    recoveryId_ = dedid::recovery::newCopyId(self_);
    const std::string dir =
        dedid::recovery::recoveryDirectory(dedid::recovery::StateEnvironment::fromProcess());
    if (!dir.empty())
        recoveryWriter_ = std::make_unique<dedid::recovery::Writer>(dedid::recovery::Folder(dir));

    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(kQuietMs);
    connect(&recoveryTimer_, &QTimer::timeout, this,
            [this] { guarded([&] { writeRecoveryCopy(); }); });
    QTextDocument* doc = ui->Memo1->document();
    connect(doc, &QTextDocument::contentsChanged, this, [this] {
        ++changes_;
        guarded([&] { documentChanged(); });
    });
    // The document is saved, replaced by another, or undone back to what was read: the copy has
    // done its work. Qt resets the flag without a word when it empties the editor or drops the
    // undo history, so the commands' own marking counts too.
    connect(doc, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified)
            guarded([&] { DiscardRecoveryCopy(); });
    });
    connect(ui->Memo1, &dedid::platform::RichEdit::markedUnmodified, this,
            [this] { guarded([&] { DiscardRecoveryCopy(); }); });
    // The first tick of the idle timer opens the document named on the command line; what was
    // left behind is offered after it, so that a restored document is not replaced by it.
    connect(&timer1_, &QTimer::timeout, this, [this, offered = false]() mutable {
        if (std::exchange(offered, true))
            return;
        guarded([&] { OfferRecoveryCopies(); });
    });
}

void TDedidErezar::documentChanged() {
    if (!ui->Memo1->isModified())
        return;
    if (!unsavedWork_ || !recoveryTimer_.isActive())
        unsavedSince_.start();
    unsavedWork_ = true;
    if (!recoveryTimer_.isActive() || unsavedSince_.elapsed() < kLongestWaitMs)
        recoveryTimer_.start();
}

Copy TDedidErezar::recoveryCopy() const {
    Copy copy;
    copy.id = recoveryId_;
    const dedid::platform::DocumentState& document = ui->Memo1->documentState();
    if (document.DocumentPath != kUntitled)
        copy.documentPath = QFileInfo(document.DocumentPath).absoluteFilePath().toStdString();
    copy.kind = document.plainTextMode ? Kind::Plain : Kind::Rich;
    copy.savedAt = QDateTime::currentSecsSinceEpoch();
    copy.owner = self_;
    if (document.file && document.file->path == document.DocumentPath) {
        copy.fileStamp = document.file->stamp;
        copy.lossyEncoding = document.file->lossyEncoding.toStdString();
    }
    copy.textFormat = document.textFormat;
    return copy;
}

void TDedidErezar::writeRecoveryCopy() {
    if (!recoveryWriter_ || !unsavedWork_ || !ui->Memo1->isModified())
        return;
    // Not a half-made edit, nor all of it made at once: its next slice starts the timer again.
    if (ui->Memo1->isEditingInSlices())
        return;
    // A save is taking the content, letting the window run meanwhile: the copy comes after it,
    // should the document still need one then.
    if (ui->Memo1->takingSnapshot()) {
        recoveryTimer_.start();
        return;
    }
    recoveryWriter_->writeLater(recoveryCopy(), ui->Memo1->contentSnapshot());
}

void TDedidErezar::WriteRecoveryCopyNow() noexcept {
    recoveryTimer_.stop();
    if (!recoveryWriter_ || !unsavedWork_ || !ui->Memo1->isModified())
        return;
    try {
        // At once: the program is ending, and its event loop may be gone with the display.
        recoveryWriter_->writeNow(
            recoveryCopy(), ui->Memo1->contentSnapshot(dedid::platform::RichEdit::Pieces::None)());
    } catch (...) {
        // Nothing more can be done for the work as the program ends.
    }
}

void TDedidErezar::DiscardRecoveryCopy() {
    recoveryTimer_.stop();
    unsavedWork_ = false;
    if (recoveryWriter_)
        recoveryWriter_->remove(recoveryId_);
}

void TDedidErezar::WaitForRecoveryCopy() {
    if (recoveryWriter_)
        recoveryWriter_->wait();
}

void TDedidErezar::OfferRecoveryCopies() {
    if (!recoveryWriter_)
        return;
    IdleTimerPause pause(*this);
    const dedid::recovery::Folder& folder = recoveryWriter_->folder();
    for (const Copy& found : folder.abandoned()) {
        // Another editor started at the same time may have taken it.
        const auto copy = folder.claim(found, self_);
        if (!copy)
            continue;
        const QString name =
            copy->documentPath.empty() ? kUntitled : dedid::platform::toQString(copy->documentPath);
        const QString when = QDateTime::fromSecsSinceEpoch(copy->savedAt)
                                 .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        const QString text =
            QStringLiteral("保存されないまま終了した文書があります。\n\n%1\n(%2 の内容)\n\n"
                           "復元しますか？")
                .arg(name, when);
        switch (dialogs_.askRecovery(this, text)) {
        case dedid::platform::RecoveryAnswer::Later:
            continue;
        case dedid::platform::RecoveryAnswer::Discard:
            folder.remove(copy->id);
            continue;
        case dedid::platform::RecoveryAnswer::Restore:
            // The others wait for the next start: the window holds one document.
            if (ConfirmSaveChanges())
                restoreRecoveryCopy(*copy);
            return;
        }
    }
}

void TDedidErezar::restoreRecoveryCopy(const Copy& copy) {
    const dedid::files::ReadResult read = recoveryWriter_->folder().readContent(copy);
    dedid::platform::throwIfFailed(read.status);
    const std::string& bytes = read.bytes;
    dedid::rtf::LoadedDocument loaded;
    loaded.plainText = copy.kind == Kind::Plain;
    loaded.textFormat = copy.textFormat;
    loaded.document = loaded.plainText ? dedid::rtf::fromPlainText(bytes) : dedid::rtf::read(bytes);
    ui->Memo1->setContent(loaded);
    documentState().plainTextMode = loaded.plainText;
    const QString path =
        copy.documentPath.empty() ? kUntitled : dedid::platform::toQString(copy.documentPath);
    SetDocumentPath(path);
    // A save then asks, as it would have in the editor that ended, before it overwrites a file
    // changed since or bytes that did not decode.
    noteFileState(path, copy.fileStamp, dedid::platform::toQString(copy.lossyEncoding));
    if (path != kUntitled) {
        documentState().LastFileName = path;
        ReadDocumentSettingsFile();
    }
    ui->Memo1->setFocus();
    ui->Memo1->setModified(true);
    // From now on the window keeps this copy as its own: the next write replaces it, and saving
    // removes it.
    recoveryId_ = copy.id;
    unsavedWork_ = true;
}
