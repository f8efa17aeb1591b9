// A save killed at any moment leaves the old document or the new one, whole, and the next run
// clears the temporaries it left.

#include "TempFolder.h"
#include "core/files/files.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dedid::files {
namespace {
namespace fs = std::filesystem;

TEST(FilesKill, KilledWriteLeavesOldOrNewWhole) {
    const test_support::TempFolder temp;
    const std::string file = temp.path() + "/doc.rtf";
    const std::string oldContent(1 << 20, 'o');
    const std::string newContent(3 << 20, 'n');
    ASSERT_TRUE(writeFileAtomic(file, oldContent, Links::Refuse).ok());
    int sawOld = 0, sawNew = 0;
    // Kill points spread from "before the write started" to "after the rename".
    for (int delayUs = 0; delayUs < 40000; delayUs += 1000) {
        ASSERT_TRUE(writeFileAtomic(file, oldContent, Links::Refuse).ok());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            _exit(writeFileAtomic(file, newContent, Links::Refuse).ok() ? 0 : 2);
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const ReadResult content = readFile(file, kDocumentCap, Links::Refuse);
        ASSERT_TRUE(content.status.ok());
        if (content.bytes == oldContent)
            ++sawOld;
        else if (content.bytes == newContent)
            ++sawNew;
        else
            FAIL() << "a killed save left " << content.bytes.size() << " bytes";
    }
    EXPECT_GT(sawOld + sawNew, 0);

    // The next run's first save clears what the killed saves left behind.
    for (const auto& entry : fs::directory_iterator(temp.path()))
        fs::last_write_time(entry.path(),
                            fs::last_write_time(entry.path()) - std::chrono::hours(1));
    ASSERT_TRUE(writeFileAtomic(file, oldContent, Links::Refuse).ok());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"doc.rtf"});
}

} // namespace
} // namespace dedid::files
