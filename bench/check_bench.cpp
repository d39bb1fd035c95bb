// The tables of this file are laid out by hand, one row per case.
// clang-format off
// The whole check of a declaration through the built module, as the host
// runs it (read, then the processing-step tree with the validation), against
// a bare SAX parse of the same bytes with Xerces-C under the readers' parser
// settings, for every shape of CheckDeclarations.h (the argument "shape" is
// its number there, the label its name): a typical declaration, 500
// participants without rows, the same with rows, one field at row 1 or at
// row 99 beside 500 one-field participants, and the rows shape at about 1,
// 10 and 50 MB.
//
// Counters: "inputBytes"; "peakBytes", the most heap memory in use during one
// run above what was in use before it (every allocation of the process is
// counted, the module's and the parser's included), and "peakPerInputByte";
// "readStatus" and "processStatus", the module's codes, which show how far
// the check got; "findings", the findings of the check; "bare_ms" and
// "x_bare", the bare parse timed in the same iterations and the ratio.

#include <benchmark/benchmark.h>
#include <time.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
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

using peak_heap::PeakMeter;

// ---- The declarations (CheckDeclarations.h), by shape number.

const std::string& declarationFor(std::int64_t shape) {
    static std::string made[std::size(check_bench::kShapes)];
    std::string& xml = made[static_cast<std::size_t>(shape)];
    if (xml.empty()) xml = check_bench::declarationOf(check_bench::kShapes[static_cast<std::size_t>(shape)]);
    return xml;
}

std::string shapeName(const benchmark::State& state) {
    return std::string(check_bench::kShapes[static_cast<std::size_t>(state.range(0))]);
}

// ---- The bare parse.

class CountingHandler : public xercesc::DefaultHandler {
public:
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                      const xercesc::Attributes&) override {
        ++elements;
    }
    std::size_t elements = 0;
};

std::size_t bareParse(const std::string& xml) {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(
        xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    CountingHandler handler;
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "EDS (in memory)",
                                      false);
    reader->parse(source);
    return handler.elements;
}

// Processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_BareSaxParse(benchmark::State& state) {
    xercesc::XMLPlatformUtils::Initialize();
    const std::string& xml = declarationFor(state.range(0));
    std::size_t peak = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        benchmark::DoNotOptimize(bareParse(xml));
        peak = std::max(peak, meter.peakAbove());
    }
    state.SetLabel(shapeName(state));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    state.counters["inputBytes"] = static_cast<double>(xml.size());
    state.counters["peakBytes"] = static_cast<double>(peak);
    state.counters["peakPerInputByte"] = static_cast<double>(peak) / static_cast<double>(xml.size());
}

// ---- The whole check through the module.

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

// What the whole check is made of: reading alone (readOnly), or reading and
// the processing-step tree. Each iteration times a bare parse of the same
// bytes and then the check, in processor time of the thread, so that both
// meet the same load; x_bare is the check's time over the bare parse's.
void runCheck(benchmark::State& state, bool readOnly) {
    ravo::host::LoadedModule* loaded = module();
    const auto getter = reinterpret_cast<ravo::plugin2::iface::DataProcessingServiceGetter>(
        loaded == nullptr ? nullptr : loaded->symbol("ravo_plugin_get_dataprocessing_service_euer"));
    if (getter == nullptr) {
        state.SkipWithError("the module does not initialise or exports no data-processing service");
        return;
    }
    std::unique_ptr<ravo::plugin2::iface::IKavrelDataProcessingService> service(
        getter(new ravo::host::HostContext("bench")));
    // The host as the command runs it without --log: it logs and keeps only
    // the errors and records none of its calls.
    ravo::host::hostLogger().setMinimumLevel(4);
    ravo::host::hostLogger().setKeptLevel(4);
    ravo::host::setRecordCalls(false);
    xercesc::XMLPlatformUtils::Initialize();
    const std::string& xml = declarationFor(state.range(0));
    std::uint32_t readStatus = 0, processStatus = 0;
    std::size_t peak = 0;
    std::size_t findings = 0;
    double bare = 0;
    double own = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        benchmark::DoNotOptimize(bareParse(xml));
        const double t1 = threadSeconds();
        const PeakMeter meter;
        {
            ravo::host::Request request(xml);
            ravo::host::ErrorCollector collector;
            ravo::host::TaxNumberService taxNumbers;
            readStatus = service->readEds(request);
            processStatus = readStatus == 0 && !readOnly ? service->process(request, &taxNumbers, collector) : 0;
            findings = collector.findings.size();
        }
        const double t2 = threadSeconds();
        // A declaration that does not read is no measurement of the check.
        if (readStatus != 0) {
            state.SkipWithError(("reading answered status " + std::to_string(readStatus)).c_str());
            break;
        }
        peak = std::max(peak, meter.peakAbove());
        bare += t1 - t0;
        own += t2 - t1;
        state.SetIterationTime(t2 - t1);
        state.PauseTiming();
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
        state.ResumeTiming();
    }
    state.SetLabel(shapeName(state));
    if (state.error_occurred()) return;
    const auto n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    state.counters["inputBytes"] = static_cast<double>(xml.size());
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["x_bare"] = own / bare;
    state.counters["peakBytes"] = static_cast<double>(peak);
    state.counters["peakPerInputByte"] = static_cast<double>(peak) / static_cast<double>(xml.size());
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["readStatus"] = readStatus;
    state.counters["processStatus"] = processStatus;
}
void BM_WholeCheck(benchmark::State& state) { runCheck(state, false); }
void BM_ReadOnly(benchmark::State& state) { runCheck(state, true); }

void everyShape(benchmark::internal::Benchmark* b) {
    for (std::size_t shape = 0; shape < std::size(check_bench::kShapes); ++shape) {
        b->Arg(static_cast<std::int64_t>(shape));
    }
    b->ArgName("shape");
}
BENCHMARK(BM_BareSaxParse)->Apply(everyShape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCheck)->Apply(everyShape)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnly)->Apply(everyShape)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
