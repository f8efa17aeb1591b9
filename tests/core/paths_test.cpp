#include "core/paths/paths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dedid::paths {
namespace {
namespace fs = std::filesystem;

class PathsTemp : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dedid-paths-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    void touch(const fs::path& p, const std::string& content = {}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << content;
    }
    fs::path root;
};

TEST(PathsNames, FileNameAndSettingsFile) {
    const struct {
        const char *path, *name, *mpe;
    } cases[] = {
        {"/home/u/doc.rtf", "doc.rtf", "/home/u/doc.mpe"},
        {"/home/u/doc", "doc", "/home/u/doc.mpe"},
        {"/home/u.v/doc", "doc", "/home/u.v/doc.mpe"},
        {"/a/b.tar.gz", "b.tar.gz", "/a/b.tar.mpe"},
        {"無題", "無題", "無題.mpe"},
        {"/a/.hidden", ".hidden", "/a/.mpe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileName(c.path), c.name);
        EXPECT_EQ(settingsFilePath(c.path), c.mpe);
    }
}

TEST_F(PathsTemp, SettingsDirectorySearchOrder) {
    touch(root / "cwd/win.com");
    touch(root / "p2/win.com");
    SearchEnvironment env{(root / "cwd").string(),
                          (root / "p1").string() + ":" + (root / "p2").string(), std::nullopt,
                          (root / "home").string()};
    EXPECT_EQ(settingsDirectory(env), (root / "cwd").string() + "/");
    env.currentDir = (root / "p1").string();
    EXPECT_EQ(settingsDirectory(env), (root / "p2").string() + "/");
    env.pathVariable.clear();
    EXPECT_EQ(settingsDirectory(env), (root / "home/.config/dedid-erezar").string() + "/");
    EXPECT_TRUE(fs::is_directory(root / "home/.config/dedid-erezar"));
    env.xdgConfigHome = (root / "xdg").string();
    EXPECT_EQ(settingsDirectory(env), (root / "xdg/dedid-erezar").string() + "/");
}

TEST_F(PathsTemp, AtomicWriteReplacesWholeAndKeepsMode) {
    const fs::path file = root / "doc.txt";
    writeFileAtomic(file.string(), "first");
    chmod(file.c_str(), 0640);
    writeFileAtomic(file.string(), "second");
    EXPECT_EQ(readFile(file.string()), "second");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator{}), 1);
}

TEST_F(PathsTemp, AtomicWriteGoesThroughASymbolicLink) {
    const fs::path target = root / "real.rtf";
    const fs::path link = root / "link.rtf";
    touch(target, "old");
    fs::create_symlink("real.rtf", link);
    writeFileAtomic(link.string(), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target.string()), "new");
}

TEST_F(PathsTemp, FailedWritesLeaveTheOldFileAndNameIt) {
    const fs::path readOnly = root / "ro.txt";
    touch(readOnly, "old");
    chmod(readOnly.c_str(), 0444);
    const std::string missingDir = (root / "gone/x.txt").string();
    for (const std::string& path : {readOnly.string(), missingDir, std::string("/dev/full")}) {
        try {
            writeFileAtomic(path, "new");
            ADD_FAILURE() << "no error for " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readFile(readOnly.string()), "old");
    EXPECT_FALSE(tryWriteFileAtomic(missingDir, "x"));
}

TEST_F(PathsTemp, ReadingMissingFileOrFolderFails) {
    EXPECT_FALSE(readFile((root / "none").string()));
    EXPECT_FALSE(readFile(root.string()));
    EXPECT_THROW(readFileOrThrow((root / "none").string()), FileError);
}

} // namespace
} // namespace dedid::paths
