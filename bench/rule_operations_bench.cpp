// The controller operations the generated rules call most, one call per
// iteration at the state of one participant of a checked declaration with 500
// participants in the SE annex: the sum of a row field over the rows 1 to 99
// (every row filled), a presence test over 40 fields (all given, and none
// given), and a single number read as the unit they are made of; the walk
// of the sum without reads shows what the walk itself costs. The counter
// "allocs" gives the heap allocations per call, "allocsPerRead" per field the
// call reads.

#include "bench/AllocationCounter.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ReferenceIteration.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace kavrelrules_54_0;

constexpr int kParticipants = 500;
constexpr int kRows = 99;
constexpr std::size_t kPresenceFields = 40;
// The participants up to this number hold the presence fields; the others do not.
constexpr int kParticipantsWithFields = kParticipants / 2;

IMetaDataValidierung& metadata() { return *ravo_77_2016::Meta_ravo_77_2016::instance().getMetaDataValidierung(); }

// The number fields of the SE annex and its groups with two indices: those
// with rows and those without.
struct AnnexFields {
    std::vector<std::string> withRows;
    std::vector<std::string> single;
};

void collect(const std::string& path, AnnexFields& out) {
    IMetaDataValidierung& meta = metadata();
    for (const std::string& name : meta.getFieldUniqueNames(path)) {
        if (!isNumberField(name, meta)) continue;
        const std::vector<long>& maxIndices = meta.getMaxIndicesByName(name);
        if (maxIndices.size() != 2) continue;
        (maxIndices[1] >= kRows ? out.withRows : out.single).push_back(name);
    }
    for (const std::string& child : meta.getChildContainerPaths(path)) collect(child, out);
}

const AnnexFields& annexFields() {
    static const AnnexFields fields = [] {
        AnnexFields out;
        collect("/SE", out);
        return out;
    }();
    return fields;
}

// The row field summed, and the fields of the presence test: the single
// fields of the annex, then further row fields at row 1.
const std::string& summedField() { return annexFields().withRows.front(); }

std::vector<std::string> presenceFields() {
    std::vector<std::string> names;
    for (const std::string& name : annexFields().single) {
        if (names.size() < kPresenceFields) names.push_back(name);
    }
    for (std::size_t i = 1; i < annexFields().withRows.size() && names.size() < kPresenceFields; ++i) {
        names.push_back(annexFields().withRows[i]);
    }
    return names;
}

std::unique_ptr<DatenImpl> declaration() {
    auto daten = std::make_unique<DatenImpl>();
    const std::vector<std::string> fields = presenceFields();
    for (int p = 1; p <= kParticipants; ++p) {
        for (int row = 1; row <= kRows; ++row) {
            const RtExternalIdentifier id(summedField(), {1, row}, p);
            daten->addWert(&id, "1234,56");
        }
        if (p > kParticipantsWithFields) continue;
        for (const std::string& name : fields) {
            const RtExternalIdentifier id(name, {1, 1}, p);
            daten->addWert(&id, "17,00");
        }
    }
    return daten;
}

// A checked declaration with a controller over it, and the rule states of
// the participants.
struct CheckedRun {
    CheckedRun() : daten(declaration()) {
        parameters.Pruefmodus = 0;
        parameters.Regelart = REGELART_ALLE;
        command = std::make_unique<ValidationCommand>(nullptr, parameters, &metadata(), &logger);
        command->execute(daten.get(), {}, &ergebnis);
        controller = std::make_unique<MainValidatorController>(&ergebnis, &command->getContext(), &command->getLogger(),
                                                               &command->getParameters(), &metadata(), command.get());
        controller->beginRule("/SE/Benchmark", 0, true);
        for (int p = 1; p <= kParticipants; ++p) states.push_back(IterationState({p, 1, 1}));
    }
    std::unique_ptr<DatenImpl> daten;
    ValidierungsParameter parameters;
    LoggerImpl logger;
    ErgebnisFacade ergebnis;
    std::unique_ptr<ValidationCommand> command;
    std::unique_ptr<MainValidatorController> controller;
    std::vector<IterationState> states;
};

CheckedRun& run() {
    static CheckedRun checked;
    return checked;
}

// Calls op at the participants from..to in turn, one per iteration, and
// reports the allocations per call and per field read.
template <class Op>
void measure(benchmark::State& state, int from, int to, std::size_t reads, Op op) {
    CheckedRun& r = run();
    if (r.ergebnis.getFehlerAnzahl() != 0) {
        state.SkipWithError("the declaration has formal errors");
        return;
    }
    int p = from;
    const long before = allocations.load();
    for (auto _ : state) {
        op(r.states[static_cast<std::size_t>(p - 1)]);
        p = p == to ? from : p + 1;
    }
    const double perCall = static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["allocs"] = perCall;
    state.counters["allocsPerRead"] = perCall / static_cast<double>(reads);
}

void BM_SumOverRows(benchmark::State& state) {
    const std::vector<FieldRef> refs{
        FieldRefBuilder().setName(summedField()).setFlag(true).setFirst(-1).addIndex(1).addRange(1, kRows).build()};
    ZALRationalNumber sum = ABSENT_NUMBER();
    measure(state, 1, kParticipants, kRows, [&](const IterationState& s) {
        run().controller->sumOverRepetitions(sum, s, refs);
        benchmark::DoNotOptimize(sum);
    });
    if (sum.isAbsent() || sum.mayBeTooLow()) state.SkipWithError("the sum missed rows");
}
BENCHMARK(BM_SumOverRows);

std::vector<FieldRef> presenceRefs() {
    std::vector<FieldRef> refs;
    for (const std::string& name : presenceFields()) {
        refs.push_back(FieldRefBuilder().setName(name).setFlag(true).setFirst(-1).addIndex(1).addIndex(1).build());
    }
    return refs;
}

// All 40 fields given: allPresent tests every one.
void BM_AllPresent40(benchmark::State& state) {
    const std::vector<FieldRef> refs = presenceRefs();
    TruthValue result = TRUTH_FALSE;
    measure(state, 1, kParticipantsWithFields, refs.size(), [&](const IterationState& s) {
        run().controller->allPresent(result, s, refs);
        benchmark::DoNotOptimize(result);
    });
    if (result != TRUTH_TRUE) state.SkipWithError("a field was not present");
}
BENCHMARK(BM_AllPresent40);

// None of the 40 fields given: anyPresent tests every one.
void BM_AnyPresent40None(benchmark::State& state) {
    const std::vector<FieldRef> refs = presenceRefs();
    TruthValue result = TRUTH_TRUE;
    measure(state, kParticipantsWithFields + 1, kParticipants, refs.size(), [&](const IterationState& s) {
        run().controller->anyPresent(result, s, refs);
        benchmark::DoNotOptimize(result);
    });
    if (result != TRUTH_FALSE) state.SkipWithError("a field was present");
}
BENCHMARK(BM_AnyPresent40None);

// One number read at the state.
void BM_ReadNumber(benchmark::State& state) {
    const FieldRef ref =
        FieldRefBuilder().setName(summedField()).setFlag(true).setFirst(-1).addIndex(1).addIndex(1).build();
    ZALRationalNumber value = ABSENT_NUMBER();
    measure(state, 1, kParticipants, 1, [&](const IterationState& s) {
        run().controller->readNumber(value, s, ref);
        benchmark::DoNotOptimize(value);
    });
}
BENCHMARK(BM_ReadNumber);

// The walk of the sum alone: the identifiers of the 99 rows, narrowed to the
// data as the sum narrows them, without reading a value.
void BM_WalkRows(benchmark::State& state) {
    const FieldRef ref =
        FieldRefBuilder().setName(summedField()).setFlag(true).setFirst(-1).addIndex(1).addRange(1, kRows).build();
    measure(state, 1, kParticipants, kRows, [&](const IterationState& s) {
        ReferenceIteration walk(ref, s);
        run().controller->capReferenceLevels(walk);
        walk.installExistenceIndex(*run().controller->getDataAccessContext());
        ScratchIdentifier scratch;
        RtInternalIdentifier& id = scratch.get();
        for (ReferenceCursor cursor = walk.begin(); cursor.hasNext();) {
            cursor.nextInto(id);
            benchmark::DoNotOptimize(id);
        }
    });
}
BENCHMARK(BM_WalkRows);

}  // namespace
