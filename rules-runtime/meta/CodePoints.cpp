/*
 * Turns bytes into code points in layers: the lowest reads one sequence by its lead byte, the next
 * rejects overlong forms and surrogates, and the length function counts what the second accepts.
 * The position belongs to the caller and usually moves on even after a failure. A sequence cut off
 * by the end of the text leaves it where it was, so a loop has to stop on failure, or it would
 * read the same byte forever.
 */
#include "rules-runtime/meta/CodePoints.h"

#include <limits>

namespace kavrelrules_54_0 {

namespace {

int leadingOnes(unsigned char byte) {
    int n = 0;
    while (n < 8 && (byte & (0x80u >> n)) != 0) ++n;
    return n;
}

}  // namespace

Utf8Sequence decodeUtf8Sequence(const std::string& s, std::size_t& pos) {
    Utf8Sequence result;
    if (pos >= s.size()) {
        pos = std::numeric_limits<std::size_t>::max();
        return result;
    }
    const auto lead = static_cast<unsigned char>(s[pos]);
    const int n = leadingOnes(lead);
    if (s.size() - pos < static_cast<std::size_t>(n)) return result;
    if (n == 0) {
        ++pos;
        result.ok = true;
        result.byteCount = 1;
        result.codePoint = lead;
        result.continuationBytesValid = true;
        return result;
    }
    if (n == 1 || n > 4) {
        ++pos;
        return result;
    }
    // Indexed by n; entries 0 and 1 are unused because those cases have already returned.
    static constexpr unsigned char kLeadMask[] = {0, 0, 0x3F, 0x1F, 0x0F};
    std::uint32_t value = lead & kLeadMask[n];
    bool continuationsValid = true;
    for (int i = 1; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        continuationsValid = continuationsValid && (byte & 0xC0u) == 0x80u;
        // For the bytes C3 A9, the lead gives 3, shifted to 0xC0, and A9 adds 0x29, which makes
        // U+00E9.
        value = (value << 6) | (byte & 0x7Fu);
    }
    pos += static_cast<std::size_t>(n);
    result.ok = true;
    result.byteCount = static_cast<std::uint32_t>(n);
    result.codePoint = value;
    result.continuationBytesValid = continuationsValid;
    return result;
}

DecodedCodePoint decodeNextCodePoint(const std::string& s, std::size_t& pos) {
    const Utf8Sequence sequence = decodeUtf8Sequence(s, pos);
    DecodedCodePoint result;
    result.codePoint = sequence.codePoint;
    if (!sequence.ok) return result;
    const std::uint32_t cp = sequence.codePoint;
    // Each comparison adds 0 or 1. The bytes C0 AF decode to 0x2F, whose shortest form is one
    // byte, so the two-byte form is refused.
    const std::uint32_t shortest = 1u + (cp >= 0x80u) + (cp >= 0x800u) + (cp >= 0x10000u);
    result.ok = sequence.byteCount == shortest && !(cp >= 0xD800u && cp <= 0xDFFFu);
    result.wellFormed = result.ok && sequence.continuationBytesValid && cp <= 0x10FFFFu;
    return result;
}

std::size_t codePointLength(const std::string& s) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (!decodeNextCodePoint(s, pos).ok) return s.size();
        ++count;
    }
    return count;
}

}  // namespace kavrelrules_54_0
