/*
 * Decodes UTF-8 into 16-bit code points and builds counting, cutting, searching, filtering and
 * case conversion on that. Most functions walk a text with detail::readChar, which returns a code
 * point, its byte length and whether decoding succeeded. What happens to an undecodable sequence
 * depends on the caller: cutting counts it as one character and keeps it, filters drop it, set
 * searches never match it, and the validity tests stop there. Case conversion and the table-based
 * permission tests get their data from characterInfo. Positions are byte offsets, with -1 for
 * none, and the only shared data is the constant character table.
 */
#include "util/Utf8.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "util/PermittedText.h"
#include "util/Utf8Internal.h"

namespace ravo::util {

namespace generated {
// The row order matters: characterInfo indexes the first kDirectRows rows by code point and runs a
// binary search over the others.
extern const CharacterInfo kCharacterTable[];
}  // namespace generated

namespace {

// Rows 0 to 511 are addressed directly, rows 512 to 919 are searched, and row 920 is the
// terminator. Both counts must change together with the table.
constexpr std::size_t kDirectRows = 512;
constexpr std::size_t kTableRows = 921;
// Case conversion leaves code points above this unchanged, and isPermittedText refuses them, both
// without a lookup. printCharacterTableIndex stops at the same value, written there as 8364.
constexpr CodePoint kHighestTableCodePoint = 0x20AC;

// The cast matters where char is signed: 0xC3 would otherwise be negative and fail the range
// comparisons.
unsigned char byteAt(const std::string& text, std::size_t pos) { return static_cast<unsigned char>(text[pos]); }

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the code point at `pos` judged by its lead byte, at most to the end.
std::size_t leadLength(const std::string& text, std::size_t pos) {
    // Continuation bytes are not checked here. The callers pass positions where a set search has
    // just matched, so a complete, decodable character stands there.
    const unsigned char b = byteAt(text, pos);
    std::size_t length = 1;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
    }
    return std::min(length, text.size() - pos);
}

// 0x00E4 becomes C3 A4 and 0x20AC becomes E2 82 AC. Three bytes are enough for every 16-bit value.
void appendUtf8(std::string& out, CodePoint cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code points of a set text; false when the set is not valid UTF-8.
bool decodeSet(const std::string& set, std::vector<CodePoint>& codePoints) {
    // On failure the list holds the code points in front of the bad sequence; the searches then
    // report -1 without using it.
    codePoints.clear();
    for (std::size_t pos = 0; pos < set.size();) {
        const detail::Utf8Char ch = detail::readChar(set, pos);
        if (!ch.decoded) {
            return false;
        }
        codePoints.push_back(ch.codePoint);
        pos += ch.length;
    }
    return true;
}

// The flag is tested first because an undecodable sequence carries only the placeholder
// kNoCharacter, which must not be compared with the set.
bool inSet(const std::vector<CodePoint>& set, const detail::Utf8Char& ch) {
    return ch.decoded && std::find(set.begin(), set.end(), ch.codePoint) != set.end();
}

// A start equal to the size is not inside. split and removeCodePoints rely on this to finish when
// a separator or removed character stood at the very end.
bool startInside(std::ptrdiff_t start, const std::string& text) {
    return start >= 0 && static_cast<std::size_t>(start) < text.size();
}

// Number of characters, an undecodable sequence counting as one; cutting
// works on these, so that it never splits such a sequence.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        pos += detail::readChar(text, pos).length;
    }
    return count;
}

// Byte offset behind the first `n` characters.
std::size_t offsetAfter(const std::string& text, std::size_t n) {
    // Stops at the end of the text, so an `n` above the character count gives text.size().
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i) {
        pos += detail::readChar(text, pos).length;
    }
    return pos;
}

// The characters of text[from, to) re-encoded (undecodable bytes kept).
std::string reencode(const std::string& text, std::size_t from, std::size_t to) {
    // Both bounds must lie on character boundaries as readChar sees them; the callers pass 0,
    // text.size() or a result of offsetAfter.
    std::string out;
    out.reserve(to - from);
    for (std::size_t pos = from; pos < to;) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        detail::appendChar(out, text, pos, ch);
        pos += ch.length;
    }
    return out;
}

// Copies the code points that `keep` accepts. Undecodable sequences are dropped without asking it.
template <typename Keep>
std::string keepIf(const std::string& text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (ch.decoded && keep(ch.codePoint)) {
            appendUtf8(out, ch.codePoint);
        }
        pos += ch.length;
    }
    return out;
}

bool isAsciiAlnum(CodePoint c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

namespace detail {

// Needs pos < text.size(). The length returned is at least 1, so loops that add it always advance.
// A broken sequence gives length 1, and reading resumes at the very next byte: E2 82 41 yields two
// undecoded single bytes and then 'A'.
Utf8Char readChar(const std::string& text, std::size_t pos) {
    const unsigned char b = byteAt(text, pos);
    if (b < 0x80) {
        return {b, 1, true};
    }
    std::size_t length = 0;
    std::uint32_t value = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        value = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        // Beyond the module's 16-bit code points: kept as one character.
        if (pos + 4 <= text.size() && isContinuation(byteAt(text, pos + 1)) && isContinuation(byteAt(text, pos + 2)) &&
            isContinuation(byteAt(text, pos + 3))) {
            return {kNoCharacter, 4, false};
        }
        return {kNoCharacter, 1, false};
    } else {
        // Reached by continuation bytes without a lead and by 0xF8 to 0xFF as well as 0xF5 to
        // 0xF7.
        return {kNoCharacter, 1, false};
    }
    // A sequence cut off by the end of the text; checked before the loop so that it never reads
    // past the last byte.
    if (pos + length > text.size()) {
        return {kNoCharacter, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byteAt(text, pos + i);
        if (!isContinuation(c)) {
            return {kNoCharacter, 1, false};
        }
        // Each continuation byte adds six bits: for C3 A4 the value goes from 3 to 3 * 64 + 0x24 =
        // 0xE4.
        value = ((value * 64) & 0xFFFF) + (c & 0x3F);
    }
    return {static_cast<std::uint16_t>(value), length, true};
}

// `ch` must be the result of readChar for the same text and position, since undecoded bytes are
// copied from there.
void appendChar(std::string& out, const std::string& text, std::size_t pos, const Utf8Char& ch) {
    if (ch.decoded) {
        appendUtf8(out, ch.codePoint);
    } else {
        out.append(text, pos, ch.length);
    }
}

}  // namespace detail

// ---- Decoding and encoding ----

CodePoint decodeUtf8CodePoint(std::ptrdiff_t& pos, const std::string& text) {
    // -1 reports the end to a decoding loop. Passing it in again gives -1 again, so the loop has
    // to stop there.
    if (pos < 0 || static_cast<std::size_t>(pos) >= text.size()) {
        pos = -1;
        return kNoCharacter;
    }
    const std::size_t at = static_cast<std::size_t>(pos);
    const unsigned char b = byteAt(text, at);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    std::size_t length = 0;
    std::uint32_t value = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        // The lead byte has bit 0x20 clear in this branch, so this mask leaves the same five bits
        // as 0x1F.
        value = b & 0x3F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        value = b & 0x0F;
    } else {
        // Four-byte leads end here as well, so such a form is passed one byte at a time, while
        // readChar takes it as one unit.
        ++pos;
        return kNoCharacter;
    }
    if (at + length > text.size()) {
        ++pos;
        return kNoCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byteAt(text, at + i);
        if (!isContinuation(c)) {
            ++pos;
            return kNoCharacter;
        }
        value = ((value * 64) & 0xFFFF) + (c & 0x3F);
    }
    // The position moves by the full length only after all continuation bytes have been checked;
    // the failures above move it by one.
    pos += static_cast<std::ptrdiff_t>(length);
    return static_cast<CodePoint>(value);
}

void utf8(std::ostream& out, CodePoint codePoint) {
    // Collected first so that the stream gets a single insertion and a field width applies to the
    // whole character.
    std::string bytes;
    appendUtf8(bytes, codePoint);
    out << bytes;
}

std::string utf8(CodePoint codePoint) {
    std::string bytes;
    appendUtf8(bytes, codePoint);
    return bytes;
}

// Judges by the lead byte alone. The result can equal the text size or, for a sequence cut off at
// the end, exceed it; the next call then returns -1.
std::ptrdiff_t nextCodePointPosition(std::ptrdiff_t pos, const std::string& text) {
    if (!startInside(pos, text)) {
        return -1;
    }
    const unsigned char b = byteAt(text, static_cast<std::size_t>(pos));
    if (b < 0x80) {
        return pos + 1;
    }
    if ((b & 0xE0) == 0xC0) {
        return pos + 2;
    }
    if ((b & 0xF0) == 0xE0) {
        return pos + 3;
    }
    return pos + 1;
}

// `pos` is the offset behind the character wanted, with -1 standing for the end of the text. In 61
// C3 A4, -1 gives 1, 1 gives 0 and 0 gives -1. A backward loop must stop at -1, because passing it
// in starts again from the end.
std::ptrdiff_t previousCodePointStart(std::ptrdiff_t pos, const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    if (pos == -1) {
        pos = size;
    }
    if (pos <= 0 || pos > size) {
        return -1;
    }
    const auto at = [&](std::ptrdiff_t i) { return byteAt(text, static_cast<std::size_t>(i)); };
    if (at(pos - 1) < 0x80 || pos < 2) {
        return pos - 1;
    }
    // Looks back for a lead byte that fits the distance. In E2 82 AC the byte two back is a
    // continuation, so the three-byte test decides. If neither fits, the last byte counts as a
    // character of its own.
    if ((at(pos - 2) & 0xE0) == 0xC0) {
        return pos - 2;
    }
    if (pos >= 3 && (at(pos - 3) & 0xF0) == 0xE0) {
        return pos - 3;
    }
    return pos - 1;
}

bool isValidUtf8(const std::string& text) {
    std::ptrdiff_t pos = -1;
    return isValidUtf8(text, pos);
}

// On failure `pos` is the first byte of the undecodable sequence, on success the index of the last
// byte, and -1 for an empty text. Four-byte forms count as undecodable.
bool isValidUtf8(const std::string& text, std::ptrdiff_t& pos) {
    if (text.empty()) {
        pos = -1;
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, at);
        if (!ch.decoded) {
            pos = static_cast<std::ptrdiff_t>(at);
            return false;
        }
        at += ch.length;
    }
    pos = static_cast<std::ptrdiff_t>(text.size()) - 1;
    return true;
}

// ---- Counting and cutting ----

std::size_t utf8Length(const std::string& text) {
    // Differs from characterCount for bad input: C3 A4 FF gives 3 here, its byte count, but 2
    // characters there.
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (!ch.decoded) {
            // A text that cannot be decoded throughout counts by its bytes.
            return text.size();
        }
        pos += ch.length;
    }
    return count;
}

std::size_t codePointCount(const std::string& text) { return utf8Length(text); }

std::string firstCodePoints(const std::string& text, std::size_t n) { return reencode(text, 0, offsetAfter(text, n)); }

std::string lastCodePoints(const std::string& text, std::size_t n) {
    const std::size_t count = characterCount(text);
    if (count <= n) {
        return text;
    }
    // Skips the characters in front: with 5 characters and n = 2 the copy starts behind the third.
    return reencode(text, offsetAfter(text, count - n), text.size());
}

std::string dropFirstCodePoints(const std::string& text, std::size_t n) {
    return reencode(text, offsetAfter(text, n), text.size());
}

std::string dropLastCodePoints(const std::string& text, std::size_t n) {
    const std::size_t count = characterCount(text);
    // Nothing remains when at least as many are dropped as there are; this also keeps count - n
    // below from wrapping around.
    if (count <= n) {
        return {};
    }
    return reencode(text, 0, offsetAfter(text, count - n));
}

std::string takeFirstCodePoints(std::string& text, std::size_t n) {
    std::string part = firstCodePoints(text, n);
    std::string rest = dropFirstCodePoints(text, n);
    text = (rest == part) ? std::string() : std::move(rest);
    return part;
}

std::string takeLastCodePoints(std::string& text, std::size_t n) {
    std::string part = lastCodePoints(text, n);
    std::string rest = dropLastCodePoints(text, n);
    text = (rest == part) ? std::string() : std::move(rest);
    return part;
}

std::ptrdiff_t findInFirstCodePoints(const std::string& text, const std::string& search, std::size_t n) {
    // An empty search is found at 0 even in an empty text or with n = 0, so this test comes first.
    if (search.empty()) {
        return 0;
    }
    if (text.empty() || n == 0) {
        return -1;
    }
    // The match has to lie wholly within the first `n` characters: "bc" in "abc" with n = 2 gives
    // -1. The result is a byte offset, not a character count.
    const std::size_t found = firstCodePoints(text, n).find(search);
    return found == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(found);
}

// The width is measured by utf8Length: "ä" padded with '0' to width 3 becomes "00ä". A text
// already that wide is returned unchanged, never cut.
std::string padLeft(const std::string& text, std::size_t width, CodePoint fill) {
    const std::size_t length = utf8Length(text);
    std::string out;
    const std::string fillText = utf8(fill);
    for (std::size_t i = length; i < width; ++i) {
        out += fillText;
    }
    out += text;
    return out;
}

// Measures like padLeft, so a text that cannot be decoded throughout is padded by its byte count.
std::string padRight(const std::string& text, std::size_t width, CodePoint fill) {
    const std::size_t length = utf8Length(text);
    std::string out = text;
    const std::string fillText = utf8(fill);
    for (std::size_t i = length; i < width; ++i) {
        out += fillText;
    }
    return out;
}

// ---- Sets of code points ----

std::ptrdiff_t findFirstOf(const std::string& text, const std::string& set, std::ptrdiff_t start) {
    std::vector<CodePoint> codePoints;
    // An empty or undecodable set and a start outside the text all count as not found. `start`
    // should be the first byte of a character, because decoding begins there.
    if (set.empty() || !decodeSet(set, codePoints) || !startInside(start, text)) {
        return -1;
    }
    for (std::size_t pos = static_cast<std::size_t>(start); pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (inSet(codePoints, ch)) {
            return static_cast<std::ptrdiff_t>(pos);
        }
        pos += ch.length;
    }
    return -1;
}

std::ptrdiff_t findFirstNotOf(const std::string& text, const std::string& set, std::ptrdiff_t start) {
    if (set.empty()) {
        return 0;
    }
    std::vector<CodePoint> codePoints;
    if (!decodeSet(set, codePoints) || !startInside(start, text)) {
        return -1;
    }
    for (std::size_t pos = static_cast<std::size_t>(start); pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        // An undecodable sequence is in no set, so the search stops at it.
        if (!inSet(codePoints, ch)) {
            return static_cast<std::ptrdiff_t>(pos);
        }
        pos += ch.length;
    }
    return -1;
}

std::ptrdiff_t findLastOf(const std::string& text, const std::string& set, std::ptrdiff_t start) {
    if (set.empty()) {
        return 0;
    }
    std::vector<CodePoint> codePoints;
    if (!decodeSet(set, codePoints) || !startInside(start, text)) {
        return -1;
    }
    // Scans forward and remembers the latest match, because readChar can decode only from a lead
    // byte, not backwards.
    std::ptrdiff_t last = -1;
    for (std::size_t pos = static_cast<std::size_t>(start); pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (inSet(codePoints, ch)) {
            last = static_cast<std::ptrdiff_t>(pos);
        }
        pos += ch.length;
    }
    return last;
}

std::ptrdiff_t findLastNotOf(const std::string& text, const std::string& set, std::ptrdiff_t start) {
    std::vector<CodePoint> codePoints;
    if (!set.empty() && !decodeSet(set, codePoints)) {
        return -1;
    }
    // With an empty set every character qualifies: the last one is found.
    const std::size_t from = set.empty() ? 0 : static_cast<std::size_t>(std::max<std::ptrdiff_t>(start, 0));
    // Tested only for a non-empty set; with an empty one `start` has no influence and the scan
    // runs from 0.
    if (!set.empty() && !startInside(start, text)) {
        return -1;
    }
    std::ptrdiff_t last = -1;
    for (std::size_t pos = from; pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (!inSet(codePoints, ch)) {
            last = static_cast<std::ptrdiff_t>(pos);
        }
        pos += ch.length;
    }
    return last;
}

std::vector<std::string> split(const std::string& text, const std::string& set) {
    // Returns at least one piece: "a;b;" split at ";" gives "a", "b" and "", and an empty text
    // gives one empty piece. An empty or undecodable set leaves the text whole.
    std::vector<std::string> pieces;
    std::size_t p = 0;
    while (true) {
        const std::ptrdiff_t q = findFirstOf(text, set, static_cast<std::ptrdiff_t>(p));
        if (q < 0) {
            pieces.push_back(p < text.size() ? text.substr(p) : std::string());
            return pieces;
        }
        const auto at = static_cast<std::size_t>(q);
        pieces.push_back(text.substr(p, at - p));
        // Steps over the entire separator, which may take several bytes, so that no continuation
        // byte is left at the front of the next piece.
        p = at + leadLength(text, at);
    }
}

void removeCodePoints(std::string& text, const std::string& set) {
    if (set.empty() || text.empty()) {
        return;
    }
    std::ptrdiff_t p = 0;
    while ((p = findFirstOf(text, set, p)) >= 0) {
        const auto at = static_cast<std::size_t>(p);
        // The position stays where it is, since the next character has moved into the gap. In
        // "a--b" both hyphens are found at offset 1.
        text.erase(at, leadLength(text, at));
    }
}

std::string removeCodePointsCopy(const std::string& text, const std::string& set) {
    std::string copy = text;
    removeCodePoints(copy, set);
    return copy;
}

std::string takeAfterLast(std::string& text, const std::string& set) {
    const std::ptrdiff_t p = findLastOf(text, set, 0);
    if (p < 0) {
        std::string whole = std::move(text);
        // A moved-from string has unspecified content, so it is cleared to make sure the caller
        // sees an empty text.
        text.clear();
        return whole;
    }
    const auto at = static_cast<std::size_t>(p);
    const std::size_t behind = std::min(at + leadLength(text, at), text.size());
    std::string after = text.substr(behind);
    // Removes the separator along with everything behind it: "a/b/c" with "/" returns "c" and
    // leaves "a/b".
    text.erase(at);
    return after;
}

// ---- Filters ----

std::string keepAsciiLettersAndDigits(const std::string& text) { return keepIf(text, isAsciiAlnum); }

// The listed values are Ä, Ö, Ü, ß, ä, ö and ü as single code points. An 'a' followed by the
// combining mark U+0308 keeps only the 'a'.
std::string keepLettersDigitsAndUmlauts(const std::string& text) {
    return keepIf(text, [](CodePoint c) {
        return isAsciiAlnum(c) || c == 0x00C4 || c == 0x00D6 || c == 0x00DC || c == 0x00DF || c == 0x00E4 ||
               c == 0x00F6 || c == 0x00FC;
    });
}

std::string keepDigits(const std::string& text) {
    return keepIf(text, [](CodePoint c) { return c >= '0' && c <= '9'; });
}

// ---- Character table and case ----

const CharacterInfo* characterTable() noexcept { return generated::kCharacterTable; }

// The count includes the terminator row at the end.
std::size_t characterTableSize() noexcept { return kTableRows; }

// The reference is valid for every code point. One that is not in the list part gets the
// terminator row, so callers compare the row's codePoint with kNoCharacter before they use its
// other fields.
const CharacterInfo& characterInfo(CodePoint codePoint) {
    const CharacterInfo* table = generated::kCharacterTable;
    if (codePoint < kDirectRows) {
        return table[codePoint];
    }
    // The list part is sorted; the terminator (0xFFFF) ends it.
    const CharacterInfo* first = table + kDirectRows;
    // The terminator is left out of the search range, so reaching `last` means that no row
    // matched.
    const CharacterInfo* last = table + kTableRows - 1;
    const CharacterInfo* found = std::lower_bound(
        first, last, codePoint, [](const CharacterInfo& row, CodePoint cp) { return row.codePoint < cp; });
    if (found != last && found->codePoint == codePoint) {
        return *found;
    }
    return *last;
}

std::string toUpperCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (!ch.decoded) {
            detail::appendChar(out, text, pos, ch);
        } else if (ch.codePoint == 0x01F0) {
            out += 'J';
            appendUtf8(out, 0x030C);
        } else {
            CodePoint c = ch.codePoint;
            if (c <= kHighestTableCodePoint) {
                const CharacterInfo& row = characterInfo(c);
                // Only a listed lower-case letter with a counterpart is changed; everything else
                // is written as read.
                if (row.codePoint != kNoCharacter && row.subCategory == charclass::kLowerCase && row.otherCase != 0) {
                    c = row.otherCase;
                }
            }
            appendUtf8(out, c);
        }
        pos += ch.length;
    }
    return out;
}

std::string toLowerCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The code point last put into `out`, after conversion, needed to recognise a 'j' in front of
    // a combining caron.
    CodePoint lastWritten = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, pos);
        if (!ch.decoded) {
            detail::appendChar(out, text, pos, ch);
            // Prevents a caron behind undecodable bytes from being joined with a 'j' that stood
            // before them.
            lastWritten = kNoCharacter;
        } else if (ch.codePoint == 0x030C && lastWritten == 'j') {
            // Removing one byte is enough because 'j' is ASCII. The bytes 6A CC 8C thus become C7
            // B0.
            out.pop_back();
            appendUtf8(out, 0x01F0);
            lastWritten = 0x01F0;
        } else {
            CodePoint c = ch.codePoint;
            if (c <= kHighestTableCodePoint) {
                const CharacterInfo& row = characterInfo(c);
                if (row.codePoint != kNoCharacter && row.subCategory == charclass::kUpperCase && row.otherCase != 0) {
                    c = row.otherCase;
                }
            }
            appendUtf8(out, c);
            lastWritten = c;
        }
        pos += ch.length;
    }
    return out;
}

bool isPermittedText(const std::string& text, bool useTable) {
    std::ptrdiff_t pos = -1;
    return isPermittedText(text, useTable, pos);
}

bool isPermittedText(const std::string& text, bool useTable, std::ptrdiff_t& pos) {
    // Without the table the whole decision lies with findFirstRejectedByte, where 0 means
    // accepted, and `pos` keeps the caller's value.
    if (!useTable) {
        return findFirstRejectedByte(text) == 0;
    }
    pos = -1;
    for (std::size_t at = 0; at < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, at);
        bool ok = ch.decoded && ch.codePoint <= kHighestTableCodePoint;
        if (ok) {
            const CharacterInfo& row = characterInfo(ch.codePoint);
            ok = row.codePoint != kNoCharacter && row.permitted != 0;
        }
        if (!ok) {
            // Offset of the first byte of the refused character, unlike findFirstInvalidCharacter,
            // which reports a position behind it.
            pos = static_cast<std::ptrdiff_t>(at);
            return false;
        }
        at += ch.length;
    }
    return true;
}

std::ptrdiff_t findFirstInvalidCharacter(const std::string& text, bool allowControls) {
    for (std::size_t at = 0; at < text.size();) {
        const detail::Utf8Char ch = detail::readChar(text, at);
        if (!ch.decoded) {
            // Behind the first byte of the sequence that cannot be decoded.
            return static_cast<std::ptrdiff_t>(at + 1);
        }
        const CodePoint c = ch.codePoint;
        // Tab, line feed and carriage return pass on request, whatever the table says about them.
        const bool ok = (allowControls && (c == 9 || c == 10 || c == 13)) || characterInfo(c).permitted != 0;
        // Advanced before the test, so the offset returned lies behind the refused character: a
        // two-byte one at offset 1 gives 3.
        at += ch.length;
        if (!ok) {
            return static_cast<std::ptrdiff_t>(at);
        }
    }
    return -1;
}

// Prints, for each code point from 0 upwards, the number of its table row, or 0xffff where it has
// none, sixteen entries to a line.
void printCharacterTableIndex(std::ostream& out) {
    std::ostringstream line;
    line << std::hex << std::setfill('0');
    // The next code point still to be printed. The rows have to come in ascending order for the
    // gaps to be filled properly.
    std::uint32_t next = 0;
    int column = 0;
    const auto entry = [&](const std::string& text) {
        if (column != 0) {
            line << ' ';
        }
        line << text;
        if (++column == 16) {
            line << '\n';
            column = 0;
        }
    };
    for (std::size_t row = 0; row < kTableRows; ++row) {
        const CharacterInfo& info = generated::kCharacterTable[row];
        if (info.codePoint == kNoCharacter) {
            continue;
        }
        // Fills the gap up to this row: if 0x0200 was printed last and 0x0250 follows, 79 entries
        // of 0xffff go between them.
        for (; next < info.codePoint; ++next) {
            entry("0xffff");
        }
        std::ostringstream index;
        index << "0x" << std::hex << std::setw(4) << std::setfill('0') << row;
        entry(index.str());
        next = info.codePoint + 1;
        if (info.codePoint >= 8364) {
            break;
        }
    }
    // Ends a line that was not filled; after a full line the break has already been written.
    if (column != 0) {
        line << '\n';
    }
    out << line.str();
}

}  // namespace ravo::util
