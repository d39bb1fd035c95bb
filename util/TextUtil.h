#pragma once

// Text utilities: trimming, searching, replacing, cutting, splitting and
// joining UTF-8 texts.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "util/Utf8.h"

namespace ravo::util {

// The blanks that callers trim: space, tab, carriage return, line feed.
inline constexpr char kBlanks[] = " \t\r\n";

// ---- Trimming ----

// Removes from the front every byte that occurs in `chars`.
void trimLeftInPlace(std::string& text, const std::string& chars = kBlanks);
// Removes from the end every code point that occurs in `chars`. A sequence
// that cannot be decoded is never a blank and is kept.
void trimRightInPlace(std::string& text, const std::string& chars = kBlanks);
void trimInPlace(std::string& text, const std::string& chars = kBlanks);
std::string trim(const std::string& text, const std::string& chars = kBlanks);
std::string trimLeftCopy(const std::string& text, const std::string& chars = kBlanks);
std::string trimRightCopy(const std::string& text, const std::string& chars = kBlanks);

// ---- Replacing and removing ----

// Every occurrence of `search` replaced, left to right; the search resumes
// behind the inserted replacement. An empty search changes nothing.
std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
// Removes the first occurrence of `search` again and again, each time
// searching from the beginning, until none is left.
std::string removeAll(const std::string& text, const std::string& search);
// removeAll(text, utf8(codePoint)).
std::string removeCodePoint(const std::string& text, CodePoint codePoint);

// ---- Tests ----

bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
bool contains(const std::string& text, const std::string& search);
// True only when `text` is longer than `suffix` and the last non-overlapping
// occurrence found from the left ends at the end of the text.
bool endsWithOccurrence(const std::string& text, const std::string& suffix);
// Three-way comparison of toLowerCase(a) and toLowerCase(b).
int compareIgnoreCase(const std::string& a, const std::string& b);
// True when the zero-terminated text begins with a byte-order mark; false for null.
bool hasByteOrderMark(const char* text);

// ---- Pieces of a text ----

std::string withPrefix(const std::string& text, const std::string& prefix);
std::string withSuffix(const std::string& text, const std::string& suffix);
std::string textBefore(const std::string& text, const std::string& delimiter);
std::string textFrom(const std::string& text, const std::string& delimiter);
std::string textBeforeLast(const std::string& text, const std::string& delimiter);
std::string textAfterLast(const std::string& text, const std::string& delimiter);
void splitAtFirst(const std::string& delimiter, const std::string& text, std::string& before, std::string& after);
// Returns textBefore(text, delimiter) and removes that part and then one code
// point (the delimiter's first) from `text`; without a delimiter returns the
// whole text and clears it.
std::string takeToken(std::string& text, const std::string& delimiter);

// ---- Joining ----

// "a" / "a oder b" / "a, b oder c"; "{ leer! }" for an empty list.
std::string joinAlternatives(const std::vector<std::string>& list);
// Every element followed by `separator`.
std::string joinWithSeparator(const std::set<std::string>& set, const std::string& separator);

// ---- URL coding ----

std::string urlEncode(const std::string& text);
// Throws std::invalid_argument for a "%" followed by no hexadecimal digit.
std::string urlDecode(const std::string& text);

// ---- Other ----

// printf-style formatting into a text of at most `maxLength` characters; a null
// format, an empty result or a formatting error gives "".
std::string formatText(std::size_t maxLength, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// A calloc'ed zero-terminated copy of a zero-terminated 16-bit text; release
// with free(). Throws std::bad_alloc when the allocation fails; null gives null.
unsigned short* duplicateWideText(const unsigned short* text);

// Reversible scrambling: the scrambled text is twice as long.
std::string scrambleText(const std::string& text);
std::string unscrambleText(const std::string& text);

}  // namespace ravo::util
