#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/DeclarationCorpus.h"
#include "PeakHeap.h"
#include "io/ErklaerungssteuerReader.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

// Peak heap memory of reading a declaration, against its size. Every
// allocation of the process is counted by the shared tracker (the parser's
// memory manager allocates with the global operator new), by the bytes that
// malloc hands out (malloc_usable_size, so allocator rounding counts too).
// A run starts from the bytes in use before the host's request is made, so
// the peak holds the host's copy of the input text, the reader's own
// memory, the parser's and the filled block.
//
// Counters: peak_MB (the peak above the start), x_input (that peak over the
// input size), block_MB (what the filled block keeps after the reading) and
// bytes_per_field (the block's bytes per field), and the same peak for the
// bare parse of the same bytes (bare_x_input).

namespace {

using bench_io::Form;

using bench_io::metadata;

void BM_ReadPeakMemory(benchmark::State& state) {
    ravo::host::setLoggerAvailable(false);
    const Form form = state.range(1) == 0 ? Form::Eds : Form::Nds;
    state.SetLabel(std::string(bench_io::sizeName(state.range(0))) + (form == Form::Eds ? " full" : " reduced"));
    const std::string xml = bench_io::declarationOfSize(state.range(0), form);
    metadata();
    bench_io::initialiseParser();
    bench_io::bareParse(xml);  // the parser's one-time set-up is not counted

    std::size_t readPeak = 0;
    std::size_t blockBytes = 0;
    std::size_t barePeak = 0;
    for (auto _ : state) {
        {
            const peak_heap::PeakMeter read;
            ravo::host::Request request(xml);
            ravo::zal2::ErklaerungssteuerReader reader(nullptr);
            const std::uint32_t code =
                form == Form::Eds ? reader.readEds(request, &metadata()) : reader.readNds(request, &metadata());
            if (code != 0) state.SkipWithError(("status " + std::to_string(code)).c_str());
            const std::size_t withBlock = peak_heap::live();
            request.nutzdaten.reset();
            blockBytes = withBlock - peak_heap::live();
            readPeak = read.peakAbove();
        }
        {
            const peak_heap::PeakMeter bare;
            benchmark::DoNotOptimize(bench_io::bareParse(xml));
            barePeak = bare.peakAbove();
        }
        ravo::host::clearRecordedCalls();
    }
    const auto input = static_cast<double>(xml.size());
    // The fields of the declaration: one per Feld element.
    std::size_t fields = 0;
    for (std::size_t pos = xml.find("<Feld "); pos != std::string::npos; pos = xml.find("<Feld ", pos + 1)) ++fields;
    state.counters["MB"] = input / 1e6;
    state.counters["peak_MB"] = static_cast<double>(readPeak) / 1e6;
    state.counters["x_input"] = static_cast<double>(readPeak) / input;
    state.counters["block_MB"] = static_cast<double>(blockBytes) / 1e6;
    state.counters["bytes_per_field"] = static_cast<double>(blockBytes) / static_cast<double>(fields);
    state.counters["bare_x_input"] = static_cast<double>(barePeak) / input;
}

}  // namespace

BENCHMARK(BM_ReadPeakMemory)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
