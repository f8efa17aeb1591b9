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
#include <QCoreApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMoveEvent>
#include <QShowEvent>

using dedid::platform::guarded;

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
    connectCommands();
    setUpRecovery();
    SetDocumentPath(kUntitled);
}

TDedidErezar::~TDedidErezar() {
    delete ui;
}

void TDedidErezar::connectCommands() {
    using Handler = void (TDedidErezar::*)();
    auto command = [this](QAction* action, Handler handler) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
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
    for (int k = 1; k <= 5; ++k) {
        auto open = [this, k] { guarded([&] { OldNameClick(k); }); };
        connect(fileItems[k - 1], &QAction::triggered, this, open);
        connect(popupItems[k - 1], &QAction::triggered, this, open);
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

    connect(ui->Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ui->PopupMenu1->exec(ui->Memo1->viewport()->mapToGlobal(pos));
    });
    connect(&timer1_, &QTimer::timeout, this, [this] { guarded([&] { Timer1Timer(); }); });
    connect(ui->Memo1, &dedid::platform::RichEdit::keyDown, this,
            [this] { guarded([&] { Memo1KeyDown(); }); });
    connect(ui->Memo1, &dedid::platform::RichEdit::mouseMoved, this,
            [this] { guarded([&] { Memo1MouseMove(); }); });
    connect(ui->ShadowMemo, &dedid::platform::SaverPanel::mouseMoved, this,
            [this] { guarded([&] { ShadowMemoMouseMove(); }); });
    connect(ui->Memo1, &QTextEdit::cursorPositionChanged, this,
            [this] { guarded([&] { Memo1SelectionChange(); }); });
    connect(ui->Memo1, &QTextEdit::selectionChanged, this,
            [this] { guarded([&] { Memo1SelectionChange(); }); });
    connect(ui->FontName, &QComboBox::currentIndexChanged, this,
            [this] { guarded([&] { FontNameChange(); }); });
    connect(ui->FontName, &QComboBox::editTextChanged, this,
            [this] { guarded([&] { FontNameChange(); }); });
    connect(ui->FontSize, &QLineEdit::textChanged, this,
            [this] { guarded([&] { FontSizeChange(); }); });
    // Each step writes the spin control's own position into the size box, which applies it.
    ui->UpDown1->setRange(1, 1638);
    ui->UpDown1->setBuddy(ui->FontSize);
    ui->UpDown1->setPosition(1);
    connect(ui->BoldButton, &QToolButton::clicked, this,
            [this] { guarded([&] { BoldButtonClick(); }); });
    connect(ui->ItalicButton, &QToolButton::clicked, this,
            [this] { guarded([&] { ItalicButtonClick(); }); });
    connect(ui->UnderlineButton, &QToolButton::clicked, this,
            [this] { guarded([&] { UnderlineButtonClick(); }); });
    connect(ui->MColorButtonClick, &QToolButton::clicked, this,
            [this] { guarded([&] { MColorButtonClick(); }); });
}

QString TDedidErezar::DocumentFileName() const {
    const QByteArray utf8 = documentPath_.toUtf8();
    const std::string_view name =
        dedid::paths::fileName(std::string_view(utf8.constData(), utf8.size()));
    return dedid::platform::toQString(name);
}

void TDedidErezar::SetDocumentPath(const QString& path) {
    documentPath_ = path;
    setWindowTitle(
        QStringLiteral("%1 - %2").arg(DocumentFileName(), QStringLiteral("DedidErezar")));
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
    dialogDirectory_ = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    FillFontNames();
    LoadRecentFiles();
    ui->ShadowMemo->hide();
}

void TDedidErezar::FormActivate() {
    ResetDocumentSettings();
    ReadStartupConfig();
    ui->Memo1->clearText();
    ui->Memo1->setFocus();
    Memo1SelectionChange();
    ui->Memo1->setPlainTextMode(false);
    ui->Memo1->setModified(false);
    ui->Memo1->setDefaultTextColor(dedid::platform::colorFromValue(startupTextColor_));
    // The list item, not the box's text, which now shows the face at the caret.
    ui->Memo1->setSelFaceName(
        dedid::platform::cutFaceName(ui->FontName->itemText(ui->FontName->currentIndex())));
    ui->Memo1->setDefaultSize(startupFontSize_);
    ScrollDate();
}

bool TDedidErezar::FormCloseQuery() {
    if (!ConfirmSaveChanges())
        return false;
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

int TDedidErezar::OuterWidth() const {
    return frameGeometry().width();
}
int TDedidErezar::OuterHeight() const {
    return frameGeometry().height();
}
int TDedidErezar::OuterLeft() const {
    return frameGeometry().left();
}
int TDedidErezar::OuterTop() const {
    return frameGeometry().top();
}

void TDedidErezar::SetOuterWidth(int width) {
    if (!frameAwaited_)
        outerSizeWanted_ = frameGeometry().size();
    outerSizeWanted_.setWidth(width);
    applyOuterSize();
}

void TDedidErezar::SetOuterHeight(int height) {
    if (!frameAwaited_)
        outerSizeWanted_ = frameGeometry().size();
    outerSizeWanted_.setHeight(height);
    applyOuterSize();
}

void TDedidErezar::applyOuterSize() {
    const QSize frame = frameGeometry().size() - size();
    const QSize client = (outerSizeWanted_ - frame).expandedTo(QSize(0, 0));
    if (borderStyle_ == 2 || borderStyle_ == 5 || borderStyle_ == 0)
        resize(client);
    else
        setFixedSize(client);
    // The window manager frames a window only after it is shown; until then its frame is not
    // known, and the size is applied again once it is.
    frameAwaited_ = frame.isNull() && borderStyle_ != 0;
}

void TDedidErezar::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (frameAwaited_ && frameGeometry().size() != size())
        applyOuterSize();
}

void TDedidErezar::SetOuterLeft(int left) {
    move(left, frameGeometry().top());
}
void TDedidErezar::SetOuterTop(int top) {
    move(frameGeometry().left(), top);
}

void TDedidErezar::SetBorderStyle(int style) {
    if (style < 0 || style > 5)
        style = 2; // a number that names no border style is taken as sizeable
    borderStyle_ = style;
    Qt::WindowFlags flags;
    bool fixed = false;
    switch (style) {
    case 0:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case 1:
        flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
        fixed = true;
        break;
    case 3:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        fixed = true;
        break;
    case 4:
        flags = Qt::Tool;
        fixed = true;
        break;
    case 5:
        flags = Qt::Tool;
        break;
    default:
        // The flags the window was created with: a bare Qt::Window would lose its decorations
        // under some window managers.
        flags = framedFlags_;
        break;
    }
    const QSize client = size();
    if (fixed) {
        setFixedSize(client);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (windowFlags() != flags) {
        const bool wasVisible = isVisible();
        const QPoint at = pos();
        setWindowFlags(flags);
        move(at);
        if (wasVisible)
            show();
    }
    ui->waku1->setChecked(style == 2);
    ui->K16->setChecked(style == 2);
}

bool TDedidErezar::MenusVisible() const {
    return ui->File1->menuAction()->isVisible();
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
