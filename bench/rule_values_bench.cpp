// The value operations every rule runs many times: reading decimal field
// texts, exact sums, rounding to places and whole-value pattern matches.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rules-runtime/values/DecimalText.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/values/ZALRationalNumber.h"

using namespace kavrelrules_54_0;

static void BM_ParseDecimal(benchmark::State& state) {
    const std::vector<std::string> texts = {"0", "12345", "-987654,32", "1,5", "100000000,01"};
    for (auto _ : state) {
        for (const auto& t : texts) benchmark::DoNotOptimize(parseDecimal(t));
    }
}
BENCHMARK(BM_ParseDecimal);

// A sum over the amounts of one form, as the sum-check rules compute it.
static void BM_SumOfAmounts(benchmark::State& state) {
    std::vector<ZALRationalNumber> amounts;
    for (int i = 0; i < state.range(0); ++i) {
        amounts.push_back(ZALRationalNumber::fromLiteral(std::to_string(1000 + i * 7) + ",25"));
    }
    for (auto _ : state) {
        ZALRationalNumber sum = ZALRationalNumber::fromLiteral("0");
        for (const auto& a : amounts) sum = ZALRationalNumber::add(sum, a);
        benchmark::DoNotOptimize(ZALRationalNumber::round(sum, 0, 0));
    }
}
BENCHMARK(BM_SumOfAmounts)->Arg(10)->Arg(100);

static void BM_CachedPatternMatch(benchmark::State& state) {
    const std::string subjects[] = {"12345", "-12,50", "abc", "1234567890123"};
    for (auto _ : state) {
        for (const auto& s : subjects) {
            RegexMatcher m(cachedPattern("[-]?[0-9]+(,[0-9]+)?"), s);
            benchmark::DoNotOptimize(m.matchesWhole());
        }
    }
}
BENCHMARK(BM_CachedPatternMatch);
