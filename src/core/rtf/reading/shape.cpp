#include "core/rtf/reading/shape.h"

namespace dedid::rtf::reading {

void ShapeReader::word(Keyword keyword, int parameter) {
    switch (keyword) {
    case Keyword::ShapeLeft:
        left_ = parameter;
        break;
    case Keyword::ShapeTop:
        top_ = parameter;
        break;
    case Keyword::ShapeRight:
        right_ = parameter;
        break;
    case Keyword::ShapeBottom:
        bottom_ = parameter;
        break;
    default:
        break;
    }
}

void ShapeReader::addName(std::string_view text) {
    for (char c : text)
        if (c != ' ' && name_.size() < kMaxName)
            name_ += c;
}

} // namespace dedid::rtf::reading
