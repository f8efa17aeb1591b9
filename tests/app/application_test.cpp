#include "platform/Application.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationData, InstalledProgramUsesItsPrefixBuildTreeTheSources) {
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/dedid-erezar/help")));
    EXPECT_EQ(dedid::platform::dataDirectoryFor(prefix.path() + QStringLiteral("/bin")),
              prefix.path() + QStringLiteral("/share/dedid-erezar"));
    QTemporaryDir buildTree;
    EXPECT_EQ(dedid::platform::dataDirectoryFor(buildTree.path() + QStringLiteral("/bin")),
              QStringLiteral(DEDID_SOURCE_DIR "/resources"));
}

} // namespace
