// Fuzzing target of one form of the declaration reader (RAVO_FUZZ_FORM 0:
// full form, 1: reduced form). Whatever the input, the reader returns one of
// its codes without crashing, hanging or exhausting memory; the span it
// hands to the host lies inside the input; a successful read hands over a
// list of one block; and the log stays bounded however many warnings the
// input provokes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "io/ErklaerungssteuerReader.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "testing/FakeMetadata.h"
#include "util/StatusCodes.h"

#ifndef RAVO_FUZZ_FORM
#error "RAVO_FUZZ_FORM must be 0 (full form) or 1 (reduced form)"
#endif

namespace {

// A few fields of the data type, one of them without a path name.
class Metadata : public meta_test::FakeDatenart {
public:
    Metadata() {
        addFeld("6000021", "/EUER/Signatur/6000021");
        addFeld("6000026", "/EUER/AnlEÜR801/6000026");
        addFeld("6000027", "/EUER/AnlEÜR801/6000027");
        addFeld("0100070", "/ESt1A/Allgemeine_Angaben/0100070");
        addFeld("0100099", meta_test::pfadFeld(boost::any()));
    }
};

// Far above what the bounded warnings and the trace lines of one read give.
constexpr std::size_t kMaxLogLines = 5000;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool isReaderCode(std::uint32_t code) {
    using namespace ravo::util::status;
    return code == RAVO_OK || code == RAVO_IO_PARSE_FEHLER || code == RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE ||
           code == RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE;
}

// What the stand-in host and the fake metadata record of one run, cleared at
// its end: a run then frees all it allocates, which keeps the fuzzer's leak
// check from scanning after every run.
void forgetTheRun(const Metadata& meta) {
    ravo::host::hostLogger().clear();
    ravo::host::clearRecordedCalls();
    meta.asked.clear();
    meta.asked.shrink_to_fit();
    meta.askedKeys.clear();
    meta.askedKeys.shrink_to_fit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Metadata meta;

    ravo::host::Request request(std::string(reinterpret_cast<const char*>(data), size));
    ravo::zal2::ErklaerungssteuerReader reader(nullptr);
    const std::uint32_t code = RAVO_FUZZ_FORM == 0 ? reader.readEds(request, &meta) : reader.readNds(request, &meta);

    if (!isReaderCode(code)) fail("a code the reader does not give");
    if (reader.getDataPartStart() > size || reader.getDataPartEnd() > size) fail("recorded offsets behind the input");
    if (code == 0) {
        if (!request.dataPartSpan.has_value()) fail("no span after a successful read");
        const auto [start, length] = *request.dataPartSpan;
        if (start < 0 || length < 0 || static_cast<std::uint64_t>(start + length) > size) {
            fail("span handed to the host leaves the input");
        }
        const auto* liste = dynamic_cast<const ravo::zal2::ZALNutzdatenListe*>(request.nutzdaten.get());
        if (liste == nullptr || liste->size() != 1) fail("no list of one block after a successful read");
    } else if (request.nutzdaten != nullptr || request.dataPartSpan.has_value()) {
        fail("a refused input handed something to the host");
    }
    if (ravo::host::hostLogger().lines().size() > kMaxLogLines) fail("log volume not bounded");
    forgetTheRun(meta);
    return 0;
}
