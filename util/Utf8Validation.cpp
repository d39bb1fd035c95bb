#include "util/Utf8Validation.h"

#include <cstdint>
#include <cstring>

namespace ravo::util {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the sequence at `pos`; false when it is ill-formed. On success
// `length` is its byte count and `codePoint` its value.
bool decode(std::string_view text, std::size_t pos, std::uint32_t& codePoint, std::size_t& length) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = at(pos);
    if (b < 0x80) {
        codePoint = b;
        length = 1;
        return true;
    }
    std::uint32_t minimum = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        codePoint = b & 0x1F;
        minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        codePoint = b & 0x0F;
        minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        codePoint = b & 0x07;
        minimum = 0x10000;
    } else {
        return false;  // a continuation byte, an overlong two-byte lead, or beyond U+10FFFF
    }
    if (text.size() - pos < length) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = at(pos + i);
        if (!isContinuation(c)) {
            return false;
        }
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= minimum && codePoint <= 0x10FFFF && !surrogate;
}

bool isXmlCharacter(std::uint32_t c) {
    if (c < 0x20) {
        return c == 0x09 || c == 0x0A || c == 0x0D;
    }
    return c != 0xFFFE && c != 0xFFFF;
}

// The first offset where a sequence is ill-formed or its code point is not
// accepted. With anyAscii every ASCII byte is accepted, and runs of them are
// passed eight bytes at a time.
template <bool anyAscii, typename Accept>
std::size_t findFirst(std::string_view text, Accept accept) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::size_t size = text.size();
    for (std::size_t pos = 0; pos < size;) {
        if constexpr (anyAscii) {
            std::uint64_t word = 0;
            while (pos + sizeof word <= size) {
                std::memcpy(&word, text.data() + pos, sizeof word);
                if ((word & kHighBits) != 0) {
                    break;
                }
                pos += sizeof word;
            }
            if (pos == size) {
                break;
            }
        }
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            if (!accept(b)) {
                return pos;
            }
            ++pos;
            continue;
        }
        std::uint32_t codePoint = 0;
        std::size_t length = 0;
        if (!decode(text, pos, codePoint, length) || !accept(codePoint)) {
            return pos;
        }
        pos += length;
    }
    return kWellFormed;
}

}  // namespace

std::size_t findIllFormedUtf8(std::string_view text) {
    return findFirst<true>(text, [](std::uint32_t) { return true; });
}

std::size_t findNonXmlCharacter(std::string_view text) { return findFirst<false>(text, isXmlCharacter); }

}  // namespace ravo::util
