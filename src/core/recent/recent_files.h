#pragma once
// The documents most recently opened or saved under a name, newest first, and the recent-files
// menu items that show them. Slot 6 is kept in memory only, so that a path pushed out of the
// menus comes back to the front without counting as new.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dedid::recent {

// What one menu item of a slot shows. The window copies it into its action after every change;
// captions are paths in full, so the window must escape '&' before giving them to a menu.
struct MenuItem {
    bool visible = false;
    std::string caption;

    bool operator==(const MenuItem&) const = default;
};

class RecentFiles {
public:
    static constexpr int kSlots = 6;
    static constexpr int kMenuSlots = 5; // the slots shown in the menus and stored in the file
    static constexpr std::string_view kFileName = "PEdit.Cnf";

    RecentFiles();

    // Puts `path` at the front. A path already held (compared byte for byte) moves up from
    // where it was; a new one pushes the others down and raises RecentCount.
    void AddRecentFile(std::string_view path);

    // Slot n, 1 (newest) to 6; the empty text when the slot is empty.
    const std::string& slot(int n) const;
    // 1 plus the number of different paths ever added; item k shows once it exceeds k.
    std::int32_t RecentCount() const { return recentCount_; }

    // The items of slot k (1 to 5): in the File menu (OldNamek) and in the popup's "開き直す"
    // submenu (OldNamek1).
    const MenuItem& fileItem(int k) const;
    const MenuItem& popupItem(int k) const;

    // Adds the paths of a recent-files file, oldest first, so that the list ends up in the
    // file's order. Meant for a list that is still empty.
    void load(std::string_view fileBytes);
    // The five menu slots as the file's lines, CR LF ended.
    std::string save() const;

    // The same through the file "PEdit.Cnf" in `settingsDirectory` (which ends in '/'). A
    // missing file, or one that is not read (not a regular file, longer than files::kSettingsCap),
    // adds nothing; a failed write leaves the old file, and a symbolic link (which is read
    // through as the kernel would follow it) is never written through. Neither is reported.
    void LoadRecentFiles(const std::string& settingsDirectory);
    void SaveRecentFiles(const std::string& settingsDirectory) const;

private:
    std::array<std::string, kSlots> slots_;
    std::int32_t recentCount_ = 1;
    std::array<MenuItem, kMenuSlots> fileItems_;
    std::array<MenuItem, kMenuSlots> popupItems_;
};

} // namespace dedid::recent
