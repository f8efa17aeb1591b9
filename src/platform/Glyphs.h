#pragma once
// The toolbar's glyphs, drawn at the size and resolution they are shown at in the palette's
// button-text colour, so that they stay sharp at any scale and readable on a dark desktop.

#include <QColor>
#include <QIcon>
#include <QString>

namespace dedid::platform {

struct GlyphStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor bar = {}; // a bar of this colour under the letter, when valid
};

QIcon letterGlyph(const QString& letter, const GlyphStyle& style);

} // namespace dedid::platform
