#pragma once
// Building documents of the model in a few words, for the bridge tests.

#include "core/rtf/document.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bridge_support {

namespace rtf = dedid::rtf;

inline rtf::CharFormat fmt(const std::function<void(rtf::CharFormat&)>& edit) {
    rtf::CharFormat f;
    edit(f);
    return f;
}

inline rtf::Run run(std::string text, rtf::CharFormat format = {}) {
    return {std::move(text), std::move(format)};
}

inline rtf::Paragraph para(std::vector<rtf::Inline> content,
                           const std::function<void(rtf::Paragraph&)>& edit = {}) {
    rtf::Paragraph p;
    p.content = std::move(content);
    if (edit)
        edit(p);
    return p;
}

inline rtf::Document doc(std::vector<rtf::Paragraph> paragraphs) {
    return {std::move(paragraphs)};
}

// A real picture file of the given size, so that Qt can decode it.
inline rtf::Picture picture(rtf::PictureKind kind, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, kind == rtf::PictureKind::Png ? "PNG" : "JPEG");
    rtf::Picture p;
    p.kind = kind;
    p.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    p.widthPixels = width;
    p.heightPixels = height;
    return p;
}

// Compares paragraph by paragraph, so that a failure names the paragraph and its text rather
// than printing two whole documents as bytes.
inline void expectSameDocument(const rtf::Document& actual, const rtf::Document& expected,
                               const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.paragraphs.size(), expected.paragraphs.size());
    for (std::size_t i = 0; i < actual.paragraphs.size(); ++i) {
        const rtf::Paragraph& a = actual.paragraphs[i];
        const rtf::Paragraph& e = expected.paragraphs[i];
        if (a == e)
            continue;
        ADD_FAILURE() << "paragraph " << i << " differs: " << rtf::plainText(rtf::Document{{a}})
                      << " | expected " << rtf::plainText(rtf::Document{{e}})
                      << (a.content.size() != e.content.size() ? " (item count)"
                          : a.tabStops != e.tabStops           ? " (tab stops)"
                                                               : "");
        return;
    }
}

} // namespace bridge_support
