#include <benchmark/benchmark.h>

#include <cstdint>

#include "util/StatusCodes.h"

// Name lookup over a spread of known and unknown codes, as the log texts do.
static void BM_ErrorCodeName(benchmark::State& state) {
    const std::int32_t codes[] = {0, 610001002, 610001003, 610001004, 610101524, 610201232, 610301401, 610501015, -1};
    for (auto _ : state) {
        for (const auto code : codes) benchmark::DoNotOptimize(ravo::util::errorCodeName(code));
    }
}
BENCHMARK(BM_ErrorCodeName);
