/*
 * Small builders put together runs, paragraphs, pictures and whole documents of the model, and
 * comparers turn a mismatch between two of them into a short message. The comparison runs from
 * expectSameDocument down through blocks, table rows and cells to paragraphs, runs and character
 * formats, going back into the block comparison for the contents of each cell. An empty string
 * means no difference was found at that level, which is how a caller knows to go on. Only
 * expectSameDocument reports to the running test; the other comparers just return text.
 */
#pragma once
// Building documents of the model in a few words, for the bridge tests.

#include "core/rtf/document.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bridge_support {

namespace rtf = dedid::rtf;

// The edit is called without a check, so an empty function throws std::bad_function_call here,
// whereas para accepts one.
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
    // Runs after the content is in place, so an edit can change the content as well as the format.
    if (edit)
        edit(p);
    return p;
}

inline rtf::Document doc(std::vector<rtf::Paragraph> paragraphs) {
    rtf::Document d;
    // Each paragraph is converted to a block on the way in, so a document built here has no
    // tables.
    d.blocks.assign(paragraphs.begin(), paragraphs.end());
    return d;
}

// A real picture file of the given size, so that Qt can decode it.
inline rtf::Picture picture(rtf::PictureKind kind, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Every kind but Png is encoded as JPEG, which is lossy: the fill colour may come back
    // slightly changed.
    image.save(&buffer, kind == rtf::PictureKind::Png ? "PNG" : "JPEG");
    rtf::Picture p;
    p.kind = kind;
    // The length is passed because encoded pictures contain zero bytes, at which a plain C string
    // would end.
    p.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    p.widthPixels = width;
    p.heightPixels = height;
    return p;
}

// The fields in which two character formats differ.
inline std::string formatDifference(const rtf::CharFormat& af, const rtf::CharFormat& ef) {
    std::string fields;
    // Names are joined in the order of the calls below: formats that differ in size and bold give
    // "size, bold". A field without a call here is never named.
    const auto note = [&](bool differs, const char* name) {
        if (differs)
            fields += std::string(fields.empty() ? "" : ", ") + name;
    };
    note(af.face != ef.face, "face");
    note(af.sizeHalfPoints != ef.sizeHalfPoints, "size");
    note(af.bold != ef.bold, "bold");
    note(af.italic != ef.italic, "italic");
    note(af.underline != ef.underline, "underline");
    note(af.strikeOut != ef.strikeOut, "strike-out");
    note(af.color != ef.color, "colour");
    note(af.background != ef.background, "background");
    note(af.vertical != ef.vertical, "vertical");
    return fields;
}

// What differs between two paragraphs, in a few words.
inline std::string difference(const rtf::Paragraph& a, const rtf::Paragraph& e) {
    // Tab stops and line height are tested ahead of the general format check so that they are
    // reported by name.
    if (a.tabStops != e.tabStops)
        return "tab stops";
    if (a.lineHeight != e.lineHeight)
        return "line height";
    if (!rtf::sameParagraphFormat(a, e))
        return "paragraph format";
    if (a.sectionAfter != e.sectionAfter)
        return "section break";
    // Equal counts from here on keep the index into e.content within range in the loop.
    if (a.content.size() != e.content.size())
        return "item count " + std::to_string(a.content.size()) + " vs " +
               std::to_string(e.content.size());
    for (std::size_t i = 0; i < a.content.size(); ++i) {
        if (a.content[i] == e.content[i])
            continue;
        const auto* ar = std::get_if<rtf::Run>(&a.content[i]);
        const auto* er = std::get_if<rtf::Run>(&e.content[i]);
        const std::string at = "item " + std::to_string(i) + ": ";
        // One run among the two means the kinds differ; no run at all means two pictures that
        // differ.
        if (!ar || !er)
            return at + (ar || er ? "run vs picture" : "picture");
        if (ar->text != er->text)
            return at + "text \"" + ar->text + "\" vs \"" + er->text + "\"";
        return at + "\"" + ar->text + "\" differs in " + formatDifference(ar->format, er->format);
    }
    if (a.markFormat != e.markFormat)
        return "the mark differs in " + formatDifference(a.markFormat, e.markFormat);
    return {};
}

// The first difference between two sequences of blocks, with where it is ("" for none).
inline std::string firstDifference(const std::vector<rtf::Block>& actual,
                                   const std::vector<rtf::Block>& expected) {
    if (actual.size() != expected.size())
        return "block count " + std::to_string(actual.size()) + " vs " +
               std::to_string(expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i])
            continue;
        const std::string at = "block " + std::to_string(i);
        const auto* a = std::get_if<rtf::Paragraph>(&actual[i]);
        const auto* e = std::get_if<rtf::Paragraph>(&expected[i]);
        if (a && e) {
            // plainText takes a document, so the expected paragraph is wrapped in one; its text
            // helps to find the spot in the test.
            rtf::Document shown;
            shown.blocks = {*e};
            return at + " (" + rtf::plainText(shown) + "): " + difference(*a, *e);
        }
        if (a || e)
            return at + ": paragraph vs table";
        const auto& ar = std::get<rtf::Table>(actual[i]).rows;
        const auto& er = std::get<rtf::Table>(expected[i]).rows;
        if (ar.size() != er.size())
            return at + ": row count " + std::to_string(ar.size()) + " vs " +
                   std::to_string(er.size());
        for (std::size_t r = 0; r < ar.size(); ++r) {
            const std::string row = at + " row " + std::to_string(r);
            if (ar[r].leftOffset != er[r].leftOffset || ar[r].gap != er[r].gap ||
                ar[r].alignment != er[r].alignment)
                return row + ": row format";
            if (ar[r].cells.size() != er[r].cells.size())
                return row + ": cell count " + std::to_string(ar[r].cells.size()) + " vs " +
                       std::to_string(er[r].cells.size());
            for (std::size_t c = 0; c < ar[r].cells.size(); ++c) {
                // Copies, because their blocks are cleared below.
                rtf::Cell ac = ar[r].cells[c], ec = er[r].cells[c];
                const std::string cell = row + " cell " + std::to_string(c);
                if (std::string inner = firstDifference(ac.blocks, ec.blocks); !inner.empty())
                    return cell + ", " + inner;
                // The contents have just been compared, so without them the inequality below
                // speaks of the cell's own format.
                ac.blocks.clear();
                ec.blocks.clear();
                if (ac != ec)
                    return cell + ": cell format";
            }
        }
    }
    return {};
}

// Compares block by block, so that a failure names the first block that differs and how,
// rather than printing two whole documents as bytes.
inline void expectSameDocument(const rtf::Document& actual, const rtf::Document& expected,
                               const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(actual.lists == expected.lists) << "the lists differ";
    // A non-fatal failure, so differing lists and differing blocks are both reported and the
    // calling test goes on.
    if (const std::string difference = firstDifference(actual.blocks, expected.blocks);
        !difference.empty())
        ADD_FAILURE() << difference;
}

// The number of pixels of one colour that a widget shows.
inline int countPixels(QWidget& widget, const QColor& color) {
    // The grab is in device pixels: at a scale of 2, a square of 10 by 10 counts as 400.
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == color;
    return count;
}

} // namespace bridge_support
