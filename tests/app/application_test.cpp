/*
 * Checks that dataDirectoryFor, given a program's bin directory, answers with the share folder of
 * an installed prefix, and with the source tree's resources when there is none.
 */
#include "platform/Application.h"

#include "TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationData, InstalledProgramUsesItsPrefixBuildTreeTheSources) {
    const dedid::test_support::TempFolder installed;
    const QString prefix = QString::fromStdString(installed.path());
    ASSERT_TRUE(QDir(prefix).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix).mkpath(QStringLiteral("share/dedid-erezar/help")));
    EXPECT_EQ(dedid::platform::dataDirectoryFor(prefix + QStringLiteral("/bin")),
              prefix + QStringLiteral("/share/dedid-erezar"));
    // Left empty, so no share folder lies beside the bin path asked about.
    const dedid::test_support::TempFolder buildTree;
    EXPECT_EQ(dedid::platform::dataDirectoryFor(QString::fromStdString(buildTree.path()) +
                                                QStringLiteral("/bin")),
              QStringLiteral(DEDID_SOURCE_DIR "/resources"));
}

} // namespace
