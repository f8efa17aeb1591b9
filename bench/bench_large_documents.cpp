// Large documents in the real main window: open, ctrl+End and typing while Qt may still be
// laying the document out, ctrl+a and a letter, undo, typing, save.
//
//   bench_large_documents generate DIR   writes DIR/large.txt (20 MB of Japanese and English
//                                        lines) and DIR/large.rtf (10 MB, from the RTF writer,
//                                        with faces, sizes, styles, colours and alignments)
//   bench_large_documents run FILE       opens FILE as one named on the command line is opened,
//                                        by the idle timer's first tick, then steps through it;
//                                        one line per step
//   bench_large_documents open FILE      opens FILE and waits until the window is idle
//   bench_large_documents commands FILE  opens FILE, then runs the other commands a user
//                                        reaches for in it (find, copy, formats, Save As...)
//   bench_large_documents bare-run FILE  the same in a bare QPlainTextEdit (UTF-8 text only),
//   bench_large_documents bare-open FILE for comparison
//
// One document per process, so that each one's peak memory is its own. Each key is timed until
// the editor's viewport has been painted after it, with the CPU time it took; a heartbeat timer
// sees the longest time the event loop was kept from it, which is how long the window froze.
// Run it on the X platform to count what Qt does there at every change of the selection (it
// fills the primary selection); bench/large-documents.sh does.

#include "FormAccess.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/PlenkMain.h"
#include "core/files/files.h"
#include "core/rtf/writer.h"
#include "platform/Application.h"
#include "platform/DocumentBridge.h"
#include "platform/ErrorGuard.h"
#include "platform/FindBar.h"
#include "platform/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <time.h>

namespace {

using namespace dedid;

constexpr std::size_t kTextBytes = 20u << 20;
constexpr std::size_t kRtfBytes = 10u << 20;

const char* const kJapaneseLines[] = {
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。",
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
    "国境の長いトンネルを抜けると雪国であった。夜の底が白くなった。",
};
const char* const kEnglishLines[] = {
    "The quick brown fox jumps over the lazy dog, and the dog does not mind at all.",
    "It was the best of times, it was the worst of times, it was the age of wisdom.",
    "Call me Ishmael. Some years ago, never mind how long precisely, I went to sea.",
};

std::string lineText(std::size_t i) {
    const char* const* lines = i % 2 ? kEnglishLines : kJapaneseLines;
    return std::to_string(i + 1) + ": " + lines[i / 2 % 3];
}

std::string generateText() {
    std::string text;
    text.reserve(kTextBytes + 256);
    for (std::size_t i = 0; text.size() < kTextBytes; ++i)
        text += lineText(i) + '\n';
    return text;
}

rtf::Paragraph formattedParagraph(std::size_t i) {
    static const char* const faces[] = {"ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝", "Arial", "Modern"};
    static const rtf::Rgb colors[] = {{0, 0, 0}, {192, 0, 0}, {0, 96, 0}, {0, 0, 160}};
    rtf::Paragraph p;
    p.alignment = i % 7 == 0 ? rtf::Alignment::Center : rtf::Alignment::Left;
    p.spaceAfter = i % 5 == 0 ? 120 : 0;
    const std::string text = lineText(i);
    // Four runs of their own formats to a line.
    const std::size_t quarter = text.size() / 4;
    std::size_t from = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        std::size_t to = k == 3 ? text.size() : from + quarter;
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80)
            ++to; // a character boundary
        rtf::CharFormat f;
        f.face = faces[(i + k) % 4];
        f.sizeHalfPoints = 18 + 2 * static_cast<int>((i + k) % 6);
        f.bold = k == 1;
        f.italic = k == 2 && i % 3 == 0;
        f.underline = k == 3 && i % 4 == 0;
        f.color = colors[(i + k) % 4];
        rtf::appendText(p, std::string_view(text).substr(from, to - from), f);
        from = to;
    }
    return p;
}

std::string generateRtf() {
    rtf::Document sample;
    for (std::size_t i = 0; i < 1000; ++i)
        sample.blocks.push_back(formattedParagraph(i));
    const std::size_t perThousand = rtf::write(sample).size();
    rtf::Document doc;
    const std::size_t count = kRtfBytes / perThousand * 1000 + 1000;
    for (std::size_t i = 0; i < count; ++i)
        doc.blocks.push_back(formattedParagraph(i));
    return rtf::write(doc);
}

long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Beats on the event loop: the longest time it went without getting round to a timer, and when
// it was last busy. Work done in slices short enough to keep the beat is still work: between two
// beats the loop was busy when the process spent most of that time on the CPU, or late.
class Heartbeat {
public:
    static constexpr qint64 kLate = 50; // ms without a beat: the loop is busy, not idle

    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start();
    }
    void reset() {
        since_.start();
        lastBeat_ = 0;
        longest_ = 0;
        lastBusy_ = 0;
        lastCpu_ = cpuMs();
    }
    // Up to now: a stall that has only just ended has had no beat after it yet.
    qint64 longest() const { return std::max(longest_, since_.elapsed() - lastBeat_); }
    // When the loop was last busy, from the reset.
    qint64 lastBusy() const { return lastBusy_; }
    qint64 sinceReset() const { return since_.elapsed(); }

    // Also after every round of the loop: a stall then counts before the next beat.
    void beat() {
        const qint64 now = since_.elapsed();
        const qint64 gap = now - lastBeat_;
        const double cpu = cpuMs();
        longest_ = std::max(longest_, gap);
        if (gap >= kLate || (gap > 0 && cpu - lastCpu_ > 0.5 * static_cast<double>(gap)))
            lastBusy_ = now;
        lastBeat_ = now;
        lastCpu_ = cpu;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 lastBeat_ = 0;
    qint64 longest_ = 0;
    qint64 lastBusy_ = 0;
    double lastCpu_ = 0;
};

// Counts the paints of a widget: what a key did is on screen once the editor's viewport has
// been painted after it (its next frame).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        paints_ += e->type() == QEvent::Paint;
        return false;
    }

private:
    int paints_ = 0;
};

struct Timing {
    qint64 ms = 0;    // until painted, or the step's own handler for a step that paints nothing
    qint64 stall = 0; // the longest time the event loop went without a beat, the step included
    double cpu = 0;   // CPU time of the process meanwhile, in ms
};

// Runs `act`, then the event loop until the viewport has been painted after it (or, for a step
// that shows nothing, not at all). A step whose effect comes later, as ctrl+End's may while the
// layout runs, lasts until `shown` holds and the viewport has been painted since.
Timing untilPainted(PaintWatch& watch, Heartbeat& heartbeat, const std::function<void()>& act,
                    bool waitForPaint = true, const std::function<bool()>& shown = {}) {
    Timing t;
    heartbeat.reset();
    const double cpu = cpuMs();
    int before = watch.paints();
    QElapsedTimer clock;
    clock.start();
    act();
    heartbeat.beat();
    bool ready = !shown;
    while (waitForPaint && clock.elapsed() < 30000) {
        if (!ready && shown()) {
            ready = true;
            before = watch.paints();
        }
        if (ready && watch.paints() != before)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.beat();
    }
    t.ms = clock.elapsed();
    t.cpu = cpuMs() - cpu;
    t.stall = heartbeat.longest();
    return t;
}

// Runs the event loop for `ms` or, with no time given, until it has been idle for a second;
// returns when it was last busy, from the start, and the longest stall.
Timing settle(Heartbeat& heartbeat, qint64 ms = -1) {
    heartbeat.reset();
    while (ms >= 0 ? heartbeat.sinceReset() < ms
                   : heartbeat.sinceReset() - heartbeat.lastBusy() < 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.beat();
    }
    return {heartbeat.lastBusy(), heartbeat.longest(), 0};
}

// An editor to drive: the real main window's, or a bare QPlainTextEdit for comparison.
struct Subject {
    QAbstractScrollArea* editor = nullptr;
    QTextDocument* document = nullptr;
    std::function<bool()> caretAtEnd;
    std::function<void()> open;
    std::function<void()> save;
    // The find bar's Replace All of a common word; returns how many it replaced. None for the
    // bare editor, which has no find bar.
    std::function<int()> replaceAll = {};
    // The recovery copy written as after a pause in typing; none for the bare editor.
    std::function<void(PaintWatch&, Heartbeat&)> recoveryCopy = {};
    // A large rich paste and its undo, after the save; none for the bare editor.
    std::function<void(PaintWatch&, Heartbeat&)> paste = {};
};

void printRow(const QString& document, const char* step, const Timing& t) {
    std::printf("%s\t%s\t%lld\t%lld\t%.2f\t%ld\n", qPrintable(document), step,
                static_cast<long long>(t.ms), static_cast<long long>(t.stall), t.cpu,
                peakMemoryKb() / 1024);
    std::fflush(stdout);
}

Timing combined(const Timing& a, const Timing& b) {
    return {a.ms + b.ms, std::max(a.stall, b.stall), a.cpu + b.cpu};
}

// Opens the document and waits until the window is idle, nothing else.
void openToIdle(const QString& name, Subject& subject) {
    PaintWatch watch(subject.editor->viewport());
    Heartbeat heartbeat;
    const Timing shown = untilPainted(watch, heartbeat, subject.open);
    const Timing idle = settle(heartbeat);
    printRow(name, "open to idle", {shown.ms + idle.ms, std::max(shown.stall, idle.stall), 0});
}

// The steps a user takes in a large document, each timed until its effect is painted: open,
// ctrl+End a second after the document is shown (while it may still be laid out) until the end
// is shown, typing at once after that, then, once idle, ctrl+a and a letter, undo, redo and undo
// again, typing, Replace All in the main window with its undo and redo, save. Returns whether
// ctrl+a and the letter replaced the whole text and undo brought it back, each time, and whether
// Replace All replaced and its redo brought the replaced text back.
bool steps(const QString& name, Subject& subject) {
    QAbstractScrollArea* editor = subject.editor;
    PaintWatch watch(editor->viewport());
    Heartbeat heartbeat;
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return untilPainted(watch, heartbeat, [&] { QTest::keyClick(editor, k, modifiers); });
    };

    const Timing shown = untilPainted(watch, heartbeat, subject.open);
    printRow(name, "open, until shown", shown);
    printRow(name, "the second after", settle(heartbeat, 1000));
    // Until the end is shown, however long the layout takes to get there.
    const Timing end = untilPainted(
        watch, heartbeat, [&] { QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier); }, true,
        subject.caretAtEnd);
    printRow(name, "ctrl+End during layout, until shown", combined(end, settle(heartbeat, 200)));
    Timing typing;
    for (const QChar c : QStringLiteral("typed ")) {
        const Timing t =
            untilPainted(watch, heartbeat, [&] { QTest::keyClicks(editor, QString(c)); });
        typing = {std::max(typing.ms, t.ms), std::max(typing.stall, t.stall), typing.cpu + t.cpu};
    }
    printRow(name, "6 keys at the end, at once (slowest)", typing);
    const Timing idle = settle(heartbeat);
    printRow(name, "then until idle", idle);

    const int length = subject.document->characterCount();
    const Timing selectAll = key(Qt::Key_A, Qt::ControlModifier);
    printRow(name, "ctrl+a, then a letter", combined(selectAll, key(Qt::Key_X)));
    bool replaced = subject.document->characterCount() == 2;
    printRow(name, "undo", key(Qt::Key_Z, Qt::ControlModifier));
    replaced = replaced && subject.document->characterCount() == length;
    printRow(name, "redo", key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    replaced = replaced && subject.document->characterCount() == 2;
    printRow(name, "undo again", key(Qt::Key_Z, Qt::ControlModifier));
    replaced = replaced && subject.document->characterCount() == length;
    if (!replaced)
        std::fprintf(stderr, "%s: ctrl+a and a letter, or undo, did not take effect\n",
                     qPrintable(name));
    settle(heartbeat);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    settle(heartbeat);
    constexpr int kKeys = 30;
    Timing keys;
    for (int i = 0; i < kKeys; ++i) {
        const Timing t = key(static_cast<Qt::Key>(Qt::Key_A + i % 26));
        keys = {std::max(keys.ms, t.ms), std::max(keys.stall, t.stall), keys.cpu + t.cpu};
    }
    keys.cpu /= kKeys;
    printRow(name, "a key until painted (slowest; CPU per key)", keys);

    if (subject.replaceAll) {
        settle(heartbeat);
        int replacedWords = 0;
        const Timing all =
            untilPainted(watch, heartbeat, [&] { replacedWords = subject.replaceAll(); });
        printRow(name, "replace all of \"the\"", combined(all, settle(heartbeat)));
        const QString replacedText = subject.document->toRawText();
        printRow(name, "undo of replace all", key(Qt::Key_Z, Qt::ControlModifier));
        printRow(name, "redo of replace all",
                 key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
        if (replacedWords == 0 || subject.document->toRawText() != replacedText) {
            std::fprintf(stderr,
                         "%s: replace all found nothing, or its undo and redo did not hold\n",
                         qPrintable(name));
            replaced = false;
        }
    }

    if (subject.recoveryCopy)
        subject.recoveryCopy(watch, heartbeat);
    const Timing save = untilPainted(watch, heartbeat, subject.save, false);
    printRow(name, "save", combined(save, settle(heartbeat)));
    if (subject.paste)
        subject.paste(watch, heartbeat);
    return replaced;
}

// The recovery copy of the changed document, as the pause after typing writes it: the snapshot
// taken on the UI thread, then a key typed at once and timed until painted while the copy is
// made into bytes and written in the background, the time until it was on disk, and the same
// key once it is, to compare.
void recoveryCopySteps(const QString& name, TDedidErezar& window, PaintWatch& watch,
                       Heartbeat& heartbeat) {
    QTest::keyClick(FormAccess::of(window).Memo1, Qt::Key_Space);
    settle(heartbeat);
    QElapsedTimer written;
    written.start();
    const Timing snapshot = untilPainted(
        watch, heartbeat,
        [&] {
            window.RecoveryTimer().start(0);
            while (window.RecoveryTimer().isActive())
                QCoreApplication::processEvents();
        },
        false);
    printRow(name, "recovery copy: snapshot", snapshot);
    printRow(name, "recovery copy: a key meanwhile", untilPainted(watch, heartbeat, [&] {
                 QTest::keyClick(FormAccess::of(window).Memo1, Qt::Key_Space);
             }));
    window.WaitForRecoveryCopy();
    printRow(name, "recovery copy: until written", {written.elapsed(), 0, 0});
    printRow(name, "recovery copy: a key afterwards", untilPainted(watch, heartbeat, [&] {
                 QTest::keyClick(FormAccess::of(window).Memo1, Qt::Key_Space);
             }));
}

// A rich text of about a megabyte pasted at the end, with ctrl+v, timed until painted and then
// until idle, as the layout after it runs; then ctrl+z, which takes the document back to what
// was saved. The pasted RTF is the document's own first paragraphs, put on the clipboard
// beforehand.
void pasteSteps(const QString& name, TDedidErezar& window, PaintWatch& watch,
                Heartbeat& heartbeat) {
    platform::RichEdit& edit = *FormAccess::of(window).Memo1;
    const QTextDocument& document = *edit.document();
    const int to = document.findBlock(std::min(1 << 20, document.characterCount() - 1)).position();
    const std::string rtf = rtf::writeFragment(platform::documentModel(document, 0, to));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"),
                  QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    QApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    settle(heartbeat);
    const auto key = [&](Qt::Key k) {
        return untilPainted(watch, heartbeat,
                            [&] { QTest::keyClick(&edit, k, Qt::ControlModifier); });
    };
    const Timing paste = key(Qt::Key_V);
    printRow(name, "paste of 1 MB of RTF at the end", combined(paste, settle(heartbeat)));
    const Timing undo = key(Qt::Key_Z);
    printRow(name, "undo of the paste", combined(undo, settle(heartbeat)));
}

// The other commands a user reaches for in a large document, each timed until painted and
// then until idle: Find both ways of a word that is not there and of one near the end, before
// and after an edit; Select All and copy; ctrl+Home, PageDown and ctrl+End after an edit; the
// toolbar's size, bold, face and colour, the font dialog and the undo of each, on the whole
// text of a text file and on all of a rich document selected; the background colour; the menus
// and the frame hidden and shown; Save As the other kind; New and Open with the save-changes
// prompt answered No; the window closed with it. Returns whether each took effect.
bool commandSteps(const QString& name, TDedidErezar& window, ScriptedDialogs& dialogs,
                  const QString& path) {
    Ui::DedidErezar& ui = FormAccess::of(window);
    platform::RichEdit& edit = *ui.Memo1;
    const QTextDocument& document = *edit.document();
    PaintWatch watch(edit.viewport());
    Heartbeat heartbeat;
    bool ok = true;
    const auto expect = [&](bool held, const char* what) {
        if (!held)
            std::fprintf(stderr, "%s: %s did not take effect\n", qPrintable(name), what);
        ok = ok && held;
    };
    // A step that may change nothing shown (a search that finds nothing, a save) is timed to
    // its end, the rest until painted; then until idle.
    const auto step = [&](const char* what, const std::function<void()>& act, bool paints = true) {
        const Timing t = untilPainted(watch, heartbeat, act, paints);
        printRow(name, what, combined(t, settle(heartbeat)));
    };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&edit, k, modifiers] { QTest::keyClick(&edit, k, modifiers); };
    };
    const auto caretTo = [&](QTextCursor::MoveOperation where) {
        edit.moveCursor(where);
        settle(heartbeat);
    };
    platform::FindBar& bar = window.FindBar();
    const auto find = [&](const QString& word, bool backward) {
        return [&bar, word, backward] {
            bar.findField().setText(word);
            backward ? bar.findPrevious() : bar.findNext();
        };
    };
    // The start of the last line of text: a number that no other line holds.
    QTextBlock last = document.lastBlock();
    while (last.length() <= 1 && last.previous().isValid())
        last = last.previous();
    const QString nearEnd = last.text().left(12);
    const QString absent = QStringLiteral("存在しない語");
    QTextCursor first(edit.document());
    first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat firstFormat = first.charFormat();

    for (const char* when : {"", " after an edit"}) {
        if (*when) {
            caretTo(QTextCursor::End);
            QTest::keyClick(&edit, Qt::Key_Space);
        }
        for (const bool backward : {false, true}) {
            // From the far end of where the word is.
            caretTo(backward ? QTextCursor::End : QTextCursor::Start);
            const QString way = backward ? QStringLiteral("find previous of a word ")
                                         : QStringLiteral("find next of a word ");
            step(qPrintable(way + QStringLiteral("not there") + when), find(absent, backward),
                 false);
            step(qPrintable(way + QStringLiteral("near the end") + when), find(nearEnd, backward));
            expect(edit.textCursor().selectedText() == nearEnd, "find");
        }
    }
    bar.close();
    settle(heartbeat);

    step("ctrl+a", key(Qt::Key_A, Qt::ControlModifier));
    step("ctrl+c", key(Qt::Key_C, Qt::ControlModifier));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    expect(copied && copied->text().size() >= document.characterCount() - 2, "copy");

    caretTo(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Space);
    settle(heartbeat);
    step("ctrl+Home after an edit", key(Qt::Key_Home, Qt::ControlModifier));
    step("PageDown", key(Qt::Key_PageDown));
    step("ctrl+End", key(Qt::Key_End, Qt::ControlModifier));

    // A text file's toolbar formats all of it; a rich document's all of it selected, as it is
    // again before each format (the undo before leaves the caret alone).
    const bool rich = !edit.showsPlainText();
    if (rich)
        step("ctrl+a (for the formats)", key(Qt::Key_A, Qt::ControlModifier));
    const auto format = [&](const char* what, const std::function<void()>& act) {
        if (rich && !edit.textCursor().hasSelection()) {
            QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
            settle(heartbeat);
        }
        step(what, act);
        step(qPrintable(QStringLiteral("undo of the ") + what),
             key(Qt::Key_Z, Qt::ControlModifier));
    };
    format("size 14 from the toolbar", [&] { ui.FontSize->setText(QStringLiteral("14")); });
    format("bold from the toolbar", [&] { ui.BoldButton->click(); });
    format("face from the toolbar", [&] {
        const int face = ui.FontName->findText(QStringLiteral("IPAMincho"));
        ui.FontName->setCurrentIndex(face >= 0 ? face : 0);
    });
    format("colour from the toolbar", [&] {
        dialogs.colorResults.push_back(QColor(192, 0, 0));
        ui.MColorButtonClick->click();
    });
    format("font dialog", [&] {
        dialogs.fontResults.push_back(platform::FontChoice{QStringLiteral("IPAMincho"), 16,
                                                           platform::fsItalic, QColor(0, 0, 160),
                                                           platform::Pitch::Default});
        ui.ChangeFont->trigger();
    });
    // Each format undone: the document's first character is as it was.
    first = QTextCursor(edit.document());
    first.movePosition(QTextCursor::NextCharacter);
    expect(first.charFormat() == firstFormat, "the undo of each format");

    step("background colour", [&] {
        dialogs.colorResults.push_back(QColor(255, 255, 224));
        dialogs.modalActions.push_back([](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("BackColor"))->click();
            d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        ui.Cust->trigger();
    });
    expect(edit.backgroundColor() == QColor(255, 255, 224), "background colour");
    // With the end in view, where a change of the editor's width lays out all before it.
    caretTo(QTextCursor::End);
    step("menus hidden", [&] { ui.CustMenu->trigger(); });
    step("menus shown", [&] { ui.CustMenu->trigger(); });
    step("frame off", [&] { ui.waku1->trigger(); });
    step("frame on", [&] { ui.waku1->trigger(); });
    step("window narrower", [&] { window.resize(window.width() - 100, window.height()); });
    step("window wider", [&] { window.resize(window.width() + 100, window.height()); });

    // Save As the other kind, into a file of its own.
    const bool text = edit.showsPlainText();
    const QString other = path + (text ? QStringLiteral(".rtf") : QStringLiteral(".txt"));
    step(
        text ? "save as RTF" : "save as text",
        [&] {
            dialogs.saveResults.push_back(platform::SaveResult{other, text ? 1 : 2});
            ui.SaveAs1->trigger();
        },
        false);
    window.FinishSaving();
    expect(window.DocumentPath() == other && QFileInfo(other).size() > 0, "save as");

    const auto changed = [&] {
        caretTo(QTextCursor::End);
        QTest::keyClick(&edit, Qt::Key_Space);
        settle(heartbeat);
    };
    changed();
    step("new, not saving the changes", [&] {
        dialogs.saveAnswers.push_back(platform::SaveAnswer::No);
        ui.New1->trigger();
    });
    expect(document.characterCount() == 1, "new");
    // The large document again, then another opened over it.
    dialogs.openResults.push_back(platform::OpenResult{path, false, 1});
    ui.Open1->trigger();
    settle(heartbeat);
    changed();
    const QString small = path + QStringLiteral(".small.txt");
    files::writeFileAtomic(small.toStdString(), "small\n", files::Links::Refuse);
    step("open, not saving the changes", [&] {
        dialogs.saveAnswers.push_back(platform::SaveAnswer::No);
        dialogs.openResults.push_back(platform::OpenResult{small, false, 1});
        ui.Open1->trigger();
    });
    expect(window.DocumentPath() == small, "open");
    dialogs.openResults.push_back(platform::OpenResult{path, false, 1});
    ui.Open1->trigger();
    settle(heartbeat);
    changed();
    Timing close;
    {
        heartbeat.reset();
        const double cpu = cpuMs();
        QElapsedTimer clock;
        clock.start();
        dialogs.saveAnswers.push_back(platform::SaveAnswer::No);
        window.close();
        heartbeat.beat();
        close = {clock.elapsed(), heartbeat.longest(), cpuMs() - cpu};
    }
    printRow(name, "close, not saving the changes", close);
    expect(!window.isVisible(), "close");
    QFile::remove(other);
    QFile::remove(small);
    return ok;
}

int generate(const QString& dir) {
    const std::string base = QDir(dir).absolutePath().toStdString() + "/";
    const bool written =
        files::writeFileAtomic(base + "large.txt", generateText(), files::Links::Refuse).ok() &&
        files::writeFileAtomic(base + "large.rtf", generateRtf(), files::Links::Refuse).ok();
    return written ? 0 : 1;
}

enum class Mode { Open, Run, Commands };

int runWindow(const QString& file, Mode mode) {
    const QString document = QFileInfo(file).absoluteFilePath();
    // The settings directory and the current directory in a folder of their own, with a
    // window of a usual size.
    const dedid::test_support::TempFolder settings;
    QDir::setCurrent(QString::fromStdString(settings.path()));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(settings.path()));
    files::writeFileAtomic("win.com", "", files::Links::Refuse);
    files::writeFileAtomic("DedidErezar.Cnf", "1024\r\n768\r\n16777215\r\n9\r\n0\r\n34\r\n",
                           files::Links::Refuse);

    ScriptedDialogs dialogs; // nothing is asked: a question or an error ends the run
    TDedidErezar window(dialogs);
    window.FormCreate();
    window.show();
    // As the program entry hands over its command line; the first tick opens it.
    window.SetCarrier(QLatin1Char('"') + document + QLatin1Char('"'));
    QApplication::processEvents();
    Ui::DedidErezar& ui = FormAccess::of(window);
    Subject subject{ui.Memo1,
                    ui.Memo1->document(),
                    [&] { return ui.Memo1->textCursor().atEnd(); },
                    [&] { platform::guarded([&] { window.Timer1Timer(); }); },
                    [&] { ui.Save1->trigger(); },
                    [&] {
                        platform::FindBar& bar = window.FindBar();
                        bar.findField().setText(QStringLiteral("the"));
                        bar.replaceField().setText(QStringLiteral("that"));
                        return bar.replaceAll();
                    },
                    [&](PaintWatch& watch, Heartbeat& heartbeat) {
                        recoveryCopySteps(QFileInfo(document).fileName(), window, watch, heartbeat);
                    },
                    [&](PaintWatch& watch, Heartbeat& heartbeat) {
                        pasteSteps(QFileInfo(document).fileName(), window, watch, heartbeat);
                    }};
    const QString name = QFileInfo(document).fileName();
    if (mode != Mode::Run) {
        openToIdle(name, subject);
        const bool ok = mode == Mode::Open || commandSteps(name, window, dialogs, document);
        for (const QString& e : dialogs.errors)
            std::fprintf(stderr, "error: %s\n", qPrintable(e));
        return ok && dialogs.errors.empty() ? 0 : 1;
    }
    // The run counts only when it did what it says.
    bool ok = steps(name, subject) && window.DocumentPath() == document && dialogs.errors.empty() &&
              dialogs.messages.empty() && !ui.Memo1->isModified() &&
              ui.Memo1->verticalScrollBar()->value() > 0;
    const files::ReadResult saved =
        files::readFile(document.toStdString(), files::kDocumentCap, files::Links::AsKernelWould);
    ok = ok && saved.status.ok() && saved.bytes.find("typed") != std::string::npos;
    for (const QString& e : dialogs.errors)
        std::fprintf(stderr, "error: %s\n", qPrintable(e));
    if (!ok)
        std::fprintf(stderr, "%s: the steps did not all take effect\n", qPrintable(name));
    return ok ? 0 : 1;
}

// The same steps in a bare QPlainTextEdit of the same size, which opens and saves UTF-8 text.
int runBare(const QString& file, bool interact) {
    QPlainTextEdit edit;
    edit.resize(1024, 700);
    edit.show();
    QApplication::processEvents();
    Subject subject{&edit, edit.document(), [&] { return edit.textCursor().atEnd(); },
                    [&] {
                        QFile in(file);
                        if (in.open(QIODevice::ReadOnly))
                            edit.setPlainText(QString::fromUtf8(in.readAll()));
                    },
                    [&] {
                        QFile out(file);
                        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                            out.write(edit.toPlainText().toUtf8());
                        edit.document()->setModified(false);
                    }};
    const QString name = QFileInfo(file).fileName() + QStringLiteral(" (bare QPlainTextEdit)");
    if (!interact) {
        openToIdle(name, subject);
        return 0;
    }
    return steps(name, subject) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::initApplication(app);
    const QStringList args = QApplication::arguments();
    const QStringList modes{"generate", "run", "open", "commands", "bare-run", "bare-open"};
    if (args.size() != 3 || !modes.contains(args[1])) {
        std::fprintf(stderr, "usage: bench_large_documents generate DIR | "
                             "[bare-]run FILE | [bare-]open FILE | commands FILE\n");
        return 2;
    }
    try {
        if (args[1] == "generate")
            return generate(args[2]);
        const bool interact = args[1].endsWith(QStringLiteral("run"));
        if (args[1].startsWith(QStringLiteral("bare")))
            return runBare(args[2], interact);
        return runWindow(args[2], args[1] == QStringLiteral("commands") ? Mode::Commands
                                  : interact                            ? Mode::Run
                                                                        : Mode::Open);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
