// Benchmarks that pass and fail in the ways a real one can, for the test of
// the short-run check (short_run.cmake): one that runs, one whose work fails
// before it is measured, and one whose work fails after it ran.
#include <benchmark/benchmark.h>

namespace {

void BM_Runs(benchmark::State& state) {
    int sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += 1);
}

void BM_FailsBeforeRunning(benchmark::State& state) { state.SkipWithError("the service could not be loaded"); }

void BM_FailsAfterRunning(benchmark::State& state) {
    int sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += 1);
    state.SkipWithError("the command ended with status 2");
}

}  // namespace

BENCHMARK(BM_Runs)->Iterations(3);
BENCHMARK(BM_FailsBeforeRunning);
BENCHMARK(BM_FailsAfterRunning)->Iterations(3);
