#pragma once
// A \pict group: the picture's type, size and data.

#include "core/rtf/document.h"
#include "core/rtf/reading/keywords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dedid::rtf::reading {

class PictureReader {
public:
    // A \pict opens at stack depth `depth`.
    void open(std::size_t depth);
    // The group at this depth closes; 0 when no picture is open.
    std::size_t depth() const { return depth_; }
    // The groups the picture was in were left without closing it.
    void abandon() { depth_ = 0; }

    // False when the picture is of a type the editor cannot show, so that its data need not
    // be read at all.
    bool word(Keyword keyword, int parameter);
    void hexText(std::string_view text);
    void binary(std::string_view data) { data_.append(data); }

    // The picture read, when it is one the editor can show; the reader is ready for the next.
    std::optional<Picture> close();

private:
    std::size_t depth_ = 0;
    std::optional<PictureKind> kind_;
    std::string data_;
    int nibble_ = -1;
    int width_ = 0;
    int height_ = 0;
    int goalWidth_ = 0;
    int goalHeight_ = 0;
    int scaleX_ = 100;
    int scaleY_ = 100;
};

} // namespace dedid::rtf::reading
