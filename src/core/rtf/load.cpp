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

} // namespace dedid::rtf
