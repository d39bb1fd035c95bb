/*
 * Helpers for byte strings, treated as UTF-8 where whole characters matter: trimming, replacing,
 * comparing, splitting, joining, percent coding, printf-style formatting and a reversible
 * scrambling. No function keeps changing state between calls, so they can be used in any order.
 * The copying trim functions work on a copy through the in-place ones, and the splitting functions
 * define their own result for a delimiter that does not occur. scrambleText and unscrambleText
 * form a pair and must change together, as they share the masks and the half-byte format.
 */
#include "util/TextUtil.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <new>
#include <sstream>
#include <stdexcept>

#include "util/Utf8Internal.h"

namespace ravo::util {

// ---- Trimming ----

void trimLeftInPlace(std::string& text, const std::string& chars) {
    // One flag per byte value makes each test a single lookup. The casts to unsigned char matter
    // because a plain char may be negative for bytes above 127 and would index outside the table.
    std::array<bool, 256> marked{};
    for (const char c : chars) {
        marked[static_cast<unsigned char>(c)] = true;
    }
    std::size_t first = 0;
    while (first < text.size() && marked[static_cast<unsigned char>(text[first])]) {
        ++first;
    }
    text.erase(0, first);
}

void trimRightInPlace(std::string& text, const std::string& chars) {
    // An empty or undecodable set of blanks removes nothing.
    if (chars.empty() || !isValidUtf8(chars)) {
        return;
    }
    const std::ptrdiff_t p = findLastNotOf(text, chars, 0);
    // A negative position means that the text consists of blanks alone, or is empty, so nothing
    // remains.
    if (p < 0) {
        text.clear();
        return;
    }
    const auto at = static_cast<std::size_t>(p);
    // The position is that of the last character to keep. Its full length is added so that a
    // character of several bytes is not cut after its first byte.
    text.erase(at + detail::readChar(text, at).length);
}

void trimInPlace(std::string& text, const std::string& chars) {
    trimLeftInPlace(text, chars);
    trimRightInPlace(text, chars);
}

std::string trim(const std::string& text, const std::string& chars) {
    std::string copy = text;
    trimInPlace(copy, chars);
    return copy;
}

std::string trimLeftCopy(const std::string& text, const std::string& chars) {
    std::string copy = text;
    trimLeftInPlace(copy, chars);
    return copy;
}

std::string trimRightCopy(const std::string& text, const std::string& chars) {
    std::string copy = text;
    trimRightInPlace(copy, chars);
    return copy;
}

// ---- Replacing and removing ----

std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string result = text;
    // An empty search text is found at every position, so the loop below would never end.
    if (search.empty()) {
        return result;
    }
    std::size_t p = 0;
    while ((p = result.find(search, p)) != std::string::npos) {
        result.replace(p, search.size(), replacement);
        // Continues behind the inserted text, which is therefore not searched again. Replacing "a"
        // by "aa" would otherwise run forever.
        p += replacement.size();
    }
    return result;
}

std::string removeAll(const std::string& text, const std::string& search) {
    std::string result = text;
    if (search.empty()) {
        return result;
    }
    std::size_t p = 0;
    // Searches from the start each time, so matches that arise only through a removal go too:
    // taking "ab" out of "aabb" leaves "ab" first and then nothing.
    while ((p = result.find(search)) != std::string::npos) {
        result.erase(p, search.size());
    }
    return result;
}

std::string removeCodePoint(const std::string& text, CodePoint codePoint) { return removeAll(text, utf8(codePoint)); }

// ---- Tests ----

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(const std::string& text, const std::string& search) { return text.find(search) != std::string::npos; }

bool endsWithOccurrence(const std::string& text, const std::string& suffix) {
    // A text equal to the suffix gives false here, unlike in endsWith; something must precede the
    // suffix.
    if (text.size() <= suffix.size()) {
        return false;
    }
    if (suffix.empty()) {
        return true;  // the empty text ends every text
    }
    std::size_t last = std::string::npos;
    std::size_t p = 0;
    while ((p = text.find(suffix, p)) != std::string::npos) {
        last = p;
        // Occurrences are counted from the left without overlap, and the last one must reach the
        // end. For "aaa" and "aa" the only match is at 0 and ends at 2, not 3, so the result is
        // false.
        p += suffix.size();
    }
    return last != std::string::npos && last + suffix.size() == text.size();
}

int compareIgnoreCase(const std::string& a, const std::string& b) {
    const int result = toLowerCase(a).compare(toLowerCase(b));
    // Reduces the result of compare, of which only the sign is defined, to -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool hasByteOrderMark(const char* text) {
    if (text == nullptr) {
        return false;
    }
    static const char* const marks[] = {
        "\xEF\xBB\xBF",     "\xFE\xFF",         "\xFF\xFE",         "\xF7\x64\x4C",     "\x2B\x2F\x76\x38",
        "\x2B\x2F\x76\x39", "\x2B\x2F\x76\x2B", "\x2B\x2F\x76\x2F", "\xDD\x73\x66\x73",
    };
    for (const char* mark : marks) {
        std::size_t i = 0;
        // Stops at the first difference, so a text shorter than the mark ends the loop at its
        // terminator and is not read beyond it. No mark contains a zero byte, which lets '\0'
        // signal a complete match.
        while (mark[i] != '\0' && text[i] == mark[i]) {
            ++i;
        }
        if (mark[i] == '\0') {
            return true;
        }
    }
    return false;
}

// ---- Pieces of a text ----

std::string withPrefix(const std::string& text, const std::string& prefix) {
    return startsWith(text, prefix) ? text : prefix + text;
}

std::string withSuffix(const std::string& text, const std::string& suffix) {
    return endsWith(text, suffix) ? text : text + suffix;
}

std::string textBefore(const std::string& text, const std::string& delimiter) {
    const std::size_t p = text.find(delimiter);
    return p == std::string::npos ? text : text.substr(0, p);
}

std::string textFrom(const std::string& text, const std::string& delimiter) {
    const std::size_t p = text.find(delimiter);
    // The delimiter stays in the result: "a=b" with "=" gives "=b".
    return p == std::string::npos ? text : text.substr(p);
}

std::string textBeforeLast(const std::string& text, const std::string& delimiter) {
    const std::size_t p = text.rfind(delimiter);
    return p == std::string::npos ? text : text.substr(0, p);
}

std::string textAfterLast(const std::string& text, const std::string& delimiter) {
    if (text.empty() || delimiter.empty()) {
        return text;
    }
    const std::size_t p = text.rfind(delimiter);
    return p == std::string::npos ? text : text.substr(p + delimiter.size());
}

void splitAtFirst(const std::string& delimiter, const std::string& text, std::string& before, std::string& after) {
    if (delimiter.empty()) {
        before.clear();
        after = text;
        return;
    }
    const std::size_t p = text.find(delimiter);
    if (p == std::string::npos) {
        before = text;
        after.clear();
        return;
    }
    // Both parts are taken from the text before the first output is overwritten last, so here the
    // caller may pass the same string as text and as either output.
    std::string first = text.substr(0, p);
    after = text.substr(p + delimiter.size());
    before = std::move(first);
}

std::string takeToken(std::string& text, const std::string& delimiter) {
    const std::size_t p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    if (p == std::string::npos) {
        std::string whole = std::move(text);
        // A moved-from string has an unspecified value; clearing it tells the caller reliably that
        // no text is left.
        text.clear();
        return whole;
    }
    std::string token = text.substr(0, p);
    text.erase(0, p + detail::readChar(delimiter, 0).length);
    return token;
}

// ---- Joining ----

std::string joinAlternatives(const std::vector<std::string>& list) {
    if (list.empty()) {
        return "{ leer! }";
    }
    std::string result = list[0];
    // Handles the elements between the first and the last, giving "a, b oder c" for three. Writing
    // i + 1 < size avoids a subtraction on an unsigned size.
    for (std::size_t i = 1; i + 1 < list.size(); ++i) {
        result += ", ";
        result += list[i];
    }
    if (list.size() > 1) {
        result += " oder ";
        result += list.back();
    }
    return result;
}

std::string joinWithSeparator(const std::set<std::string>& set, const std::string& separator) {
    std::string result;
    for (const std::string& element : set) {
        result += element;
        // The separator also follows the last element: "a" and "b" with ";" give "a;b;". The set
        // supplies the elements sorted.
        result += separator;
    }
    return result;
}

// ---- URL coding ----

std::string urlEncode(const std::string& text) {
    static const std::string reserved = "$&+,/:;=?@ #%";
    std::ostringstream out;
    for (const char c : text) {
        // As signed char, bytes from 0x80 up are negative and so are escaped like control
        // characters; a two-byte UTF-8 character such as C3 A4 becomes "%C3%A4".
        if (static_cast<signed char>(c) > 31 && reserved.find(c) == std::string::npos) {
            out << c;
        } else {
            // The width applies to one output only and must be set for each byte. The cast through
            // unsigned char prevents sign extension, which would print FFFFFFC3 instead of C3.
            out << '%' << std::setw(2) << std::setfill('0') << std::uppercase << std::hex
                << static_cast<unsigned>(static_cast<unsigned char>(c));
        }
    }
    return out.str();
}

std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        // At the end of the text substr returns fewer than two digits. "%4" yields the byte 0x04,
        // while a lone "%" gives an empty string, for which stoi throws.
        const std::string digits = text.substr(i + 1, 2);
        int value = 0;
        try {
            value = std::stoi(digits, nullptr, 16);
        } catch (const std::invalid_argument&) {
            // Replaces the library's message, which differs between implementations, by a fixed
            // one.
            throw std::invalid_argument("invalid stoi argument");
        }
        out += static_cast<char>(value);
        // Advances by the digits actually taken, so a shortened escape at the end does not move
        // the index past the text.
        i += 1 + digits.size();
    }
    return out;
}

// ---- Other ----

std::string formatText(std::size_t maxLength, const char* format, ...) {
    if (format == nullptr) {
        return {};
    }
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // The first pass only measures. It uses up its argument list, so it works on a copy and leaves
    // args for the second pass.
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed <= 0) {
        va_end(args);
        return {};
    }
    const std::size_t length = std::min(static_cast<std::size_t>(needed), maxLength);
    // One more byte for the terminator that vsnprintf writes within its size limit; the final
    // resize removes it again. Longer output is cut to maxLength bytes.
    std::string result(length + 1, '\0');
    std::vsnprintf(result.data(), length + 1, format, args);
    va_end(args);
    result.resize(length);
    return result;
}

unsigned short* duplicateWideText(const unsigned short* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    // calloc zeroes the block, so the terminator is already in place after the copied units. The
    // caller owns the block and releases it with free.
    auto* copy = static_cast<unsigned short*>(std::calloc(length + 1, sizeof(unsigned short)));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    for (std::size_t i = 0; i < length; ++i) {
        copy[i] = text[i];
    }
    return copy;
}

namespace {

constexpr unsigned char kScrambleMaskA = 0x5A;
constexpr unsigned char kScrambleMaskB = 0xC3;
constexpr unsigned char kPartnerBitsA = 0x3C;
constexpr unsigned char kPartnerBitsB = 0xA5;

void writeHalves(std::string& out, std::size_t at, unsigned char c) {
    const unsigned char high = static_cast<unsigned char>(c >> 4);
    const unsigned char low = static_cast<unsigned char>(c & 0x0F);
    // Each output byte holds four data bits below and their complement above. The byte 0x1A
    // becomes E1 5A, and no output byte can be zero.
    out[2 * at] = static_cast<char>(high | ((~high & 0x0F) << 4));
    out[2 * at + 1] = static_cast<char>(low | ((~low & 0x0F) << 4));
}

unsigned char readHalves(const std::string& in, std::size_t at) {
    // The complement in the upper four bits is ignored; the data bits alone restore the byte.
    const auto high = static_cast<unsigned char>(in[2 * at]) & 0x0F;
    const auto low = static_cast<unsigned char>(in[2 * at + 1]) & 0x0F;
    return static_cast<unsigned char>((high << 4) | low);
}

}  // namespace

std::string scrambleText(const std::string& text) {
    const std::size_t n = text.size();
    const auto lengthByte = static_cast<unsigned char>(n & 0xFF);
    std::string out(2 * n, '\0');
    // j drops right after the comparison, so in the body it is the mirror position of i. With
    // three bytes the pairs are 0 and 2, then 1 with itself.
    for (std::size_t i = 0, j = n; i < j--; ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[j]);
        if (i == j) {
            // The middle byte of an odd length has no partner. For "A" the length is 1, and 41 ^
            // 01 ^ 5A gives 1A, written as E1 5A.
            writeHalves(out, i, static_cast<unsigned char>(a ^ lengthByte ^ kScrambleMaskA));
            break;
        }
        const auto a2 = static_cast<unsigned char>(a ^ (b & kPartnerBitsA) ^ lengthByte ^ kScrambleMaskA);
        // Uses the already changed a2, not a, because a2 is what the reverse direction has at hand
        // first.
        const auto b2 = static_cast<unsigned char>(b ^ (a2 & kPartnerBitsB) ^ lengthByte ^ kScrambleMaskB);
        writeHalves(out, i, a2);
        writeHalves(out, j, b2);
    }
    return out;
}

std::string unscrambleText(const std::string& text) {
    if (text.empty() || text.size() % 2 != 0) {
        return {};
    }
    // Half the size is the original byte count, which gives the same length byte as in
    // scrambleText.
    const std::size_t n = text.size() / 2;
    const auto lengthByte = static_cast<unsigned char>(n & 0xFF);
    std::string out(n, '\0');
    for (std::size_t i = 0, j = n; i < j--; ++i) {
        const unsigned char a2 = readHalves(text, i);
        if (i == j) {
            out[i] = static_cast<char>(a2 ^ lengthByte ^ kScrambleMaskA);
            break;
        }
        const unsigned char b2 = readHalves(text, j);
        // The order is the reverse of scrambling: b is recovered from a2 first, since a can only
        // be computed once the original b is known.
        const auto b = static_cast<unsigned char>(b2 ^ (a2 & kPartnerBitsB) ^ lengthByte ^ kScrambleMaskB);
        const auto a = static_cast<unsigned char>(a2 ^ (b & kPartnerBitsA) ^ lengthByte ^ kScrambleMaskA);
        out[i] = static_cast<char>(a);
        out[j] = static_cast<char>(b);
    }
    return out;
}

}  // namespace ravo::util
