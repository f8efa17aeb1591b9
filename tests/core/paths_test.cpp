/*
 * Checks how file names, settings file paths and the settings directory are derived. The name
 * rules are pure string cases, while the directory search runs on folders made under a temporary
 * root and on an environment passed in as a value. Only the last test touches the process
 * environment, and it puts HOME back.
 */
#include "core/paths/paths.h"

#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace dedid::paths {
namespace {
namespace fs = std::filesystem;

class PathsTemp : public InTempFolder {
protected:
    // Creates the parent folders first, as opening a stream for output does not make them.
    void touch(const fs::path& p, const std::string& content = {}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << content;
    }
    const fs::path root = temp.path();
};

// Only a dot in the last path component starts an extension, and the last such dot counts:
// "b.tar.gz" becomes "b.tar.mpe". In ".hidden" the whole name is the extension, leaving ".mpe".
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
        SCOPED_TRACE(c.path);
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
    // The folder p1 was never created, so the search has to pass over it and reach p2.
    env.currentDir = (root / "p1").string();
    EXPECT_EQ(settingsDirectory(env), (root / "p2").string() + "/");
    env.pathVariable.clear();
    EXPECT_EQ(settingsDirectory(env), (root / "home/.config/dedid-erezar").string() + "/");
    EXPECT_TRUE(fs::is_directory(root / "home/.config/dedid-erezar"));
    env.xdgConfigHome = (root / "xdg").string();
    EXPECT_EQ(settingsDirectory(env), (root / "xdg/dedid-erezar").string() + "/");
}

TEST(PathsEnvironment, WithoutHomeTheAccountsHomeIsUsed) {
    const char* saved = std::getenv("HOME");
    // Copied because the pointer from getenv may not stay valid after unsetenv.
    const std::string home = saved ? saved : "";
    unsetenv("HOME");
    const SearchEnvironment env = SearchEnvironment::fromProcess();
    // Restored before the assertions, since a failed ASSERT leaves the test at once.
    if (saved)
        setenv("HOME", home.c_str(), 1);
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(env.home, std::optional<std::string>(account->pw_dir));
}

} // namespace
} // namespace dedid::paths
