#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/DeclarationCorpus.h"
#include "io/ErklSteuerWriter.h"
#include "io/ErklaerungssteuerReader.h"
#include "io/FeldNamenCache.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"

// Reading declarations of both forms, and reading and writing them back,
// against a bare SAX parse of the same bytes under the same parser settings.
// Each iteration times the bare parse and the operation one after the
// other, so that both meet the same load, in processor time of the thread
// (the benchmark's time column); x_bare is the operation's time over the
// bare parse's. Without a logger and without a host context, so
// that neither logging nor progress reports are measured. The readings
// share one cache of field names beside the metadata, as the module's
// readings do: after the first reading the metadata is not asked again.
//
// With the arguments "--count OPERATION SIZE FORM" (OPERATION bare, read,
// readwrite or write; SIZE 0 to 3; FORM eds or nds) the binary runs the
// operation once, in a function of its own, for counting instructions with
// callgrind (scripts/io-bench-counts.sh); it exits with 1 when reading or
// writing answers another status than 0.

namespace {

using bench_io::Form;

using bench_io::metadata;

const std::string& corpus(std::int64_t size, Form form) {
    static std::map<std::pair<std::int64_t, Form>, std::string> cache;
    auto it = cache.find({size, form});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(size, form), bench_io::declarationOfSize(size, form)).first;
    return it->second;
}

// Kept beside the metadata for every reading, as the module's service does.
ravo::zal2::FeldNamenCache& feldNamen() {
    static ravo::zal2::FeldNamenCache cache;
    return cache;
}

std::uint32_t readInto(ravo::host::Request& request, Form form) {
    ravo::zal2::ErklaerungssteuerReader reader(nullptr, &feldNamen());
    return form == Form::Eds ? reader.readEds(request, &metadata()) : reader.readNds(request, &metadata());
}

std::uint32_t writeFrom(ravo::host::Request& request) {
    static const ravo::zal2::ErklSteuerWriter::VordruckNamenMap names{{"Vorsatzdat", ""}};
    return ravo::zal2::ErklSteuerWriter::writeNutzdatenXml(nullptr, request, &metadata(), names);
}

void check(std::uint32_t code, benchmark::State& state) {
    if (code != 0) state.SkipWithError(("status " + std::to_string(code)).c_str());
}

std::size_t fieldCount(const ravo::host::Request& request) {
    const auto* liste = dynamic_cast<const ravo::zal2::ZALNutzdatenListe*>(request.nutzdaten.get());
    if (liste == nullptr || liste->size() != 1) return 0;
    std::size_t count = 0;
    std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(liste->atConst(0)->createIterator());
    for (; it->hasNext(); it->next()) ++count;
    return count;
}

// The processor time of the calling thread: on a loaded machine it leaves
// out the time the thread waits for a processor.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

enum class Operation { Read, ReadWrite, Write };

void measure(benchmark::State& state, Operation operation) {
    ravo::host::setLoggerAvailable(false);
    const Form form = state.range(1) == 0 ? Form::Eds : Form::Nds;
    const std::string& xml = corpus(state.range(0), form);
    state.SetLabel(std::string(bench_io::sizeName(state.range(0))) + (form == Form::Eds ? " full" : " reduced"));
    double bare = 0;
    double own = 0;
    std::size_t fields = 0;
    for (auto _ : state) {
        ravo::host::Request request(xml);
        if (operation == Operation::Write) check(readInto(request, form), state);
        const double t0 = threadSeconds();
        benchmark::DoNotOptimize(bench_io::bareParse(xml));
        const double t1 = threadSeconds();
        if (operation != Operation::Write) check(readInto(request, form), state);
        if (operation != Operation::Read) check(writeFrom(request), state);
        if (fields == 0) fields = fieldCount(request);
        request.nutzdaten.reset();
        const double t2 = threadSeconds();
        bare += t1 - t0;
        own += t2 - t1;
        state.SetIterationTime(t2 - t1);
        ravo::host::clearRecordedCalls();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["x_bare"] = own / bare;
    state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
    state.counters["fields"] = static_cast<double>(fields);
    state.counters["ns_per_field"] = fields != 0 ? own / n / static_cast<double>(fields) * 1e9 : 0;
}

void sizesAndForms(benchmark::internal::Benchmark* b) {
    for (std::int64_t size = 0; size < 4; ++size) {
        for (std::int64_t form = 0; form < 2; ++form) b->Args({size, form});
    }
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

static void BM_Read(benchmark::State& state) { measure(state, Operation::Read); }
BENCHMARK(BM_Read)->Apply(sizesAndForms);

static void BM_ReadWrite(benchmark::State& state) { measure(state, Operation::ReadWrite); }
BENCHMARK(BM_ReadWrite)->Apply(sizesAndForms);

// The writer alone, with the reading's time left out.
static void BM_Write(benchmark::State& state) { measure(state, Operation::Write); }
BENCHMARK(BM_Write)->Apply(sizesAndForms);

// ---------------------------------------------------------------------------
// One run of an operation for instruction counts; each in a function of its
// own that callgrind is told to count (--toggle-collect).

extern "C" {
[[gnu::noinline]] std::uint64_t ravo_count_bare(const std::string& xml) { return bench_io::bareParse(xml); }

[[gnu::noinline]] std::uint32_t ravo_count_read(ravo::host::Request& request, Form form) {
    const std::uint32_t code = readInto(request, form);
    request.nutzdaten.reset();
    return code;
}

[[gnu::noinline]] std::uint32_t ravo_count_readwrite(ravo::host::Request& request, Form form) {
    std::uint32_t code = readInto(request, form);
    if (code == 0) code = writeFrom(request);
    request.nutzdaten.reset();
    return code;
}

[[gnu::noinline]] std::uint32_t ravo_count_write(ravo::host::Request& request) { return writeFrom(request); }
}

namespace {

int countOnce(const std::string& operation, std::int64_t size, Form form) {
    ravo::host::setLoggerAvailable(false);
    const std::string& xml = corpus(size, form);
    metadata();
    bench_io::initialiseParser();
    if (operation != "bare") {
        // As in the timed runs, the field names are known from an earlier
        // reading with the same metadata.
        ravo::host::Request earlier(xml);
        if (readInto(earlier, form) != 0) return 1;
        earlier.nutzdaten.reset();
    }
    ravo::host::Request request(xml);
    std::uint64_t result = 0;
    if (operation == "bare") {
        result = ravo_count_bare(xml);
    } else if (operation == "read") {
        result = ravo_count_read(request, form);
    } else if (operation == "readwrite") {
        result = ravo_count_readwrite(request, form);
    } else if (operation == "write") {
        result = readInto(request, form);
        if (result == 0) result = ravo_count_write(request);
    } else {
        std::fprintf(stderr, "unknown operation %s\n", operation.c_str());
        return 2;
    }
    std::printf("%s %s %s: %zu bytes, result %llu\n", operation.c_str(), bench_io::sizeName(size),
                form == Form::Eds ? "full" : "reduced", xml.size(), static_cast<unsigned long long>(result));
    // The result of reading and writing is a status code; 0 is success.
    return operation == "bare" || result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--count") == 0) {
        return countOnce(argv[2], std::stoll(argv[3]), std::strcmp(argv[4], "nds") == 0 ? Form::Nds : Form::Eds);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
