// The metadata of data type 77 and its field formats: building the metadata
// from its tables (once per process), looking a field up by path and by name
// as the readers do for every value (the typed lookups allocate nothing; the
// counter "allocs" shows the heap allocations per lookup), and the check of
// one valid and one invalid value by each kind of format.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-generated/tables/DataTypeTables.h"
#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/formats/MetaDatenartVZApp.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"

using namespace kavrelrules_54_0;

namespace {

const ravo_77_2016::Meta_ravo_77_2016& meta() { return ravo_77_2016::Meta_ravo_77_2016::instance(); }

// Runs the lookup and reports the allocations per iteration.
template <typename Lookup>
void measureLookup(benchmark::State& state, Lookup lookup) {
    const long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(lookup());
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace

static void BM_BuildMetadata(benchmark::State& state) {
    for (auto _ : state) {
        MetaDatenartVZApp built(ravo_77_2016::dataTypeDescriptor(), ravo_77_2016::fieldTableChunks(),
                                ravo_77_2016::containerTable(), nullptr);
        benchmark::DoNotOptimize(built.getMetaDataValidierung());
    }
}
BENCHMARK(BM_BuildMetadata)->Unit(benchmark::kMillisecond);

static void BM_FieldByPathTyped(benchmark::State& state) {
    const std::string path = "/AVSE/AnlAVSE851/6507013";
    const MetaDatenartVZApp& m = meta().metaDatenart();
    measureLookup(state, [&] { return m.findField(path); });
}
BENCHMARK(BM_FieldByPathTyped);

static void BM_FieldByNameTyped(benchmark::State& state) {
    const std::string name = "6507013";
    const IMetaDataValidierung& v = *meta().getMetaDataValidierung();
    measureLookup(state, [&] { return v.getMetaFeld(name); });
}
BENCHMARK(BM_FieldByNameTyped);

// The readers' query: the parameter list and the boost::any answer are the
// interface's own allocations.
static void BM_FieldByPathQuery(benchmark::State& state) {
    const std::vector<boost::any> params{boost::any(std::string("/AVSE/AnlAVSE851/6507013"))};
    measureLookup(state, [&] { return boost::any_cast<const IMetaFeld*>(meta().getWertParams("MetaFeld", params)); });
}
BENCHMARK(BM_FieldByPathQuery);

static void BM_FieldByNameQuery(benchmark::State& state) {
    const std::vector<boost::any> params{boost::any(std::string("StNr"))};
    measureLookup(state, [&] { return boost::any_cast<const IMetaFeld*>(meta().getWertParams("MetaFeld", params)); });
}
BENCHMARK(BM_FieldByNameQuery);

static void BM_MaxUsbAndIndices(benchmark::State& state) {
    const std::string name = "6300010";
    const IMetaDataValidierung& v = *meta().getMetaDataValidierung();
    measureLookup(state, [&] { return v.getMaxUSB(name) + static_cast<int>(v.getMaxIndicesByName(name).size()); });
}
BENCHMARK(BM_MaxUsbAndIndices);

// One check of a value by the format of the field, as the formal check runs it.
static void BM_Validate(benchmark::State& state, const char* field, const char* value) {
    IMetaDataValidierung* v = meta().getMetaDataValidierung();
    const IFormatDefinition* format = v->getFormatDefinition(field);
    const DarstellungsOptionen options(',', DarstellungsInformation(), 2016);
    const RtExternalIdentifier id(field, {1, 1}, -2);
    for (auto _ : state) {
        FormalCheckContext context(value, id, nullptr, true, &options, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(format->validate(context, v));
    }
}
BENCHMARK_CAPTURE(BM_Validate, number_valid, "6000101", "1234,56");
BENCHMARK_CAPTURE(BM_Validate, number_invalid, "6000101", "1234,5");
BENCHMARK_CAPTURE(BM_Validate, string_valid, "6000027", "Bürobedarf");
BENCHMARK_CAPTURE(BM_Validate, string_invalid, "6000027", "Zeile\nZeile");
BENCHMARK_CAPTURE(BM_Validate, pattern_valid, "Erstellzeit", "101500");
BENCHMARK_CAPTURE(BM_Validate, pattern_invalid, "Erstellzeit", "251500");
BENCHMARK_CAPTURE(BM_Validate, enumeration_valid, "6000602", "42");
BENCHMARK_CAPTURE(BM_Validate, enumeration_invalid, "6000602", "99");
BENCHMARK_CAPTURE(BM_Validate, date_valid, "6000303", "24.12.2016");
BENCHMARK_CAPTURE(BM_Validate, date_invalid, "6000303", "31.04.2016");
BENCHMARK_CAPTURE(BM_Validate, yes_valid, "6000021", "X");
BENCHMARK_CAPTURE(BM_Validate, yes_invalid, "6000021", "x");
BENCHMARK_CAPTURE(BM_Validate, yes_no_valid, "6000019", "2");
BENCHMARK_CAPTURE(BM_Validate, yes_no_invalid, "6000019", "3");
BENCHMARK_CAPTURE(BM_Validate, predefined_valid, "ID", "86095742719");
BENCHMARK_CAPTURE(BM_Validate, predefined_invalid, "ID", "86095742718");
