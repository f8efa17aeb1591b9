// The RTF reader takes any bytes without crashing, hanging or growing out of proportion, and
// whatever it reads, the writer writes so that reading it again gives the same document.
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dedid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const rtf::Document doc = rtf::read(bytes);
    if (rtf::read(rtf::write(doc)) != doc)
        std::abort();
    return 0;
}
