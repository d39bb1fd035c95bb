// Peak heap memory of a check that finds one error per field: a declaration
// whose data block holds N fields the data type does not know (one
// "<Feld .../>" line of 49 bytes each, 4.9 MB for 100,000, numbered from
// 9000000: check_bench::unknownFields, the shape "unknown-fields"), read and
// processed through the built module with the stand-in host, as the
// command-line host runs it. Every allocation of the process is counted
// (the module's too: the operators of PeakHeap.cpp are exported), by the bytes malloc
// hands out, from the bytes in use before the host's request is made; so the
// peak holds the host's copy of the input, the filled block, the module's
// working memory and the host's error collector with every finding.
//
// Counters: inputMB, findings (every unknown field must give one, or the run
// fails; the rules add a few of the declaration's own),
// peakMB, bytesPerFinding (the peak over the findings) and keptMB (what the
// host keeps once the check is over: the collector, and the record of calls
// and log lines when it is kept).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CheckDeclarations.h"
#include "PeakHeap.h"
#include "ravo/host/HeapRetention.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"

namespace {

// The module, loaded and initialised once; null when it does not initialise.
ravo::host::LoadedModule* module() {
    // The same call the command (euer2016) makes at start, so that the heap
    // is kept between requests as in the command.
    static const bool heapKept = ravo::host::keepFreedHeap();
    static_cast<void>(heapKept);
    static ravo::host::LoadedModule loaded(RAVO_MODULE_PATH, ravo::host::Residence::KeepUntilExit);
    static const bool initialised = [] {
        ravo::host::Registry registry;
        return loaded.initialize(registry);
    }();
    return initialised ? &loaded : nullptr;
}

void BM_FindingsPeakMemory(benchmark::State& state) {
    ravo::host::LoadedModule* loaded = module();
    const auto getter = reinterpret_cast<ravo::plugin2::iface::DataProcessingServiceGetter>(
        loaded == nullptr ? nullptr : loaded->symbol("ravo_plugin_get_dataprocessing_service_euer"));
    if (getter == nullptr) {
        state.SkipWithError("the module does not initialise or exports no data-processing service");
        return;
    }
    std::unique_ptr<ravo::plugin2::iface::IKavrelDataProcessingService> service(
        getter(new ravo::host::HostContext("bench")));
    // Without the record (second argument 0), as the command-line host runs
    // a check without --log: the host records no calls and keeps only the
    // error lines of the log; with it (1), as with --log, everything.
    const bool record = state.range(1) != 0;
    ravo::host::setRecordCalls(record);
    ravo::host::hostLogger().setKeptLevel(record ? 0 : 4);
    const int count = static_cast<int>(state.range(0));
    const std::string xml = check_bench::unknownFields(count);
    {
        // The module's one-time set-up (metadata, rules) is not counted.
        ravo::host::Request request(check_bench::unknownFields(1));
        ravo::host::ErrorCollector collector;
        ravo::host::TaxNumberService taxNumbers;
        if (service->readEds(request) == 0) service->process(request, &taxNumbers, collector);
    }
    std::size_t findings = 0, peak = 0, keptBytes = 0;
    for (auto _ : state) {
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
        const peak_heap::PeakMeter meter;
        {
            ravo::host::ErrorCollector collector;
            {
                ravo::host::Request request(xml);
                ravo::host::TaxNumberService taxNumbers;
                const std::uint32_t read = service->readEds(request);
                if (read != 0) {
                    state.SkipWithError(("reading answered " + std::to_string(read)).c_str());
                    break;
                }
                service->process(request, &taxNumbers, collector);
            }
            keptBytes = peak_heap::live() - meter.base();
            findings = collector.findings.size();
        }
        peak = meter.peakAbove();
    }
    if (findings < static_cast<std::size_t>(count)) {
        state.SkipWithError(("expected a finding per field, got " + std::to_string(findings)).c_str());
    }
    state.counters["inputMB"] = static_cast<double>(xml.size()) / 1e6;
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["peakMB"] = static_cast<double>(peak) / 1e6;
    state.counters["bytesPerFinding"] = findings ? static_cast<double>(peak) / static_cast<double>(findings) : 0.0;
    state.counters["keptMB"] = static_cast<double>(keptBytes) / 1e6;
    ravo::host::setRecordCalls(true);
    ravo::host::hostLogger().setKeptLevel(0);
}

}  // namespace

BENCHMARK(BM_FindingsPeakMemory)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"unknownFields", "record"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
