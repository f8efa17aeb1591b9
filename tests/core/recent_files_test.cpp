/*
 * Checks the list of recent files: its slots, the two menus that mirror them and the text form
 * kept on disk. Tables of cases feed paths in by adding or by loading, then compare the slots, the
 * running count and the number of visible menu items. Six slots exist, but the menus show and the
 * file stores only the first five, so a path in slot six can return to the front but is lost on
 * saving. The last tests go through a real folder.
 */
#include "core/recent/recent_files.h"

#include "core/files/files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dedid::recent {

// Has to stand in the namespace of MenuItem, outside the unnamed one, because GoogleTest finds it
// by argument-dependent lookup when it prints a failed comparison.
void PrintTo(const MenuItem& item, std::ostream* os) {
    *os << (item.visible ? "shown " : "hidden ") << testing::PrintToString(item.caption);
}

namespace {

// Slots are numbered from 1, so the result at index 0 is slot 1, the newest path.
std::vector<std::string> slots(const RecentFiles& r) {
    std::vector<std::string> out;
    for (int n = 1; n <= RecentFiles::kSlots; ++n)
        out.push_back(r.slot(n));
    return out;
}

// Once a path has come in, both menus of each slot agree and show the slot; returns how many
// slots show their items.
int visibleItems(const RecentFiles& r) {
    int visible = 0;
    for (int k = 1; k <= RecentFiles::kMenuSlots; ++k) {
        // Until a path has come in, the count is 1 and the two menus still have their differing
        // initial captions, so there is nothing to compare yet.
        if (r.RecentCount() > 1) {
            EXPECT_EQ(r.fileItem(k), r.popupItem(k)) << "slot " << k;
            EXPECT_EQ(r.fileItem(k).caption, r.slot(k)) << "slot " << k;
        }
        visible += r.fileItem(k).visible;
    }
    return visible;
}

TEST(RecentFiles, StartsEmptyWithTheFormsCaptions) {
    RecentFiles r;
    EXPECT_EQ(slots(r), std::vector<std::string>(6));
    // The count starts at 1 with no paths, so one path gives 2.
    EXPECT_EQ(r.RecentCount(), 1);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(r.fileItem(k), (MenuItem{false, "OldName" + std::to_string(k)}));
    EXPECT_EQ(r.popupItem(1), (MenuItem{true, "なし"}));
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(r.popupItem(k), (MenuItem{false, "OldName" + std::to_string(k)}));
    // Each of the five stored lines is written even when its slot is empty, with "(null)" in place
    // of a path.
    EXPECT_EQ(r.save(), "(null)\r\n(null)\r\n(null)\r\n(null)\r\n(null)\r\n");
}

struct AddCase {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> slots;
    // Grows by one for each path not found in the slots and is not capped by their number, so it
    // can pass 7.
    int count;
    int visible;
};

// Without it, GoogleTest would print the case as raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class RecentAdd : public testing::TestWithParam<AddCase> {};

// The slots have to match in full, so a path moved to the front must also leave no second copy
// further down.
TEST_P(RecentAdd, KeepsNewestFirst) {
    const AddCase& c = GetParam();
    RecentFiles r;
    for (const std::string& p : c.added)
        r.AddRecentFile(p);
    EXPECT_EQ(slots(r), c.slots);
    EXPECT_EQ(r.RecentCount(), c.count);
    EXPECT_EQ(visibleItems(r), c.visible);
}

// In the case with a seventh path, the first seven adds bring the count from 1 to 8 and push "/1"
// out of slot six. Adding "/1" again then counts as new and gives 9. While it is still in slot
// six, as in the case before, it moves to the front and the count stays at 7.
INSTANTIATE_TEST_SUITE_P(
    RecentFiles, RecentAdd,
    testing::Values(AddCase{"AgainMovesUp", {"/A", "/B", "/A"}, {"/A", "/B", "", "", "", ""}, 3, 2},
                    AddCase{"SixPushOneIntoSlotSix",
                            {"/1", "/2", "/3", "/4", "/5", "/6"},
                            {"/6", "/5", "/4", "/3", "/2", "/1"},
                            7,
                            5},
                    AddCase{"SlotSixComesBackWithoutCounting",
                            {"/1", "/2", "/3", "/4", "/5", "/6", "/1"},
                            {"/1", "/6", "/5", "/4", "/3", "/2"},
                            7,
                            5},
                    AddCase{"SeventhDropsTheOldest",
                            {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/1"},
                            {"/1", "/7", "/6", "/5", "/4", "/3"},
                            9,
                            5},
                    AddCase{"CaseCounts", {"/x/a", "/x/A"}, {"/x/A", "/x/a", "", "", "", ""}, 3, 2},
                    AddCase{"FrontStaysPut", {"/a", "/a", "/a"}, {"/a", "", "", "", "", ""}, 2, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RecentFiles, ItemsStayVisibleAndCaptionsFollowTheSlots) {
    RecentFiles r;
    r.AddRecentFile("/a");
    r.AddRecentFile("/b");
    r.AddRecentFile("/a");
    EXPECT_EQ(r.fileItem(1), (MenuItem{true, "/a"}));
    EXPECT_EQ(r.fileItem(2), (MenuItem{true, "/b"}));
    // Captions of slots without a path are emptied once a path has come in.
    EXPECT_EQ(r.fileItem(3), (MenuItem{false, ""}));
    EXPECT_EQ(r.popupItem(3), (MenuItem{false, ""}));
}

struct LoadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> slots;
    // One more than the number of distinct paths taken in, so five usable lines give 6.
    int count;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class RecentLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(RecentLoad, TakesTheFilesOrder) {
    const LoadCase& c = GetParam();
    RecentFiles r;
    r.load(c.bytes);
    EXPECT_EQ(slots(r), c.slots);
    EXPECT_EQ(r.RecentCount(), c.count);
    // Loading fills at most five slots, all of which have menu items, so the visible ones are
    // exactly the count less its starting 1.
    EXPECT_EQ(visibleItems(r), c.count - 1);
}

const std::string kLong(300, 'x');

// Lines keep their order, so the first one is the newest path. The code page case mixes a CP932
// line with a UTF-8 one, so the encoding has to be settled line by line and not once for the whole
// file.
INSTANTIATE_TEST_SUITE_P(
    RecentFiles, RecentLoad,
    testing::Values(
        LoadCase{"Empty", "", {"", "", "", "", "", ""}, 1},
        LoadCase{"AllNull",
                 "(null)\r\n(null)\r\n(null)\r\n(null)\r\n(null)\r\n",
                 {"", "", "", "", "", ""},
                 1},
        LoadCase{"GapClosesUp",
                 "/a\r\n(null)\r\n/c\r\n(null)\r\n(null)\r\n",
                 {"/a", "/c", "", "", "", ""},
                 3},
        LoadCase{"TwoLinesOnly", "/a\r\n/b\r\n", {"/a", "/b", "", "", "", ""}, 3},
        LoadCase{"LineFeedAlone", "/a\n/b\n(null)\n", {"/a", "/b", "", "", "", ""}, 3},
        LoadCase{"NoLineEndAtTheEnd", "/a\r\n/b", {"/a", "/b", "", "", "", ""}, 3},
        LoadCase{"NullWithoutLineEnd", "/a\r\n(null)", {"/a", "", "", "", "", ""}, 2},
        LoadCase{"EmptyLinesSkipped", "\r\n/b\r\n\n/d\r\n", {"/b", "/d", "", "", "", ""}, 3},
        LoadCase{"SameTwiceCountsOnce", "/a\r\n/b\r\n/a\r\n", {"/a", "/b", "", "", "", ""}, 3},
        LoadCase{"AfterTheFifthIgnored",
                 "/1\r\n/2\r\n/3\r\n/4\r\n/5\r\n/6\r\n/7\r\n",
                 {"/1", "/2", "/3", "/4", "/5", ""},
                 6},
        // "メモ" in CP932, from a file written on the Japanese platform.
        LoadCase{"LegacyCodePage",
                 "/home/u/\x83\x81\x83\x82.txt\r\n/home/u/メモ.rtf\r\n",
                 {"/home/u/メモ.txt", "/home/u/メモ.rtf", "", "", "", ""},
                 3},
        LoadCase{
            "LongLineWhole", "/" + kLong + "\r\n/b\r\n", {"/" + kLong, "/b", "", "", "", ""}, 3},
        // Only a CR directly before the line feed belongs to the line end.
        LoadCase{"InnerCarriageReturnKept", "/a\rb\r\n", {"/a\rb", "", "", "", "", ""}, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RecentFiles, SaveWritesFiveSlotsInOrder) {
    RecentFiles r;
    // The gap closes on loading, so "/c" moves from the third line to the second when saved.
    r.load("/a\r\n(null)\r\n/c\r\n(null)\r\n(null)\r\n");
    EXPECT_EQ(r.save(), "/a\r\n/c\r\n(null)\r\n(null)\r\n(null)\r\n");

    // Six new paths push out both loaded ones. "/1" ends up in slot six and is therefore absent
    // from the saved text.
    for (const char* p : {"/1", "/2", "/3", "/4", "/5", "/6"})
        r.AddRecentFile(p);
    EXPECT_EQ(r.save(), "/6\r\n/5\r\n/4\r\n/3\r\n/2\r\n");
}

TEST(RecentFiles, PathWithALineFeedIsLeftOutOfTheFile) {
    RecentFiles r;
    r.AddRecentFile("/a");
    r.AddRecentFile("/odd\nname");
    EXPECT_EQ(r.slot(1), "/odd\nname");
    // Written as it is, the path would read back as two entries, "/odd" and "name". Its line
    // becomes "(null)" instead, while the slot in memory keeps the path.
    EXPECT_EQ(r.save(), "(null)\r\n/a\r\n(null)\r\n(null)\r\n(null)\r\n");
}

TEST(RecentFiles, RoundTripIsByteForByte) {
    // Five distinct paths fill the file, so no "(null)" line is added. Two of them differ only in
    // case and must both survive.
    const std::string bytes = "/home/u/メモ.rtf\r\n/tmp/a b.txt\r\n/" + kLong +
                              "\r\n/home/u/Memo.RTF\r\n/home/u/memo.rtf\r\n";
    RecentFiles r;
    r.load(bytes);
    EXPECT_EQ(r.save(), bytes);
}

using RecentFilesOnDisk = InTempFolder;

TEST_F(RecentFilesOnDisk, SavedFileLoadsBack) {
    RecentFiles first;
    first.LoadRecentFiles(folder); // no file yet: nothing comes in
    EXPECT_EQ(first.RecentCount(), 1);
    EXPECT_EQ(first.popupItem(1), (MenuItem{true, "なし"}));
    first.AddRecentFile("/home/u/b.txt");
    first.AddRecentFile("/home/u/a.rtf");
    first.SaveRecentFiles(folder);
    EXPECT_EQ(
        files::readFile(folder + "PEdit.Cnf", files::kSettingsCap, files::Links::Refuse).bytes,
        "/home/u/a.rtf\r\n/home/u/b.txt\r\n(null)\r\n(null)\r\n(null)\r\n");

    // A new object, so what it holds can only have come from the file.
    RecentFiles second;
    second.LoadRecentFiles(folder);
    EXPECT_EQ(slots(second), slots(first));
    EXPECT_EQ(second.RecentCount(), 3);
}

TEST_F(RecentFilesOnDisk, FailedWriteIsSilent) {
    RecentFiles r;
    r.AddRecentFile("/a");
    // The folder does not exist, so the write fails; saving must neither throw nor create the
    // folder.
    EXPECT_NO_THROW(r.SaveRecentFiles(folder + "missing/"));
    EXPECT_FALSE(std::filesystem::exists(folder + "missing"));
}

} // namespace
} // namespace dedid::recent
