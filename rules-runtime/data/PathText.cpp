/*
 * Cuts and compares slash-separated paths and takes substrings of UTF-8 text by code point. Depth
 * counts from 0 at the first component, so pathDepth and pathPrefix agree: "/a/b" has depth 1, and
 * its prefix of depth 1 is the whole path. The substring function decodes each code point and
 * encodes it again through appendCodePoint.
 */
#include "rules-runtime/data/PathText.h"

#include "rules-runtime/meta/CodePoints.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
}

// A text without a slash gives -1.
std::int32_t pathDepth(const std::string& path) { return static_cast<std::int32_t>(countSlashes(path)) - 1; }

std::size_t countSlashes(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '/'));
}

std::string pathPrefix(const std::string& path, std::uint64_t depth) {
    if (path.size() < 2) return path;
    // The search starts behind the leading slash. For "/a/b/c" and depth 1 it finds index 2, then
    // 4, and returns "/a/b"; a depth beyond the last component returns the whole path.
    std::size_t slash = path.find('/', 1);
    for (std::uint64_t step = 0; slash != std::string::npos && step < depth; ++step) {
        slash = path.find('/', slash + 1);
    }
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string firstPathComponent(const std::string& path) {
    if (path.empty()) throw std::out_of_range("firstPathComponent: leerer Pfad");
    const std::size_t slash = path.size() > 1 ? path.find('/', 1) : std::string::npos;
    return slash == std::string::npos ? path.substr(1) : path.substr(1, slash - 1);
}

std::string prependSlash(std::string text) { return "/" + std::move(text); }

bool isUnderPath(const std::string& prefix, const std::string& path) {
    if (!prefix.empty() && prefix.back() == '/') return path.compare(0, prefix.size(), prefix) == 0;
    // The slash after the prefix keeps "/a" from covering "/ab"; "/a" is not under itself either,
    // whereas a prefix ending in a slash covers an equal path.
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

std::string substringByCodePoints(const std::string& text, std::uint64_t start, std::uint64_t count) {
    // Caps the end at the maximum, since start + count could wrap round.
    const std::uint64_t end = count > std::numeric_limits<std::uint64_t>::max() - start
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : start + count;
    std::string result;
    std::size_t pos = 0;
    for (std::uint64_t position = 0; pos < text.size() && position < end; ++position) {
        const DecodedCodePoint decoded = decodeNextCodePoint(text, pos);
        // A malformed sequence ends the result with U+FFFD, even when it lies before start.
        if (!decoded.wellFormed) {
            appendCodePoint(result, kReplacementCharacter);
            break;
        }
        if (position >= start) appendCodePoint(result, decoded.codePoint);
    }
    return result;
}

void appendCodePoint(std::string& out, std::uint32_t codePoint) {
    // Surrogates and values above U+10FFFF have no valid UTF-8 form.
    if (codePoint > 0x10FFFFu || (codePoint >= 0xD800u && codePoint <= 0xDFFFu)) codePoint = kReplacementCharacter;
    if (codePoint < 0x80u) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800u) {
        // U+00FC gives 0xC3 from its upper bits, then 0xBC from the lower six.
        out += static_cast<char>(0xC0u | (codePoint >> 6));
        out += static_cast<char>(0x80u | (codePoint & 0x3Fu));
    } else if (codePoint < 0x10000u) {
        out += static_cast<char>(0xE0u | (codePoint >> 12));
        out += static_cast<char>(0x80u | ((codePoint >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (codePoint & 0x3Fu));
    } else {
        out += static_cast<char>(0xF0u | (codePoint >> 18));
        out += static_cast<char>(0x80u | ((codePoint >> 12) & 0x3Fu));
        out += static_cast<char>(0x80u | ((codePoint >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (codePoint & 0x3Fu));
    }
}

}  // namespace kavrelrules_54_0
