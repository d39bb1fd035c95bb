/*
 * Supplies text tests, trimming, splitting, replacing, number reading and escaping that work byte
 * by byte, without regard to locale or to multi-byte characters. The functions share no mutable
 * state and return new texts, except splitAtChar(), which appends to the caller's list. The
 * trimming functions build on one another, and parseIntList() builds on splitAtChar().
 */
#include "rules-runtime/values/TextHelpers.h"

#include <boost/lexical_cast.hpp>

#include <limits>

namespace kavrelrules_54_0 {

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Only ASCII letters change; the bytes of a UTF-8 umlaut pass through untouched.
char lowerClassic(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isNullText(const std::string& t) { return t.empty() || t == "null"; }

bool startsWith(const std::string& t, const std::string& prefix) {
    return t.size() >= prefix.size() && t.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& t, const std::string& suffix) {
    // The length test must come first, since the unsigned subtraction would wrap for a suffix
    // longer than the text.
    return t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWithBlank(const std::string& t) { return !t.empty() && isBlankOrTab(t.front()); }

bool endsWithBlank(const std::string& t) { return !t.empty() && isBlankOrTab(t.back()); }

std::size_t countChar(const std::string& t, char c) {
    std::size_t count = 0;
    for (const char b : t) {
        if (b == c) {
            ++count;
        }
    }
    return count;
}

bool isBlankText(const std::string& t) {
    std::string rest = trimText(t, " ");
    rest = trimText(rest, "\t");
    rest = trimText(rest, "\n");
    rest = trimText(rest, "\r");
    return rest.empty();
}

// Reads a leading number and ignores what follows: " -12x" gives -12. Without a digit after the
// optional sign the result is 0, so "abc" and "+-5" both give 0 and no error is raised.
std::int32_t toLong(const std::string& t) {
    std::size_t p = 0;
    while (p < t.size() &&
           (t[p] == ' ' || t[p] == '\t' || t[p] == '\n' || t[p] == '\v' || t[p] == '\f' || t[p] == '\r')) {
        ++p;
    }
    bool negative = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) {
        negative = t[p] == '-';
        ++p;
    }
    // Accumulate the magnitude, saturating just beyond the 32-bit range.
    constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    // Capping the magnitude after each digit keeps the next multiplication by 10 far within 64
    // bits, however long the digit run is. The cap is 2147483648, one more than the largest
    // positive result, so that the 32-bit minimum can still be reached.
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
        magnitude = magnitude * 10 + (t[p] - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
        ++p;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);  // -limit is exactly the 32-bit minimum
}

std::string toLowerClassic(const std::string& t) {
    std::string result(t);
    for (char& c : result) {
        c = lowerClassic(c);
    }
    return result;
}

std::string lowerFirst(const std::string& t) {
    std::string result(t);
    if (!result.empty()) {
        result.front() = lowerClassic(result.front());
    }
    return result;
}

// Each part must be a plain integer, or boost::bad_lexical_cast reaches the caller. "1,2" gives 1
// and 2, while "1, 2" fails on the blank, and an empty text fails because it splits into one empty
// part.
std::vector<int> parseIntList(const std::string& t) {
    std::vector<std::string> parts;
    splitAtChar(t, ',', parts);
    std::vector<int> result;
    result.reserve(parts.size());
    for (const std::string& part : parts) {
        result.push_back(boost::lexical_cast<int>(part));
    }
    return result;
}

std::string replaceAllCopy(std::string t, const std::string& search, const std::string& replacement) {
    // An empty search text would be found at every position without the scan moving on, so it
    // returns the text unchanged.
    std::size_t found = search.empty() ? std::string::npos : t.find(search);
    if (found == std::string::npos) return t;
    // One pass into a text sized for the first replacement; a message
    // usually holds its placeholder once.
    std::string out;
    out.reserve(t.size() - search.size() + replacement.size());
    std::size_t from = 0;
    for (; found != std::string::npos; found = t.find(search, from)) {
        out.append(t, from, found - from).append(replacement);
        // The scan resumes behind the match in the source text, so inserted replacements are never
        // searched again: replacing "aa" by "b" in "aaa" gives "ba".
        from = found + search.size();
    }
    out.append(t, from, std::string::npos);
    return out;
}

std::string replaceChar(const std::string& t, char from, char to) {
    std::string result(t);
    for (char& c : result) {
        if (c == from) {
            c = to;
        }
    }
    return result;
}

std::string replaceCharsOf(const std::string& t, const std::string& set, const std::string& replacement) {
    std::string result;
    result.reserve(t.size());
    for (const char c : t) {
        // Each matching byte is replaced on its own, so two neighbouring hits insert the
        // replacement twice; an empty replacement deletes them.
        if (set.find(c) != std::string::npos) {
            result.append(replacement);
        } else {
            result.push_back(c);
        }
    }
    return result;
}

std::string stripFirstAndLast(const std::string& t) {
    // The guard keeps size() - 2 from wrapping. The removed characters are not checked to be
    // quotes or a matching pair.
    if (t.size() < 2) {
        return std::string();
    }
    return t.substr(1, t.size() - 2);
}

std::string trimLeft(const std::string& t, const std::string& set) {
    const std::size_t first = t.find_first_not_of(set);
    return first == std::string::npos ? std::string() : t.substr(first);
}

std::string trimRight(const std::string& t, const std::string& set) {
    const std::size_t last = t.find_last_not_of(set);
    // The index of the last kept character plus one is the length to keep: "ab " has its last at 1
    // and keeps 2.
    return last == std::string::npos ? std::string() : t.substr(0, last + 1);
}

std::string trimText(const std::string& t, const std::string& set) { return trimLeft(trimRight(t, set), set); }

std::string trimBlanks(const std::string& t) {
    static const std::string blanks(" \t\n\v\f\r");
    return trimText(t, blanks);
}

std::string escapeText(const std::string& t, char quote) {
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(t.size());
    for (const char c : t) {
        const auto byte = static_cast<unsigned char>(c);
        // The continue statements go on to the next character of the loop, so a control character
        // or backslash handled here skips the quote test below and is not escaped twice.
        switch (byte) {
            case 7: result.append("\\a"); continue;
            case 8: result.append("\\b"); continue;
            case 9: result.append("\\t"); continue;
            case 10: result.append("\\n"); continue;
            case 11: result.append("\\v"); continue;
            case 12: result.append("\\f"); continue;
            case 13: result.append("\\r"); continue;
            case '\\': result.append("\\\\"); continue;
            default: break;
        }
        if (c == quote) {
            result.push_back('\\');
            result.push_back(c);
        } else if (byte < 32 || byte >= 127) {
            result.append("\\u00");
            result.push_back(hexDigits[byte >> 4U]);
            result.push_back(hexDigits[byte & 0x0FU]);
        } else {
            result.push_back(c);
        }
    }
    return result;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) {
            result.append(separator);
        }
        result.append(parts[i]);
    }
    return result;
}

std::string join(const std::vector<std::string>& parts, char separator) {
    return join(parts, std::string(1, separator));
}

// Yields one part more than there are separators and keeps the empty ones: "a,,b" gives "a", ""
// and "b", and an empty text gives one empty part. Parts already in out stay there.
void splitAtChar(const std::string& t, char separator, std::vector<std::string>& out) {
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = t.find(separator, start);
        if (pos == std::string::npos) {
            // After a trailing separator start equals the text's size, which substr accepts and
            // answers with an empty last part.
            out.push_back(t.substr(start));
            return;
        }
        out.push_back(t.substr(start, pos - start));
        start = pos + 1;
    }
}

}  // namespace kavrelrules_54_0
