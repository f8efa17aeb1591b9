#include "core/recent/recent_files.h"

#include "core/files/files.h"
#include "core/text/codepage.h"

#include <limits>
#include <stdexcept>

namespace dedid::recent {
namespace {

constexpr std::string_view kEmptySlot = "(null)";

std::string filePath(const std::string& settingsDirectory) {
    return settingsDirectory + std::string(RecentFiles::kFileName);
}

std::size_t index(int n, int count) {
    if (n < 1 || n > count)
        throw std::out_of_range("recent-files slot out of range");
    return static_cast<std::size_t>(n - 1);
}

} // namespace

RecentFiles::RecentFiles() {
    for (int k = 1; k <= kMenuSlots; ++k) {
        std::string caption = "OldName" + std::to_string(k);
        fileItems_[index(k, kMenuSlots)].caption = caption;
        popupItems_[index(k, kMenuSlots)].caption = caption;
    }
    // The popup submenu is never empty: before the first path it offers this one item.
    popupItems_[0] = {true, "なし"};
}

const std::string& RecentFiles::slot(int n) const {
    return slots_[index(n, kSlots)];
}
const MenuItem& RecentFiles::fileItem(int k) const {
    return fileItems_[index(k, kMenuSlots)];
}
const MenuItem& RecentFiles::popupItem(int k) const {
    return popupItems_[index(k, kMenuSlots)];
}

void RecentFiles::AddRecentFile(std::string_view path) {
    std::size_t found = 0;
    while (found < slots_.size() && slots_[found] != path)
        ++found;
    if (found == slots_.size()) {
        // The count only decides which items show; stopping at the top keeps it from wrapping.
        if (recentCount_ < std::numeric_limits<std::int32_t>::max())
            ++recentCount_;
        found = slots_.size() - 1; // the oldest path falls out
    }
    for (std::size_t i = found; i > 0; --i)
        slots_[i] = std::move(slots_[i - 1]);
    slots_[0] = path;

    for (int k = kMenuSlots; k >= 1; --k) {
        if (recentCount_ > k) {
            fileItems_[index(k, kMenuSlots)].visible = true;
            popupItems_[index(k, kMenuSlots)].visible = true;
        }
    }
    for (int k = kMenuSlots; k >= 1; --k) {
        fileItems_[index(k, kMenuSlots)].caption = slot(k);
        popupItems_[index(k, kMenuSlots)].caption = slot(k);
    }
}

void RecentFiles::load(std::string_view bytes) {
    std::array<std::string, kMenuSlots> lines;
    std::size_t pos = 0;
    for (std::string& line : lines) {
        if (pos >= bytes.size())
            break;
        std::size_t end = bytes.find('\n', pos);
        bool hasLineEnd = end != std::string_view::npos;
        if (!hasLineEnd)
            end = bytes.size();
        std::string_view raw = bytes.substr(pos, end - pos);
        pos = hasLineEnd ? end + 1 : end;
        if (hasLineEnd && !raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        line = text::legacyLineToUtf8(raw);
    }
    // Oldest first, so that the newest, added last, ends up in slot 1. A last line without its
    // line end still means an empty slot when it reads "(null)".
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->empty() && *it != kEmptySlot)
            AddRecentFile(*it);
    }
}

std::string RecentFiles::save() const {
    std::string bytes;
    for (int k = 1; k <= kMenuSlots; ++k) {
        const std::string& path = slot(k);
        // A path with a line feed in it (legal in a Linux file name) would split into two lines
        // and shift every later slot; it is left out of the file instead.
        bool storable = !path.empty() && path.find('\n') == std::string::npos;
        bytes += storable ? std::string_view(path) : kEmptySlot;
        bytes += "\r\n";
    }
    return bytes;
}

void RecentFiles::LoadRecentFiles(const std::string& settingsDirectory) {
    const files::ReadResult read = files::readFile(filePath(settingsDirectory), files::kSettingsCap,
                                                   files::Links::AsKernelWould);
    if (read.status.ok())
        load(read.bytes);
}

void RecentFiles::SaveRecentFiles(const std::string& settingsDirectory) const {
    files::writeFileAtomic(filePath(settingsDirectory), save(), files::Links::Refuse);
}

} // namespace dedid::recent
