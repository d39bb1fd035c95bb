// The print of a declaration through the built module, as the host runs it:
// read, process (the whole check), then print the PDF through the stand-in
// host's print engine. Declarations of a partnership with 1, 100, 500 and
// 1000 participants, each with the special business income and expenses of
// the annex SE and an itemised list of three rows in the annex ER (99 rows
// for the shape whose cost used to grow with the square of the data).
//
// BM_Print measures the print step alone (the declaration read and processed
// once before the loop; every iteration prints it anew) and counts pages per
// second; BM_PrintTallValue does the same for one value of up to a million
// characters, taller than a page; BM_CheckThenPrint measures reading, processing and printing, and
// BM_Check reading and processing, so the two give the print's share of the
// whole. Counters: "pages" of one print and "pagesPerSecond", "printStatus".

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "CheckDeclarations.h"
#include "ravo/host/HeapRetention.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace {

using check_bench::feld;

std::string declaration(int participants, int rows = 3) {
    std::string xml = check_bench::head();
    const char* const main[][2] = {
        {"6000016", "Kramer und Partner GbR"},
        {"6000017", "Einzelhandel mit Schreibwaren"},
        {"6000023", "Marktplatz 4"},
        {"6000024", "91522"},
        {"6000025", "Ansbach"},
        {"6000602", "27"},
        {"6000603", "2"},
        {"6000604", "1"},
        {"6000019", "2"},
        {"6000401", "48600,00"},
        {"6000601", "9234,00"},
        {"6001201", "57834,00"},
        {"6001401", "21450,00"},
        {"6002201", "6000,00"},
        {"6002701", "4075,50"},
        {"6003702", "5158,50"},
        {"6005301", "36684,00"},
        {"6005501", "57834,00"},
        {"6005601", "36684,00"},
        {"6006401", "21150,00"},
        {"6006801", "21150,00"},
        {"6008503", "21150,00"},
    };
    for (const auto& f : main) xml += feld(f[0], f[1]);
    for (int usb = 1; usb <= participants; ++usb) {
        const std::string n = std::to_string(usb);
        xml += "<Usb nr=\"" + n + "\">\n";
        const std::string fields[][2] = {
            {"6300001", "Beteiligte " + n},
            {"6300002", "9198015678918"},
            {"6300003", "9198"},
            {"6300005", "2"},
            {"6300601", "6000,00"},
            {"6301201", "6000,00"},
            {"6302201", "1200,00"},
            {"6305301", "1200,00"},
            {"6305501", "6000,00"},
            {"6305601", "1200,00"},
            {"6306401", "4800,00"},
            {"6306801", "4800,00"},
            {"6308503", "4800,00"},
            {"6600001", "Beteiligte " + n},
            {"6600002", "9198015678918"},
            {"6600003", "9198"},
            {"6607053", "25200,00"},
            {"6607054", "-600,00"},
        };
        for (const auto& f : fields) xml += feld(f[0], f[1]);
        for (int row = 1; row <= rows; ++row) {
            xml += feld("6607051", "Mehrwert Lagerhalle " + std::to_string(row), row);
            xml += feld("6607052", "8400,00", row);
        }
        xml += "</Usb>\n";
    }
    return xml + check_bench::tail();
}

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

// The module's data-processing service, or null.
std::unique_ptr<ravo::plugin2::iface::IKavrelDataProcessingService> service() {
    ravo::host::LoadedModule* loaded = module();
    if (loaded == nullptr) return nullptr;
    const auto getter = reinterpret_cast<ravo::plugin2::iface::DataProcessingServiceGetter>(
        loaded->symbol("ravo_plugin_get_dataprocessing_service_euer"));
    if (getter == nullptr) return nullptr;
    // The host as the command runs it without --log: it logs and keeps only
    // the errors and records none of its calls.
    ravo::host::hostLogger().setMinimumLevel(4);
    ravo::host::hostLogger().setKeptLevel(4);
    ravo::host::setRecordCalls(false);
    return std::unique_ptr<ravo::plugin2::iface::IKavrelDataProcessingService>(
        getter(new ravo::host::HostContext("bench")));
}

// The PDF goes to a file of its own in the temporary directory.
std::string pdfPath() {
    static const std::string path = "/tmp/ravo_print_bench_" + std::to_string(::getpid()) + ".pdf";
    ravo::host::HostProfile profile = ravo::host::activeProfile();
    profile.flags["printWanted"] = true;
    profile.texts["pdfTarget"] = path;
    ravo::host::setActiveProfile(profile);
    return path;
}

int pagesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string pdf = buffer.str();
    int pages = 0;
    for (auto at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

void clearHost(benchmark::State& state) {
    state.PauseTiming();
    ravo::host::hostLogger().clear();
    ravo::host::clearRecordedCalls();
    state.ResumeTiming();
}

// A step that answers another status than 0 is an error of the benchmark,
// not a measurement; true when it did.
bool failed(benchmark::State& state, const char* step, std::uint32_t status) {
    if (status == 0) return false;
    state.SkipWithError((std::string(step) + " answered status " + std::to_string(status)).c_str());
    return true;
}

// A print is measured only when it wrote pages.
int printedPages(benchmark::State& state, const std::string& pdf) {
    const int pages = pagesOf(pdf);
    if (pages == 0 && !state.error_occurred()) state.SkipWithError("the print wrote no page");
    return pages;
}

// Reading and processing (check), optionally followed by the print.
void runWhole(benchmark::State& state, bool print) {
    const auto dps = service();
    if (!dps) {
        state.SkipWithError("the module does not initialise or exports no data-processing service");
        return;
    }
    const std::string xml = declaration(static_cast<int>(state.range(0)));
    const std::string pdf = pdfPath();
    std::uint32_t printStatus = 0;
    for (auto _ : state) {
        ravo::host::Request request(xml);
        ravo::host::ErrorCollector collector;
        ravo::host::TaxNumberService taxNumbers;
        if (failed(state, "reading", dps->readEds(request))) break;
        static_cast<void>(dps->process(request, &taxNumbers, collector));
        if (print) {
            ravo::host::TaxNumberConverter converter(taxNumbers);
            ravo::print2::HaruPdfCreator creator;
            printStatus = dps->print(request, &converter, &creator);
            if (failed(state, "the print", printStatus)) break;
        }
        clearHost(state);
    }
    state.counters["printStatus"] = printStatus;
    if (print) state.counters["pages"] = printedPages(state, pdf);
    std::remove(pdf.c_str());
}

void BM_Check(benchmark::State& state) { runWhole(state, false); }
void BM_CheckThenPrint(benchmark::State& state) { runWhole(state, true); }

// The print step alone, of a declaration read and processed once.
void printEach(benchmark::State& state, const std::string& xml) {
    const auto dps = service();
    if (!dps) {
        state.SkipWithError("the module does not initialise or exports no data-processing service");
        return;
    }
    const std::string pdf = pdfPath();
    ravo::host::Request request(xml);
    ravo::host::ErrorCollector collector;
    ravo::host::TaxNumberService taxNumbers;
    if (dps->readEds(request) != 0) {
        state.SkipWithError("the declaration does not read");
        return;
    }
    static_cast<void>(dps->process(request, &taxNumbers, collector));
    std::uint32_t printStatus = 0;
    for (auto _ : state) {
        ravo::host::TaxNumberConverter converter(taxNumbers);
        ravo::print2::HaruPdfCreator creator;
        printStatus = dps->print(request, &converter, &creator);
        if (failed(state, "the print", printStatus)) break;
        clearHost(state);
    }
    const int pages = printedPages(state, pdf);
    state.counters["printStatus"] = printStatus;
    state.counters["pages"] = pages;
    state.counters["pagesPerSecond"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(pdf.c_str());
}

void BM_Print(benchmark::State& state) {
    printEach(state, declaration(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// One participant whose business type is a text of N characters, far beyond the field's length: the
// check reports it, and the print sets it over as many pages as it takes, at the same pages a second
// however long it is.
void BM_PrintTallValue(benchmark::State& state) {
    std::string xml = declaration(1);
    const std::string type = "Einzelhandel mit Schreibwaren";
    xml.replace(xml.find(type), type.size(), std::string(static_cast<std::size_t>(state.range(0)), 'x'));
    printEach(state, xml);
}

BENCHMARK(BM_Print)
    ->ArgsProduct({{1, 100, 500, 1000}, {3}})
    ->Args({100, 99})
    ->ArgNames({"participants", "rows"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTallValue)->Arg(100000)->Arg(1000000)->ArgName("characters")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Arg(500)->ArgName("participants")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckThenPrint)->Arg(500)->ArgName("participants")->Unit(benchmark::kMillisecond);

}  // namespace
