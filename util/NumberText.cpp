/*
 * Checks and rewrites numbers held as text, with "," as the decimal mark, without converting them
 * to a numeric type that would limit their length. The rewriting steps build on each other:
 * stripSign trims and takes off one sign, digitsPart turns an empty rest into "0", and the
 * integer, decimal and padding forms put a "-" back in front. They do not check that the rest is a
 * number; isIntegerText and isDecimalText answer that separately.
 */
#include "util/NumberText.h"

#include <algorithm>
#include <vector>

#include "util/TextUtil.h"
#include "util/Utf8Internal.h"

namespace ravo::util {

namespace {

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

bool startsWithSign(const std::string& t) { return !t.empty() && (t[0] == '+' || t[0] == '-'); }

bool startsWithMinus(const std::string& t) { return !t.empty() && t[0] == '-'; }

// The separators counted in characters, so that a multi-byte character is
// never split (the way for texts that are not all ASCII).
std::string insertSeparatorsByCharacter(const std::string& text) {
    // Characters (start, length).
    std::vector<std::pair<std::size_t, std::size_t>> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = detail::readChar(text, pos).length;
        chars.emplace_back(pos, length);
        pos += length;
    }
    // In well-formed UTF-8 a comma byte is never part of a longer character, so this byte index is
    // the start of one entry in chars.
    const std::size_t lastComma = text.rfind(',');
    std::vector<std::string> pieces;  // from the right
    std::size_t i = chars.size();
    // The fraction and its comma are taken first, so that the count of three starts at the last
    // integer digit.
    if (lastComma != std::string::npos) {
        while (i > 0) {
            --i;
            pieces.push_back(text.substr(chars[i].first, chars[i].second));
            if (chars[i].first == lastComma) {
                break;
            }
        }
    }
    std::size_t count = 0;
    while (i > 0) {
        --i;
        const std::string c = text.substr(chars[i].first, chars[i].second);
        if (c == "+" || c == "-") {
            pieces.push_back(c);
            break;
        }
        // The dot waits until a fourth character follows a full group, so "123" gets none in
        // front.
        if (count == 3) {
            pieces.emplace_back(".");
            count = 0;
        }
        pieces.push_back(c);
        ++count;
    }
    std::string result;
    result.reserve(text.size() + text.size() / 3 + 1);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        result += *it;
    }
    return result;
}

}  // namespace

bool isDigit(CodePoint c) { return c >= '0' && c <= '9'; }

bool isAsciiLetter(CodePoint c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isAsciiLetterOrDigit(CodePoint c) { return isDigit(c) || isAsciiLetter(c); }

bool allDigits(const std::string& text) { return std::all_of(text.begin(), text.end(), isDigitByte); }

// Blanks between sign and digits go too: " - 5" gives "5". One sign at most is taken, so "--5"
// gives "-5" and fails isIntegerText.
std::string stripSign(const std::string& text) {
    std::string t = trim(text);
    if (startsWithSign(t)) {
        t = trim(t.substr(1));
    }
    return t;
}

bool isIntegerText(const std::string& text) {
    const std::string digits = stripSign(text);
    // The empty test is needed because allDigits is true for an empty text, which is what a lone
    // sign leaves.
    return !digits.empty() && allDigits(digits);
}

bool isDecimalText(const std::string& text) {
    if (trim(text).empty()) {
        return false;
    }
    const std::string rest = stripSign(text);
    std::size_t commas = 0;
    for (const char c : rest) {
        if (c == ',') {
            ++commas;
        } else if (!isDigitByte(c)) {
            return false;
        }
    }
    return commas <= 1;
}

bool hasTwoDecimalPlaces(const std::string& text) {
    if (!isDecimalText(text)) {
        return false;
    }
    const std::string t = trim(text);
    // The size test comes first because the unsigned subtraction would wrap for shorter texts.
    // "1,50" has its comma at index 4 - 3 = 1.
    return t.size() >= 3 && t[t.size() - 3] == ',';
}

std::string digitsPart(const std::string& text) {
    std::string digits = stripSign(trim(text));
    return digits.empty() ? std::string("0") : digits;
}

std::string integerText(const std::string& text) { return (startsWithMinus(trim(text)) ? "-" : "") + digitsPart(text); }

std::string normalizeNumberSign(const std::string& text) {
    std::string t = trim(text);
    if (t.empty()) {
        return t;
    }
    std::string sign = startsWithMinus(t) ? "-" : "";
    if (startsWithSign(t)) {
        t = trim(t.substr(1));
    }
    // This covers a lone sign as well: "-" becomes "-0".
    if (t.empty() || !isDigitByte(t[0])) {
        t.insert(0, "0");
    }
    return sign + t;
}

std::string normalizeDecimalText(const std::string& text) {
    std::string t = trim(text);
    const std::string sign = startsWithMinus(t) ? "-" : "";
    t = digitsPart(t);
    // "007,50" is cut to "7,50", and "0,5" to ",5", which gets its zero back in the next step.
    // "000" is erased whole and set to "0".
    if (!t.empty() && t[0] == '0') {
        const std::size_t first = t.find_first_not_of('0');
        t.erase(0, first == std::string::npos ? t.size() : first);
        if (t.empty()) {
            t = "0";
        }
    }
    if (!t.empty() && t[0] == ',') {
        t.insert(0, "0");
    }
    return sign + t;
}

std::string zeroPadDigits(const std::string& text, std::size_t width) { return padLeft(digitsPart(text), width, '0'); }

// The sign is put on after the padding, so "-7" with width 3 gives "-007", one character more than
// the width.
std::string zeroPad(const std::string& text, std::size_t width) {
    const std::string t = trim(text);
    return (startsWithMinus(t) ? "-" : "") + zeroPadDigits(t, width);
}

std::string insertThousandsSeparators(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    if (!std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; })) {
        return insertSeparatorsByCharacter(text);
    }
    // One byte a character: the integer part ends at the last comma and begins
    // after the sign nearest to it; what stands before that sign is dropped.
    const std::size_t comma = text.rfind(',');
    const std::size_t integerEnd = comma == std::string::npos ? text.size() : comma;
    std::size_t integerBegin = integerEnd;
    while (integerBegin > 0 && text[integerBegin - 1] != '+' && text[integerBegin - 1] != '-') {
        --integerBegin;
    }
    const std::size_t signLength = integerBegin > 0 ? 1 : 0;
    const std::size_t digits = integerEnd - integerBegin;
    // The first group keeps one to three digits, hence the minus 1: 6 digits get one dot, 7 get
    // two. Zero digits are handled apart because the subtraction would wrap.
    const std::size_t dots = digits == 0 ? 0 : (digits - 1) / 3;
    const std::size_t fraction = text.size() - integerEnd;
    // The size must be exact, since the copies below write through a raw pointer. "1234567,891"
    // takes 0 + 7 + 2 + 4 = 13 bytes.
    std::string result(signLength + digits + dots + fraction, '\0');
    char* out = result.data();
    const char* in = text.data() + integerBegin;
    if (signLength != 0) {
        *out++ = in[-1];
    }
    const std::size_t lead = digits - dots * 3;
    out = std::copy(in, in + lead, out);
    in += lead;
    for (std::size_t group = 0; group < dots; ++group, in += 3) {
        *out++ = '.';
        out = std::copy(in, in + 3, out);
    }
    std::copy(text.data() + integerEnd, text.data() + text.size(), out);
    return result;
}

// Bytes other than digits are passed over: "A1-29" gives 12.
std::size_t digitSum(const std::string& text) {
    std::size_t sum = 0;
    for (const char c : text) {
        if (isDigitByte(c)) {
            sum += static_cast<std::size_t>(c - '0');
        }
    }
    return sum;
}

}  // namespace ravo::util
