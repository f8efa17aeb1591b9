/*
 * Drives New, Open, Save, Save As, the recent files, closing and the carried path through the real
 * window, and checks what each leaves in the editor, on disk and in the window's properties.
 * Answers for the prompt and the file dialogs are queued in dialogs before a command is triggered,
 * and the requests, prompts and errors recorded there are checked afterwards. Saves are written in
 * the background, so a test that triggers one itself calls saved() before it looks at the result.
 * Much of the checking concerns the plain-text mode, which decides whether a save writes plain
 * text or RTF.
 */
#include "documents_fixture.h"

#include "core/rtf/reader.h"
#include "platform/Colors.h"
#include "platform/ErrorGuard.h"

#include <QTextCursor>
#include <functional>
#include <ostream>

namespace {

namespace rtf = dedid::rtf;
using dedid::platform::SaveAnswer;

// What DocumentPath returns while the document has no file: after the start, after New, and still
// after a first save that was cancelled or failed.
const QString kUntitled = QStringLiteral("無題");

// What the document commands leave behind.
struct State {
    // The defaults let an expected state name only the fields that differ from them. A step that
    // leaves out modified therefore does check that the document counts as unchanged.
    bool modified = false;
    bool plainText = false;
    bool readOnly = false;
    QString lastFileName{};
    QString documentPath{};

    // Compares member by member, so a new field is compared without further work, but it has to be
    // added by hand to PrintTo and to state().
    bool operator==(const State&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it to print both states when a
    // comparison fails, instead of their raw bytes.
    friend void PrintTo(const State& s, std::ostream* os) {
        *os << "modified " << s.modified << ", plain " << s.plainText << ", read-only "
            << s.readOnly << ", LastFileName \"" << s.lastFileName.toStdString()
            << "\", DocumentPath \"" << s.documentPath.toStdString() << "\"";
    }
};

class Documents : public DocumentsFixture {
protected:
    // The values are matched to the fields of State by position. The three flags are all bool, so
    // swapping two of them would compile and compare the wrong things.
    State state() {
        return {ui().Memo1->isModified(), ui().Memo1->documentState().plainTextMode,
                ui().Memo1->isReadOnly(), window->LastFileName(), window->DocumentPath()};
    }
};

// The steps share one window and each starts from what the one before left, so they can't be
// reordered or removed singly. For example, "open a text file" meets a prompt only because "type"
// has changed the document.
TEST_F(Documents, StateAcrossNewOpenSaveAndSaveAs) {
    start();
    writeFile("a.txt", kText);
    writeFile("c.rtf", kRtf);
    const QString a = path("a.txt"), b = path("b.rtf"), c = path("c.rtf");
    const struct {
        const char* step;
        std::function<void()> run;
        State after;
    } steps[] = {
        {"start", [] {}, {.documentPath = kUntitled}},
        {"type", [&] { type("x"); }, {.modified = true, .documentPath = kUntitled}},
        {"open a text file, answering No",
         [&] {
             dialogs.saveAnswers.push_back(SaveAnswer::No);
             open("a.txt");
         },
         {.plainText = true, .lastFileName = a, .documentPath = a}},
        // Save takes the name the save dialog holds, and no Save As has run yet.
        {"type and save",
         [&] {
             type("y");
             save();
         },
         {.plainText = true, .documentPath = a}},
        {"save as rich text", [&] { saveAs("b.rtf", 1); }, {.lastFileName = b, .documentPath = b}},
        {"open read-only",
         [&] { open("c.rtf", true); },
         {.readOnly = true, .lastFileName = c, .documentPath = c}},
        {"new keeps read-only and LastFileName",
         [&] { ui().New1->trigger(); },
         {.readOnly = true, .lastFileName = c, .documentPath = kUntitled}},
        {"save untitled, cancel the dialog",
         [&] {
             // The document is still marked read-only here, left over from c.rtf, yet type()
             // changes it. With no path to save to, Save asks for a name, and the empty result
             // stands for a cancelled dialog: the document stays untitled and changed.
             type("z");
             dialogs.saveResults.push_back(std::nullopt);
             save();
         },
         {.modified = true, .readOnly = true, .lastFileName = c, .documentPath = kUntitled}},
        {"open with the box clear, answering No",
         [&] {
             // The z of the step before is still unsaved, so this open asks. Opening without the
             // read-only box is what clears the flag that New had kept.
             dialogs.saveAnswers.push_back(SaveAnswer::No);
             open("b.rtf");
         },
         {.lastFileName = b, .documentPath = b}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_EQ(state(), s.after);
    }
    EXPECT_TRUE(dialogs.errors.empty());
    // An answer left in the queue would mean that a prompt some step counted on never came.
    EXPECT_TRUE(dialogs.saveAnswers.empty());
}

// The prompt shows the file name without its folder, while DocumentPath holds the full path. The
// non-ASCII name also has to come through the file system and the message unharmed.
TEST_F(Documents, PromptNamesTheDocument) {
    TDedidErezar& w = start();
    writeFile("メモ.rtf", kRtf);
    open("メモ.rtf");
    type("x");
    dialogs.saveAnswers.push_back(SaveAnswer::Cancel);
    ui().New1->trigger();
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].caption, QStringLiteral("もんぱすDedidErezar"));
    EXPECT_EQ(dialogs.prompts[0].text,
              QStringLiteral("メモ.rtf  は更新されています。保存しますか？"));
    EXPECT_EQ(w.DocumentPath(), path("メモ.rtf"));
}

// Opening the same file again and then New both replace a document that is loaded but not edited,
// so loading must not itself count as a change.
TEST_F(Documents, UnchangedDocumentIsReplacedWithoutPrompt) {
    start();
    writeFile("a.rtf", kRtf);
    open("a.rtf");
    open("a.rtf");
    ui().New1->trigger();
    EXPECT_TRUE(dialogs.prompts.empty());
    EXPECT_TRUE(text().isEmpty());
}

// The four commands that replace a document, each met with each of the three answers.
enum class Command { New, Open, Recent, Close };

// Each TEST_P below fixes one answer and runs once for each command, which gives twelve
// combinations in all.
class PromptAnswer : public DocumentsFixture, public testing::WithParamInterface<Command> {
protected:
    // Opens doc.rtf after other.rtf, changes it and runs the command, answering the prompt with
    // `answer`.
    TDedidErezar& runAnswering(SaveAnswer answer) {
        const Command command = GetParam();
        TDedidErezar& w = start();
        writeFile("doc.rtf", kRtf);
        writeFile("other.rtf", kRtf);
        open("other.rtf");
        open("doc.rtf"); // other.rtf is now the second recent item
        type("changed ");
        dialogs.saveAnswers.push_back(answer);
        switch (command) {
        case Command::New:
            ui().New1->trigger();
            break;
        case Command::Open:
            // Only No gets as far as the open dialog. A result queued for Cancel or Yes would stay
            // in the queue and fail the openResults check below.
            if (answer == SaveAnswer::No)
                dialogs.openResults.push_back(dedid::platform::OpenResult{path("other.rtf")});
            ui().Open1->trigger();
            break;
        case Command::Recent:
            ui().OldName2->trigger();
            break;
        case Command::Close:
            w.close();
            break;
        }
        // With Yes a save has been started; its write must have ended before the callers read
        // doc.rtf or the modified flag.
        saved();
        EXPECT_EQ(dialogs.prompts.size(), 1u);
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_TRUE(dialogs.openResults.empty());
        return w;
    }

    // Cancel and Yes both stop the command; Yes saves first.
    void expectStopped(TDedidErezar& w, SaveAnswer answer) {
        EXPECT_EQ(w.DocumentPath(), path("doc.rtf"));
        EXPECT_TRUE(text().startsWith(QStringLiteral("changed ")));
        EXPECT_TRUE(w.isVisible());
        // After Yes the change is in the file and the document counts as saved, though the command
        // did not go on; after Cancel it is only in the editor.
        EXPECT_EQ(ui().Memo1->isModified(), answer == SaveAnswer::Cancel);
        EXPECT_EQ(readFile("doc.rtf").contains("changed"), answer == SaveAnswer::Yes);
        // These two are the openings of other.rtf and doc.rtf in runAnswering. A third would mean
        // that Open went on to its dialog in spite of the answer.
        EXPECT_EQ(dialogs.openRequests.size(), 2u);
        EXPECT_TRUE(w.Timer1().isActive());
    }
};

TEST_P(PromptAnswer, NoGoesOnWithoutSaving) {
    const Command command = GetParam();
    TDedidErezar& w = runAnswering(SaveAnswer::No);
    // New leaves an untitled document and Close keeps doc.rtf, as it only hides the window. Open
    // and Recent both end at other.rtf, one by the queued dialog result and the other by the
    // second recent item.
    const QString expected = command == Command::New     ? kUntitled
                             : command == Command::Close ? path("doc.rtf")
                                                         : path("other.rtf");
    EXPECT_EQ(w.DocumentPath(), expected);
    // Closing leaves the document as it is.
    EXPECT_EQ(ui().Memo1->isModified(), command == Command::Close);
    EXPECT_EQ(w.isVisible(), command != Command::Close);
    EXPECT_FALSE(readFile("doc.rtf").contains("changed"));
}

TEST_P(PromptAnswer, CancelStops) {
    expectStopped(runAnswering(SaveAnswer::Cancel), SaveAnswer::Cancel);
}

TEST_P(PromptAnswer, YesSavesAndStops) {
    expectStopped(runAnswering(SaveAnswer::Yes), SaveAnswer::Yes);
}

std::string caseName(const testing::TestParamInfo<Command>& info) {
    // Indexed by the enumerator's value, so the names must stay in the order of Command, and a new
    // enumerator needs a name here or the index runs past the end.
    static const char* commands[] = {"New", "Open", "Recent", "Close"};
    return commands[static_cast<int>(info.param)];
}

// With caseName the tests get readable names, such as Documents/PromptAnswer.CancelStops/Open. A
// new Command value is tested only once it is listed here.
INSTANTIATE_TEST_SUITE_P(Documents, PromptAnswer,
                         testing::Values(Command::New, Command::Open, Command::Recent,
                                         Command::Close),
                         caseName);

// Yes on a document without a path leads to the save dialog. The first New stops after that save,
// so the text is still there; the second finds an unchanged document and runs.
TEST_F(Documents, YesOnUntitledSavesAsThenNewRunsWithoutQuestion) {
    TDedidErezar& w = start();
    type("keep");
    dialogs.saveAnswers.push_back(SaveAnswer::Yes);
    dialogs.saveResults.push_back(dedid::platform::SaveResult{path("kept.rtf"), 1});
    ui().New1->trigger();
    saved();
    EXPECT_EQ(w.DocumentPath(), path("kept.rtf"));
    EXPECT_EQ(text(), QStringLiteral("keep"));
    EXPECT_TRUE(isRtf("kept.rtf"));
    ui().New1->trigger();
    // Still the one prompt from the first New.
    EXPECT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(w.DocumentPath(), kUntitled);
    EXPECT_TRUE(text().isEmpty());
}

// The target folder does not exist, so the save asked for at the prompt fails. Closing must then
// not go through, or the typed text would be lost.
TEST_F(Documents, FailedSaveAtCloseKeepsTheWindowOpen) {
    TDedidErezar& w = start();
    type("unsaved");
    dialogs.saveAnswers.push_back(SaveAnswer::Yes);
    dialogs.saveResults.push_back(dedid::platform::SaveResult{path("no-such-dir/x.rtf"), 1});
    w.close();
    saved();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(ui().Memo1->isModified());
}

// New applies the startup settings before it asks, so Cancel does not undo them: the background
// has the new colour, while the text, the path and the plain-text mode are still those of a.txt.
TEST_F(Documents, CancelledNewHasAlreadyResetTheEditor) {
    TDedidErezar& w = start();
    writeFile("a.txt", kText);
    open("a.txt");
    type("more");
    // Changed after a.txt was opened, so this colour can reach the editor only through the New
    // below.
    w.Startup().BackColor = "255"; // red, as the startup configuration was last read
    dialogs.saveAnswers.push_back(SaveAnswer::Cancel);
    ui().New1->trigger();
    EXPECT_EQ(w.DocumentPath(), path("a.txt"));
    EXPECT_TRUE(text().startsWith(QStringLiteral("more")));
    EXPECT_EQ(ui().Memo1->backgroundColor(), dedid::platform::colorFromValue(255));
    // The text file stays one: a save now writes it as it was read.
    EXPECT_TRUE(ui().Memo1->documentState().plainTextMode);
    EXPECT_EQ(w.SaverDelay(), 0);
    EXPECT_TRUE(w.Timer1().isActive());
}

// A text file stays a text file through a New or an Open that does not happen: saved at the
// prompt, or kept and saved afterwards, it is written as plain text, never as RTF markup.
TEST_F(Documents, AbandonedNewOrOpenKeepsATextFileText) {
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"new, Yes at the prompt",
         [this] {
             dialogs.saveAnswers.push_back(SaveAnswer::Yes);
             ui().New1->trigger();
         }},
        {"new, Cancel, then Save",
         [this] {
             dialogs.saveAnswers.push_back(SaveAnswer::Cancel);
             ui().New1->trigger();
             save();
         }},
        {"open, Yes at the prompt",
         [this] {
             dialogs.saveAnswers.push_back(SaveAnswer::Yes);
             ui().Open1->trigger();
         }},
        {"open, Cancel, then Save",
         [this] {
             dialogs.saveAnswers.push_back(SaveAnswer::Cancel);
             ui().Open1->trigger();
             save();
         }},
        {"open, the dialog cancelled, then Save",
         [this] {
             // No passes the prompt, so this Open is given up one stage later than in the case
             // before, at its file dialog. The mode must survive that too, and the unsaved change
             // must still be there to save.
             dialogs.saveAnswers.push_back(SaveAnswer::No);
             dialogs.openResults.push_back(std::nullopt);
             ui().Open1->trigger();
             save();
         }},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one window. Each ends with the document saved, so this next open finds
        // nothing changed and raises no prompt that would use up an answer meant for c.run().
        writeFile("a.txt", kText);
        open("a.txt");
        type("more ");
        c.run();
        saved();
        EXPECT_FALSE(isRtf("a.txt"));
        EXPECT_TRUE(readFile("a.txt").startsWith("more "));
        EXPECT_TRUE(ui().Memo1->documentState().plainTextMode);
        EXPECT_TRUE(dialogs.errors.empty());
    }
}

// Rich text needs both the dialog's type 1 and a name ending in .rtf, in upper or lower case. So
// e.doc is plain because of its name although the type is 1, and f.rtf is plain because of type 2
// although the name fits.
TEST_F(Documents, SaveAsTypeAndNameChooseTheFormat) {
    const struct {
        int type;
        const char* name;
        bool plain;
    } cases[] = {
        {1, "a.RTF", false}, {1, "b.rtf", false}, {1, "c.Rtf", false}, {1, "d.txt", true},
        {1, "e.doc", true},  {2, "f.rtf", true},  {2, "g.txt", true},
    };
    TDedidErezar& w = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Typing again changes the document before each save, so the check that it is unmodified
        // afterwards tests this save and not the one before.
        type("text");
        saveAs(c.name, c.type);
        EXPECT_EQ(ui().Memo1->documentState().plainTextMode, c.plain);
        EXPECT_EQ(isRtf(c.name), !c.plain);
        EXPECT_TRUE(readFile(c.name).contains("text"));
        EXPECT_EQ(w.DocumentPath(), path(c.name));
        EXPECT_FALSE(ui().Memo1->isModified());
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// The file is called p.rtf but was saved as type 2, hence as plain text. A later Save has to go by
// the mode kept in the editor; going by the extension would turn the file into RTF.
TEST_F(Documents, SaveKeepsTheModeOfTheLastSaveAs) {
    start();
    type("one");
    saveAs("p.rtf", 2);
    type(" two");
    save();
    EXPECT_TRUE(ui().Memo1->documentState().plainTextMode);
    EXPECT_FALSE(isRtf("p.rtf"));
    EXPECT_TRUE(readFile("p.rtf").contains("one two"));
}

// A document read as plain text is written back as plain text, not as RTF markup.
TEST_F(Documents, LoadedContentSetsThePlainTextMode) {
    // The flag carried chooses the way in: the open command, or SetCarrier followed by
    // OpenCarriedPath. In b.txt and c.rtf the content contradicts the extension, which shows that
    // the mode is taken from the content on both ways.
    const struct {
        const char* content;
        const char* name;
        bool carried;
        bool plain;
    } cases[] = {
        {kText, "a.txt", false, true},
        {kRtf, "b.txt", false, false},
        {kText, "c.rtf", true, true},
        {kRtf, "d.rtf", true, false},
    };
    TDedidErezar& w = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.content);
        if (c.carried) {
            // OpenCarriedPath drops the first and the last character, so the path needs something
            // around it to lose.
            w.SetCarrier(QLatin1Char('"') + path(c.name) + QLatin1Char('"'));
            w.OpenCarriedPath();
        } else {
            open(c.name);
        }
        EXPECT_EQ(ui().Memo1->documentState().plainTextMode, c.plain);
        type("added ");
        save();
        EXPECT_EQ(isRtf(c.name), !c.plain);
        EXPECT_TRUE(readFile(c.name).contains("added"));
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// The first request shows the dialog's initial state, and its result sets read-only and filter 3.
// The two cancelled openings that follow must both start from those values; the third shows that a
// cancel does not reset them.
TEST_F(Documents, OpenDialogRemembersItsStateBetweenOpenings) {
    TDedidErezar& w = start();
    writeFile("a.rtf", kRtf);
    dialogs.openResults.push_back(dedid::platform::OpenResult{path("a.rtf"), true, 3});
    ui().Open1->trigger();
    dialogs.openResults.push_back(std::nullopt);
    ui().Open1->trigger();
    dialogs.openResults.push_back(std::nullopt);
    ui().Open1->trigger();
    ASSERT_EQ(dialogs.openRequests.size(), 3u);
    const auto& first = dialogs.openRequests[0];
    EXPECT_EQ(
        first.filter,
        QStringLiteral("ﾘｯﾁﾃｷｽﾄ形式(*.rtf) & ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.rtf;*.txt|ﾘｯﾁﾃｷｽﾄ形式(*.rtf)|*."
                       "rtf|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|すべてのファイル ( *.* )|*.*"));
    EXPECT_EQ(first.defaultExtension, QStringLiteral("rtf"));
    // The folder the editor was started in, never the program's own.
    EXPECT_EQ(first.directory, folder() + QLatin1Char('/'));
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_FALSE(first.readOnly);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(dialogs.openRequests[i].filterIndex, 3);
        EXPECT_TRUE(dialogs.openRequests[i].readOnly);
    }
    // A cancelled dialog changes nothing, and the document's settings are read again.
    EXPECT_EQ(w.DocumentPath(), path("a.rtf"));
    EXPECT_TRUE(ui().Memo1->isReadOnly());
}

// The first request has an empty name because nothing was opened or saved before it. The second
// offers the full path and the type of the save just made.
TEST_F(Documents, SaveDialogStartsWithLastFileNameAndKeepsItsType) {
    start();
    type("x");
    saveAs("first.txt", 2);
    dialogs.saveResults.push_back(std::nullopt);
    ui().SaveAs1->trigger();
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    const auto& first = dialogs.saveRequests[0];
    EXPECT_EQ(first.filter, QStringLiteral("ﾘｯﾁﾃｷｽﾄ形式(*.rtf)|*.rtf|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt"));
    EXPECT_EQ(first.fileName, QString());
    EXPECT_EQ(first.filterIndex, 1);
    // The folder the editor was started in, never the program's own.
    EXPECT_EQ(first.directory, folder() + QLatin1Char('/'));
    EXPECT_EQ(dialogs.saveRequests[1].fileName, path("first.txt"));
    EXPECT_EQ(dialogs.saveRequests[1].filterIndex, 2);
}

TEST_F(Documents, SaveAndSaveAsWriteTheDocumentSettingsFile) {
    start();
    type("x");
    saveAs("s.rtf", 1);
    EXPECT_TRUE(exists("s.mpe"));
    // Without this the file written by Save As would still be there, and the last check would pass
    // even if Save wrote none.
    QFile::remove(path("s.mpe"));
    save();
    EXPECT_TRUE(exists("s.mpe"));
}

// The first and last characters are dropped whatever they are, so quotes and blanks work alike.
// The stored carrier itself stays uncut, as the last check in the loop shows.
TEST_F(Documents, CarriedPathLosesItsEnclosingCharacters) {
    TDedidErezar& w = start();
    writeFile("c.rtf", kRtf);
    for (const QString& carried : {QStringLiteral("\"%1\""), QStringLiteral(" %1 ")}) {
        w.SetCarrier(carried.arg(path("c.rtf")));
        w.OpenCarriedPath();
        EXPECT_EQ(w.DocumentPath(), path("c.rtf"));
        EXPECT_EQ(w.LastFileName(), path("c.rtf"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("c.rtf - DedidErezar"));
        EXPECT_FALSE(ui().Memo1->isModified());
        EXPECT_TRUE(text().startsWith(QStringLiteral("rich")));
        EXPECT_EQ(w.Carrier(), carried.arg(path("c.rtf")));
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// The text "(null)" has to be recognised as no path before the cutting; otherwise it would become
// "null" and be reported as a file that cannot be read.
TEST_F(Documents, NothingCarriedOpensNothing) {
    TDedidErezar& w = start();
    for (const char* carried : {"", "(null)"}) {
        w.SetCarrier(QString::fromLatin1(carried));
        w.OpenCarriedPath();
        EXPECT_EQ(w.DocumentPath(), kUntitled);
    }
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(w.Timer1().isActive());
}

// A file that cannot be read is reported once, naming it; the editor is untouched and the saver
// keeps working.
TEST_F(Documents, UnreadableFileIsReportedAndLeavesTheEditor) {
    TDedidErezar& w = start();
    writeFile("a.rtf", kRtf);
    open("a.rtf");
    type("edited ");
    const QString before = text();
    const QString missing = path("missing.rtf");
    const struct {
        const char* how;
        std::function<void()> run;
    } attempts[] = {
        {"open",
         [&] {
             // The document is changed, so Open asks first; No lets it go on to the missing file.
             // The edit must still be there afterwards, since a document is given up only once the
             // new one could be read.
             dialogs.saveAnswers.push_back(SaveAnswer::No);
             dialogs.openResults.push_back(dedid::platform::OpenResult{missing});
             ui().Open1->trigger();
         }},
        {"carried",
         [&] {
             w.SetCarrier(QLatin1Char('"') + missing + QLatin1Char('"'));
             // Unlike the calls that are expected to succeed, this one runs inside guarded, and
             // its failure must arrive as one reported error, as it does from the menu command.
             dedid::platform::guarded([&] { w.OpenCarriedPath(); });
         }},
        // Without quotes the first and last characters are lost from the path.
        {"carried without quotes",
         [&] {
             w.SetCarrier(missing);
             dedid::platform::guarded([&] { w.OpenCarriedPath(); });
         }},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.how);
        // Emptied for each attempt, so that the count below is of this attempt's errors alone.
        dialogs.errors.clear();
        a.run();
        ASSERT_EQ(dialogs.errors.size(), 1u);
        // The uncut paths end in missing.rtf and the one without quotes in missing.rt, so the
        // check looks for a piece that both contain.
        EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("issing.rt")));
        EXPECT_EQ(text(), before);
        EXPECT_EQ(w.DocumentPath(), path("a.rtf"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("a.rtf - DedidErezar"));
        EXPECT_EQ(w.LastFileName(), path("a.rtf"));
        EXPECT_TRUE(ui().Memo1->isModified());
        EXPECT_TRUE(w.Timer1().isActive());
    }
}

// Covers a failing write by both routes: first Save As with a name from the dialog, then Save on a
// document that already has a path.
TEST_F(Documents, UnwritableFileIsReportedAndLeavesTheDocumentChanged) {
    TDedidErezar& w = start();
    type("text");
    const QString target = path("no-such-dir/x.rtf");
    dialogs.saveResults.push_back(dedid::platform::SaveResult{target, 1});
    ui().SaveAs1->trigger();
    saved();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(target));
    EXPECT_EQ(w.DocumentPath(), kUntitled);
    // LastFileName takes the chosen name even though the write failed, whereas DocumentPath
    // changes only when a save succeeds.
    EXPECT_EQ(w.LastFileName(), target);
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_TRUE(w.Timer1().isActive());

    // Gives the document a path by hand, so that Save goes straight to writing and fails there
    // without the save dialog. The errors add up, hence two below.
    w.SetDocumentPath(target);
    save();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.errors[1].contains(target));
    EXPECT_TRUE(ui().Memo1->isModified());
    EXPECT_FALSE(QFile::exists(path("no-such-dir/x.mpe")));
    EXPECT_TRUE(w.Timer1().isActive());
}

// The file is read as Shift_JIS, which has no code for the emoji. Rather than lose the character,
// the save changes the encoding of the whole file and tells the user once.
TEST_F(Documents, TextThatItsEncodingCannotHoldIsSavedAsUtf8WithAMessage) {
    start();
    writeFile("sjis.txt", "\x82\xa0\r\n"); // "あ" in Shift_JIS
    open("sjis.txt");
    ui().Memo1->moveCursor(QTextCursor::End);
    type(QStringLiteral("😀"));
    save();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].contains(path("sjis.txt")));
    // The comparison is of exact bytes: three for あ, two for the line end, which stays CR LF, and
    // four for the emoji, with no byte order mark in front.
    EXPECT_EQ(readFile("sjis.txt"), QStringLiteral("あ\r\n😀").toUtf8());
    EXPECT_FALSE(ui().Memo1->isModified());
    // The document is UTF-8 from now on, so a further save has nothing to convert and the message
    // count stays at one.
    type(QStringLiteral("!"));
    save();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

} // namespace

// A document typed in a fresh editor names, on every run, the face and size the editor shows it
// in (its defaults included) for both scripts, the editor's text colour, and Japanese as the
// language of Japanese text, so that other programs show it the same.
TEST_F(Documents, SavedRtfStatesTheFormatTheEditorShows) {
    start();
    dedid::platform::RichEdit& memo = *ui().Memo1;
    // A colour other than black, so that a file which merely left the colour out could not pass.
    memo.setDefaultTextColor(QColor(0, 0, 200));
    type(QStringLiteral("hello"));
    // Starts a second paragraph, so that the Latin and the Japanese text end up in separate
    // blocks, each with a single run.
    ui().Memo1->textCursor().insertBlock();
    type(QStringLiteral("日本語"));
    // Taken from the editor and not written as constants, because the default font depends on the
    // system the test runs on.
    const QString face = memo.selFaceName();
    const int size = memo.selSize();
    ASSERT_FALSE(face.isEmpty());
    ASSERT_GT(size, 0);
    saveAs(QStringLiteral("new.rtf"), 1);
    const QByteArray saved = readFile("new.rtf");
    const std::string bytes(saved.constData(), static_cast<std::size_t>(saved.size()));

    const rtf::Document back = rtf::read(bytes);
    ASSERT_EQ(back.blocks.size(), 2u);
    for (const rtf::Block& block : back.blocks) {
        const auto& p = std::get<rtf::Paragraph>(block);
        // More than one item would mean that text of uniform format had been split, and the checks
        // below look at the first run only.
        ASSERT_EQ(p.content.size(), 1u);
        const auto& r = std::get<rtf::Run>(p.content[0]);
        SCOPED_TRACE(r.text);
        EXPECT_EQ(QString::fromStdString(r.format.face), face);
        // RTF gives font sizes in half points, so a size of 12 in the editor is 24 here and \fs24
        // in the file.
        EXPECT_EQ(r.format.sizeHalfPoints, size * 2);
        EXPECT_EQ(r.format.color, (rtf::Rgb{0, 0, 200}));
    }
    const std::string fs = "\\fs" + std::to_string(size * 2);
    const struct {
        const char* what;
        std::string words;
        bool present;
    } expected[] = {
        {"default font", "\\deff0", true},
        {"latin run", "\\dbch\\af", true},
        {"latin size", fs + "\\cf1 hello}", true},
        {"latin run as japanese", "\\lang1041\\langfe1041\\langfenp1041 hello", false},
        {"japanese run", fs + "\\cf1\\lang1041\\langfe1041\\langfenp1041 \\uc2\\u26085", true},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(bytes.find(e.words) != std::string::npos, e.present) << bytes;
    }
}
