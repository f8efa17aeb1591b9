/*
 * Gathers one picture at a time: open() clears what the last one left, words set its type and
 * sizes, hex digits or raw bytes add to its data, and close() turns these into a Picture. The
 * sizes stay as the file gave them until close() bounds and scales them.
 */
#include "core/rtf/reading/picture.h"

#include "core/rtf/tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dedid::rtf::reading {
namespace {

// The size a picture is shown at, in twips; 0 when the file does not say.
int shownSize(int goal, int scale) {
    if (goal <= 0)
        return 0;
    if (scale <= 0)
        scale = 100;
    // A goal of 1440 at a scale of 50 gives 720. The product can pass the range of int, so it is
    // made in 64 bits and capped before the cast.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{goal} * scale / 100,
                                                   std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void PictureReader::open(std::size_t depth) {
    depth_ = depth;
    kind_.reset();
    data_.clear();
    // close() leaves an unpaired digit here, which would otherwise join the first digit of this
    // picture.
    nibble_ = -1;
    width_ = height_ = goalWidth_ = goalHeight_ = 0;
    scaleX_ = scaleY_ = 100;
}

bool PictureReader::word(Keyword keyword, int parameter) {
    switch (keyword) {
    case Keyword::PngBlip:
        kind_ = PictureKind::Png;
        break;
    case Keyword::JpegBlip:
        kind_ = PictureKind::Jpeg;
        break;
    case Keyword::OtherBlip:
        return false;
    case Keyword::PictureWidth:
        width_ = parameter;
        break;
    case Keyword::PictureHeight:
        height_ = parameter;
        break;
    case Keyword::PictureGoalWidth:
        goalWidth_ = parameter;
        break;
    case Keyword::PictureGoalHeight:
        goalHeight_ = parameter;
        break;
    case Keyword::PictureScaleX:
        scaleX_ = parameter;
        break;
    case Keyword::PictureScaleY:
        scaleY_ = parameter;
        break;
    default:
        break;
    }
    return true;
}

void PictureReader::hexText(std::string_view text) {
    for (char c : text) {
        int v = hexDigitValue(c);
        // Whatever is no digit is passed over without losing the half byte, so a pair may be split
        // by a line break or between two calls: '4', then '1', gives 0x41.
        if (v < 0)
            continue;
        if (nibble_ < 0) {
            nibble_ = v;
        } else {
            data_ += static_cast<char>(nibble_ << 4 | v);
            nibble_ = -1;
        }
    }
}

std::optional<Picture> PictureReader::close() {
    depth_ = 0;
    std::optional<Picture> result;
    if (kind_ && !data_.empty()) {
        Picture p;
        // Writers name the type they meant, not always the one the bytes are (LibreOffice
        // writes a JPEG fill as \pngblip); the bytes say which.
        const std::string_view data = data_;
        p.kind = data.starts_with("\xFF\xD8\xFF")        ? PictureKind::Jpeg
                 : data.starts_with("\x89PNG\r\n\x1A\n") ? PictureKind::Png
                                                         : *kind_;
        // Moved only once the signatures are compared, as `data` looks into data_.
        p.data = std::move(data_);
        p.widthPixels = std::max(width_, 0);
        p.heightPixels = std::max(height_, 0);
        p.widthTwips = shownSize(goalWidth_, scaleX_);
        p.heightTwips = shownSize(goalHeight_, scaleY_);
        result = std::move(p);
    }
    kind_.reset();
    data_.clear();
    return result;
}

} // namespace dedid::rtf::reading
