// Plain-text decoding takes any bytes; encoding the text back in the form it was read in gives
// text that decodes to the same characters, or says that it fell back to UTF-8.
#include "core/text/plaintext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dedid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const text::DecodedText decoded = text::decodeText(bytes);
    const text::EncodedText encoded = text::encodeText(decoded.utf8, decoded.format);
    if (encoded.fellBackToUtf8 != (encoded.format != decoded.format))
        std::abort();
    const text::DecodedText again = text::decodeText(encoded.bytes);
    if (again.utf8 != decoded.utf8)
        std::abort();
    return 0;
}
