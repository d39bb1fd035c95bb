// Fuzzing target of the transcoder. The input is taken twice: as UTF-8 text
// and as UTF-16 units. Conversions either refuse exactly the ill-formed
// input (ill-formed UTF-8, unpaired surrogates) or give a well-formed result
// that converts back to the input unchanged; nothing is dropped silently.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "util/Transcode.h"
#include "util/Utf8Validation.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::size_t wideLength(const XMLCh* text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

bool hasUnpairedSurrogate(const std::u16string& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            return true;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) return true;
    }
    return false;
}

void fromUtf8(const std::string& text, const ravo::util::TranscoderHandle& utf8) {
    const bool wellFormed = ravo::util::findIllFormedUtf8(text) == ravo::util::kWellFormed;
    ravo::util::WideText units;
    try {
        units = ravo::util::transcodeFromUtf8(text, utf8);
    } catch (const std::runtime_error&) {
        if (wellFormed) fail("well-formed UTF-8 refused");
        return;
    }
    if (!wellFormed) fail("ill-formed UTF-8 converted");
    // The units end at the first zero, as the text does for the comparison.
    const std::string expected = text.substr(0, text.find('\0'));
    const std::string back = ravo::util::transcodeToUtf8(units.get(), wideLength(units.get()), utf8, 1);
    if (back != expected) fail("UTF-8 text changed on its way through UTF-16");
}

void toUtf8(const std::u16string& units, const ravo::util::TranscoderHandle& utf8) {
    const auto* text = reinterpret_cast<const XMLCh*>(units.data());
    // The modes that replace or give up never throw.
    ravo::util::transcodeToUtf8(text, units.size(), utf8, 0);
    ravo::util::transcodeToUtf8(text, units.size(), utf8, 2);
    std::string bytes;
    try {
        bytes = ravo::util::transcodeToUtf8(text, units.size(), utf8, 1);
    } catch (const std::runtime_error&) {
        if (!hasUnpairedSurrogate(units)) fail("well-formed UTF-16 refused");
        return;
    }
    if (hasUnpairedSurrogate(units.substr(0, units.find(u'\0')))) fail("unpaired surrogate converted");
    if (ravo::util::findIllFormedUtf8(bytes) != ravo::util::kWellFormed) fail("ill-formed UTF-8 written");
    const ravo::util::WideText back = ravo::util::transcodeFromUtf8(bytes, utf8);
    if (std::u16string(reinterpret_cast<const char16_t*>(back.get())) != units.substr(0, units.find(u'\0'))) {
        fail("UTF-16 text changed on its way through UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xercesc::XMLPlatformUtils::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ravo::util::TranscoderHandle utf8 = ravo::util::createTranscoder(0);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fromUtf8(text, utf8);
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    toUtf8(units, utf8);
    return 0;
}
