#include "core/rtf/load.h"

#include "core/rtf/reader.h"

namespace dedid::rtf {

LoadedDocument loadDocument(std::string_view bytes) {
    LoadedDocument loaded;
    if (isRichText(bytes)) {
        loaded.document = read(bytes);
        return loaded;
    }
    text::DecodedText decoded = text::decodeText(bytes);
    loaded.document = fromPlainText(decoded.utf8);
    loaded.plainText = true;
    loaded.textFormat = decoded.format;
    loaded.lossy = decoded.lossy;
    return loaded;
}

bool isRichText(std::string_view bytes) {
    return bytes.starts_with("{\\rtf");
}

std::size_t loadText(std::string_view bytes, const std::function<void(std::string_view)>& write) {
    PlainTextWriter text(write);
    if (isRichText(bytes)) {
        // The text is all that is kept, and nothing read() settles at the end changes it.
        read(bytes, [&](const Block& block) { text.add(block); });
    } else {
        for (const Block& block : loadDocument(bytes).document.blocks)
            text.add(block);
    }
    text.finish();
    return text.blocks();
}

} // namespace dedid::rtf
