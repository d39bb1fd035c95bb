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
// A valid value must pass (0) and an invalid one not: a case that does not is
// no measurement of it and is reported as an error.
static void BM_Validate(benchmark::State& state, const char* field, const char* value, bool valid) {
    IMetaDataValidierung* v = meta().getMetaDataValidierung();
    const IFormatDefinition* format = v->getFormatDefinition(field);
    if (format == nullptr) {
        state.SkipWithError((std::string("no format for the field ") + field).c_str());
        return;
    }
    const DarstellungsOptionen options(',', DarstellungsInformation(), 2016);
    const RtExternalIdentifier id(field, {1, 1}, -2);
    std::int32_t result = 0;
    for (auto _ : state) {
        FormalCheckContext context(value, id, nullptr, true, &options, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(result = format->validate(context, v));
    }
    if ((result == 0) != valid) {
        const std::string what =
            std::string("\"") + value + "\" in " + field + " validates as " + std::to_string(result);
        state.SkipWithError(what.c_str());
    }
}
BENCHMARK_CAPTURE(BM_Validate, number_valid, "6000101", "1234,56", true);
BENCHMARK_CAPTURE(BM_Validate, number_invalid, "6000101", "1234,5", false);
BENCHMARK_CAPTURE(BM_Validate, string_valid, "6000027", "Bürobedarf", true);
BENCHMARK_CAPTURE(BM_Validate, string_invalid, "6000027", "Zeile\nZeile", false);
BENCHMARK_CAPTURE(BM_Validate, pattern_valid, "Erstellzeit", "101500", true);
BENCHMARK_CAPTURE(BM_Validate, pattern_invalid, "Erstellzeit", "251500", false);
BENCHMARK_CAPTURE(BM_Validate, enumeration_valid, "6000602", "42", true);
BENCHMARK_CAPTURE(BM_Validate, enumeration_invalid, "6000602", "99", false);
BENCHMARK_CAPTURE(BM_Validate, date_valid, "6000303", "24.12.2016", true);
BENCHMARK_CAPTURE(BM_Validate, date_invalid, "6000303", "31.04.2016", false);
BENCHMARK_CAPTURE(BM_Validate, yes_valid, "6000021", "X", true);
BENCHMARK_CAPTURE(BM_Validate, yes_invalid, "6000021", "x", false);
BENCHMARK_CAPTURE(BM_Validate, yes_no_valid, "6000019", "2", true);
BENCHMARK_CAPTURE(BM_Validate, yes_no_invalid, "6000019", "3", false);
BENCHMARK_CAPTURE(BM_Validate, predefined_valid, "ID", "86095742719", true);
BENCHMARK_CAPTURE(BM_Validate, predefined_invalid, "ID", "86095742718", false);
