#include "core/recovery/copies.h"
#include "core/recovery/writer.h"

#include "core/files/files.h"
#include "temp_folder.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dedid::recovery {
namespace {
namespace fs = std::filesystem;

// A process that has ended and been reaped: its number names nothing now.
Process endedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    Process p = Process::current();
    p.pid = child;
    return p;
}

Copy sampleCopy(std::string id, std::int64_t savedAt, Process owner) {
    Copy c;
    c.id = std::move(id);
    c.documentPath = "/home/u/文書.rtf";
    c.savedAt = savedAt;
    c.owner = std::move(owner);
    return c;
}

TEST(RecoveryDescription, RoundTrip) {
    const Process self = Process::current();
    const struct {
        const char* name;
        std::string path;
        Kind kind;
    } cases[] = {
        {"rich", "/home/u/文書.rtf", Kind::Rich},
        {"plain", "/home/u/notes.txt", Kind::Plain},
        {"untitled", "", Kind::Rich},
        {"line ends and backslashes in the name", "/tmp/a\nb\\n\rc\\", Kind::Plain},
        {"equals signs", "/tmp/a=b=c", Kind::Rich},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Copy copy = sampleCopy("123-456-7", 1766222400, self);
        copy.documentPath = c.path;
        copy.kind = c.kind;
        const auto back = parseDescription(copy.id, formatDescription(copy));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, copy);
    }

    // What saving the restored document needs of its file.
    Copy copy = sampleCopy("1-2-3", 5, self);
    copy.kind = Kind::Plain;
    copy.fileStamp = files::FileStamp{2049, 1234567, 42, 1766222400, 999999999};
    copy.lossyEncoding = "Shift_JIS (CP932)";
    const text::TextFormat formats[] = {
        {text::Encoding::Legacy, false, text::LineEnd::CrLf, "CP932"},
        {text::Encoding::Utf16LE, true, text::LineEnd::Cr, ""},
        {text::Encoding::Utf16BE, true, text::LineEnd::Lf, ""},
        {text::Encoding::Utf8, true, text::LineEnd::CrLf, ""},
    };
    for (const text::TextFormat& f : formats) {
        SCOPED_TRACE(f.charset);
        copy.textFormat = f;
        EXPECT_EQ(parseDescription(copy.id, formatDescription(copy)), copy);
    }
}

TEST(RecoveryDescription, WhatOnlySavingNeedsFallsBackRatherThanLosingTheCopy) {
    Copy copy = sampleCopy("1-2-3", 5, Process::current());
    copy.fileStamp = files::FileStamp{1, 2, 3, 4, 5};
    copy.textFormat = {text::Encoding::Legacy, false, text::LineEnd::CrLf, "EUC-JP"};
    std::string text = formatDescription(copy);
    for (const char* field : {"stamp=1 2 3 4 5", "encoding=legacy", "lineend=crlf"}) {
        SCOPED_TRACE(field);
        const std::size_t at = text.find(field);
        ASSERT_NE(at, std::string::npos);
        text.insert(text.find('=', at) + 1, "?");
    }
    const auto back = parseDescription(copy.id, text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->fileStamp, std::nullopt);
    EXPECT_EQ(back->textFormat.encoding, text::Encoding::Utf8);
    EXPECT_EQ(back->textFormat.lineEnd, text::LineEnd::Lf);
    EXPECT_EQ(back->documentPath, copy.documentPath);
}

TEST(RecoveryDescription, WhatIsNotOneIsRefused) {
    const std::string good = formatDescription(sampleCopy("1-2-3", 5, Process::current()));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string id, text;
    } cases[] = {
        {"no header", "1-2-3", good.substr(good.find('\n') + 1)},
        {"empty", "1-2-3", ""},
        {"a name that leaves the folder", "../x", good},
        {"an empty name", "", good},
        {"unknown kind", "1-2-3", replaced("kind=rich", "kind=html")},
        {"no path", "1-2-3", replaced("path=", "paths=")},
        {"a time that is no number", "1-2-3", replaced("saved=5", "saved=5x")},
        {"a broken escape", "1-2-3", replaced("path=", "path=\\q")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parseDescription(c.id, c.text).has_value());
    }

    // CR LF line ends and lines a later version may add are taken.
    std::string crlf;
    for (char ch : good + "future=1\n")
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_TRUE(parseDescription("1-2-3", crlf).has_value());
}

TEST(RecoveryProcess, RunningIsThisVeryProcess) {
    const Process self = Process::current();
    EXPECT_TRUE(isRunning(self));
    Process laterOne = self;
    laterOne.startTicks += 1; // the same number given to a later process
    EXPECT_FALSE(isRunning(laterOne));
    Process otherBoot = self;
    otherBoot.bootId = "another boot";
    EXPECT_FALSE(isRunning(otherBoot));
    EXPECT_FALSE(isRunning(endedProcess()));
    EXPECT_FALSE(isRunning(Process{}));
}

TEST(RecoveryDirectory, StateHomeElseHome) {
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/state", "/home/u", "/state/dedid-erezar/"},
        {"/state/", "/home/u", "/state/dedid-erezar/"},
        {std::nullopt, "/home/u", "/home/u/.local/state/dedid-erezar/"},
        // A relative XDG directory is to be ignored.
        {"state", "/home/u", "/home/u/.local/state/dedid-erezar/"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        EXPECT_EQ(recoveryDirectory({c.xdg, c.home}), c.expected);
    }
}

class RecoveryFolder : public InTempFolder {
protected:
    const std::string dir = folder + "state/dedid-erezar/";
};

TEST_F(RecoveryFolder, WriteMakesAPrivateFolderAndKeepsOneContentFile) {
    const Folder copies(dir);
    Copy copy = sampleCopy("1-2-3", 10, Process::current());
    ASSERT_TRUE(copies.write(copy, "{\\rtf1 rich}").ok());
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(copies.readContent(copy).bytes, "{\\rtf1 rich}");

    // Saved as text since: the RTF copy goes.
    copy.kind = Kind::Plain;
    ASSERT_TRUE(copies.write(copy, "plain").ok());
    EXPECT_FALSE(fs::exists(dir + "1-2-3.rtf"));
    EXPECT_EQ(copies.readContent(copy).bytes, "plain");
    EXPECT_EQ(
        parseDescription(
            copy.id,
            files::readFile(copies.descriptionPath(copy.id), 4096, files::Links::Refuse).bytes),
        copy);

    copies.remove(copy.id);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RecoveryFolder, AbandonedAreThoseOfEndedEditorsNewestFirst) {
    const Folder copies(dir);
    const Process ended = endedProcess();
    ASSERT_TRUE(copies.write(sampleCopy("1-1-0", 100, ended), "older").ok());
    ASSERT_TRUE(copies.write(sampleCopy("1-2-0", 300, ended), "newest").ok());
    ASSERT_TRUE(copies.write(sampleCopy("1-3-0", 200, ended), "middle").ok());
    ASSERT_TRUE(copies.write(sampleCopy("2-1-0", 400, Process::current()), "still edited").ok());
    // A description whose content is gone, and files that are no descriptions.
    ASSERT_TRUE(copies.write(sampleCopy("1-4-0", 500, ended), "gone").ok());
    fs::remove(dir + "1-4-0.rtf");
    ASSERT_TRUE(
        files::writeFileAtomic(dir + "junk.info", "not a description", files::Links::Refuse).ok());
    ASSERT_TRUE(files::writeFileAtomic(dir + "notes.txt", "stray", files::Links::Refuse).ok());

    std::vector<std::string> ids;
    for (const Copy& c : copies.abandoned())
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1-2-0", "1-3-0", "1-1-0"}));
    EXPECT_FALSE(fs::exists(dir + "1-4-0.info")) << "a description naming nothing stays";
    EXPECT_TRUE(fs::exists(dir + "junk.info"));
    EXPECT_TRUE(Folder(folder + "missing/").abandoned().empty());
}

TEST_F(RecoveryFolder, OnlyOneEditorClaimsACopy) {
    const Folder copies(dir);
    const Copy copy = sampleCopy("1-1-0", 100, endedProcess());
    ASSERT_TRUE(copies.write(copy, "work").ok());
    const auto claimed = copies.claim(copy, Process::current());
    ASSERT_TRUE(claimed.has_value());
    EXPECT_EQ(claimed->owner, Process::current());
    EXPECT_EQ(claimed->documentPath, copy.documentPath);
    EXPECT_TRUE(copies.abandoned().empty()) << "a claimed copy is no longer abandoned";
    // A second editor comes too late: the first one still runs.
    EXPECT_FALSE(copies.claim(copy, endedProcess()).has_value());
    copies.remove(copy.id);
    EXPECT_FALSE(copies.claim(copy, Process::current()).has_value());
}

// A writer and a content that is held back while it is being made, until the test lets it go.
class RecoveryWriter : public RecoveryFolder {
protected:
    Writer::Content heldBack(std::string bytes) {
        return [this, bytes, released = released_] {
            started_.set_value();
            released.wait();
            return bytes;
        };
    }
    void waitUntilStarted() { started_.get_future().wait(); }
    void letGo() { release_.set_value(); }

    Copy copy = sampleCopy("1-1-0", 1, Process::current());

private:
    std::promise<void> started_, release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(RecoveryWriter, WritesInTheBackgroundTheLatestRequest) {
    Writer writer{Folder(dir)};
    writer.writeLater(copy, heldBack("first"));
    waitUntilStarted();
    // Waiting behind the first: the later requests take each other's place.
    writer.writeLater(copy, [] { return std::string("second"); });
    writer.writeLater(copy, [] { return std::string("third"); });
    letGo();
    writer.wait();
    EXPECT_EQ(Folder(dir).readContent(copy).bytes, "third");
}

TEST_F(RecoveryWriter, NoWriteAskedForBeforeARemovalComesAfterIt) {
    Writer writer{Folder(dir)};
    writer.writeLater(copy, heldBack("stale"));
    waitUntilStarted(); // the snapshot is being turned into bytes
    writer.remove(copy.id);
    letGo();
    writer.wait();
    EXPECT_FALSE(fs::exists(Folder(dir).contentPath(copy)));
    EXPECT_FALSE(fs::exists(Folder(dir).descriptionPath(copy.id)));
}

TEST_F(RecoveryWriter, AWriteNowIsNotOvertakenByAnEarlierOne) {
    Writer writer{Folder(dir)};
    writer.writeLater(copy, heldBack("earlier"));
    waitUntilStarted();
    writer.writeNow(copy, "now");
    letGo();
    writer.wait();
    EXPECT_EQ(Folder(dir).readContent(copy).bytes, "now");
}

} // namespace
} // namespace dedid::recovery
