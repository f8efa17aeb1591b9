// Large documents in the real main window, offscreen: open, scroll to the end, type, save.
//
//   bench_large_documents generate DIR   writes DIR/large.txt (20 MB of Japanese and English
//                                        lines) and DIR/large.rtf (10 MB, from the RTF writer,
//                                        with faces, sizes, styles, colours and alignments)
//   bench_large_documents run FILE       opens FILE as one named on the command line is opened,
//                                        by the idle timer's first tick, then steps through it;
//                                        one line per step
//
// One document per process, so that each one's peak memory is its own. Each step is run the way
// the event loop would run it, and the time until the window is idle again is measured too:
// Qt lays a long document out in steps from a timer, and a heartbeat timer sees the longest
// time the loop was kept from it. A step freezes the window for the longer of its own time and
// that longest stall.

#include "ScriptedDialogs.h"
#include "app/PlenkMain.h"
#include "core/files/files.h"
#include "core/rtf/writer.h"
#include "platform/Application.h"
#include "platform/ErrorGuard.h"
#include "ui_PlenkMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>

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
        sample.paragraphs.push_back(formattedParagraph(i));
    const std::size_t perThousand = rtf::write(sample).size();
    rtf::Document doc;
    const std::size_t count = kRtfBytes / perThousand * 1000 + 1000;
    for (std::size_t i = 0; i < count; ++i)
        doc.paragraphs.push_back(formattedParagraph(i));
    return rtf::write(doc);
}

long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Beats on the event loop: the longest time it went without getting round to a timer, and when
// it last fell behind.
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
        lastLate_ = 0;
    }
    // Up to now: a stall that has only just ended has had no beat after it yet.
    qint64 longest() const { return std::max(longest_, since_.elapsed() - lastBeat_); }
    // When the last stall ended, from the reset.
    qint64 lastLate() const { return lastLate_; }
    qint64 sinceReset() const { return since_.elapsed(); }

    // Also after every round of the loop: a stall then counts before the next beat.
    void beat() {
        const qint64 now = since_.elapsed();
        const qint64 gap = now - lastBeat_;
        longest_ = std::max(longest_, gap);
        if (gap >= kLate)
            lastLate_ = now;
        lastBeat_ = now;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 lastBeat_ = 0;
    qint64 longest_ = 0;
    qint64 lastLate_ = 0;
};

struct Timing {
    qint64 step = 0;  // the step's own handler
    qint64 stall = 0; // the longest stall of the event loop after it (Qt's lazy layout, painting)
    qint64 idle = 0;  // from the step's start until the loop stopped falling behind
};

// Runs `step`, then the event loop until it has kept its beat for a second.
Timing measure(Heartbeat& heartbeat, const std::function<void()>& step) {
    Timing t;
    QElapsedTimer clock;
    clock.start();
    step();
    t.step = clock.elapsed();
    heartbeat.reset();
    while (heartbeat.sinceReset() - heartbeat.lastLate() < 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.beat();
    }
    t.stall = heartbeat.longest();
    t.idle = t.step + heartbeat.lastLate();
    return t;
}

int generate(const QString& dir) {
    const std::string base = QDir(dir).absolutePath().toStdString() + "/";
    const bool written =
        files::writeFileAtomic(base + "large.txt", generateText(), files::Links::Refuse).ok() &&
        files::writeFileAtomic(base + "large.rtf", generateRtf(), files::Links::Refuse).ok();
    return written ? 0 : 1;
}

int run(const QString& file) {
    const QString document = QFileInfo(file).absoluteFilePath();
    // The settings directory and the current directory in a folder of their own, with a
    // window of a usual size.
    QTemporaryDir settings;
    QDir::setCurrent(settings.path());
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
    Ui::DedidErezar& ui = window.form();
    Heartbeat heartbeat;

    const QString typed = QStringLiteral("typed ");
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"open", [&] { platform::guarded([&] { window.Timer1Timer(); }); }},
        {"scroll to the end", [&] { QTest::keyClick(ui.Memo1, Qt::Key_End, Qt::ControlModifier); }},
        {"type 6 characters", [&] { QTest::keyClicks(ui.Memo1, typed); }},
        {"save", [&] { ui.Save1->trigger(); }},
    };
    const QString name = QFileInfo(document).fileName();
    for (const auto& s : steps) {
        const Timing t = measure(heartbeat, s.run);
        std::printf("%s\t%s\t%lld\t%lld\t%lld\t%ld\n", qPrintable(name), s.name,
                    static_cast<long long>(t.step), static_cast<long long>(t.stall),
                    static_cast<long long>(t.idle), peakMemoryKb() / 1024);
        std::fflush(stdout);
    }

    // The run counts only when it did what it says.
    bool ok = window.DocumentPath() == document && dialogs.errors.empty() &&
              dialogs.messages.empty() && !ui.Memo1->isModified() &&
              ui.Memo1->textCursor().atEnd() && ui.Memo1->verticalScrollBar()->value() > 0;
    const files::ReadResult saved =
        files::readFile(document.toStdString(), files::kDocumentCap, files::Links::AsKernelWould);
    ok = ok && saved.status.ok() && saved.bytes.find("typed") != std::string::npos;
    for (const QString& e : dialogs.errors)
        std::fprintf(stderr, "error: %s\n", qPrintable(e));
    if (!ok)
        std::fprintf(stderr, "%s: the steps did not all take effect\n", qPrintable(name));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::initApplication(app);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || (args[1] != "generate" && args[1] != "run")) {
        std::fprintf(stderr, "usage: bench_large_documents generate DIR | run FILE\n");
        return 2;
    }
    try {
        return args[1] == "generate" ? generate(args[2]) : run(args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
