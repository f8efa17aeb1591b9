#pragma once
// The main window. One class, its handlers split by subsystem into the PlenkMain*.cpp files,
// each of which says at its top what it holds.

#include "app/DialogContext.h"
#include "core/files/stamp.h"
#include "core/recent/recent_files.h"
#include "core/recovery/writer.h"
#include "core/saver/saver.h"
#include "core/settings/fields.h"
#include "platform/BackgroundJob.h"
#include "platform/Dialogs.h"
#include "platform/ErrorGuard.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class DedidErezar;
}
namespace dedid::platform {
struct DocumentState;
class FindBar;
} // namespace dedid::platform
class QAction;
class QLabel;
class QMenu;

// The path of a document that has never been saved or opened.
inline const QString kUntitled = QStringLiteral("無題");

class TDedidErezar : public QMainWindow {
    Q_OBJECT
public:
    explicit TDedidErezar(dedid::platform::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TDedidErezar() override;

    // What the settings dialogs are opened with.
    DialogContext dialogContext() const {
        return {.settingsDirectory = SettingsDirectory(), .dialogs = dialogs_};
    }

    // --- Shell ---
    const QString& DocumentPath() const;
    // The part of DocumentPath after its last '/'.
    QString DocumentFileName() const;
    void SetDocumentPath(const QString& path);
    // The settings directory, ending in '/', as the hidden label `path` carries it.
    QString SettingsDirectory() const;
    // The text the hidden label `Label2` carries: the command-line document, or a recent path.
    QString Carrier() const;
    void SetCarrier(const QString& text);
    void FormCreate();
    void FormActivate();
    // Returns whether the window may close.
    bool FormCloseQuery();
    void Exit1Click();
    void Exit2Click();
    void CustMenuClick();
    void waku1Click();

    // Outer (frame) geometry, as the settings files store it.
    int OuterWidth() const;
    int OuterHeight() const;
    int OuterLeft() const;
    int OuterTop() const;
    void SetOuterWidth(int width);
    void SetOuterHeight(int height);
    void SetOuterLeft(int left);
    void SetOuterTop(int top);
    // Both also set the check marks of their toggle's two menu items: the frame items are
    // checked exactly while the style is 2 (a number naming no style is taken as 2).
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    bool MenusVisible() const;
    void SetMenusVisible(bool visible);
    // The state the per-document settings file keeps: the toolbar's, and the editor's colour.
    bool ToolbarVisible() const;
    QColor BackgroundColor() const;

    // --- Documents ---
    void New1Click();
    void Open1Click();
    // Saving takes what it writes from the editor at once and writes it in the background, so
    // that the window goes on working; the document counts as unchanged once the write has
    // succeeded, and only if it has not been changed meanwhile. The commands that depend on how
    // a save ended (saving again, closing, beginning or opening another document) wait for it.
    void Save1Click();
    void SaveAs1Click();
    // Waits for a save under way and ends it: reports a failure (throws FileError), or marks the
    // document saved.
    void FinishSaving();
    // The save-changes prompt; false when the calling command is to stop.
    [[nodiscard]] bool ConfirmSaveChanges();
    void OpenCarriedPath();
    // The name the Save As dialog starts with.
    const QString& LastFileName() const;
    void Undo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void helpClick();

    // --- Recent files ---
    void AddRecentFile(const QString& path);
    void LoadRecentFiles();
    void SaveRecentFiles();
    void OldNameClick(int slot); // slots 1 to 5

    // --- Formatting ---
    void FillFontNames();
    void Memo1SelectionChange();
    void FontNameChange();
    void FontSizeChange();
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void MColorButtonClick();
    void ChangeFontClick();

    // --- Settings files ---
    void ReadStartupConfig();
    void WriteStartupConfig();
    void WriteDocumentSettingsFile();
    void ReadDocumentSettingsFile();
    void WriteExchangeFile();
    void ReadExchangeFile();
    dedid::settings::StartupSettings& Startup() { return startup_; }
    dedid::settings::DocumentSettings& Document() { return document_; }

    // --- Saver ---
    void Timer1Timer();
    void Memo1KeyDown();
    void Memo1MouseMove();
    void ShadowMemoMouseMove();
    void SuspendIdleTimer();
    void ResumeIdleTimer();
    void ResetDocumentSettings();
    void ScrollDate();
    // Idle seconds after which the saver appears; 0 turns it off.
    void SetSaverDelay(int seconds);
    int SaverDelay() const;
    // The saver tells the time by `clock` from now on; it must outlive the window.
    void SetSaverClock(const dedid::saver::Clock& clock);
    QTimer& Timer1() { return timer1_; }

    // --- Recovery ---
    // A modified document has a copy in the recovery folder, written in the background a few
    // seconds after the last change; saving the document or leaving it removes the copy.
    // Writes the copy at once, on this thread: on a signal, at the end of the session.
    void WriteRecoveryCopyNow() noexcept;
    // The document is left unsaved on purpose (the window closes after No at the prompt).
    void DiscardRecoveryCopy();
    // Offers, one by one, what editors that ended without saving left behind.
    void OfferRecoveryCopies();
    // Waits for a write under way, for tests.
    void WaitForRecoveryCopy();
    QTimer& RecoveryTimer() { return recoveryTimer_; }

    // --- Beyond the specified program ---
    // One menu after the specified ones, "ツール(&T)", with shortcuts the specified items do not
    // use; Ctrl+B, Ctrl+I and Ctrl+U act as the toolbar's toggles and F1 opens the help.
    struct ToolItems {
        QMenu* menu = nullptr;
        QAction* Redo1 = nullptr;
        QAction* Find1 = nullptr;
        QAction* FindNext1 = nullptr;
        QAction* FindPrevious1 = nullptr;
        QAction* Replace1 = nullptr;
        QAction* ZoomIn1 = nullptr;
        QAction* ZoomOut1 = nullptr;
        QAction* ZoomReset1 = nullptr;
        QAction* StatusBar1 = nullptr;
    };
    const ToolItems& Tools() const { return tools_; }
    dedid::platform::FindBar& FindBar() { return *findBar_; }
    void Redo1Click();
    void StatusBar1Click();
    // Opens a file dropped onto the editor as Open does, the save-changes prompt first.
    void OpenDroppedFile(const QString& path);
    // What the status bar says: line, column, characters, and a text file's encoding.
    QString StatusText() const;

    // --- Printing ---
    // The print dialog, then the document on the chosen printer; with no printer installed,
    // a message that says so.
    void Print1Click();
    void PrintPreview1Click();
    // The document as a PDF file, chosen in a save dialog.
    void ExportPdf1Click();

    // --- Dialogs ---
    void CustClick();
    void K17Click();
    void About1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests and benchmarks drive the form's widgets as the user does; nothing else is handed them.
    friend struct FormAccess;

    void connectMenus();
    void connectEditorAndToolbar();
    void setUpTools();
    // The tools menu and the keys beyond the specified ones.
    void addToolItems();
    void setUpStatusBar();
    void readViewSettings();
    // Moves and shrinks the window as far as it takes to lie on the screen it is mostly on: a
    // geometry stored on a larger screen, or at another scale, would leave it out of reach.
    void fitOnScreen();
    void showStatus();
    // The outer geometry: the one asked for until the window manager has shown it.
    QRect outerGeometry() const;
    // The frame the current border style puts around the client area, as far as it is known.
    QMargins frameMargins() const;
    // One of the outer geometry's four values changed, the others as they are.
    void changeOuter(void (QRect::*change)(int), int value);
    void placeWindow(const QRect& outer);
    void applyPlacement();
    // The window system has moved or resized the window.
    void windowPlaced();

    Ui::DedidErezar* ui;
    dedid::platform::Dialogs& dialogs_;
    // Gone before the window's widgets are, so that no error is ever shown over a dead window.
    dedid::platform::ErrorReporter errorReporter_;
    bool activated_ = false;
    int borderStyle_ = 2;
    QRect outerWanted_;
    bool placing_ = false;
    bool placementPosted_ = false;
    int placeAnswersLeft_ = 0;
    QMargins framedMargins_; // the window manager's frame of a framed window, once known
    Qt::WindowFlags framedFlags_;
    QTimer timer1_;

    // Settings records and the values read beside them.
    dedid::settings::StartupSettings startup_;
    dedid::settings::DocumentSettings document_;
    std::int32_t startupFontSize_ = 0;
    std::int32_t startupTextColor_ = 0;
    QString startupFace_; // the face the startup face index stands for, as last read

    // Documents
    // The document's state, which the editor holds: loading and saving renew it there.
    dedid::platform::DocumentState& documentState();
    // The folder the editor was started in, where the first file dialog starts; later ones
    // start in the document's folder.
    QString startFolder_;
    QString dialogDirectory() const;

    // Formatting
    bool toolbarUpdating_ = false;
    // The face list's item whose face the box's text has just applied, as the item was chosen.
    std::optional<int> faceAppliedFor_;

    // Saver
    // The sizes the saver's panel and labels take, measured on the real widgets.
    class SaverMetrics final : public dedid::saver::PanelMetrics {
    public:
        explicit SaverMetrics(const Ui::DedidErezar& form) : form_(form) {}
        dedid::saver::Size panelSize() const override;
        dedid::saver::Size scrollLabelSize(int pointSize, std::string_view text) const override;
        dedid::saver::Size timeLabelSize(std::string_view text) const override;
        dedid::saver::Size iconSize() const override;

    private:
        const Ui::DedidErezar& form_;
    };
    // The saver holds its clock for life; this one lets a test change the time it reads.
    class SaverClock final : public dedid::saver::Clock {
    public:
        dedid::saver::LocalDateTime now() const override { return source_->now(); }
        void setSource(const dedid::saver::Clock& source) { source_ = &source; }

    private:
        dedid::saver::SystemClock system_;
        const dedid::saver::Clock* source_ = &system_;
    };
    void setUpSaver();
    // Makes the widgets look as the saver's display says.
    void showSaver();
    // One step of the saver, then shown.
    void runSaver(void (dedid::saver::Saver::*step)());
    SaverMetrics saverMetrics_{*ui};
    SaverClock saverClock_;
    dedid::saver::Saver saver_{document_, saverClock_, saverMetrics_};
    // What the widgets show now, so that a tick touches only what changed.
    std::optional<dedid::saver::Display> shownSaver_;

    // Documents and recent files
    dedid::recent::RecentFiles recent_;
    // What the file dialogs keep from one opening to the next.
    bool openReadOnly_ = false;
    int openFilterIndex_ = 1;
    int saveFilterIndex_ = 1;
    QString saveDialogFileName_; // the name chosen in the last Save As, or the one it started with
    void showRecentFiles();
    // The menu items of recent-file slots 1 to 5: the File menu's, or the popup submenu's.
    std::array<QAction*, 5> recentItems(bool popup) const;
    // Loads a document into the editor (rich text, else plain text) and notes its file's state.
    void loadDocument(const QString& path);
    // Starts saving the document to `path`; false when the user chose not to overwrite the file,
    // and nothing is written then. `saved` runs once the write has succeeded, told whether the
    // document is still as it was written.
    [[nodiscard]] bool saveDocument(const QString& path, const std::function<void(bool)>& saved);
    // Save As, then `ended`, unless the write fails.
    void saveAs(const std::function<void()>& ended);
    dedid::platform::BackgroundJob saving_;
    std::uint64_t changes_ = 0; // changes to the document's content since the window opened
    void noteFileState(const QString& path, const std::optional<dedid::files::FileStamp>& stamp,
                       const QString& lossyEncoding = {});

    // Printing: a block of its own at the end of the tools menu.
    void setUpPrinting();

    // Recovery
    void setUpRecovery();
    void documentChanged();
    void writeRecoveryCopy();
    void restoreRecoveryCopy(const dedid::recovery::Copy& copy);
    // The description of the copy the document would have now.
    dedid::recovery::Copy recoveryCopy() const;
    QTimer recoveryTimer_;
    QElapsedTimer unsavedSince_; // the first change the copy does not hold yet
    dedid::recovery::Process self_;
    std::string recoveryId_;
    bool unsavedWork_ = false; // a change since the last save or discard
    std::unique_ptr<dedid::recovery::Writer> recoveryWriter_; // none without a folder for it

    // Formatting and settings files
    void toggleStyle(bool down, std::uint8_t member);
    std::string documentSettingsPath() const;
    // Says once for each file that a file under the settings file's name is no settings file
    // and is left as it is.
    void tellSettingsFileLeftAlone(const std::string& path);
    QString settingsFileLeftAlone_; // the file last told of
    dedid::platform::ColorDialog ColorDialog1;

    // Beyond the specified program
    ToolItems tools_;
    dedid::platform::FindBar* findBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    // The Open command's steps from the save-changes prompt on; `dropped` stands for the
    // open dialog's choice.
    void openDocument(const std::optional<QString>& dropped);
};

// Suspends the idle timer for the length of a command and resumes it on every way out of it,
// also when the command is abandoned at the save-changes prompt or stopped by an error, so the
// saver never silently stops working.
class IdleTimerPause {
public:
    explicit IdleTimerPause(TDedidErezar& window) : window_(window) { window_.SuspendIdleTimer(); }
    ~IdleTimerPause() { window_.ResumeIdleTimer(); }
    IdleTimerPause(const IdleTimerPause&) = delete;
    IdleTimerPause& operator=(const IdleTimerPause&) = delete;

private:
    TDedidErezar& window_;
};
