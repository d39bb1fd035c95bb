#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "io/ErklaerungssteuerReader.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/host/StandInHost.h"
#include "testing/FakeMetadata.h"

// Reading declarations, and refusing the hostile ones, in the full form;
// without a logger, so that only the reader is measured.

namespace {

class Metadata : public meta_test::FakeDatenart {
public:
    Metadata() { addFeld("6000026", "/EUER/AnlEÜR801/6000026"); }
};

std::uint32_t read(const std::string& xml) {
    static const Metadata meta;
    ravo::host::setLoggerAvailable(false);
    ravo::zal2::ZALErklDaten block;
    ravo::zal2::ErklaerungssteuerReader reader(nullptr);
    const std::uint32_t code = reader.readErklXmlDaten(block, 0, xml, &meta);
    meta.asked.clear();
    meta.askedKeys.clear();
    return code;
}

std::string declaration(const std::string& inner) {
    return "<DatenTeil><Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>T1</NutzdatenTicket>"
           "</NutzdatenHeader><Nutzdaten><Jahressteuererklaerung><Vorsatz/>" +
           inner + "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>";
}

// A benchmark whose reading does not end as the case must (read, or refused)
// measured something else: reported as its error.
void expectRead(benchmark::State& state, const std::string& xml, bool refused) {
    const std::uint32_t code = read(xml);
    if ((code != 0) != refused) {
        state.SkipWithError(
            ("reading answered status " + std::to_string(code) + (refused ? ", not a refusal" : ", not 0")).c_str());
    }
}

}  // namespace

// A declaration of the given number of fields.
static void BM_ReadFields(benchmark::State& state) {
    std::string felder;
    for (std::int64_t i = 1; i <= state.range(0); ++i) {
        felder += "<Feld nr=\"6000026\" index=\"" + std::to_string(i) + "\" lfdNr=\"1\" wert=\"1200,50\"/>";
    }
    const std::string xml = declaration(felder);
    for (auto _ : state) benchmark::DoNotOptimize(read(xml));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
    expectRead(state, xml, false);
}
BENCHMARK(BM_ReadFields)->Arg(100)->Arg(10000);

// Nesting far beyond the limit is refused at the limit, however deep it goes.
static void BM_RefuseDeepNesting(benchmark::State& state) {
    std::string xml;
    for (std::int64_t i = 0; i < state.range(0); ++i) xml += "<a>";
    for (auto _ : state) benchmark::DoNotOptimize(read(xml));
    expectRead(state, xml, true);
}
BENCHMARK(BM_RefuseDeepNesting)->Arg(1000)->Arg(200000);

// One element with many unknown attributes: the warnings beyond the bound
// are only counted.
static void BM_ManyUnknownAttributes(benchmark::State& state) {
    std::string attributes;
    for (std::int64_t i = 0; i < state.range(0); ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    const std::string xml = "<Nutzdatenblock" + attributes + "/>";
    for (auto _ : state) benchmark::DoNotOptimize(read(xml));
}
BENCHMARK(BM_ManyUnknownAttributes)->Arg(100)->Arg(10000);
