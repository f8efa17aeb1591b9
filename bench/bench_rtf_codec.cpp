// The RTF codec on the large generated document (LibreOffice, English and Japanese, 3.4 MB):
// reading it, writing the model back, and the plain text of it.

#include "core/files/files.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using namespace dedid;

// The static is filled on the first call, so the file is read once for the whole run. An
// unsuccessful read is remembered as nullopt, and each benchmark must test for that before it
// dereferences the result.
const std::optional<std::string>& bigRtf() {
    static const std::optional<std::string> bytes = [] {
        files::ReadResult read =
            files::readFile(DEDID_BIG_RTF, files::kDocumentCap, files::Links::AsKernelWould);
        return read.status.ok() ? std::optional(std::move(read.bytes)) : std::nullopt;
    }();
    return bytes;
}

void readBig(benchmark::State& state) {
    if (!bigRtf()) {
        state.SkipWithError("big.rtf is not beside the project");
        return;
    }
    // The benchmarks' own checks have already called bigRtf(), so the loop times parsing and no
    // file access.
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::read(*bigRtf()));
    // Iterations times the file's size gives the total bytes parsed, from which the library
    // reports throughput.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bigRtf()->size()));
}
BENCHMARK(readBig)->Unit(benchmark::kMillisecond);

void writeBig(benchmark::State& state) {
    if (!bigRtf()) {
        state.SkipWithError("big.rtf is not beside the project");
        return;
    }
    // Parsed once ahead of the loop, so that only the writing is timed.
    const rtf::Document doc = rtf::read(*bigRtf());
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::write(doc));
}
BENCHMARK(writeBig)->Unit(benchmark::kMillisecond);

void plainTextOfBig(benchmark::State& state) {
    if (!bigRtf()) {
        state.SkipWithError("big.rtf is not beside the project");
        return;
    }
    const rtf::Document doc = rtf::read(*bigRtf());
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::plainText(doc));
}
BENCHMARK(plainTextOfBig)->Unit(benchmark::kMillisecond);

} // namespace
