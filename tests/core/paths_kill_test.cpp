// A save killed at any moment leaves the old document or the new one, whole.

#include "core/paths/paths.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dedid::paths {
namespace {
namespace fs = std::filesystem;

TEST(PathsKill, KilledWriteLeavesOldOrNewWhole) {
    char tmpl[] = "/tmp/dedid-kill-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/doc.rtf";
    const std::string oldContent(1 << 20, 'o');
    const std::string newContent(3 << 20, 'n');
    writeFileAtomic(file, oldContent);
    int sawOld = 0, sawNew = 0;
    // Kill points spread from "before the write started" to "after the rename".
    for (int delayUs = 0; delayUs < 40000; delayUs += 1000) {
        writeFileAtomic(file, oldContent);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                writeFileAtomic(file, newContent);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const auto content = readFile(file);
        ASSERT_TRUE(content);
        if (*content == oldContent)
            ++sawOld;
        else if (*content == newContent)
            ++sawNew;
        else
            FAIL() << "a killed save left " << content->size() << " bytes";
    }
    EXPECT_GT(sawOld + sawNew, 0);
    fs::remove_all(tmpl);
}

} // namespace
} // namespace dedid::paths
