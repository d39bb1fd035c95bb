// The tables of this file are laid out by hand, one row per case.
// clang-format off
// The whole check of a declaration through the built module, as the host
// runs it (read, then the processing-step tree with the validation), against
// a bare SAX parse of the same bytes with Xerces-C under the readers' parser
// settings. Two declarations are generated: a typical one of a small
// business and one of a partnership with 500 participants.
//
// Counters: "inputBytes"; "peakBytes", the most heap memory in use during one
// run above what was in use before it (every allocation of the process is
// counted, the module's and the parser's included), and "peakPerInputByte";
// "readStatus" and "processStatus", the module's codes, which show how far
// the check got.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"

// ---- Heap accounting: live bytes and their peak since the last reset.

namespace {
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* track(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t now = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void untrack(void* p) noexcept {
    if (p == nullptr) return;
    g_live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return track(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return track(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { untrack(p); }
void operator delete[](void* p) noexcept { untrack(p); }
void operator delete(void* p, std::size_t) noexcept { untrack(p); }
void operator delete[](void* p, std::size_t) noexcept { untrack(p); }

namespace {

// Starts a measurement of the peak; the result is the peak above the start.
class PeakMeter {
public:
    PeakMeter() : base_(g_live.load()) { g_peak.store(base_); }
    std::size_t peakAbove() const { return g_peak.load() - std::min(base_, g_peak.load()); }

private:
    std::size_t base_;
};

// ---- The declarations.

std::string feld(const std::string& nr, const std::string& wert, int index = 1) {
    return "<Feld nr=\"" + nr + "\" index=\"" + std::to_string(index) + "\" lfdNr=\"1\" wert=\"" + wert + "\"/>\n";
}

std::string declaration(int participants) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Kavrel xmlns="http://www.ravo.invalid/kavrelxml/schema/v11">
<TransferHeader version="11"><Verfahren>KavrelErklaerung</Verfahren><DatenArt>EUER</DatenArt><Vorgang>send-NoSig</Vorgang></TransferHeader>
<DatenTeil><Nutzdatenblock>
<NutzdatenHeader version="11"><NutzdatenTicket>BENCH-1</NutzdatenTicket><Empfaenger id="F">9198</Empfaenger>
<Hersteller><ProduktName>Bench</ProduktName><ProduktVersion>1.0</ProduktVersion></Hersteller></NutzdatenHeader>
<Nutzdaten><Jahressteuererklaerung version="2">
<Vorsatz unterfallart="77" ordNrArt="S" vorgang="01"><StNr>9198012345675</StNr><Zeitraum>2016</Zeitraum>
<Erstelldatum>20170315</Erstelldatum><Erstellzeit>093000</Erstellzeit><AbsName>Jonas Kramer</AbsName>
<AbsStr>Marktplatz 4</AbsStr><AbsPlz>91522</AbsPlz><AbsOrt>Ansbach</AbsOrt><Copyright>(C) Bench</Copyright>
<Rueckuebermittlung bescheid="nein"/></Vorsatz>
)";
    const char* const main[][2] = {
        {"6000016", "Kramer"}, {"6000011", "Jonas"}, {"6000017", "Einzelhandel mit Schreibwaren"},
        {"6000022", "Marktplatz"}, {"6000023", "4"}, {"6000024", "91522"}, {"6000025", "Ansbach"},
        {"6000026", "9198012345675"}, {"6000602", participants ? "27" : "12"}, {"6000603", "2"},
        {"6000604", "1"}, {"6000019", "2"}, {"6000401", "48600,00"}, {"6000601", "9234,00"},
        {"6001201", "57834,00"}, {"6001401", "21450,00"}, {"6002201", "6000,00"}, {"6002701", "4075,50"},
        {"6003702", "5158,50"}, {"6005301", "36684,00"}, {"6005501", "57834,00"}, {"6005601", "36684,00"},
        {"6006401", "21150,00"}, {"6006801", "21150,00"}, {"6008503", "21150,00"},
    };
    for (const auto& f : main) xml += feld(f[0], f[1]);
    for (int usb = 1; usb <= participants; ++usb) {
        const std::string n = std::to_string(usb);
        xml += "<Usb nr=\"" + n + "\">\n";
        const std::string fields[][2] = {
            {"6300001", "Beteiligte " + n}, {"6300002", "9198015678918"}, {"6300003", "9198"},
            {"6300005", "2"}, {"6300601", "6000,00"}, {"6301201", "6000,00"}, {"6302201", "1200,00"},
            {"6305301", "1200,00"}, {"6305501", "6000,00"}, {"6305601", "1200,00"}, {"6306401", "4800,00"},
            {"6306801", "4800,00"}, {"6308503", "4800,00"}, {"6600001", "Beteiligte " + n},
            {"6600002", "9198015678918"}, {"6600003", "9198"}, {"6607051", "Mehrwert Lagerhalle"},
            {"6607052", "9000,00"}, {"6607053", "8400,00"}, {"6607054", "-600,00"},
        };
        for (const auto& f : fields) xml += feld(f[0], f[1]);
        xml += "</Usb>\n";
    }
    return xml + "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavrel>\n";
}

const std::string& declarationFor(int participants) {
    static const std::string typical = declaration(0);
    static const std::string large = declaration(500);
    return participants == 0 ? typical : large;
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

void BM_BareSaxParse(benchmark::State& state) {
    xercesc::XMLPlatformUtils::Initialize();
    const std::string& xml = declarationFor(static_cast<int>(state.range(0)));
    std::size_t peak = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        {
            std::unique_ptr<xercesc::SAX2XMLReader> reader(
                xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
            reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
            reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
            reader->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
            reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
            CountingHandler handler;
            reader->setContentHandler(&handler);
            reader->setErrorHandler(&handler);
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(),
                                              "EDS (in memory)", false);
            reader->parse(source);
            benchmark::DoNotOptimize(handler.elements);
        }
        peak = std::max(peak, meter.peakAbove());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    state.counters["inputBytes"] = static_cast<double>(xml.size());
    state.counters["peakBytes"] = static_cast<double>(peak);
    state.counters["peakPerInputByte"] = static_cast<double>(peak) / static_cast<double>(xml.size());
}
BENCHMARK(BM_BareSaxParse)->Arg(0)->Arg(500)->ArgName("participants")->Unit(benchmark::kMicrosecond);

// ---- The whole check through the module.

ravo::host::LoadedModule& module() {
    static ravo::host::LoadedModule loaded(RAVO_MODULE_PATH, ravo::host::Residence::KeepUntilExit);
    static const bool initialised = [] {
        ravo::host::Registry registry;
        return loaded.initialize(registry);
    }();
    (void)initialised;
    return loaded;
}

// What the whole check is made of: reading alone (readOnly), or reading and
// the processing-step tree.
void runCheck(benchmark::State& state, bool readOnly) {
    const auto getter = reinterpret_cast<ravo::plugin2::iface::DataProcessingServiceGetter>(
        module().symbol("ravo_plugin_get_dataprocessing_service_euer"));
    if (getter == nullptr) {
        state.SkipWithError("the module exports no data-processing service");
        return;
    }
    std::unique_ptr<ravo::plugin2::iface::IKavrelDataProcessingService> service(
        getter(new ravo::host::HostContext("bench")));
    // Only errors are logged: the host keeps every line it is given.
    ravo::host::hostLogger().setMinimumLevel(4);
    const std::string& xml = declarationFor(static_cast<int>(state.range(0)));
    std::uint32_t readStatus = 0, processStatus = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        {
            ravo::host::Request request(xml);
            ravo::host::ErrorCollector collector;
            ravo::host::TaxNumberService taxNumbers;
            readStatus = service->readEds(request);
            processStatus = readStatus == 0 && !readOnly ? service->process(request, &taxNumbers, collector) : 0;
            benchmark::DoNotOptimize(collector.findings.size());
        }
        peak = std::max(peak, meter.peakAbove());
        state.PauseTiming();
        ravo::host::hostLogger().clear();
        ravo::host::clearRecordedCalls();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    state.counters["inputBytes"] = static_cast<double>(xml.size());
    state.counters["peakBytes"] = static_cast<double>(peak);
    state.counters["peakPerInputByte"] = static_cast<double>(peak) / static_cast<double>(xml.size());
    state.counters["readStatus"] = readStatus;
    state.counters["processStatus"] = processStatus;
}
void BM_WholeCheck(benchmark::State& state) { runCheck(state, false); }
void BM_ReadOnly(benchmark::State& state) { runCheck(state, true); }
BENCHMARK(BM_WholeCheck)->Arg(0)->Arg(500)->ArgName("participants")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadOnly)->Arg(0)->Arg(500)->ArgName("participants")->Unit(benchmark::kMicrosecond);

}  // namespace
