// The formal check and the rule walk over declarations with many
// participants, on the data type's own metadata and formats.
//
// BM_ReadDeclaration walks the values the way the formal check reads them
// (iterator, identifier, value text): the cost of reading, against which
// BM_FormalCheck's cost per value is compared; the counter "allocs" gives the
// heap allocations per value of each. BM_ParticipantRule and
// BM_ParticipantRowRule run a rule over every participant (and row) of the SE
// annex after the formal check: their cost grows with the participants
// present, and a single participant costs the same whether its number is 1
// or 99999.
//
// BM_TableRule runs one rule of the compiled tables through the interpreter,
// as a run list calls it, over the same declarations: a main-form rule with
// a long computation (its data part absent, so every read is an empty
// field), and participant rules whose walk grows with the participants. The
// counter "allocs" is the heap allocations per call. BM_AllRules runs every
// rule of the run lists (rule kind 3) against a checked declaration, as
// check-all does after the formal check; "listed" is the entries of all run
// lists (the calls when every data part is present).

#include "bench/AllocationCounter.h"
#include "rules-generated/GeneratedRules.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-generated/R_ravo_77_2016.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/RuleInterpreter.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kavrelrules_54_0;

// The heap allocations per value of the iterations run since `before`.
void countAllocations(benchmark::State& state, long before, std::size_t values) {
    state.counters["allocs"] = static_cast<double>(allocations.load() - before) /
                               static_cast<double>(state.iterations()) / static_cast<double>(values);
}

IMetaDataValidierung& metadata() { return *ravo_77_2016::Meta_ravo_77_2016::instance().getMetaDataValidierung(); }

// The number fields of a data part and its groups, with their index count and row maximum.
struct FieldInfo {
    std::string name;
    bool rows;
};

void collectNumberFields(const std::string& path, std::vector<FieldInfo>& out) {
    IMetaDataValidierung& meta = metadata();
    for (const std::string& name : meta.getFieldUniqueNames(path)) {
        if (!isNumberField(name, meta)) continue;
        const std::vector<long>& maxIndices = meta.getMaxIndicesByName(name);
        if (maxIndices.size() != 2) continue;
        out.push_back({name, maxIndices[1] > 1});
    }
    for (const std::string& child : meta.getChildContainerPaths(path)) collectNumberFields(child, out);
}

const std::vector<FieldInfo>& participantFields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> out;
        collectNumberFields("/SE", out);
        return out;
    }();
    return fields;
}

// A declaration whose SE annex holds `participants` participants numbered
// from `first` on, each with every number field of the annex (rows 1 to 3).
std::unique_ptr<DatenImpl> declaration(int participants, int first) {
    auto daten = std::make_unique<DatenImpl>();
    for (int p = 0; p < participants; ++p) {
        for (const FieldInfo& field : participantFields()) {
            for (int row = 1; row <= (field.rows ? 3 : 1); ++row) {
                const RtExternalIdentifier id(field.name, {1, row}, first + p);
                daten->addWert(&id, "1234,56");
            }
        }
    }
    return daten;
}

std::size_t valueCount(const DatenImpl& daten) {
    std::size_t n = 0;
    std::unique_ptr<IDatenIterator> it(daten.createIterator());
    for (; it->hasNext(); it->next()) ++n;
    return n;
}

ValidierungsParameter formalOnly() {
    ValidierungsParameter parameters;
    parameters.Pruefmodus = 0;
    parameters.Regelart = REGELART_ALLE;
    return parameters;
}

void BM_ReadDeclaration(benchmark::State& state) {
    const std::unique_ptr<DatenImpl> daten = declaration(static_cast<int>(state.range(0)), 1);
    const std::size_t values = valueCount(*daten);
    const long before = allocations.load();
    for (auto _ : state) {
        std::unique_ptr<IDatenIterator> it(daten->createIterator());
        std::size_t bytes = 0;
        for (; it->hasNext(); it->next()) {
            const IIdentifier& id = it->getIdentifier();
            bytes += id.getName().size() + daten->getWert(&id).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    countAllocations(state, before, values);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values));
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_ReadDeclaration)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_FormalCheck(benchmark::State& state) {
    const std::unique_ptr<DatenImpl> daten = declaration(static_cast<int>(state.range(0)), 1);
    const std::size_t values = valueCount(*daten);
    const ValidierungsParameter parameters = formalOnly();
    LoggerImpl logger;
    const long before = allocations.load();
    for (auto _ : state) {
        ErgebnisFacade ergebnis;
        ValidationCommand command(nullptr, parameters, &metadata(), &logger);
        command.execute(daten.get(), {}, &ergebnis);
        if (ergebnis.getFehlerAnzahl() != 0) state.SkipWithError("the declaration has formal errors");
        benchmark::DoNotOptimize(command.getContext().valueCount());
    }
    countAllocations(state, before, values);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values));
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_FormalCheck)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// A checked declaration with a controller over it.
struct CheckedRun {
    CheckedRun(int participants, int first) : daten(declaration(participants, first)), parameters(formalOnly()) {
        command = std::make_unique<ValidationCommand>(nullptr, parameters, &metadata(), &logger);
        command->execute(daten.get(), {}, &ergebnis);
        controller = std::make_unique<MainValidatorController>(&ergebnis, &command->getContext(), &command->getLogger(),
                                                               &command->getParameters(), &metadata(), command.get());
        controller->beginRule("/SE/Benchmark", 0, true);
    }
    std::unique_ptr<DatenImpl> daten;
    ValidierungsParameter parameters;
    LoggerImpl logger;
    ErgebnisFacade ergebnis;
    std::unique_ptr<ValidationCommand> command;
    std::unique_ptr<MainValidatorController> controller;
};

// The first field of the annex with rows, or without.
const std::string& fieldWithRows(bool rows) {
    for (const FieldInfo& field : participantFields()) {
        if (field.rows == rows) return field.name;
    }
    return participantFields().front().name;
}

// Runs a participant rule: at every state, may the field be evaluated? The
// rule fires nowhere, so only the walk and the presence tests are measured.
void runParticipantRule(benchmark::State& state, CheckedRun& run, bool rows) {
    const std::string& field = fieldWithRows(rows);
    const FieldRef ref = FieldRefBuilder().setName(field).setFlag(true).setFirst(-1).addIndex(1).addIndex(-1).build();
    std::int64_t states = 0;
    for (auto _ : state) {
        const int instances = run.command->getContext().getUsbIndex({"SE"});
        const int lastRow = rows ? std::min(run.controller->getRowCount(), 99) : 1;
        const Iteration iteration({1, 1, 1}, {instances, 1, lastRow});
        run.controller->runRule(field, iteration, "1", "nie", [&](const IterationState& s) {
            ++states;
            RtInternalIdentifier id = resolveFieldRef(ref, s);
            return run.controller->presence(id, false) == PRESENCE_NOT_ADMISSIBLE ? TRUTH_TRUE : TRUTH_FALSE;
        });
    }
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
    if (run.ergebnis.getFehlerAnzahl() != 0) state.SkipWithError("the rule fired");
}

// Arguments: participants, number of the first participant.
void BM_ParticipantRule(benchmark::State& state) {
    CheckedRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    runParticipantRule(state, run, false);
}
BENCHMARK(BM_ParticipantRule)->Args({1, 1})->Args({1, 99999})->Args({500, 1})->Args({500, 99000});

void BM_ParticipantRowRule(benchmark::State& state) {
    CheckedRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    runParticipantRule(state, run, true);
}
BENCHMARK(BM_ParticipantRowRule)->Args({1, 1})->Args({1, 99999})->Args({500, 1});

// Arguments: participants. The rule is named by the capture.
void BM_TableRule(benchmark::State& state, const char* name) {
    CheckedRun run(static_cast<int>(state.range(0)), 1);
    const ravo_77_2016::R_ravo_77_2016 rules(&ravo_77_2016::Meta_ravo_77_2016::instance());
    const rules::RuleSet& set = rules.interpreter().ruleSet();
    const rules::RuleDef* rule = rules::findRule(set, name);
    if (rule == nullptr) {
        state.SkipWithError("no such rule");
        return;
    }
    const auto index = static_cast<std::uint32_t>(rule - set.rules.items);
    RuleInterpreter::Run interpreter(rules.interpreter(), *run.controller);
    const std::vector<std::int32_t> occurrences{1};
    interpreter.runRule(index, occurrences);  // the first call prepares what the run keeps
    const long before = allocations.load();
    for (auto _ : state) interpreter.runRule(index, occurrences);
    countAllocations(state, before, 1);
}
BENCHMARK_CAPTURE(BM_TableRule, sum_of_expenses, "Euer_600614")->Arg(1)->Arg(500);
BENCHMARK_CAPTURE(BM_TableRule, special_profit, "SE_630648")->Arg(1)->Arg(500);
BENCHMARK_CAPTURE(BM_TableRule, participant_name, "SE_631015")->Arg(1)->Arg(500);

// Arguments: participants.
void BM_AllRules(benchmark::State& state) {
    CheckedRun run(static_cast<int>(state.range(0)), 1);
    const ravo_77_2016::R_ravo_77_2016 rules(&ravo_77_2016::Meta_ravo_77_2016::instance());
    std::int64_t calls = 0;
    for (const rules::RunList& list : rules.interpreter().ruleSet().runLists) calls += list.entries.count;
    for (auto _ : state) rules.runAllRules(*run.controller);
    state.counters["listed"] = static_cast<double>(calls);
    state.counters["findings"] =
        benchmark::Counter(static_cast<double>(run.ergebnis.getFehlerAnzahl()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AllRules)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
