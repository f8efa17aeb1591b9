/*
 * Checks how the startup record travels between memory and its file of six lines. Loading fills
 * the fields in order, each up to a byte limit of its own, and saving writes them back in the same
 * order with CR LF ends. The first tests work on byte strings alone; those on StartupConfigFile
 * use a temporary folder and cover missing and empty files, a missing directory, and the
 * separately kept font face.
 */
#include "core/settings/startup_config.h"

#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dedid::settings {
namespace {

// Lists the fields in the order of fields(), which is also the order of the lines in the file.
std::vector<std::string> texts(StartupSettings& record) {
    std::vector<std::string> out;
    for (SettingsField& f : record.fields())
        out.push_back(f.text());
    return out;
}

TEST(StartupConfig, DefaultsAreWrittenAsSixCrLfLines) {
    StartupSettings record;
    setStartupDefaults(record);
    EXPECT_EQ(texts(record), (std::vector<std::string>{"300", "168", "16777215", "9", "0", "34"}));
    EXPECT_EQ(saveStartupConfig(record), "300\r\n168\r\n16777215\r\n9\r\n0\r\n34\r\n");
    // The write gave every field its line end; a second write adds none.
    EXPECT_EQ(record.Width.text(), "300\n");
    EXPECT_EQ(saveStartupConfig(record), "300\r\n168\r\n16777215\r\n9\r\n0\r\n34\r\n");
}

struct LoadCase {
    const char* name;
    std::string file;
    std::vector<std::string> fields; // after the read, starting from "a".."f"
    std::string written;             // the next write
};

TEST(StartupConfig, ReadsSixLinesByTheirLimits) {
    // A limit of 9 bytes includes the line end, which leaves 8 for text. Thirteen digits are cut
    // to eight; of the full-width digits, three bytes each, two fit and a third would need a ninth
    // byte.
    const LoadCase cases[] = {
        {"six lines",
         "640\r\n480\r\n255\r\n12\r\n65280\r\n3\r\n",
         {"640\n", "480\n", "255\n", "12\n", "65280\n", "3\n"},
         "640\r\n480\r\n255\r\n12\r\n65280\r\n3\r\n"},
        {"lines past the sixth are never read and are dropped at the next write",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
         {"1\n", "2\n", "3\n", "4\n", "5\n", "6\n"},
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"},
        {"fields without a line keep their content",
         "1\r\n2\r\n",
         {"1\n", "2\n", "c", "d", "e", "f"},
         "1\r\n2\r\nc\r\nd\r\ne\r\nf\r\n"},
        {"an empty file reads nothing",
         "",
         {"a", "b", "c", "d", "e", "f"},
         "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},
        {"line feeds alone end lines too, and a last line may lack its end",
         "1\n2\n3\n4\n5\n6",
         {"1\n", "2\n", "3\n", "4\n", "5\n", "6"},
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"},
        {"an over-long line keeps what fits and the next line stays the next field",
         "1234567890123\r\n２０００\r\n3\r\n4\r\n5\r\n6\r\n",
         {"12345678\n", "２０\n", "3\n", "4\n", "5\n", "6\n"},
         "12345678\r\n２０\r\n3\r\n4\r\n5\r\n6\r\n"},
        {"an empty line is an empty value",
         "\r\n\r\n\r\n\r\n\r\n\r\n",
         {"\n", "\n", "\n", "\n", "\n", "\n"},
         "\r\n\r\n\r\n\r\n\r\n\r\n"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartupSettings record;
        // Each field starts with a different letter, so one that the file has no line for can be
        // told from one that was read.
        const char* initial[] = {"a", "b", "c", "d", "e", "f"};
        for (std::size_t i = 0; i < StartupSettings::kCount; ++i)
            record.fields()[i].get() = initial[i];
        loadStartupConfig(c.file, record);
        // The fields must be compared before the save, because saving adds missing line ends to
        // the record itself: a last "6" becomes "6\n".
        EXPECT_EQ(texts(record), c.fields);
        EXPECT_EQ(saveStartupConfig(record), c.written);
    }
}

TEST(StartupConfig, LineWithLettersAfterDigitsGivesTheDigits) {
    StartupSettings record;
    loadStartupConfig("300\r\n168\r\n0\r\n12pt\r\n0\r\n34\r\n", record);
    EXPECT_EQ(FieldValue(record.FontSize), 12);
}

TEST(StartupConfig, ReadLimitIsAParameterPerLine) {
    // The startup settings dialog reads the face index with a larger limit into a larger field.
    StartupSettings record;
    // The field and the limit must both grow: the 14 digits and their line end take 15 bytes, and
    // whichever of the two stayed small would cut them.
    record.FontIndex = SettingsField(30);
    StartupReadLimits limits = kStartupReadLimits;
    limits[5] = 29;
    loadStartupConfig("1\r\n2\r\n3\r\n4\r\n5\r\n12345678901234\r\n", record, limits);
    EXPECT_EQ(record.FontIndex.text(), "12345678901234\n");

    StartupSettings narrow;
    // Four bytes hold three digits and the line end. The rest of the line, "45", is dropped and
    // does not spill into Height.
    limits[0] = 4;
    loadStartupConfig("12345\r\n2\r\n", narrow, limits);
    EXPECT_EQ(narrow.Width.text(), "123\n");
    EXPECT_EQ(narrow.Height.text(), "2\n");
}

using StartupConfigFile = InTempFolder;

TEST_F(StartupConfigFile, MissingFileLeavesTheRecordAndWriteCreatesIt) {
    StartupSettings record;
    record.Width = "7";
    EXPECT_FALSE(readStartupConfigFile(folder, record));
    EXPECT_EQ(record.Width.text(), "7");

    setStartupDefaults(record);
    ASSERT_TRUE(writeStartupConfigFile(folder, record));
    EXPECT_EQ(startupConfigPath(folder), folder + "DedidErezar.Cnf");
    StartupSettings back;
    ASSERT_TRUE(readStartupConfigFile(folder, back));
    // The write gave the record its line ends and the read keeps them, so both sides carry them
    // here.
    EXPECT_EQ(texts(back), texts(record));
}

TEST_F(StartupConfigFile, AnEmptyFileStandsForAMissingOne) {
    StartupSettings record;
    record.Width = "7";
    { std::ofstream(startupConfigPath(folder), std::ios::binary); }
    // The file exists but has no bytes. The result is the same as without a file: false, with the
    // record untouched, so a caller can tell that no settings were found.
    EXPECT_FALSE(readStartupConfigFile(folder, record));
    EXPECT_EQ(record.Width.text(), "7");
}

TEST_F(StartupConfigFile, TheChosenFaceIsKeptByIndexAndName) {
    // Nothing has been written yet, so there is no face to return, rather than one with index 0.
    EXPECT_FALSE(readChosenFace(folder));
    ASSERT_TRUE(writeChosenFace(folder, ChosenFace{12, "ＭＳ Ｐ明朝"}));
    const auto back = readChosenFace(folder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->index, 12);
    EXPECT_EQ(back->name, "ＭＳ Ｐ明朝");
    // A file without a name, or without a number first, keeps no face.
    for (const char* bytes : {"3\r\n", "3\r\n\r\n", "x\r\nBeta\r\n", ""}) {
        SCOPED_TRACE(bytes);
        std::ofstream(chosenFacePath(folder), std::ios::binary);
        EXPECT_FALSE(readChosenFace(folder));
    }
}

TEST_F(StartupConfigFile, WriteIntoAMissingDirectoryFailsSilently) {
    StartupSettings record;
    setStartupDefaults(record);
    // The directory is not created on the way; the failure comes back as false and not as an
    // exception, so a caller that cares must look at the result.
    EXPECT_FALSE(writeStartupConfigFile(folder + "missing/", record));
}

} // namespace
} // namespace dedid::settings
