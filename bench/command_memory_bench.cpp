// Peak memory of the command-line host as a whole process while it checks a
// declaration of many findings and reports them: `euer2016 check FILE` and
// `euer2016 check FILE --json`, stdout to /dev/null, for a declaration of N
// fields the data type does not know (check_bench::unknownFields, the shape
// "unknown-fields" of check_shapes for 100,000). The peak resident set of
// the process (wait4's ru_maxrss) holds the loaded libraries, the module's
// working memory and store of findings, and the report; the check of the
// typical declaration gives the floor that every run of the command has.
//
// A run that does not end as its declaration must (exit status 1 for the
// findings of the unknown fields, 0 or 1 for the typical declaration) is
// no measurement: the benchmark reports it as its error.
//
// Counters: inputMB, peakMB (the check's peak resident set), floorMB (that
// of the typical declaration's check) and aboveFloorMB.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CheckDeclarations.h"

namespace {

// How `euer2016 check FILE [--json]` ended: its exit status (-1 when it did
// not start or did not exit, e.g. killed by a signal) and its peak resident
// kilobytes.
struct CheckRun {
    int status = -1;
    long peakKilobytes = 0;
};

CheckRun runCheck(const std::string& file, bool json) {
    std::vector<std::string> args{RAVO_CLI_PATH, "check", file};
    if (json) args.emplace_back("--json");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return {};
    return {WEXITSTATUS(status), usage.ru_maxrss};
}

// Why a run is no measurement of the check it stands for, or empty: the
// declaration of unknown fields ends with its findings (exit status 1), the
// typical declaration with exit status 0 or 1.
std::string fault(const CheckRun& run, const char* declaration, bool findings) {
    if (findings ? run.status == 1 : run.status == 0 || run.status == 1) return {};
    return std::string("euer2016 check of the ") + declaration + " declaration ended with status " +
           std::to_string(run.status) + (findings ? ", not 1 (findings)" : ", not 0 or 1");
}

// The declaration written to a file of its own.
std::string writtenDeclaration(const std::string& name, const std::string& xml) {
    const std::string path = "/tmp/command_memory_bench_" + std::to_string(getpid()) + "_" + name + ".xml";
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

void BM_CommandPeakMemory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool json = state.range(1) != 0;
    const std::string xml = check_bench::unknownFields(count);
    const std::string file = writtenDeclaration(std::to_string(count), xml);
    const std::string typical = writtenDeclaration("typical", check_bench::declarationOf("typical"));
    CheckRun peak, floor;
    std::string failure;
    for (auto _ : state) {
        peak = runCheck(file, json);
        state.PauseTiming();
        floor = runCheck(typical, json);
        state.ResumeTiming();
        failure = fault(peak, "unknown-fields", true);
        if (failure.empty()) failure = fault(floor, "typical", false);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    std::remove(file.c_str());
    std::remove(typical.c_str());
    if (!failure.empty()) return;
    // MB of 2^20 bytes, as check_bench_processes.py reports the peaks of whole processes.
    state.counters["inputMB"] = static_cast<double>(xml.size()) / 1048576.0;
    state.counters["peakMB"] = static_cast<double>(peak.peakKilobytes) / 1024.0;
    state.counters["floorMB"] = static_cast<double>(floor.peakKilobytes) / 1024.0;
    state.counters["aboveFloorMB"] = static_cast<double>(peak.peakKilobytes - floor.peakKilobytes) / 1024.0;
}

}  // namespace

BENCHMARK(BM_CommandPeakMemory)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"unknownFields", "json"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
