// Start, close, the caption, the window's frame and the menu toggles.

#include "app/PlenkMain.h"

#include "core/paths/paths.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/ErrorGuard.h"
#include "platform/Fonts.h"
#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>

using dedid::platform::guarded;
using dedid::platform::onEvent;

TDedidErezar::TDedidErezar(dedid::platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::DedidErezar), dialogs_(dialogs),
      errorReporter_([this](const QString& text) { dialogs_.error(this, text); }) {
    // The icons and glyphs are compiled into a static library, whose resources the linker
    // leaves out unless something refers to them.
    Q_INIT_RESOURCE(resources);
    ui->setupUi(this);
    framedFlags_ = windowFlags();
    QIcon icon;
    for (int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/dedid-erezar-%1.png").arg(size));
    setWindowIcon(icon);
    ui->PopupMenu1->setDefaultAction(ui->CustMenu);
    setUpSaver();
    dedid::platform::setUpFaceBox(*ui->FontName);
    ui->FontName->setEditText(QStringLiteral("FontName"));
    connectMenus();
    connectEditorAndToolbar();
    setUpRecovery();
    setUpTools();
    setUpPrinting();
    SetDocumentPath(kUntitled);
}

TDedidErezar::~TDedidErezar() {
    delete ui;
}

void TDedidErezar::connectMenus() {
    using Handler = void (TDedidErezar::*)();
    auto command = [this](QAction* action, Handler handler) {
        onEvent(this, action, &QAction::triggered, [this, handler] { (this->*handler)(); });
    };
    command(ui->New1, &TDedidErezar::New1Click);
    command(ui->K4, &TDedidErezar::New1Click);
    command(ui->Open1, &TDedidErezar::Open1Click);
    command(ui->K5, &TDedidErezar::Open1Click);
    command(ui->Save1, &TDedidErezar::Save1Click);
    command(ui->K6, &TDedidErezar::Save1Click);
    command(ui->SaveAs1, &TDedidErezar::SaveAs1Click);
    command(ui->K7, &TDedidErezar::SaveAs1Click);
    command(ui->Exit1, &TDedidErezar::Exit1Click);
    command(ui->Exit2, &TDedidErezar::Exit2Click);
    command(ui->Undo1, &TDedidErezar::Undo1Click);
    command(ui->K11, &TDedidErezar::Undo1Click);
    command(ui->Cut1, &TDedidErezar::Cut1Click);
    command(ui->K12, &TDedidErezar::Cut1Click);
    command(ui->Copy1, &TDedidErezar::Copy1Click);
    command(ui->K13, &TDedidErezar::Copy1Click);
    command(ui->Paste1, &TDedidErezar::Paste1Click);
    command(ui->K14, &TDedidErezar::Paste1Click);
    command(ui->ChangeFont, &TDedidErezar::ChangeFontClick);
    command(ui->K9, &TDedidErezar::ChangeFontClick);
    command(ui->K17, &TDedidErezar::K17Click);
    command(ui->Cust, &TDedidErezar::CustClick);
    command(ui->K1, &TDedidErezar::CustClick);
    command(ui->K15, &TDedidErezar::CustMenuClick);
    command(ui->CustMenu, &TDedidErezar::CustMenuClick);
    command(ui->K16, &TDedidErezar::waku1Click);
    command(ui->waku1, &TDedidErezar::waku1Click);
    command(ui->help, &TDedidErezar::helpClick);
    command(ui->About1, &TDedidErezar::About1Click);

    const auto fileItems = recentItems(false);
    const auto popupItems = recentItems(true);
    for (std::size_t i = 0; i < fileItems.size(); ++i) {
        auto open = [this, k = static_cast<int>(i) + 1] { OldNameClick(k); };
        onEvent(this, fileItems[i], &QAction::triggered, open);
        onEvent(this, popupItems[i], &QAction::triggered, open);
    }

    // The main menu's shortcuts work whether or not the menus are shown, and before the editor
    // sees the key.
    QList<QKeySequence> keys;
    for (QAction* a :
         {ui->New1, ui->Open1, ui->Save1, ui->Undo1, ui->Cut1, ui->Copy1, ui->Paste1}) {
        addAction(a);
        keys << a->shortcut();
    }
    ui->Memo1->setCommandShortcuts(keys);
}

void TDedidErezar::connectEditorAndToolbar() {
    auto popUp = [this](const QPoint& inViewport) {
        ui->PopupMenu1->exec(ui->Memo1->viewport()->mapToGlobal(inViewport));
    };
    connect(ui->Memo1, &QWidget::customContextMenuRequested, this, popUp);
    // Shift+F10 is the popup menu's key as much as the Menu key is; with the menus hidden it is
    // the keyboard's way back. The menu opens at the caret.
    auto* popupKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ui->Memo1);
    popupKey->setContext(Qt::WidgetShortcut);
    connect(popupKey, &QShortcut::activated, this,
            [this, popUp] { popUp(ui->Memo1->cursorRect().bottomLeft()); });
    onEvent(this, &timer1_, &QTimer::timeout, [this] { Timer1Timer(); });
    onEvent(this, ui->Memo1, &dedid::platform::RichEdit::keyDown, [this] { Memo1KeyDown(); });
    onEvent(this, ui->Memo1, &dedid::platform::RichEdit::mouseMoved, [this] { Memo1MouseMove(); });
    onEvent(this, ui->ShadowMemo, &dedid::platform::SaverPanel::mouseMoved,
            [this] { ShadowMemoMouseMove(); });
    onEvent(this, ui->Memo1, &QTextEdit::cursorPositionChanged, [this] { Memo1SelectionChange(); });
    onEvent(this, ui->Memo1, &QTextEdit::selectionChanged, [this] { Memo1SelectionChange(); });
    // An item chosen sets the box's text first, which applies its face; the news of the item
    // after it would apply the face again, over a large document twice as long, and as a second
    // step of undo that the first undo takes back with nothing to show.
    onEvent(this, ui->FontName, &QComboBox::editTextChanged, [this] {
        const int item = ui->FontName->currentIndex();
        faceAppliedFor_ = ui->FontName->currentText() == ui->FontName->itemText(item)
                              ? std::optional(item)
                              : std::nullopt;
        FontNameChange();
    });
    onEvent(this, ui->FontName, &QComboBox::currentIndexChanged, [this] {
        if (std::exchange(faceAppliedFor_, std::nullopt) != ui->FontName->currentIndex())
            FontNameChange();
    });
    onEvent(this, ui->FontSize, &QLineEdit::textChanged, [this] { FontSizeChange(); });
    // Each step writes the spin control's own position into the size box, which applies it.
    ui->UpDown1->setRange(1, 1638);
    ui->UpDown1->setBuddy(ui->FontSize);
    ui->UpDown1->setPosition(1);
    onEvent(this, ui->BoldButton, &QToolButton::clicked, [this] { BoldButtonClick(); });
    onEvent(this, ui->ItalicButton, &QToolButton::clicked, [this] { ItalicButtonClick(); });
    onEvent(this, ui->UnderlineButton, &QToolButton::clicked, [this] { UnderlineButtonClick(); });
    onEvent(this, ui->MColorButtonClick, &QToolButton::clicked, [this] { MColorButtonClick(); });
}

const QString& TDedidErezar::DocumentPath() const {
    return ui->Memo1->documentState().DocumentPath;
}

QString TDedidErezar::DocumentFileName() const {
    const QByteArray utf8 = DocumentPath().toUtf8();
    const std::string_view name = dedid::paths::fileName(dedid::platform::byteView(utf8));
    return dedid::platform::toQString(name);
}

void TDedidErezar::SetDocumentPath(const QString& path) {
    documentState().DocumentPath = path;
    setWindowTitle(
        QStringLiteral("%1 - %2").arg(DocumentFileName(), QStringLiteral("DedidErezar")));
    // Every command that gives the window another document (or the document another file) ends
    // here, after it has set how the document is saved: the status bar tells of that too.
    showStatus();
}

QString TDedidErezar::SettingsDirectory() const {
    return ui->path->text();
}
QString TDedidErezar::Carrier() const {
    return ui->Label2->text();
}
void TDedidErezar::SetCarrier(const QString& text) {
    ui->Label2->setText(text);
}

void TDedidErezar::FormCreate() {
    const std::string dir =
        dedid::paths::settingsDirectory(dedid::paths::SearchEnvironment::fromProcess());
    ui->path->setText(QString::fromStdString(dir));
    ReadStartupConfig();
    startFolder_ = QDir::currentPath();
    FillFontNames();
    LoadRecentFiles();
    readViewSettings();
    ui->ShadowMemo->hide();
}

void TDedidErezar::FormActivate() {
    ResetDocumentSettings();
    ReadStartupConfig();
    ui->Memo1->clearText();
    ui->Memo1->setFocus();
    Memo1SelectionChange();
    documentState().plainTextMode = false;
    ui->Memo1->setModified(false);
    ui->Memo1->setDefaultTextColor(dedid::platform::colorFromValue(startupTextColor_));
    // The startup face, not the box's text, which now shows the face at the caret.
    ui->Memo1->setSelFaceName(startupFace_);
    ui->Memo1->setDefaultSize(startupFontSize_);
    ScrollDate();
}

bool TDedidErezar::FormCloseQuery() {
    if (!ConfirmSaveChanges())
        return false;
    // The rest of a text still going in would count as unsaved work again, and the program's
    // end would write the recovery copy of what the user has just chosen not to keep.
    ui->Memo1->endFill();
    DiscardRecoveryCopy();
    WriteDocumentSettingsFile();
    SaveRecentFiles();
    return true;
}

void TDedidErezar::Exit1Click() {
    WriteDocumentSettingsFile();
    close();
}

void TDedidErezar::Exit2Click() {
    Exit1Click();
}

void TDedidErezar::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A change of border style makes the native window anew; each one is watched for being
    // mapped by the window manager, which is when its frame is known.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    // Every other window of the program is modal, so the main window is activated once.
    if (!activated_) {
        activated_ = true;
        guarded([&] { FormActivate(); });
    }
}

void TDedidErezar::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    guarded([&] { canClose = FormCloseQuery(); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// --- Outer geometry and frame ---
//
// Qt places a window by its client area, and learns the frame only from the window manager,
// after the window is shown; when the border style changes, the window is made anew and Qt's
// idea of its frame and position is stale until the window manager has placed it again (a
// frameless window under openbox is even reported at (0, 0)). So the outer geometry the
// program last asked for is held until the window manager has shown it, and is what the
// window reports meanwhile: a settings file written then gets what was read.

QMargins TDedidErezar::frameMargins() const {
    if (borderStyle_ == 0)
        return {};
    return framedMargins_;
}

QRect TDedidErezar::outerGeometry() const {
    if (placing_)
        return outerWanted_;
    return geometry().marginsAdded(frameMargins());
}

int TDedidErezar::OuterWidth() const {
    return outerGeometry().width();
}
int TDedidErezar::OuterHeight() const {
    return outerGeometry().height();
}
int TDedidErezar::OuterLeft() const {
    return outerGeometry().left();
}
int TDedidErezar::OuterTop() const {
    return outerGeometry().top();
}

void TDedidErezar::SetOuterWidth(int width) {
    changeOuter(&QRect::setWidth, width);
}

void TDedidErezar::SetOuterHeight(int height) {
    changeOuter(&QRect::setHeight, height);
}

void TDedidErezar::SetOuterLeft(int left) {
    changeOuter(&QRect::moveLeft, left);
}

void TDedidErezar::SetOuterTop(int top) {
    changeOuter(&QRect::moveTop, top);
}

void TDedidErezar::changeOuter(void (QRect::*change)(int), int value) {
    QRect outer = outerGeometry();
    (outer.*change)(value);
    placeWindow(outer);
}

void TDedidErezar::placeWindow(const QRect& outer) {
    outerWanted_ = outer;
    placing_ = true;
    // The window manager may answer with a geometry of its own (a window larger than the
    // screen, say); after a few answers its word is taken.
    placeAnswersLeft_ = 3;
    // The width, height, left and top a settings file sets one after another go to the window
    // manager as one request, never as a window of the new width at the old place.
    if (!placementPosted_) {
        placementPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (placementPosted_)
                    applyPlacement();
            },
            Qt::QueuedConnection);
    }
}

void TDedidErezar::applyPlacement() {
    placementPosted_ = false;
    // The client area is placed, not the frame: Qt puts a frame position through the window
    // manager's gravity with a frame it may not know yet, and after a change of border style
    // it even keeps the old one.
    QRect client = outerWanted_.marginsRemoved(frameMargins());
    client.setSize(client.size().expandedTo(QSize(0, 0)));
    if (borderStyle_ == 2 || borderStyle_ == 5 || borderStyle_ == 0) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(client.size());
    }
    setGeometry(client);
}

void TDedidErezar::windowPlaced() {
    if (!placing_)
        return;
    // The frame is known once the window manager has framed the shown window.
    const QWindow* handle = windowHandle();
    if (borderStyle_ != 0 && handle && isVisible()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull() && known != framedMargins_) {
            framedMargins_ = known;
            applyPlacement();
            return;
        }
    }
    const bool frameKnown = borderStyle_ == 0 || !framedMargins_.isNull();
    if (!isVisible() || !frameKnown)
        return;
    if (geometry() == outerWanted_.marginsRemoved(frameMargins()) || --placeAnswersLeft_ <= 0) {
        placing_ = false;
        return;
    }
    applyPlacement();
}

bool TDedidErezar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        windowPlaced();
    return QMainWindow::eventFilter(watched, event);
}

void TDedidErezar::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Only the window system's word says where the window is; Qt's own events repeat the request.
    if (event->spontaneous())
        windowPlaced();
}

void TDedidErezar::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (event->spontaneous())
        windowPlaced();
}

void TDedidErezar::SetBorderStyle(int style) {
    if (style < 0 || style > 5)
        style = 2; // a number that names no border style is taken as sizeable
    // The window keeps its outer geometry through the change of frame.
    const QRect outer = outerGeometry();
    borderStyle_ = style;
    Qt::WindowFlags flags;
    switch (style) {
    case 0:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case 1:
        flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case 3:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case 4:
    case 5:
        flags = Qt::Tool;
        break;
    default:
        // The flags the window was created with: a bare Qt::Window would lose its decorations
        // under some window managers.
        flags = framedFlags_;
        break;
    }
    const bool remade = windowFlags() != flags;
    const bool wasVisible = isVisible();
    if (remade)
        setWindowFlags(flags); // hides the window
    placeWindow(outer);
    if (remade && wasVisible) {
        // The window made anew is mapped where it is to be.
        applyPlacement();
        show();
    }
    ui->waku1->setChecked(style == 2);
    ui->K16->setChecked(style == 2);
}

bool TDedidErezar::MenusVisible() const {
    return ui->File1->menuAction()->isVisible();
}

bool TDedidErezar::ToolbarVisible() const {
    // isVisible() would also say no while the window is hidden.
    return !ui->Panel1->isHidden();
}

QColor TDedidErezar::BackgroundColor() const {
    return ui->Memo1->backgroundColor();
}

void TDedidErezar::SetMenusVisible(bool visible) {
    ui->CustMenu->setChecked(visible);
    ui->K15->setChecked(visible);
    for (QMenu* m : {ui->File1, ui->Edit1, ui->Op1, ui->Help1})
        m->menuAction()->setVisible(visible);
    // An empty menu bar would still take its line.
    menuBar()->setVisible(visible);
    ui->Panel1->setVisible(visible);
}

void TDedidErezar::CustMenuClick() {
    SetMenusVisible(!MenusVisible());
}

void TDedidErezar::waku1Click() {
    SetBorderStyle(borderStyle_ == 0 ? 2 : 0);
}
