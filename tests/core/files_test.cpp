/*
 * Checks saving, reading and memory-mapping against real files in a temporary folder. A typical
 * test puts files, links or a FIFO in place, makes the call under test, then compares the status,
 * the content and often the sorted folder listing, so that a temporary left behind fails it too.
 * The base fixture holds the helpers for this, and a derived one adds a shared folder and a link
 * target for the symlink rules. Cases that need another user's files run only as root. The shape
 * of temporary names is checked on its own, because clearing abandoned ones depends on it.
 */
#include "core/files/files.h"

#include "../app/FullDisk.h"
#include "temp_folder.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dedid::files {
namespace {
namespace fs = std::filesystem;

// Someone other than the user running the tests; only root can make files theirs.
constexpr uid_t kOtherUser = 4711;

class Files : public InTempFolder {
protected:
    // Names are joined to the folder without a separator, so the folder path has to end in a
    // slash. The stream is a temporary object that closes at the end of its statement, so the
    // content is on file before the path is returned.
    std::string put(const std::string& name, const std::string& content) {
        const std::string path = folder + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Drops the status, so a failed read looks like an empty file here; tests that care about the
    // failure call readFile themselves.
    std::string content(const std::string& path) {
        return readFile(path, kDocumentCap, Links::Refuse).bytes;
    }
    // Directory iteration has no fixed order, hence the sort. Names starting with a dot are listed
    // as well, which is how a leftover temporary shows up in the comparisons.
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_F(Files, WriteReplacesTheFileWholeAndKeepsItsMode) {
    const std::string file = folder + "doc.txt";
    ASSERT_TRUE(writeFileAtomic(file, "first", Links::Refuse).ok());
    // A save that swaps in a new file would give it a mode of its own, so the 0640 set here
    // survives the second write only if it is carried over.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomic(file, "second", Links::Refuse).ok());
    EXPECT_EQ(content(file), "second");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});
}

TEST_F(Files, RootKeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to someone else";
    const std::string file = put("theirs.rtf", "old");
    ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherUser), 0);
    chmod(file.c_str(), 0604);
    ASSERT_TRUE(writeFileAtomic(file, "new", Links::AsKernelWould).ok());
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherUser);
    // The mask 07777 takes in the set-id and sticky bits too, so a bit gained while changing the
    // owner would also fail.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(content(file), "new");
}

TEST_F(Files, FailedWritesLeaveTheOldFileAndSayWhatFailed) {
    const std::string readOnly = put("ro.txt", "old");
    // Replacing a file by rename needs write permission on the folder only, so mode 0444 would not
    // stop a save by itself. The refusal has to come from a check of the file, and it is expected
    // for root as well.
    chmod(readOnly.c_str(), 0444);
    const std::string fifo = folder + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        Failure failure;
    } cases[] = {
        {readOnly, Failure::ReadOnly},
        {folder + "gone/x.txt", Failure::Write},
        {folder, Failure::NotRegularFile},
        // A FIFO or a device is never written into: a FIFO without a reader would block the
        // save for ever.
        {fifo, Failure::NotRegularFile},
        {"/dev/full", Failure::NotRegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Status status = writeFileAtomic(c.path, "new", Links::AsKernelWould);
        EXPECT_EQ(status.failure, c.failure);
        // The status names the path the caller passed, not that of a temporary.
        EXPECT_EQ(status.path, c.path);
    }
    EXPECT_EQ(content(readOnly), "old");
    // Neither a temporary nor the absent folder "gone" may have appeared.
    EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "ro.txt"}));
}

// Content made while it is written replaces the file as a whole string would: all of it, or,
// when the making or the writing fails part way, none of it and no temporary left behind.
TEST_F(Files, ContentMadeInPiecesIsWrittenWholeOrNotAtAll) {
    const std::string file = put("doc.txt", "old");
    const Status written = writeFileAtomic(
        file,
        [](const Put& put) {
            // The empty piece must count as a success and not as the end of the content: "ab", "",
            // "c" and "de" give "abcde".
            for (std::string_view piece : {"ab", "", "c", "de"})
                EXPECT_TRUE(put(piece));
        },
        Links::AsKernelWould);
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(content(file), "abcde");

    // Throws after one piece was handed over, so there is partial content to discard. The
    // exception has to reach the caller instead of becoming a Status.
    const auto halfway = [](const Put& put) {
        put("new");
        throw std::runtime_error("no memory");
    };
    EXPECT_THROW(writeFileAtomic(file, halfway, Links::AsKernelWould), std::runtime_error);
    EXPECT_EQ(content(file), "abcde");

    int pieces = 0;
    const std::string kilobyte(1024, 'x');
    Status full;
    {
        // The inner block ends the lifetime of disk before the expectations run; full and pieces
        // are declared outside so that they outlast it.
        const FullDisk disk;
        full = writeFileAtomic(
            file,
            [&](const Put& put) {
                // Counts only pieces that put accepted. With room for 10240 bytes, ten pieces of
                // 1024 would pass and the eleventh put would return false, leaving pieces at 10.
                // The bound of 100 ends the loop even if no write fails.
                while (pieces < 100 && put(kilobyte))
                    ++pieces;
            },
            Links::AsKernelWould);
    }
    EXPECT_EQ(full.failure, Failure::Write);
    // EFBIG is the error of a write beyond the file size limit; a disk that is really full reports
    // ENOSPC.
    EXPECT_EQ(full.error, EFBIG);
    // The making stopped at the first piece that could not be written.
    EXPECT_EQ(pieces, static_cast<int>(FullDisk::kRoom / kilobyte.size()));
    EXPECT_EQ(content(file), "abcde");
    EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});
}

TEST_F(Files, ReadsOnlyRegularFilesWithoutBlocking) {
    const std::string fifo = folder + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An error of 0 marks a refusal based on the kind of file, with no errno to report. The folder
    // differs in that it carries EISDIR.
    const struct {
        std::string path;
        Failure failure;
        int error;
    } cases[] = {
        {folder + "none", Failure::Open, ENOENT},
        {folder, Failure::NotRegularFile, EISDIR},
        // Opening a FIFO waits for a writer; reading a device may never end.
        {fifo, Failure::NotRegularFile, 0},
        {"/dev/zero", Failure::NotRegularFile, 0},
        {"/dev/null", Failure::NotRegularFile, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ReadResult read = readFile(c.path, kDocumentCap, Links::AsKernelWould);
        EXPECT_EQ(read.status.failure, c.failure);
        EXPECT_EQ(read.status.error, c.error);
        EXPECT_EQ(read.status.path, c.path);
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST_F(Files, ReadsUpToTheCap) {
    const std::string file = put("doc.txt", std::string(100, 'x'));
    // The cap is inclusive: 100 bytes pass with a cap of 100. With 99 the read fails outright and
    // hands back nothing, not the first 99 bytes.
    EXPECT_EQ(readFile(file, 100, Links::Refuse).bytes, std::string(100, 'x'));
    const ReadResult over = readFile(file, 99, Links::Refuse);
    EXPECT_EQ(over.status.failure, Failure::TooLarge);
    EXPECT_TRUE(over.bytes.empty());
    // A settings file linked to a device is no settings file.
    fs::create_symlink("/dev/zero", folder + "PEdit.Cnf");
    EXPECT_EQ(readFile(folder + "PEdit.Cnf", kSettingsCap, Links::AsKernelWould).status.failure,
              Failure::NotRegularFile);
}

// Mapped, a file gives what reading it gives, and fails as reading it fails: files that tell no
// size or cannot be mapped are read instead.
TEST_F(Files, MappingGivesWhatReadingGives) {
    const std::string fifo = folder + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string pages;
    // Gives 48890 bytes (10 lines of 7, 90 of 8, 900 of 9 and 4000 of 10), which spans twelve
    // pages of 4096 bytes with the last one partly filled.
    for (int i = 0; i < 5000; ++i)
        pages += "line " + std::to_string(i) + '\n';
    // The put calls create their files while the table is being built, so each file exists before
    // the loop starts.
    const struct {
        std::string path;
        std::size_t cap;
    } cases[] = {
        {put("doc.rtf", "{\\rtf1 a}"), kDocumentCap},
        {put("pages.txt", pages), kDocumentCap},
        {put("empty.txt", ""), kDocumentCap},
        {"/proc/self/cmdline", kDocumentCap}, // its size is 0
        {put("long.txt", std::string(100, 'x')), 99},
        {folder + "none", kDocumentCap},
        {folder, kDocumentCap},
        {fifo, kDocumentCap},
        {"/dev/zero", kDocumentCap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ReadResult read = readFile(c.path, c.cap, Links::AsKernelWould);
        const MapResult mapped = mapFile(c.path, c.cap, Links::AsKernelWould);
        EXPECT_EQ(mapped.status.failure, read.status.failure);
        EXPECT_EQ(mapped.status.error, read.status.error);
        EXPECT_EQ(mapped.status.path, c.path);
        // Compared for failed cases too, where both sides have to agree on the content they
        // return.
        EXPECT_EQ(mapped.file.bytes(), read.bytes);
    }
    // The content outlives the result it came in.
    MappedFile kept = mapFile(folder + "pages.txt", kDocumentCap, Links::Refuse).file;
    EXPECT_EQ(kept.bytes(), pages);
}

// Links in a folder like /tmp: sticky, world-writable, owned by root.
class FilesLinks : public Files {
protected:
    // A skip here returns from SetUp at once and the test body does not run, so nothing gets to
    // use the unset shared and victim paths.
    void SetUp() override {
        Files::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "only root may plant a link of someone else's";
        shared = folder + "shared/";
        ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
        // The mode given to mkdir is cut down by the umask, so the world-writable and sticky bits
        // are set explicitly.
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        victim = put("thesis.rtf", "thesis");
    }
    // Makes a link to victim and gives the link itself to owner; chown would follow it and change
    // victim instead. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::string plant(const std::string& dir, const std::string& name, uid_t owner) {
        const std::string link = dir + name;
        fs::create_symlink(victim, link);
        EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
        return link;
    }
    // Ends in a slash, as plant joins folder and name directly.
    std::string shared;
    std::string victim;
};

// The first three cases vary the link's owner and the kind of folder under the same policy: only
// someone else's link in the sticky shared folder is refused. The fourth shows that Links::Refuse
// turns down even the user's own link in an ordinary folder.
TEST_F(FilesLinks, FollowedOnlyWhereTheKernelWouldFollowThem) {
    ASSERT_EQ(mkdir((folder + "plain").c_str(), 0755), 0);
    const struct {
        const char* name;
        std::string link;
        Links links;
        bool followed;
    } cases[] = {
        {"someone else's link in a sticky shared folder", plant(shared, "report.rtf", kOtherUser),
         Links::AsKernelWould, false},
        {"the user's own link there", plant(shared, "mine.rtf", geteuid()), Links::AsKernelWould,
         true},
        {"someone else's link in a folder that is not shared",
         plant(folder + "plain/", "other.rtf", kOtherUser), Links::AsKernelWould, true},
        {"a settings file's link, even the user's own",
         plant(folder + "plain/", "doc.mpe", geteuid()), Links::Refuse, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A followed link in an earlier round leaves "overwritten" in victim, so each round starts
        // by restoring it.
        ASSERT_TRUE(writeFileAtomic(victim, "thesis", Links::Refuse).ok());
        // Has to come before the write below, which changes what a followed link reads as.
        const ReadResult read = readFile(c.link, kDocumentCap, c.links);
        EXPECT_EQ(mapFile(c.link, kDocumentCap, c.links).status.failure, read.status.failure);
        const Status written = writeFileAtomic(c.link, "overwritten", c.links);
        EXPECT_EQ(read.status.ok(), c.followed);
        EXPECT_EQ(written.ok(), c.followed);
        EXPECT_EQ(content(victim), c.followed ? "overwritten" : "thesis");
        // Saving through a link must replace the file it points to and keep the link; a rename
        // onto the link's own path would turn it into a regular file.
        EXPECT_TRUE(fs::is_symlink(c.link));
        if (!c.followed) {
            EXPECT_EQ(read.status.failure, Failure::Link);
            EXPECT_EQ(written.failure, Failure::Link);
        } else {
            EXPECT_EQ(read.bytes, "thesis");
        }
    }
}

TEST(FilesTemporary, NameAlwaysFitsAndIsCutOnACharacterBoundary) {
    const std::string ascii(255, 'a');
    std::string japanese;
    // Stops at exactly 255 bytes, 85 characters of three bytes, the longest name that common Linux
    // file systems accept.
    while (japanese.size() + 3 <= 255)
        japanese += "あ"; // three bytes each
    for (const std::string& name :
         {std::string("doc.rtf"), ascii, japanese, std::string(250, 'b')}) {
        const std::string tmp = temporaryName(name);
        EXPECT_LE(tmp.size(), 255u) << name.size();
        EXPECT_TRUE(tmp.ends_with("XXXXXX"));
        EXPECT_TRUE(tmp.starts_with('.'));
    }
    EXPECT_EQ(temporaryName("doc.rtf"), ".doc.rtf.dedid-XXXXXX");
    const std::string cut = temporaryName(japanese);
    // Removes the leading dot and the 13-byte suffix. These 14 bytes leave at most 241 for the
    // name, which is no multiple of 3, so a cut made by bytes alone would split a character; 240
    // bytes, or 80 characters, is the most that can stay.
    const std::string kept = cut.substr(1, cut.size() - 1 - std::string(".dedid-XXXXXX").size());
    EXPECT_EQ(kept.size() % 3, 0u);
    EXPECT_TRUE(japanese.starts_with(kept));
}

TEST_F(Files, SavesADocumentWhoseNameIsNearTheLimit) {
    // Each length is valid for the document itself but too long once 14 bytes are added for the
    // temporary: 248 would become 262.
    for (std::size_t length : {248u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string file = folder + std::string(length, 'n');
        const Status status = writeFileAtomic(file, "text", Links::AsKernelWould);
        EXPECT_TRUE(status.ok()) << length << ": errno " << status.error;
        EXPECT_EQ(content(file), "text");
        fs::remove(file);
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(Files, RemovesOnlyItsOwnAbandonedTemporaries) {
    const std::string file = put("doc.rtf", "old");
    // Fills the six X characters with chosen ones, as mkstemp does with random ones, so the names
    // have the form a real save leaves behind.
    auto temporary = [&](const std::string& forName, const std::string& random) {
        std::string name = temporaryName(forName);
        name.replace(name.size() - 6, 6, random);
        return name;
    };
    auto age = [&](const std::string& name) {
        fs::last_write_time(folder + name,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const std::string abandoned = temporary("doc.rtf", "Ab12cd");
    const std::string fresh = temporary("doc.rtf", "Fr35h0");
    const std::string locked = temporary("doc.rtf", "L0cked");
    const std::string otherDocument = temporary("other.rtf", "Ab12cd");
    // Has seven characters after "dedid-" where a temporary has six, so it must be taken for a
    // user's file.
    const std::string lookalike = ".doc.rtf.dedid-backup1";
    const std::string usersOwn = ".doc.rtf.backup";
    for (const std::string& name : {abandoned, fresh, locked, otherDocument, lookalike, usersOwn})
        put(name, "partial");
    // Runs after the files are written, since writing sets the time anew. The fresh one is left
    // out, so its recent time is what has to protect it.
    for (const std::string& name : {abandoned, locked, otherDocument, lookalike, usersOwn})
        age(name);
    // Each name here differs from the abandoned one in a single respect that must save it: age,
    // lock, document or form. The abandoned one is missing because it is the one to be removed.
    std::vector<std::string> kept = {fresh, locked, otherDocument, lookalike, usersOwn};
    if (geteuid() == 0) {
        const std::string theirs = temporary("doc.rtf", "Th31rs");
        put(theirs, "partial");
        age(theirs);
        ASSERT_EQ(chown((folder + theirs).c_str(), kOtherUser, kOtherUser), 0);
        kept.push_back(theirs);
    }
    // A save still under way in another process holds its temporary locked.
    const int holder = open((folder + locked).c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to the open file description, so it conflicts with a separate open of
    // the file even within one process. It has to be held until the save has returned.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    ASSERT_TRUE(writeFileAtomic(file, "new", Links::AsKernelWould).ok());
    close(holder);
    kept.push_back("doc.rtf");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(content(file), "new");
}

} // namespace
} // namespace dedid::files
