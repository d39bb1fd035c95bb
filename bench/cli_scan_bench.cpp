// What the command reads from a declaration before the module sees it (its
// form and the data type of its transfer header), by the plain scan of the
// first start tags, against the regular-expression search over the whole
// text it replaced and against the bare SAX parse of the same bytes, at the
// corpus sizes of io_bench (5 KB, 0.7 MB, 10 MB, 50 MB) in both forms.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "DeclarationCorpus.h"
#include "hostside/DocumentScan.h"

namespace {

using namespace bench_io;

const std::string& corpus(std::int64_t sizeCase, std::int64_t form) {
    static std::string cache[4][2];
    std::string& xml = cache[sizeCase][form];
    if (xml.empty()) xml = declarationOfSize(sizeCase, form == 0 ? Form::Eds : Form::Nds);
    return xml;
}

void label(benchmark::State& state) {
    state.SetLabel(std::string(sizeName(state.range(0))) + (state.range(1) == 0 ? " full" : " reduced"));
}

void BM_PlainScan(benchmark::State& state) {
    const std::string& xml = corpus(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ravo::cli::detectForm(xml));
        benchmark::DoNotOptimize(ravo::cli::declaredDataType(xml));
    }
    label(state);
    // A scan that misses the form measured something else. (The corpus's
    // transfer header names no data type: both searches look for it in vain.)
    if (ravo::cli::formShown(xml) != (state.range(1) == 0 ? "full" : "reduced")) {
        state.SkipWithError("the scan does not find the declaration's form");
    }
}

// The search the command made before: both patterns over the whole text.
void BM_RegexSearch(benchmark::State& state) {
    const std::string& xml = corpus(state.range(0), state.range(1));
    static const std::regex vordruck(R"(<([A-Za-z_][-\w.]*:)?Vordruck[\s/>])");
    static const std::regex datenArt(R"(<([A-Za-z_][-\w.]*:)?DatenArt\s*>\s*([^<]*?)\s*</)");
    for (auto _ : state) {
        std::smatch m;
        benchmark::DoNotOptimize(std::regex_search(xml, vordruck));
        benchmark::DoNotOptimize(std::regex_search(xml, m, datenArt));
    }
    label(state);
    if (std::regex_search(xml, vordruck) != (state.range(1) == 1)) {
        state.SkipWithError("the search does not find the declaration's form");
    }
}

void BM_BareParse(benchmark::State& state) {
    const std::string& xml = corpus(state.range(0), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(bareParse(xml));
    label(state);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t size = 0; size < 4; ++size) {
        for (std::int64_t form = 0; form < 2; ++form) b->Args({size, form});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PlainScan)->Apply(sizes);
BENCHMARK(BM_RegexSearch)->Apply(sizes);
BENCHMARK(BM_BareParse)->Apply(sizes);

}  // namespace
