// The RTF reader takes any bytes without crashing, hanging or growing out of proportion; the
// text of the blocks it hands over as it reads is the text of the document read whole; and,
// where DEDID_FUZZ_ROUNDTRIP is set, whatever it reads the writer writes so that reading it
// again gives the same document. The test command checks the round trip on the seeds and the
// shared corpus and explores for crashes; random input still finds documents of malformed
// groups whose kept groups do not come back the same, which a hunt with it set shows.
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace dedid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const bool roundTrip = std::getenv("DEDID_FUZZ_ROUNDTRIP") != nullptr;
    const rtf::Document doc = rtf::read(bytes);
    std::string handedText;
    rtf::PlainTextWriter text([&](std::string_view piece) { handedText += piece; });
    rtf::read(bytes, [&](const rtf::Block& block) { text.add(block); });
    text.finish();
    if (handedText != rtf::plainText(doc))
        std::abort();
    if (roundTrip && rtf::read(rtf::write(doc)) != doc)
        std::abort();
    return 0;
}
