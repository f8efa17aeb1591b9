// The commands beyond the specified ones: find and replace, redo, zoom, the status bar, keys for
// the toolbar's toggles and the help, and files dropped onto the editor. They sit in one menu
// after the specified menus, so that those stay exactly as they are.

#include "app/PlenkMain.h"

#include "core/settings/view_settings.h"
#include "core/text/plaintext.h"
#include "platform/ErrorGuard.h"
#include "platform/FindBar.h"
#include "platform/Glyphs.h"
#include "platform/RichEdit.h"
#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>

using dedid::platform::guarded;

namespace {

// Percentage points added to or taken from the current zoom, not a factor: two steps in from 100
// give 120.
constexpr int kZoomStep = 10; // percent

// There is no default label, so a compiler that checks enum switches can point out an enumerator
// added later. Lf leaves the switch and shares the final return.
const char* lineEndName(dedid::text::LineEnd end) {
    switch (end) {
    case dedid::text::LineEnd::CrLf:
        return "CRLF";
    case dedid::text::LineEnd::Cr:
        return "CR";
    case dedid::text::LineEnd::Lf:
        break;
    }
    return "LF";
}

} // namespace

// Must run before readViewSettings(), StatusBar1Click() and showStatus(), which use the action and
// the label created from here without checking them for null.
void TDedidErezar::setUpTools() {
    dedid::platform::RichEdit& memo = *ui->Memo1;
    using dedid::platform::letterGlyph;
    ui->BoldButton->setIcon(letterGlyph(QStringLiteral("B"), {.bold = true}));
    ui->ItalicButton->setIcon(letterGlyph(QStringLiteral("I"), {.italic = true}));
    ui->UnderlineButton->setIcon(letterGlyph(QStringLiteral("U"), {.underline = true}));
    ui->MColorButtonClick->setIcon(letterGlyph(QStringLiteral("A"), {.bar = Qt::red}));

    findBar_ = new dedid::platform::FindBar(memo, ui->centralwidget);
    findBar_->hide();
    ui->mainLayout->addWidget(findBar_);
    addToolItems();

    // The handler takes the front of the list, so it relies on the signal carrying at least one
    // path.
    connect(&memo, &dedid::platform::RichEdit::filesDropped, this,
            [this](const QStringList& paths) {
                // One document at a time: the first file dropped is opened.
                guarded([&] { OpenDroppedFile(paths.front()); });
            });
    setUpStatusBar();
}

void TDedidErezar::addToolItems() {
    dedid::platform::RichEdit& memo = *ui->Memo1;
    // The keys work whether or not the menus are shown, and before the editor sees them.
    QList<QKeySequence> keys = memo.commandShortcuts();
    // Captures `keys` by reference, so it can be used only while this function runs. With a null
    // menu the action belongs to the window and shows in no menu; its keys still work.
    auto item = [&](QMenu* menu, const QString& caption, QList<QKeySequence> shortcuts,
                    auto handler) {
        auto* action = menu != nullptr ? menu->addAction(caption) : new QAction(caption, this);
        action->setShortcuts(shortcuts);
        // The window holds the action as well as the menu, which keeps the shortcut active when
        // the menu bar is hidden. For an action without a menu this is the only widget that
        // carries it.
        addAction(action);
        keys << shortcuts;
        // The handler is copied into the connection because it runs long after this call has
        // returned.
        connect(action, &QAction::triggered, this, [handler] { guarded(handler); });
        return action;
    };

    tools_.menu = new QMenu(QStringLiteral("ツール(&T)"), this);
    tools_.menu->setObjectName(QStringLiteral("Tools1"));
    menuBar()->addMenu(tools_.menu);
    QMenu* m = tools_.menu;
    tools_.Redo1 =
        item(m, QStringLiteral("やり直し(&R)"),
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
             [this] { Redo1Click(); });
    m->addSeparator();
    tools_.Find1 = item(m, QStringLiteral("検索(&F)..."), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                        [this] { findBar_->open(false); });
    tools_.FindNext1 = item(m, QStringLiteral("次を検索(&N)"), {QKeySequence(Qt::Key_F3)},
                            [this] { findBar_->findNext(); });
    tools_.FindPrevious1 =
        item(m, QStringLiteral("前を検索(&V)"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
             [this] { findBar_->findPrevious(); });
    tools_.Replace1 = item(m, QStringLiteral("置換(&H)..."), {QKeySequence(Qt::CTRL | Qt::Key_H)},
                           [this] { findBar_->open(true); });
    m->addSeparator();
    tools_.ZoomIn1 =
        item(m, QStringLiteral("拡大(&I)"),
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
             [this] { ui->Memo1->setZoom(ui->Memo1->zoom() + kZoomStep); });
    tools_.ZoomOut1 = item(m, QStringLiteral("縮小(&O)"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                           [this] { ui->Memo1->setZoom(ui->Memo1->zoom() - kZoomStep); });
    tools_.ZoomReset1 =
        item(m, QStringLiteral("元の大きさ(&Z)"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
             [this] { ui->Memo1->setZoom(100); });
    m->addSeparator();
    tools_.StatusBar1 =
        item(m, QStringLiteral("ステータスバー(&S)"), {}, [this] { StatusBar1Click(); });
    // A click flips the check mark before triggered arrives; StatusBar1Click() then sets it again
    // from the bar itself, so the two cannot drift apart.
    tools_.StatusBar1->setCheckable(true);

    // The toolbar's toggles, as a click on them; the help, as its menu item.
    item(nullptr, QStringLiteral("太字"), {QKeySequence(Qt::CTRL | Qt::Key_B)},
         [this] { ui->BoldButton->click(); });
    // click() does nothing while the button is disabled, so the key obeys the button's state.
    item(nullptr, QStringLiteral("斜体"), {QKeySequence(Qt::CTRL | Qt::Key_I)},
         [this] { ui->ItalicButton->click(); });
    item(nullptr, QStringLiteral("下線"), {QKeySequence(Qt::CTRL | Qt::Key_U)},
         [this] { ui->UnderlineButton->click(); });
    item(nullptr, QStringLiteral("ヘルプ"), {QKeySequence(Qt::Key_F1)}, [this] { helpClick(); });
    // Comes last because the list is complete only after the final item() call; the keys of an
    // item added below this line would not reach the editor.
    memo.setCommandShortcuts(keys);
}

void TDedidErezar::setUpStatusBar() {
    const dedid::platform::RichEdit& memo = *ui->Memo1;
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(statusLabel_, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    for (auto signal :
         {&QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged, &QTextEdit::textChanged})
        connect(&memo, signal, this, [this] { showStatus(); });
    // Connected on its own because the list above needs elements of one pointer type, members of
    // QTextEdit.
    connect(&memo, &dedid::platform::RichEdit::zoomChanged, this, [this] { showStatus(); });
}

void TDedidErezar::fitOnScreen() {
    const QRect wanted(OuterLeft(), OuterTop(), OuterWidth(), OuterHeight());
    // The window's centre decides the screen. If it lies on none, the widget's own screen is used,
    // and without that the window stays as it is.
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (screen == nullptr)
        screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect room = screen->availableGeometry();
    // The size is limited first: this keeps the upper bound of each clamp below from falling under
    // its lower bound, which std::clamp does not allow.
    const QSize size = wanted.size().boundedTo(room.size());
    // QRect::right() is left + width - 1, hence the + 1. With room from 0 to 1919 and a width of
    // 800, the largest left is 1120, so a wanted 1500 becomes 1120.
    const int left = std::clamp(wanted.left(), room.left(), room.right() + 1 - size.width());
    const int top = std::clamp(wanted.top(), room.top(), room.bottom() + 1 - size.height());
    if (size != wanted.size()) {
        SetOuterWidth(size.width());
        SetOuterHeight(size.height());
    }
    if (QPoint(left, top) != wanted.topLeft()) {
        SetOuterLeft(left);
        SetOuterTop(top);
    }
}

void TDedidErezar::Redo1Click() {
    ui->Memo1->redo();
}

// The bar is shown before showStatus(), which skips a hidden bar. setChecked() does not emit
// triggered, so loading the setting does not write it back.
void TDedidErezar::readViewSettings() {
    const auto settings = dedid::settings::readViewSettingsFile(SettingsDirectory().toStdString());
    statusBar()->setVisible(settings.statusBar);
    tools_.StatusBar1->setChecked(settings.statusBar);
    showStatus();
}

void TDedidErezar::StatusBar1Click() {
    // The new state comes from the bar, not from the action's check mark.
    const bool on = statusBar()->isHidden();
    statusBar()->setVisible(on);
    tools_.StatusBar1->setChecked(on);
    showStatus();
    dedid::settings::writeViewSettingsFile(SettingsDirectory().toStdString(), {.statusBar = on});
}

void TDedidErezar::showStatus() {
    // isHidden() is true only after an explicit hide, unlike !isVisible(), so the text is also
    // prepared before the main window is first shown.
    if (!statusBar()->isHidden())
        statusLabel_->setText(StatusText());
}

// Block and column count from 0, hence the + 1. characterCount() includes the final paragraph
// separator, so an empty document reports 1 and shows 0.
QString TDedidErezar::StatusText() const {
    const dedid::platform::RichEdit& memo = *ui->Memo1;
    const QTextCursor c = memo.textCursor();
    // Characters as the editor counts them, paragraph ends included; counting them otherwise
    // would mean reading the whole text at every key.
    QString text = QStringLiteral("%1 行、%2 列　%3 文字")
                       .arg(c.blockNumber() + 1)
                       .arg(c.positionInBlock() + 1)
                       .arg(memo.document()->characterCount() - 1);
    // Positions count UTF-16 units, so a character outside the BMP adds two.
    if (c.hasSelection())
        text += QStringLiteral("（選択 %1 文字）").arg(c.selectionEnd() - c.selectionStart());
    if (memo.documentState().plainTextMode) {
        const dedid::text::TextFormat& format = memo.documentState().textFormat;
        // One arg() call fills all three places at once, so a percent sign in an inserted text is
        // never taken for a place marker.
        text += QStringLiteral("　%1%2、%3")
                    .arg(dedid::platform::toQString(dedid::text::encodingName(format)),
                         format.byteOrderMark ? QStringLiteral(" (BOM)") : QString(),
                         QLatin1String(lineEndName(format.lineEnd)));
    }
    // The second percent sign has no digit after it and stays literal: 110 shows as 110%.
    if (memo.zoom() != 100)
        text += QStringLiteral("　%1%").arg(memo.zoom());
    return text;
}
