#pragma once
// A drawing shape (\shpinst): its size, and which of its properties holds the picture it shows.

#include "core/rtf/reading/keywords.h"

#include <string>
#include <string_view>

namespace dedid::rtf::reading {

class ShapeReader {
public:
    // A shape's instructions start.
    void open() { *this = {}; }
    void word(Keyword keyword, int parameter);

    // The name of a property (\sn) is read; then its value (\sv).
    void startName() { name_.clear(); }
    void addName(std::string_view text);
    // Whether the property whose value comes next is the picture the shape shows. Its fill,
    // its shadow and the other pictures a shape may carry are not shown.
    bool valueIsPicture() const { return name_ == "pib"; }

    // The shape's size in twips; 0 when the shape does not say.
    int width() const { return right_ > left_ ? right_ - left_ : 0; }
    int height() const { return bottom_ > top_ ? bottom_ - top_ : 0; }

private:
    static constexpr std::size_t kMaxName = 64; // property names are short words

    std::string name_;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

} // namespace dedid::rtf::reading
