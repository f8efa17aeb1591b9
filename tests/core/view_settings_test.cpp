#include "core/files/files.h"
#include "core/settings/view_settings.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>

namespace dedid::settings {
namespace {

TEST(ViewSettings, ReadsItsLineAndKeepsTheDefaultForAnythingElse) {
    const struct {
        const char* bytes;
        bool statusBar;
    } cases[] = {
        {"1\r\n", true}, {"0\r\n", false},   {"1\n", true},     {"1", true},
        {"", false},     {"yes\r\n", false}, {"12\r\n", false}, {"\r\n1\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(loadViewSettings(c.bytes).statusBar, c.statusBar);
    }
    EXPECT_EQ(saveViewSettings({.statusBar = true}), "1\r\n");
    EXPECT_EQ(saveViewSettings({}), "0\r\n");
}

using ViewSettingsFile = InTempFolder;

TEST_F(ViewSettingsFile, WrittenFileReadsBackAndALinkIsNeverWrittenThrough) {
    EXPECT_EQ(readViewSettingsFile(folder), ViewSettings{});
    ASSERT_TRUE(writeViewSettingsFile(folder, {.statusBar = true}));
    EXPECT_TRUE(readViewSettingsFile(folder).statusBar);

    const std::string target = folder + "elsewhere";
    std::ofstream(target) << "kept";
    std::filesystem::remove(folder + std::string(kViewSettingsName));
    std::filesystem::create_symlink(target, folder + std::string(kViewSettingsName));
    EXPECT_FALSE(writeViewSettingsFile(folder, {.statusBar = false}));
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "kept");
}

} // namespace
} // namespace dedid::settings
